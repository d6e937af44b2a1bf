// Particle emitters described by property lists (the XML plist format that
// particle editors export).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/graph/node.h"
#include "platform/engine/media/texture.h"
#include "platform/engine/particles/particle_config.h"

namespace eng {

// One particle as the emitter sets it up and as it is read back.
struct Particle {
    Vec2 pos, startPos, dir;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    float radialAccel = 0, tangentialAccel = 0;
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

// The live particles of one emitter, each property in an array of its own so
// the steps of a frame run down plain float arrays (the compiler vectorises
// them). Storage is allocated once for the emitter's largest count; live
// particles are kept dense, the last one filling the place of one that dies.
class ParticlePool {
public:
    enum Field : int {
        PosX,
        PosY,
        StartX,
        StartY,
        DirX,
        DirY,
        Red,
        Green,
        Blue,
        Alpha,
        DeltaRed,
        DeltaGreen,
        DeltaBlue,
        DeltaAlpha,
        Size,
        DeltaSize,
        Rotation,
        DeltaRotation,
        TimeToLive,
        RadialAccel,
        TangentialAccel,
        Angle,
        DegreesPerSecond,
        Radius,
        DeltaRadius,
        kFields
    };

    void allocate(size_t capacity);
    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    void clear() { size_ = 0; }
    float* operator[](Field f) { return data_.get() + static_cast<size_t>(f) * stride_; }
    const float* operator[](Field f) const { return data_.get() + static_cast<size_t>(f) * stride_; }
    // The start of the storage (stays put for the emitter's life).
    const float* storage() const { return data_.get(); }

    // Appends one; there must be room.
    void push(const Particle& p);
    Particle at(size_t i) const;
    // Drops the particle at i, moving the last one into its place.
    void removeSwappingLast(size_t i);

private:
    std::unique_ptr<float[]> data_;
    size_t capacity_ = 0, stride_ = 0, size_ = 0;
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
    const ParticlePool& getParticles() const { return particles_; }
    Particle getParticle(int i) const { return particles_.at(static_cast<size_t>(i)); }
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
    void initParticle(Particle& p) const;
    void loadTexture();
    float emissionRate() const;
    void emitFor(float dt);
    void advanceParticles(float dt);
    void countDownLives(float dt);
    void moveByGravity(float dt);
    void moveByRadius(float dt);
    void changeOverLife(float dt);
    void removeDead();
    void leaveParent();
    bool failed() const { return failed_; }
    std::string plist_;
    EmitterConfig config_;
    TexturePtr texture_;
    ParticlePool particles_;
    float emitCounter_ = 0, elapsed_ = 0;
    bool active_ = true, autoRemove_ = true;
    bool failed_ = false;  // the file was unusable: never emits
    bool removalPending_ = false;
};

}  // namespace eng
