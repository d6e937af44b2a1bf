// Particle emitters described by property lists (the XML plist format that
// particle editors export).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "node.h"
#include "texture.h"

namespace eng {

enum class EmitterMode { Gravity = 0, Radius = 1 };

// Every property an emitter file can hold; missing keys keep these defaults.
struct EmitterConfig {
    int maxParticles = 100;
    float duration = -1;     // seconds; -1 = endless
    float emissionRate = 0;  // particles per second; 0 = maxParticles / life
    float life = 1, lifeVar = 0;
    float angle = 90, angleVar = 0;  // degrees, 0 = right, counter-clockwise
    float startSize = 10, startSizeVar = 0, endSize = -1, endSizeVar = 0;  // endSize -1 = as start
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
    Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
    Vec2 sourcePositionVar;
    EmitterMode mode = EmitterMode::Gravity;
    // gravity mode
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    // radius mode
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, minRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;
    BlendFunc blend;
    std::string textureFileName;
    std::vector<uint8_t> textureImageData;  // decoded PNG bytes of embedded data
};

// Parses a plist document; nullopt (with *error set) when it is not a usable
// emitter description. Embedded texture data is base64 of gzip'd (or plain) PNG.
std::optional<EmitterConfig> parseEmitterPlist(const std::string& xml, std::string* error = nullptr);

struct Particle {
    Vec2 pos, startPos, dir;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleSystem : public Node {
public:
    // Reads the file; an unusable one is reported and gives an emitter that
    // emits nothing and removes itself.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const EmitterConfig& config, const std::string& name);
    const char* typeName() const override { return "emitter"; }

    const std::string& getPlistFile() const { return plist_; }
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    // Emitting (duration not over and not stopped).
    bool isActive() const { return active_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    void stopSystem();
    void resetSystem();
    // Default true: once inactive with no particles left, leaves its parent.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    const EmitterConfig& config() const { return config_; }
    // Live particles; positions are offsets from startPos, which is where the
    // emitter stood in its parent when the particle was born.
    const std::vector<Particle>& getParticles() const { return particles_; }
    const TexturePtr& getTexture() const { return texture_; }

    void update(float dt) override;
    void draw(DrawContext& ctx) override;
    void onEnter() override;
    void onExit() override;

    // Seeds every emitter's random choices (headless --seed).
    static void seedRandom(uint32_t seed);

private:
    ParticleSystem();
    void emit(int count);
    void initParticle(Particle& p);
    void loadTexture();
    float emissionRate() const;
    void emitFor(float dt);
    void advanceParticles(float dt);
    void moveByGravity(Particle& p, float dt) const;
    void moveByRadius(Particle& p, float dt) const;
    void leaveParent();
    bool failed() const { return failed_; }
    std::string plist_;
    EmitterConfig config_;
    TexturePtr texture_;
    // The pool: reserved for maxParticles once, live particles kept dense.
    std::vector<Particle> particles_;
    float emitCounter_ = 0, elapsed_ = 0;
    bool active_ = true, autoRemove_ = true;
    bool failed_ = false;  // the file was unusable: never emits
    bool removalPending_ = false;
};

}  // namespace eng
