/*
 * Turns the live state of the engine and the game into an ordered JSON tree, and such a tree into
 * compact text. stateJson takes the running scene from the director and joins the results of the
 * smaller builders, which read the engine's shared services and the game's table of globals at the
 * moment of the call; nothing is kept here between calls. Node, fade and volume figures pass
 * through round4 as the tree is built. dumpText is a separate step that walks a finished tree
 * recursively and limits decimals again, which also covers floats that skipped round4, such as
 * those inside event extras.
 */
#include "hosts/headless/state_dump.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "game/globals.h"
#include "platform/engine/core/field_sink.h"
#include "platform/engine/engine_context.h"

namespace headless {
namespace {

// Receives a layer's described fields and stores each as a member of the object it was given. It
// holds only a reference, so that object must outlive the sink; a name described twice keeps the
// last value.
class JsonFieldSink : public eng::FieldSink {
public:
    explicit JsonFieldSink(Json& out) : out_(out) {}
    void field(const char* name, int value) override { out_[name] = value; }
    void field(const char* name, bool value) override { out_[name] = value; }

private:
    Json& out_;
};

Json textOrNull(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

// Two opposite corners, as min x, min y, max x, max y, not a width and height. A node without a
// size gives null.
Json boxJson(const eng::Node& node) {
    if (!node.hasSize()) return nullptr;
    const eng::Rect r = node.getBoundingBox();
    return Json::array({round4(r.minX()), round4(r.minY()), round4(r.maxX()), round4(r.maxY())});
}

// The first matching type decides. A progress bar without a sprite falls through to null, like a
// node of a type not tested here.
Json pictureOf(eng::Node& node) {
    if (auto* sprite = dynamic_cast<eng::Sprite*>(&node)) return sprite->getPictureFile();
    if (auto* item = dynamic_cast<eng::MenuItemImage*>(&node)) return item->getNormalFile();
    if (auto* bar = dynamic_cast<eng::ProgressBar*>(&node)) {
        if (eng::Sprite* sprite = bar->getSprite()) return sprite->getPictureFile();
    }
    return nullptr;
}

// Adds at most one group of members, after the common ones nodeJson has already put in, since the
// ordered object keeps insertion order.
void addTypeSpecific(eng::Node& node, Json& out) {
    if (auto* item = dynamic_cast<eng::MenuItemImage*>(&node)) {
        out["enabled"] = item->isEnabled();
        out["selected"] = item->isSelected();
        out["selectedPicture"] = textOrNull(item->getSelectedFile());
    } else if (auto* label = dynamic_cast<eng::Label*>(&node)) {
        out["text"] = label->getString();
    } else if (auto* bar = dynamic_cast<eng::ProgressBar*>(&node)) {
        out["percent"] = round4(bar->getPercentage());
    } else if (auto* emitter = dynamic_cast<eng::ParticleSystem*>(&node)) {
        out["plist"] = emitter->getPlistFile();
        out["active"] = emitter->isActive();
        out["particles"] = emitter->getParticleCount();
    }
}

// Drawing order: children below z 0, the node itself, then the rest.
void appendInDrawingOrder(eng::Node& node, Json& list) {
    const std::vector<eng::Node*>& children = node.getChildren();
    // One index runs through both loops, so the split relies on the children being sorted by z.
    // With z values -1, 0, 2 the first loop lists -1 and stops at 0; the node follows, then 0 and
    // 2.
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        appendInDrawingOrder(*children[i], list);
    list.push_back(nodeJson(node));
    for (; i < children.size(); ++i) appendInDrawingOrder(*children[i], list);
}

// Null when there is no scene, no game layer, or the layer gives no name. Callers test for it
// before making a Json, because a string cannot be built from a null pointer.
const char* className(eng::Scene* scene) {
    eng::Layer* layer = scene ? scene->gameLayer() : nullptr;
    return layer ? layer->className() : nullptr;
}

Json transitionJson(const eng::Director& director) {
    if (!director.isFading()) return nullptr;
    const char* to = className(director.getNextScene());
    return Json{{"to", to ? Json(to) : Json(nullptr)},
                {"duration", round4(director.fadeDuration())},
                {"elapsed", round4(director.fadeElapsed())}};
}

// Null means there is no game layer to ask; an empty object means the layer described no fields.
Json fieldsJson(eng::Scene* scene) {
    eng::Layer* layer = scene ? scene->gameLayer() : nullptr;
    if (!layer) return nullptr;
    Json fields = Json::object();
    JsonFieldSink sink(fields);
    layer->describeFields(sink);
    return fields;
}

}  // namespace

// For example 1.23456 becomes 12345.6, rounds to 12346 and returns 1.2346. NaN and infinities pass
// through unchanged and are turned into null only when the text is written.
double round4(double v) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e15) return v;  // v * 10000 could overflow
    const double r = std::round(v * 10000.0) / 10000.0;
    // Negative zero compares equal to 0, so -0.00001, which rounds to -0, leaves here as plain 0.
    return r == 0 ? 0.0 : r;
}

