// The emitter node: loading its description and picture, emitting, and moving
// its particles (drawing is in particle_draw.cpp).
#include "platform/engine/particles/particles.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/engine/core/log.h"
#include "platform/engine/graph/tree_state.h"
#include "platform/engine/media/assets.h"
#include "platform/engine/particles/particle_textures.h"

namespace eng {

using detail::embeddedTexture;
using detail::softDotTexture;
using detail::wholePicture;

// ---------------------------------------------------------------------------
// Randomness shared by every emitter
// ---------------------------------------------------------------------------

namespace {

std::mt19937& randomEngine() { return detail::treeServices().particleRandom; }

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

// Reading a folder as a file throws from the stream library, so names that
// lead to one (a damaged list can name anything) are turned away first.
bool isFolder(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_directory(detail::treeServices().assets.pathOf(name), ec);
}

std::optional<std::vector<uint8_t>> readFile(const std::string& name) {
    if (isFolder(name)) return std::nullopt;
    return detail::treeServices().assets.read(name);
}

// The emitter file's settings, parsed once for the same bytes.
std::optional<EmitterConfig> parsedEmitter(const std::string& file, std::vector<uint8_t> bytes,
                                           std::string* why) {
    auto& parsed = detail::treeServices().emitterTextures.parsed;
    if (auto it = parsed.find(file); it != parsed.end() && it->second.first == bytes)
        return it->second.second;
    std::optional<EmitterConfig> config = parseEmitterPlist(std::string(bytes.begin(), bytes.end()), why);
    if (config) parsed.insert_or_assign(file, std::pair{std::move(bytes), *config});
    return config;
}

}  // namespace

void ParticleSystem::seedRandom(uint32_t seed) { randomEngine().seed(seed); }

// ---------------------------------------------------------------------------
// The particle pool
// ---------------------------------------------------------------------------

void ParticlePool::allocate(size_t capacity) {
    capacity_ = capacity;
    // Each array starts on a 32-byte boundary of the block.
    stride_ = (capacity + 7) & ~size_t{7};
    data_ = std::make_unique<float[]>(std::max<size_t>(stride_ * kFields, 1));
    size_ = 0;
}

void ParticlePool::push(const Particle& p) {
    const size_t i = size_++;
    const float values[kFields] = {
        p.pos.x,           p.pos.y,        p.startPos.x,       p.startPos.y,   p.dir.x,
        p.dir.y,           p.color.r,      p.color.g,          p.color.b,      p.color.a,
        p.deltaColor.r,    p.deltaColor.g, p.deltaColor.b,     p.deltaColor.a, p.size,
        p.deltaSize,       p.rotation,     p.deltaRotation,    p.timeToLive,   p.radialAccel,
        p.tangentialAccel, p.angle,        p.degreesPerSecond, p.radius,       p.deltaRadius};
    for (int f = 0; f < kFields; ++f) data_[static_cast<size_t>(f) * stride_ + i] = values[f];
}

Particle ParticlePool::at(size_t i) const {
    const auto v = [&](Field f) { return (*this)[f][i]; };
    Particle p;
    p.pos = {v(PosX), v(PosY)};
    p.startPos = {v(StartX), v(StartY)};
    p.dir = {v(DirX), v(DirY)};
    p.color = {v(Red), v(Green), v(Blue), v(Alpha)};
    p.deltaColor = {v(DeltaRed), v(DeltaGreen), v(DeltaBlue), v(DeltaAlpha)};
    p.size = v(Size);
    p.deltaSize = v(DeltaSize);
    p.rotation = v(Rotation);
    p.deltaRotation = v(DeltaRotation);
    p.timeToLive = v(TimeToLive);
    p.radialAccel = v(RadialAccel);
    p.tangentialAccel = v(TangentialAccel);
    p.angle = v(Angle);
    p.degreesPerSecond = v(DegreesPerSecond);
    p.radius = v(Radius);
    p.deltaRadius = v(DeltaRadius);
    return p;
}

void ParticlePool::removeSwappingLast(size_t i) {
    const size_t last = --size_;
    if (i == last) return;
    for (int f = 0; f < kFields; ++f) {
        float* field = data_.get() + static_cast<size_t>(f) * stride_;
        field[i] = field[last];
    }
}

// ---------------------------------------------------------------------------
// The emitter node
// ---------------------------------------------------------------------------

ParticleSystem::ParticleSystem() { setUpdatesEachFrame(true); }

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    Assets& assets = detail::treeServices().assets;
    std::string why;
    std::optional<EmitterConfig> config;
    if (auto bytes = readFile(plistFile)) {
        config = parsedEmitter(plistFile, std::move(*bytes), &why);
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
    ps->particles_.allocate(static_cast<size_t>(ps->config_.maxParticles));
    ps->loadTexture();
    return ps;
}

void ParticleSystem::loadTexture() {
    TextureCache& cache = detail::treeServices().textures;
    if (!config_.textureImageData.empty() && cache.decoder()) {
        if ((texture_ = embeddedTexture(config_.textureImageData))) return;
        if (config_.textureFileName.empty())
            detail::treeServices().assets.reportFailure(plist_, "embedded texture cannot be decoded");
    }
    if (!config_.textureFileName.empty()) {
        if (!isFolder(config_.textureFileName)) {
            texture_ = wholePicture(config_.textureFileName);
            return;
        }
        detail::treeServices().assets.reportFailure(config_.textureFileName, "names a folder, not a picture");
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
    Particle p;
    for (int i = 0; i < count && getParticleCount() < config_.maxParticles; ++i) {
        initParticle(p);
        particles_.push(p);
    }
}

void ParticleSystem::initParticle(Particle& p) const {
    const EmitterConfig& c = config_;
    p = Particle{};
    p.timeToLive = std::max(vary(c.life, c.lifeVar), 0.0f);
    float life = std::max(p.timeToLive, 1e-6f);

    p.startPos = nodeToParentTransform().apply({0, 0});
    p.pos = {c.sourcePositionVar.x * randomMinus1To1(), c.sourcePositionVar.y * randomMinus1To1()};

    Color4F start = c.startColor, finish = c.endColor;
    if (!c.palette.empty()) {
        // Drawn only for a palette, so emitters without one see the same sequence as before.
        const Color4F& hue = c.palette[randomEngine()() % c.palette.size()];
        start = {hue.r, hue.g, hue.b, start.a};
        finish = {hue.r, hue.g, hue.b, finish.a};
    }
    p.color = varyColor(start, c.startColorVar);
    Color4F end = varyColor(finish, c.endColorVar);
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

void ParticleSystem::leaveParent() {
    if (!getParent() || removalPending_) return;
    removalPending_ = true;
    // Kept alive until the frame's pool drain, so the update pass that is
    // running now never touches a freed node.
    retain();
    autorelease();
    removeFromParent();
}

}  // namespace eng
