#include "platform/engine/particles.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <pugixml.hpp>
#include <string_view>
#include <unordered_map>

#include "platform/engine/assets.h"
#include "platform/engine/log.h"

namespace eng {

// ---------------------------------------------------------------------------
// Blend pairs
// ---------------------------------------------------------------------------

namespace {
constexpr uint32_t kGlZero = 0;
constexpr uint32_t kGlOne = 1;
constexpr uint32_t kGlOneMinusSrcAlpha = 0x0303;
}  // namespace

BlendMode blendModeFor(BlendFunc f) {
    if (f.dst == kGlOne) return BlendMode::Additive;
    if (f.src == kGlOne && f.dst == kGlOneMinusSrcAlpha) return BlendMode::Premultiplied;
    if (f.src == kGlOne && f.dst == kGlZero) return BlendMode::Opaque;
    return BlendMode::Alpha;
}

// ---------------------------------------------------------------------------
// Embedded texture data: base64, then gzip or zlib (or nothing)
// ---------------------------------------------------------------------------

namespace {

constexpr int kMaxParticlesLimit = 20000;
constexpr size_t kMaxInflatedBytes = 16u << 20;

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Whitespace anywhere is skipped; padding may only end the text.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int bitCount = 0, padding = 0;
    for (unsigned char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        int v = base64Value(c);
        if (v < 0 || padding > 0) return std::nullopt;
        bits = (bits << 6) | static_cast<uint32_t>(v);
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.push_back(static_cast<uint8_t>(bits >> bitCount));
        }
    }
    // A single leftover sextet cannot encode a byte.
    if (bitCount >= 6 || padding > 2) return std::nullopt;
    return out;
}

bool looksCompressed(const std::vector<uint8_t>& d) {
    if (d.size() >= 2 && d[0] == 0x1f && d[1] == 0x8b) return true;  // gzip
    // zlib: deflate method, and the header's check bits.
    return d.size() >= 2 && (d[0] & 0x0f) == 8 && ((d[0] << 8) | d[1]) % 31 == 0;
}

std::optional<std::vector<uint8_t>> inflateCapped(const std::vector<uint8_t>& in, std::string* why) {
    z_stream s{};
    if (inflateInit2(&s, 15 + 32) != Z_OK) {  // +32: detect gzip or zlib headers
        *why = "cannot start inflating";
        return std::nullopt;
    }
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    std::vector<uint8_t> out;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (out.size() >= kMaxInflatedBytes) {
            *why = "embedded texture inflates beyond 16 MiB";
            break;
        }
        size_t chunk = std::min<size_t>(64 * 1024, kMaxInflatedBytes - out.size());
        size_t before = out.size();
        out.resize(before + chunk);
        s.next_out = out.data() + before;
        s.avail_out = static_cast<uInt>(chunk);
        rc = inflate(&s, Z_NO_FLUSH);
        out.resize(before + (chunk - s.avail_out));
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            *why = "embedded texture is not valid compressed data";
            break;
        }
        if (s.avail_in == 0 && s.avail_out != 0) {
            *why = "embedded texture data is truncated";
            rc = Z_DATA_ERROR;
            break;
        }
    }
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
    if (!looksCompressed(*raw)) return raw;
    auto inflated = inflateCapped(*raw, why);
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
    std::string_view v(s);
    while (!v.empty() && isSpace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
    while (!v.empty() && isSpace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    return v;
}

std::optional<double> parseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

using NumberSetter = void (*)(EmitterConfig&, float);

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
    double min, max;
};
const IntegerKey kIntegerKeys[] = {
    {"emitterType", 0, 1},
    {"blendFuncSource", 0, 0xffff},
    {"blendFuncDestination", 0, 0xffff},
};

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

bool isNumberElement(std::string_view tag) { return tag == "real" || tag == "integer"; }

