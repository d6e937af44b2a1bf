// Particle emitters described by property lists (the XML plist format that
// particle editors export).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "node.h"
#include "particle_config.h"
#include "texture.h"

namespace eng {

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