namespace {

void appendFloat(double v, std::string& out) {
    if (!std::isfinite(v)) {
        out += "null";  // as the library writes it
        return;
    }
    // That is 309 digits, a sign, the point, 4 decimals and the terminator: 316 characters at
    // most.
    char buffer[400];  // the largest double in fixed notation, with its 4 decimals
    // printf's %.4f, not to_chars: the browser build's C++ library has no
    // floating-point to_chars. Both round exactly; no locale is ever set.
    const int written = std::snprintf(buffer, sizeof buffer, "%.4f", v);
    // The loop below drops trailing zeros but stops at the one right after the point: "1.5000"
    // becomes "1.5" and "2.0000" becomes "2.0".
    std::string_view text(buffer, written > 0 ? static_cast<size_t>(written) : 0);
    while (text.size() > 2 && text.back() == '0' && text[text.size() - 2] != '.') text.remove_suffix(1);
    // Has to follow the trimming: -0.00001 prints as "-0.0000" and matches only once cut to
    // "-0.0".
    if (text == "-0.0") text = "0.0";
    out += text;
}

// Plain ASCII needs no escapes and no check: written as it is; the rest by
// the library, which escapes and refuses what is not UTF-8.
void appendString(const std::string& s, std::string& out) {
    // An empty string counts as plain and is written as two quotes. The cast matters where char is
    // signed, as bytes from 0x80 up would otherwise be negative.
    const bool plain = std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) {
        // The library's text already carries its quotes, hence the return before they are added
        // below. Invalid UTF-8 makes dump throw, which ends the whole dumpText call.
        out += Json(s).dump();
        return;
    }
    out += '"';
    out += s;
    out += '"';
}

// The longest 64-bit value takes 20 characters, and to_chars adds no terminator, so the end
// pointer sets the length.
template <class T>
void appendWhole(T v, std::string& out) {
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, ec == std::errc() ? end : buffer);
}

// Writes no spaces or line breaks and calls itself for each nested value, so the recursion is as
// deep as the tree.
void appendText(const Json& value, std::string& out) {
    switch (value.type()) {
        case Json::value_t::object: {
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                appendString(it.key(), out);
                out += ':';
                appendText(it.value(), out);
            }
            out += '}';
            break;
        }
        case Json::value_t::array: {
            out += '[';
            for (size_t i = 0; i < value.size(); ++i) {
                if (i > 0) out += ',';
                appendText(value[i], out);
            }
            out += ']';
            break;
        }
        case Json::value_t::number_float:
            appendFloat(value.get<double>(), out);
            break;
        case Json::value_t::number_integer:
            appendWhole(value.get<int64_t>(), out);
            break;
        // Kept apart from the signed case: a value above the int64_t maximum would come out
        // negative there.
        case Json::value_t::number_unsigned:
            appendWhole(value.get<uint64_t>(), out);
            break;
        case Json::value_t::string:
            appendString(value.get_ref<const std::string&>(), out);
            break;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            break;
        case Json::value_t::null:
            out += "null";
            break;
        default:
            out += value.dump();
            break;
    }
}

}  // namespace