class PlistReader {
public:
    std::optional<EmitterConfig> read(const std::string& xml) {
        pugi::xml_document doc;
        pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
        if (!parsed)
            return fail(format("not XML (%s at offset %lld)", parsed.description(),
                               static_cast<long long>(parsed.offset)));
        pugi::xml_node dict = topDict(doc);
        if (!dict) return fail("no <plist><dict>");
        for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
            if (std::string_view(key.name()) != "key")
                return fail(format("expected <key>, found <%s>", key.name()));
            pugi::xml_node value = key.next_sibling();
            if (!value) return fail(format("key \"%s\" has no value", key.child_value()));
            if (!readEntry(trimmed(key.child_value()), value)) return std::nullopt;
            key = value;
        }
        if (!validate()) return std::nullopt;
        return config_;
    }

    std::string error;

private:
    static pugi::xml_node topDict(const pugi::xml_document& doc) {
        pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) == "dict") return root;
        if (std::string_view(root.name()) != "plist") return {};
        pugi::xml_node dict = root.first_child();
        return std::string_view(dict.name()) == "dict" ? dict : pugi::xml_node();
    }

    std::nullopt_t fail(std::string why) {
        error = std::move(why);
        return std::nullopt;
    }

    bool readEntry(std::string_view key, pugi::xml_node value) {
        std::string_view tag = value.name();
        if (const NumberKey* k = findNumberKey(key)) {
            auto v = numberOf(key, value);
            if (!v) return false;
            k->set(config_, static_cast<float>(*v));
            return true;
        }
        if (const IntegerKey* k = findIntegerKey(key)) return readInteger(*k, value);
        if (key == "textureFileName" || key == "textureImageData") {
            if (tag != "string") {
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
        auto v = parseNumber(trimmed(value.child_value()));
        // The value must also survive the narrowing to float.
        if (!v || !std::isfinite(*v) || std::abs(*v) > std::numeric_limits<float>::max()) {
            fail(format("%.*s is not a finite number", static_cast<int>(name.size()), name.data()));
            return std::nullopt;
        }
        return v;
    }

    bool readInteger(const IntegerKey& k, pugi::xml_node value) {
        auto v = numberOf(k.name, value);
        if (!v) return false;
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
        if (config_.duration < 0) config_.duration = -1;
        return true;
    }

    EmitterConfig config_;
};

}  // namespace

std::optional<EmitterConfig> parseEmitterPlist(const std::string& xml, std::string* error) {
    PlistReader reader;
    auto config = reader.read(xml);
    if (!config && error) *error = reader.error;
    return config;
}

// ---------------------------------------------------------------------------
// Randomness shared by every emitter
// ---------------------------------------------------------------------------

