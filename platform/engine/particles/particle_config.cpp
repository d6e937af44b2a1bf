// Reading an emitter's property list: its keys, their ranges, and a picture
// embedded as base64 of gzip'd or zlib'd (or plain) PNG bytes. The fuzz
// target drives this reader.
#include "platform/engine/particles/particle_config.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <string_view>

#include "platform/engine/core/decimal.h"
#include "platform/engine/core/log.h"

namespace eng {

// ---------------------------------------------------------------------------
// Embedded texture data: base64, then gzip or zlib (or nothing)
// ---------------------------------------------------------------------------

namespace {

// The size, 16,777,216 bytes, that inflateCapped stops at, so a short compressed string cannot
// claim unbounded memory.
constexpr size_t kMaxInflatedBytes = 16u << 20;

// Accepts the standard alphabet and the URL one ('-' and '_') side by side. Anything else gives
// -1, including '=', which decodeBase64 handles before it calls here.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// A fixed set that does not depend on the locale. The parameter is unsigned char so that bytes
// above 0x7f compare as positive values.
bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whitespace anywhere is skipped; padding may only end the text.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    // Four characters carry three bytes. This is an estimate: whitespace and padding make it too
    // large, an unpadded tail slightly too small, and the vector then grows.
    out.reserve(text.size() / 4 * 3);
    // A shift register of which just the low bitCount bits are still pending; older bits drift
    // upwards and fall off. For "TW", 19 and 22 give 1238 with 12 bits pending; 1238 >> 4 is 77,
    // the byte 'M', and 4 bits stay.
    uint32_t bits = 0;
    int bitCount = 0, padding = 0;
    for (unsigned char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = base64Value(c);
        // The padding test makes a data character after '=' an error, so two encoded strings
        // joined together are refused.
        if (v < 0 || padding > 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        bitCount += 6;
        if (bitCount >= 8) {
            // Reduced before the shift, so that the shift leaves out the bits that belong to the
            // next byte. At most 6 bits are pending when a character arrives, so one character
            // completes at most one byte.
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>(bits >> bitCount));
        }
    }
    // A single leftover sextet cannot encode a byte.
    if (bitCount >= 6 || padding > 2) return std::nullopt;
    // The 2 or 4 bits that may remain are dropped without a check. Padding is optional: "TQ" and
    // "TQ==" both give the byte 0x4D. Empty text gives an empty vector, not a failure.
    return out;
}

// Decides from the first two bytes. The common zlib header 78 9C passes, as 0x789C is 30876, or 31
// * 996. A PNG starts with 0x89, whose low nibble is 9, so it is never taken for zlib. Shorter
// data counts as uncompressed.
bool looksCompressed(const std::vector<uint8_t>& d) {
    if (d.size() >= 2 && d[0] == 0x1f && d[1] == 0x8b) return true;  // gzip
    // zlib: deflate method, and the header's check bits.
    return d.size() >= 2 && (d[0] & 0x0f) == 8 && ((d[0] << 8) | d[1]) % 31 == 0;
}

// Inflates in steps of up to 64 KiB, because the final size is not known in advance. Returning
// nullopt goes with a reason in *why, which must not be null.
std::optional<std::vector<uint8_t>> inflateCapped(const std::vector<uint8_t>& in, std::string* why) {
    // Zeroed because zlib reads the allocator fields during initialisation, and null there selects
    // its default allocator.
    z_stream s{};
    if (inflateInit2(&s, 15 + 32) != Z_OK) {  // +32: detect gzip or zlib headers
        *why = "cannot start inflating";
        return std::nullopt;
    }
    // zlib declares next_in as non-const unless built otherwise, but inflate does not write to its
    // input.
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    std::vector<uint8_t> out;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (out.size() >= kMaxInflatedBytes) {
            *why = "embedded texture inflates beyond 16 MiB";
            break;
        }
        // The check above guarantees at least one byte of room, so the chunk is never zero and the
        // output never passes the limit.
        size_t chunk = std::min<size_t>(64 * 1024, kMaxInflatedBytes - out.size());
        size_t before = out.size();
        // Growing may move the buffer, so next_out is computed again from data() on each round and
        // not kept from the last one.
        out.resize(before + chunk);
        s.next_out = out.data() + before;
        s.avail_out = static_cast<uInt>(chunk);
        rc = inflate(&s, Z_NO_FLUSH);
        // Cuts the vector back to the bytes really produced, so its size can serve as the write
        // position of the next round.
        out.resize(before + (chunk - s.avail_out));
        if (rc == Z_STREAM_END) break;
        // This also catches Z_BUF_ERROR and Z_NEED_DICT, which end the attempt just like corrupt
        // data.
        if (rc != Z_OK) {
            *why = "embedded texture is not valid compressed data";
            break;
        }
        // Input used up with output room to spare means nothing more can come. If the output is
        // full instead, zlib may still hold pending bytes, so the loop goes round again. Without
        // this test the next call would make no progress and be reported as invalid data.
        if (s.avail_in == 0 && s.avail_out != 0) {
            *why = "embedded texture data is truncated";
            rc = Z_DATA_ERROR;
            break;
        }
    }
    // All ways out of the loop pass here, so zlib's state is released on failure too. After that
    // rc alone tells success: stopping at the size limit leaves it at Z_OK, which counts as
    // failure.
    inflateEnd(&s);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> decodeTextureData(std::string_view text, std::string* why) {
    auto raw = decodeBase64(text);
    if (!raw) {
        *why = "textureImageData is not valid base64";
        return std::nullopt;
    }
    // Uncompressed bytes are handed on as they are; whether they form a picture is not examined
    // here.
    if (!looksCompressed(*raw)) return raw;
    auto inflated = inflateCapped(*raw, why);
    // A well-formed stream can hold zero bytes. That is an error here, since readTextureData uses
    // empty bytes to mean no embedded picture.
    if (inflated && inflated->empty()) {
        *why = "embedded texture is empty";
        return std::nullopt;
    }
    return inflated;
}

// ---------------------------------------------------------------------------
// Property list reading
// ---------------------------------------------------------------------------

std::string_view trimmed(const char* s) {
    // The result points into s, so it is valid just as long as that string. Text made up of
    // whitespace alone gives an empty view.
    std::string_view v(s);
    while (!v.empty() && isSpace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    while (!v.empty() && isSpace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    return v;
}

// Drops one leading '+' and leaves the rest to parseDecimal. Range and finiteness are checked by
// the caller, numberOf.
std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    if (!parseDecimal(text, &v)) return std::nullopt;
    return v;
}

using NumberSetter = void (*)(EmitterConfig&, float);

// Links a key to the field it fills. The setters capture nothing, so they convert to plain
// function pointers. The maxParticles setter clamps before its cast because converting an
// out-of-range float to int is undefined; it also drops fractions, so 250.7 becomes 250. The
// permitted range is left to validate().
struct NumberKey {
    const char* name;
    NumberSetter set;
};

// clang-format off
const NumberKey kNumberKeys[] = {
    {"maxParticles", [](EmitterConfig& c, float v) { c.maxParticles = static_cast<int>(std::clamp(v, -1.f, 1e6f)); }},
    {"duration", [](EmitterConfig& c, float v) { c.duration = v; }},
    {"emissionRate", [](EmitterConfig& c, float v) { c.emissionRate = v; }},
    {"particleLifespan", [](EmitterConfig& c, float v) { c.life = v; }},
    {"particleLifespanVariance", [](EmitterConfig& c, float v) { c.lifeVar = v; }},
    {"angle", [](EmitterConfig& c, float v) { c.angle = v; }},
    {"angleVariance", [](EmitterConfig& c, float v) { c.angleVar = v; }},
    {"speed", [](EmitterConfig& c, float v) { c.speed = v; }},
    {"speedVariance", [](EmitterConfig& c, float v) { c.speedVar = v; }},
    {"gravityx", [](EmitterConfig& c, float v) { c.gravity.x = v; }},
    {"gravityy", [](EmitterConfig& c, float v) { c.gravity.y = v; }},
    {"radialAcceleration", [](EmitterConfig& c, float v) { c.radialAccel = v; }},
    {"radialAccelVariance", [](EmitterConfig& c, float v) { c.radialAccelVar = v; }},
    {"tangentialAcceleration", [](EmitterConfig& c, float v) { c.tangentialAccel = v; }},
    {"tangentialAccelVariance", [](EmitterConfig& c, float v) { c.tangentialAccelVar = v; }},
    {"startParticleSize", [](EmitterConfig& c, float v) { c.startSize = v; }},
    {"startParticleSizeVariance", [](EmitterConfig& c, float v) { c.startSizeVar = v; }},
    {"finishParticleSize", [](EmitterConfig& c, float v) { c.endSize = v; }},
    {"finishParticleSizeVariance", [](EmitterConfig& c, float v) { c.endSizeVar = v; }},
    {"rotationStart", [](EmitterConfig& c, float v) { c.startSpin = v; }},
    {"rotationStartVariance", [](EmitterConfig& c, float v) { c.startSpinVar = v; }},
    {"rotationEnd", [](EmitterConfig& c, float v) { c.endSpin = v; }},
    {"rotationEndVariance", [](EmitterConfig& c, float v) { c.endSpinVar = v; }},
    {"startColorRed", [](EmitterConfig& c, float v) { c.startColor.r = v; }},
    {"startColorGreen", [](EmitterConfig& c, float v) { c.startColor.g = v; }},
    {"startColorBlue", [](EmitterConfig& c, float v) { c.startColor.b = v; }},
    {"startColorAlpha", [](EmitterConfig& c, float v) { c.startColor.a = v; }},
    {"startColorVarianceRed", [](EmitterConfig& c, float v) { c.startColorVar.r = v; }},
    {"startColorVarianceGreen", [](EmitterConfig& c, float v) { c.startColorVar.g = v; }},
    {"startColorVarianceBlue", [](EmitterConfig& c, float v) { c.startColorVar.b = v; }},
    {"startColorVarianceAlpha", [](EmitterConfig& c, float v) { c.startColorVar.a = v; }},
    {"finishColorRed", [](EmitterConfig& c, float v) { c.endColor.r = v; }},
    {"finishColorGreen", [](EmitterConfig& c, float v) { c.endColor.g = v; }},
    {"finishColorBlue", [](EmitterConfig& c, float v) { c.endColor.b = v; }},
    {"finishColorAlpha", [](EmitterConfig& c, float v) { c.endColor.a = v; }},
    {"finishColorVarianceRed", [](EmitterConfig& c, float v) { c.endColorVar.r = v; }},
    {"finishColorVarianceGreen", [](EmitterConfig& c, float v) { c.endColorVar.g = v; }},
    {"finishColorVarianceBlue", [](EmitterConfig& c, float v) { c.endColorVar.b = v; }},
    {"finishColorVarianceAlpha", [](EmitterConfig& c, float v) { c.endColorVar.a = v; }},
    {"sourcePositionVariancex", [](EmitterConfig& c, float v) { c.sourcePositionVar.x = v; }},
    {"sourcePositionVariancey", [](EmitterConfig& c, float v) { c.sourcePositionVar.y = v; }},
    {"maxRadius", [](EmitterConfig& c, float v) { c.maxRadius = v; }},
    {"maxRadiusVariance", [](EmitterConfig& c, float v) { c.maxRadiusVar = v; }},
    {"minRadius", [](EmitterConfig& c, float v) { c.minRadius = v; }},
    {"minRadiusVariance", [](EmitterConfig& c, float v) { c.minRadiusVar = v; }},
    {"rotatePerSecond", [](EmitterConfig& c, float v) { c.rotatePerSecond = v; }},
    {"rotatePerSecondVariance", [](EmitterConfig& c, float v) { c.rotatePerSecondVar = v; }},
};
// clang-format on

// Keys whose value must be a whole number in a range.
struct IntegerKey {
    const char* name;
    // Both bounds are inclusive, and are doubles so they compare directly with the parsed value
    // before any conversion.
    double min, max;
};
// A new entry also needs its own branch in readInteger, whose final else stores whatever name is
// left as the blend destination.
const IntegerKey kIntegerKeys[] = {
    {"emitterType", 0, 1},
    {"blendFuncSource", 0, 0xffff},
    {"blendFuncDestination", 0, 0xffff},
};

// Exact, case-sensitive match; null means the key is not a plain number. The pointer refers to the
// static table and stays valid.
const NumberKey* findNumberKey(std::string_view name) {
    for (const auto& k : kNumberKeys)
        if (name == k.name) return &k;
    return nullptr;
}

const IntegerKey* findIntegerKey(std::string_view name) {
    for (const auto& k : kIntegerKeys)
        if (name == k.name) return &k;
    return nullptr;
}

// The two tags are interchangeable for all numeric keys. Whole numbers are enforced by value in
// readInteger, not by tag.
bool isNumberElement(std::string_view tag) { return tag == "real" || tag == "integer"; }

// Reads one document: read() walks the key and value pairs, readEntry() sends each to the reader
// for its kind, and validate() checks the finished result. The first failure stores its reason in
// error and ends the walk. Values pile up in config_, so a reader serves for a single document.
class PlistReader {
public:
    std::optional<EmitterConfig> read(const std::string& xml) {
        // Owns the text that key and value views point into, so those views must not outlive this
        // function.
        pugi::xml_document doc;
        // The default parse options drop comments and whitespace-only text, which lets the walk
        // below treat siblings as strict pairs of elements.
        pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
        if (!parsed)
            return fail(format("not XML (%s at offset %lld)", parsed.description(),
                               static_cast<long long>(parsed.offset)));
        pugi::xml_node dict = topDict(doc);
        if (!dict) return fail("no <plist><dict>");
        for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
            if (std::string_view(key.name()) != "key")
                return fail(format("expected <key>, found <%s>", key.name()));
            // Whatever follows a key is its value, so a key at the end of the dict is an error. A
            // repeated key simply overwrites the earlier value.
            pugi::xml_node value = key.next_sibling();
            if (!value) return fail(format("key \"%s\" has no value", key.child_value()));
            if (!readEntry(trimmed(key.child_value()), value)) return std::nullopt;
            // Steps onto the value; the loop's own next_sibling() then reaches the following key.
            // Without this the value would be taken for a key and refused.
            key = value;
        }
        // Runs after the walk because keys may come in any order and absent ones leave their
        // defaults, which are checked as well.
        if (!validate()) return std::nullopt;
        return config_;
    }

    std::string error;

private:
    // Accepts a bare <dict> as root, or a <plist> whose first child is one. Otherwise it returns a
    // null node, which tests false.
    static pugi::xml_node topDict(const pugi::xml_document& doc) {
        pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) == "dict") return root;
        if (std::string_view(root.name()) != "plist") return {};
        pugi::xml_node dict = root.first_child();
        return std::string_view(dict.name()) == "dict" ? dict : pugi::xml_node();
    }

    // Returns nullopt so that read() can record and return in one statement. The bool readers call
    // it and then return false themselves.
    std::nullopt_t fail(std::string why) {
        error = std::move(why);
        return std::nullopt;
    }

    // False means that fail() has already stored the reason, so callers just pass the failure on.
    bool readEntry(std::string_view key, pugi::xml_node value) {
        std::string_view tag = value.name();
        if (const NumberKey* k = findNumberKey(key)) {
            auto v = numberOf(key, value);
            if (!v) return false;
            // The narrowing cannot overflow, because numberOf has refused magnitudes above the
            // largest float.
            k->set(config_, static_cast<float>(*v));
            return true;
        }
        if (const IntegerKey* k = findIntegerKey(key)) return readInteger(*k, value);
        if (key == "colorPalette") return readPalette(value);
        if (key == "textureFileName" || key == "textureImageData") {
            if (tag != "string") {
                // A string_view need not end in a null character, so its length is passed as the
                // precision.
                fail(format("%.*s must be a <string>", static_cast<int>(key.size()), key.data()));
                return false;
            }
            if (key == "textureImageData") return readTextureData(value.child_value());
            config_.textureFileName = trimmed(value.child_value());
            return true;
        }
        return true;  // other editor keys are ignored, whatever their type
    }

    std::optional<double> numberOf(std::string_view key, pugi::xml_node value) {
        std::string_view name(key.data(), key.size());
        if (!isNumberElement(value.name())) {
            fail(format("%.*s must be a number, found <%s>", static_cast<int>(name.size()), name.data(),
                        value.name()));
            return std::nullopt;
        }
        // In the test that follows, NaN is caught by isfinite alone, since comparing it with the
        // float maximum is false.
        auto v = parseNumber(trimmed(value.child_value()));
        // The value must also survive the narrowing to float.
        if (!v || !std::isfinite(*v) || std::abs(*v) > std::numeric_limits<float>::max()) {
            fail(format("%.*s is not a finite number", static_cast<int>(name.size()), name.data()));
            return std::nullopt;
        }
        return v;
    }

    // An <array> of 1 to kMaxPaletteColours <string>s, each "#RRGGBB".
    bool readPalette(pugi::xml_node value) {
        if (std::string_view(value.name()) != "array") {
            fail("colorPalette must be an <array>");
            return false;
        }
        // A repeated colorPalette replaces the earlier list and does not extend it.
        config_.palette.clear();
        for (pugi::xml_node item = value.first_child(); item; item = item.next_sibling()) {
            std::optional<Color4F> colour = std::string_view(item.name()) == "string"
                                                ? hexColour(trimmed(item.child_value()))
                                                : std::nullopt;
            if (!colour) {
                fail("colorPalette holds something other than a \"#RRGGBB\" <string>");
                return false;
            }
            // Tested before adding, so a list of exactly kMaxPaletteColours passes and one more
            // fails.
            if (config_.palette.size() == kMaxPaletteColours) {
                fail(format("colorPalette lists more than %zu colours", kMaxPaletteColours));
                return false;
            }
            config_.palette.push_back(*colour);
        }
        if (config_.palette.empty()) {
            fail("colorPalette is empty");
            return false;
        }
        return true;
    }

    static std::optional<Color4F> hexColour(std::string_view text) {
        uint32_t rgb = 0;
        if (text.size() != 7 || text[0] != '#') return std::nullopt;
        // Parsing must use all six digits: "#12G456" stops at the G and is refused. Upper and
        // lower case both work.
        const auto [end, status] = std::from_chars(text.data() + 1, text.data() + text.size(), rgb, 16);
        if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
        const auto channel = [rgb](int shift) { return static_cast<float>((rgb >> shift) & 0xff) / 255.0f; };
        // "#FF8000" gives red 255/255 = 1, green 128/255, about 0.502, and blue 0. The text has no
        // alpha, so the colour is opaque.
        return Color4F{channel(16), channel(8), channel(0), 1};
    }

    bool readInteger(const IntegerKey& k, pugi::xml_node value) {
        auto v = numberOf(k.name, value);
        if (!v) return false;
        // Must come before the cast, as converting a negative double to uint32_t is undefined. A
        // fraction such as 1.5 is reported with the same message as a value outside the bounds.
        if (*v != std::floor(*v) || *v < k.min || *v > k.max) {
            fail(format("%s is out of range", k.name));
            return false;
        }
        auto n = static_cast<uint32_t>(*v);
        if (std::string_view(k.name) == "emitterType")
            config_.mode = n == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
        else if (std::string_view(k.name) == "blendFuncSource")
            config_.blend.src = n;
        else
            config_.blend.dst = n;
        return true;
    }

    bool readTextureData(const char* text) {
        std::string_view data = trimmed(text);
        // An empty string is accepted as no embedded picture, and clears one set by an earlier
        // copy of the key.
        if (data.empty()) {
            config_.textureImageData.clear();
            return true;
        }
        std::string why;
        auto bytes = decodeTextureData(data, &why);
        if (!bytes) {
            fail(why);
            return false;
        }
        config_.textureImageData = std::move(*bytes);
        return true;
    }

    bool validate() {
        // Also refuses what the setter's clamp and truncation leave behind: -5 arrives here as -1,
        // and 0.5 as 0.
        if (config_.maxParticles <= 0 || config_.maxParticles > kMaxParticlesLimit) {
            fail(format("maxParticles must be 1..%d", kMaxParticlesLimit));
            return false;
        }
        if (config_.life < 0) {
            fail("particleLifespan is negative");
            return false;
        }
        if (config_.emissionRate < 0) {
            fail("emissionRate is negative");
            return false;
        }
        // Folds all negative durations into one value, so -2.5 becomes -1. Zero is kept, as are a
        // zero lifespan and a zero emission rate above.
        if (config_.duration < 0) config_.duration = -1;
        return true;
    }

    // Starts from EmitterConfig's own defaults, and leaves the reader just when validate() has
    // passed.
    EmitterConfig config_;
};

}  // namespace

// A fresh reader per call keeps values from one document out of the next. The error pointer may be
// null, and its target is left untouched on success.
std::optional<EmitterConfig> parseEmitterPlist(const std::string& xml, std::string* error) {
    PlistReader reader;
    auto config = reader.read(xml);
    if (!config && error) *error = reader.error;
    return config;
}

}  // namespace eng