std::string dumpText(const Json& value) {
    std::string out;
    out.reserve(1 << 16);
    appendText(value, out);
    return out;
}

// Gives one flat object without the children; the list shows the tree only through each parent's
// name. A node without a parent gets an empty string, the same as one whose parent has an empty
// name.
Json nodeJson(eng::Node& node) {
    eng::Node* parent = node.getParent();
    Json out{
        {"name", node.getName()},
        {"type", node.typeName()},
        {"parent", parent ? parent->getName() : std::string()},
        {"picture", pictureOf(node)},
        {"x", round4(node.getPositionX())},
        {"y", round4(node.getPositionY())},
        {"scaleX", round4(node.getScaleX())},
        {"scaleY", round4(node.getScaleY())},
        {"rotation", round4(node.getRotation())},
        {"opacity", node.getOpacity()},
        {"visible", node.isVisible()},
        {"z", node.getLocalZOrder()},
        {"order", node.getOrderOfArrival()},
        {"box", boxJson(node)},
        {"actions", node.getNumberOfRunningActions()},
    };
    addTypeSpecific(node, out);
    return out;
}

Json nodeListJson(eng::Node& root) {
    Json list = Json::array();
    appendInDrawingOrder(root, list);
    return list;
}

Json globalsJson() {
    Json out = Json::object();
    for (const game::GlobalRef* g = game::globalsBegin(); g != game::globalsEnd(); ++g)
        out[g->name] = *g->value;
    return out;
}

Json audioJson() {
    const eng::Audio& audio = eng::audio();
    const eng::MusicState& m = audio.music();
    Json playing = Json::array();
    for (const eng::PlayingEffect& e : audio.playingEffects()) {
        playing.push_back(Json{{"id", e.id}, {"file", e.file}, {"loop", e.loop}});
    }
    return Json{{"music",
                 {{"file", textOrNull(m.file)},
                  {"playing", m.playing},
                  {"paused", m.paused},
                  {"loop", m.loop},
                  {"volume", round4(m.volume)}}},
                {"effectsVolume", round4(audio.getEffectsVolume())},
                {"playing", std::move(playing)}};
}

// An event's extra is the text of JSON members without the braces around them. An extra of
// "op":"launch" is wrapped, parsed and merged, so the event gains an op member; an empty one
// parses as an empty object and adds nothing. An extra member named frame, time or kind replaces
// the value set first.
Json eventsJson() {
    Json list = Json::array();
    for (const eng::Event& e : eng::events().events()) {
        Json event{{"frame", e.frame}, {"time", round4(e.time)}, {"kind", e.kind}};
        // The false turns off exceptions: text that does not parse gives a discarded value, which
        // fails the is_object test below.
        Json extra = Json::parse("{" + e.extra + "}", nullptr, false);
        if (extra.is_object()) {
            for (auto& [key, value] : extra.items()) event[key] = value;
        } else {
            event["extra"] = e.extra;  // not valid JSON members: kept verbatim
        }
        list.push_back(std::move(event));
    }
    return list;
}

// During a fade the scene, fields and nodes are still those of the director's running scene, while
// transition names the next one. With no running scene, scene and fields are null and nodes is an
// empty list.
Json stateJson(bool background) {
    eng::Director& director = eng::director();
    eng::Scene* scene = director.getRunningScene();
    const char* name = className(scene);
    return Json{
        {"frame", director.frameCount()},
        {"time", round4(director.gameTime())},
        {"background", background},
        {"scene", name ? Json(name) : Json(nullptr)},
        {"transition", transitionJson(director)},
        {"globals", globalsJson()},
        {"fields", fieldsJson(scene)},
        {"nodes", scene ? nodeListJson(*scene) : Json::array()},
        {"audio", audioJson()},
        {"events", eventsJson()},
    };
}

}  // namespace headless