namespace {

std::mt19937& randomEngine() {
    static std::mt19937 engine(1);
    return engine;
}

// Uniform in [-1, 1), computed by hand so every standard library gives the
// same particles for a seed.
float randomMinus1To1() {
    uint32_t bits = randomEngine()() >> 8;  // 24 bits
    return static_cast<float>(bits) * (2.0f / 16777216.0f) - 1.0f;
}

float vary(float base, float variance) { return base + variance * randomMinus1To1(); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

Color4F varyColor(Color4F base, Color4F variance) {
    return {clamp01(vary(base.r, variance.r)), clamp01(vary(base.g, variance.g)),
            clamp01(vary(base.b, variance.b)), clamp01(vary(base.a, variance.a))};
}

// A white dot with a soft edge, for emitters that name no picture.
Image softDot() {
    constexpr int kSide = 32;
    Image img;
    img.width = img.height = kSide;
    img.pixels.resize(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            float dx = (x + 0.5f) / kSide * 2 - 1, dy = (y + 0.5f) / kSide * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = clamp01(1 - d);
            uint8_t* px = &img.pixels[(y * kSide + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<uint8_t>(std::lround(a * a * 255));
        }
    }
    return img;
}

// Generated and embedded pictures, made once and shared by every emitter
// that uses them (a burst per tap must not add a device texture each time).
// The texture cache does not know them, so their handles are dropped here
// when the device changes.
struct EmitterTextures {
    std::unordered_map<std::string, TexturePtr> embedded;  // by the picture's bytes
    // Named pictures with their border, by the trimmed texture they stand for
    // (a cleared cache loads the file afresh, and a fresh copy is made).
    std::unordered_map<const Texture*, std::pair<std::weak_ptr<Texture>, TexturePtr>> whole;
    TexturePtr dot;
    RenderDevice* device = nullptr;

    static EmitterTextures& instance() {
        static EmitterTextures textures;
        return textures;
    }
    void followDevice() {
        RenderDevice* now = TextureCache::instance().device();
        if (now == device) return;
        for (auto& entry : embedded) entry.second->handle = 0;
        for (auto& entry : whole) entry.second.second->handle = 0;
        if (dot) dot->handle = 0;
        device = now;
    }
};

TexturePtr embeddedTexture(const std::vector<uint8_t>& bytes) {
    EmitterTextures& all = EmitterTextures::instance();
    std::string key(bytes.begin(), bytes.end());
    if (auto it = all.embedded.find(key); it != all.embedded.end()) return it->second;
    auto image = TextureCache::instance().decoder()->decodeImage(bytes);
    if (!image || image->width <= 0 || image->height <= 0) return nullptr;
    TexturePtr t = TextureCache::instance().fromImage(std::move(*image));
    all.embedded.emplace(std::move(key), t);
    return t;
}

// Particles are drawn as whole squares, so an emitter takes its picture with
// the transparent border the texture cache trims away (particle pictures are
// small: the border costs little fill).
TexturePtr wholePicture(const std::string& file) {
    TexturePtr cached = TextureCache::instance().get(file);
    if (!cached->trimmed()) return cached;
    EmitterTextures& all = EmitterTextures::instance();
    if (auto it = all.whole.find(cached.get()); it != all.whole.end() && it->second.first.lock() == cached)
        return it->second.second;
    std::optional<Image> image;
    if (cached->whole) {
        // Decoded ahead with its border: no second decoding.
        image = std::move(*cached->whole);
        cached->whole.reset();
    } else if (auto bytes = Assets::instance().read(file)) {
        image = TextureCache::instance().decoder()->decodeImage(*bytes);
    }
    if (!image) return cached;
    TexturePtr t = TextureCache::instance().fromImage(std::move(*image), file);
    all.whole[cached.get()] = {cached, t};
    return t;
}

TexturePtr softDotTexture() {
    EmitterTextures& all = EmitterTextures::instance();
    if (!all.dot) all.dot = TextureCache::instance().fromImage(softDot());
    return all.dot;
}

TextureHandle emitterTextureHandle(Texture& t) {
    EmitterTextures::instance().followDevice();
    return TextureCache::instance().handleFor(t);
}

// Reading a folder as a file throws from the stream library, so names that
// lead to one (a damaged list can name anything) are turned away first.
bool isFolder(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_directory(Assets::instance().pathOf(name), ec);
}

std::optional<std::vector<uint8_t>> readFile(const std::string& name) {
    if (isFolder(name)) return std::nullopt;
    return Assets::instance().read(name);
}

}  // namespace

void ParticleSystem::seedRandom(uint32_t seed) { randomEngine().seed(seed); }

// ---------------------------------------------------------------------------
// The emitter node
// ---------------------------------------------------------------------------

ParticleSystem::ParticleSystem() { setUpdatesEachFrame(true); }

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    Assets& assets = Assets::instance();
    std::string why;
    std::optional<EmitterConfig> config;
    if (auto bytes = readFile(plistFile)) {
        config = parseEmitterPlist(std::string(bytes->begin(), bytes->end()), &why);
    } else {
        why = "cannot read the particle list";
    }
    if (!config) {
        assets.reportFailure(plistFile, why);
        auto* dud = new ParticleSystem();
        dud->autorelease();
        dud->plist_ = plistFile;
        dud->active_ = false;
        dud->failed_ = true;
        return dud;
    }
    return createWithConfig(*config, plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const EmitterConfig& config, const std::string& name) {
    auto* ps = new ParticleSystem();
    ps->autorelease();
    ps->plist_ = name;
    ps->config_ = config;
    ps->config_.maxParticles = std::clamp(config.maxParticles, 0, kMaxParticlesLimit);
    ps->config_.life = std::max(config.life, 0.0f);
    ps->particles_.reserve(static_cast<size_t>(ps->config_.maxParticles));
    ps->loadTexture();
    return ps;
}

void ParticleSystem::loadTexture() {
    TextureCache& cache = TextureCache::instance();
    if (!config_.textureImageData.empty() && cache.decoder()) {
        if ((texture_ = embeddedTexture(config_.textureImageData))) return;
        if (config_.textureFileName.empty())
            Assets::instance().reportFailure(plist_, "embedded texture cannot be decoded");
    }
    if (!config_.textureFileName.empty()) {
        if (!isFolder(config_.textureFileName)) {
            texture_ = wholePicture(config_.textureFileName);
            return;
        }
        Assets::instance().reportFailure(config_.textureFileName, "names a folder, not a picture");
    }
    texture_ = softDotTexture();
}

float ParticleSystem::emissionRate() const {
    if (config_.emissionRate > 0) return config_.emissionRate;
    return static_cast<float>(config_.maxParticles) / std::max(config_.life, 1e-3f);
}

void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

void ParticleSystem::resetSystem() {
    active_ = !failed();
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

void ParticleSystem::onEnter() { Node::onEnter(); }

void ParticleSystem::onExit() { Node::onExit(); }

void ParticleSystem::update(float dt) {
    if (!(dt > 0)) dt = 0;  // also catches NaN
    if (active_) emitFor(dt);
    advanceParticles(dt);
    if (!active_ && particles_.empty() && autoRemove_) leaveParent();
}

void ParticleSystem::emitFor(float dt) {
    float rate = emissionRate();
    int room = config_.maxParticles - getParticleCount();
    if (rate > 0 && room > 0) {
        emitCounter_ += dt;
        int count = static_cast<int>(std::min(static_cast<float>(room), emitCounter_ * rate));
        emit(count);
        // When the pool is full the backlog is dropped, not saved up.
        emitCounter_ = std::min(emitCounter_ - static_cast<float>(count) / rate, 1.0f / rate);
    }
    elapsed_ += dt;
    if (config_.duration >= 0 && elapsed_ >= config_.duration) stopSystem();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count && getParticleCount() < config_.maxParticles; ++i) {
        particles_.emplace_back();
        initParticle(particles_.back());
    }
}

void ParticleSystem::initParticle(Particle& p) {
    const EmitterConfig& c = config_;
    p = Particle{};
    p.timeToLive = std::max(vary(c.life, c.lifeVar), 0.0f);
    float life = std::max(p.timeToLive, 1e-6f);

    p.startPos = nodeToParentTransform().apply({0, 0});
    p.pos = {c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1()};

    p.color = varyColor(c.startColor, c.startColorVar);
    Color4F end = varyColor(c.endColor, c.endColorVar);
    p.deltaColor = {(end.r - p.color.r) / life, (end.g - p.color.g) / life, (end.b - p.color.b) / life,
                    (end.a - p.color.a) / life};

    p.size = std::max(vary(c.startSize, c.startSizeVar), 0.0f);
    float endSize = c.endSize == -1 ? p.size : std::max(vary(c.endSize, c.endSizeVar), 0.0f);
    p.deltaSize = (endSize - p.size) / life;

    p.rotation = vary(c.startSpin, c.startSpinVar);
    p.deltaRotation = (vary(c.endSpin, c.endSpinVar) - p.rotation) / life;

    float direction = vary(c.angle, c.angleVar) * kDegToRad;
    if (c.mode == EmitterMode::Gravity) {
        float speed = vary(c.speed, c.speedVar);
        p.dir = {std::cos(direction) * speed, std::sin(direction) * speed};
        p.radialAccel = vary(c.radialAccel, c.radialAccelVar);
        p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVar);
    } else {
        p.radius = vary(c.maxRadius, c.maxRadiusVar);
        p.deltaRadius = (vary(c.minRadius, c.minRadiusVar) - p.radius) / life;
        p.angle = direction;
        p.degreesPerSecond = vary(c.rotatePerSecond, c.rotatePerSecondVar) * kDegToRad;
        p.pos = p.pos + Vec2(std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius);
    }
}

void ParticleSystem::advanceParticles(float dt) {
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Swap-remove keeps the pool dense without reallocating.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (config_.mode == EmitterMode::Gravity)
            moveByGravity(p, dt);
        else
            moveByRadius(p, dt);
        p.color = {p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                   p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt};
        p.size = std::max(p.size + p.deltaSize * dt, 0.0f);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
}

void ParticleSystem::moveByGravity(Particle& p, float dt) const {
    // The offset from the emission point is the particle's radial direction.
    Vec2 radial;
    float length = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
    if (length > 0) radial = p.pos * (1.0f / length);
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + config_.gravity;
    p.dir = p.dir + accel * dt;
    p.pos = p.pos + p.dir * dt;
}

void ParticleSystem::moveByRadius(Particle& p, float dt) const {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    p.pos = {std::cos(p.angle) * p.radius, std::sin(p.angle) * p.radius};
}

void ParticleSystem::leaveParent() {
    if (!getParent() || removalPending_) return;
    removalPending_ = true;
    // Kept alive until the frame's pool drain, so the update pass that is
    // running now never touches a freed node.
    retain();
    autorelease();
    removeFromParent();
}

// ---------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------

namespace {

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); }

}  // namespace

void ParticleSystem::draw(DrawContext& ctx) {
    if (particles_.empty() || !texture_) return;
    // Particles live in the parent's space: drawTransform() is this node's,
    // so the local part is taken off again.
    const Affine& local = nodeToParentTransform();
    const Affine toScreen = ctx.designToScreen * drawTransform() * local.inverse();
    const BlendMode blend = blendModeFor(config_.blend);
    const TextureHandle handle = emitterTextureHandle(*texture_);
    const Color4B tint = displayedColor();
    const float opacity = static_cast<float>(tint.a) / 255.0f;
    const bool premultiply = blend == BlendMode::Premultiplied;
    const float sizeScale = std::sqrt(std::abs(local.a * local.d - local.b * local.c));

    for (const Particle& p : particles_) {
        float a = clamp01(p.color.a) * opacity;
        uint8_t alpha = toByte(a);
        float half = p.size * sizeScale * 0.5f;
        if (alpha == 0 || half <= 0) continue;
        float k = premultiply ? a : 1.0f;
        uint8_t r = toByte(clamp01(p.color.r) * tint.r / 255.0f * k);
        uint8_t g = toByte(clamp01(p.color.g) * tint.g / 255.0f * k);
        uint8_t b = toByte(clamp01(p.color.b) * tint.b / 255.0f * k);

        // The emitter's scale and rotation shape each particle's path from
        // where it was emitted; the emitter's later moves do not.
        Vec2 offset(local.a * p.pos.x + local.c * p.pos.y, local.b * p.pos.x + local.d * p.pos.y);
        Vec2 centre = p.startPos + offset;
        float turn = -p.rotation * kDegToRad;  // clockwise positive
        Vec2 ax(std::cos(turn) * half, std::sin(turn) * half);
        Vec2 ay(-ax.y, ax.x);

        Quad q;
        q.texture = handle;
        q.blend = blend;
        const Vec2 corners[4] = {centre - ax + ay, centre - ax - ay, centre + ax + ay, centre + ax - ay};
        const float us[4] = {0, 0, 1, 1}, vs[4] = {0, 1, 0, 1};
        for (int i = 0; i < 4; ++i) {
            Vec2 at = toScreen.apply(corners[i]);
            q.v[i] = Vertex{at.x, at.y, us[i], vs[i], r, g, b, alpha};
        }
        ctx.quads.push_back(q);
    }
}

}  // namespace eng
