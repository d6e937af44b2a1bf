// Stepping an emitter's particles each frame. Built without errno for the
// maths functions, so the square root of the gravity step vectorises (the
// results are the same: the root is exact either way).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/particles/particles.h"
#include "platform/engine/particles/particles_bits.h"

namespace eng {

// Every particle is stepped, then the dead are dropped: the survivors come out
// with the same values, in the same order, as stepping and dropping them one
// by one would leave them.
void ParticleSystem::advanceParticles(float dt) {
    if (particles_.empty()) return;
    countDownLives(dt);
    if (config_.mode == EmitterMode::Gravity)
        moveByGravity(dt);
    else
        moveByRadius(dt);
    changeOverLife(dt);
    removeDead();
}

void ParticleSystem::countDownLives(float dt) {
    float* __restrict life = particles_[ParticlePool::TimeToLive];
    const size_t n = particles_.size();
    for (size_t i = 0; i < n; ++i) life[i] -= dt;
}

namespace {

void stepByGravity(float* __restrict x, float* __restrict y, float* __restrict dx, float* __restrict dy,
                   const float* __restrict radialAccel, const float* __restrict tangentialAccel, size_t n,
                   Vec2 gravity, float dt) {
    for (size_t i = 0; i < n; ++i) {
        // The offset from the emission point is the particle's radial direction.
        float length = std::sqrt(x[i] * x[i] + y[i] * y[i]);
        // Worked out for every particle, then masked to +0 where there is no
        // direction (at the emission point itself): no branch in the loop.
        float inverse = 1.0f / length;
        const uint32_t keep = detail::maskOf(length > 0);
        float rx = detail::floatOf(detail::bitsOf(x[i] * inverse) & keep);
        float ry = detail::floatOf(detail::bitsOf(y[i] * inverse) & keep);
        float tx = -ry, ty = rx;
        float ax = rx * radialAccel[i] + tx * tangentialAccel[i] + gravity.x;
        float ay = ry * radialAccel[i] + ty * tangentialAccel[i] + gravity.y;
        dx[i] = dx[i] + ax * dt;
        dy[i] = dy[i] + ay * dt;
        x[i] = x[i] + dx[i] * dt;
        y[i] = y[i] + dy[i] * dt;
    }
}

}  // namespace

void ParticleSystem::moveByGravity(float dt) {
    using P = ParticlePool;
    stepByGravity(particles_[P::PosX], particles_[P::PosY], particles_[P::DirX], particles_[P::DirY],
                  particles_[P::RadialAccel], particles_[P::TangentialAccel], particles_.size(),
                  config_.gravity, dt);
}

void ParticleSystem::moveByRadius(float dt) {
    using P = ParticlePool;
    float* __restrict x = particles_[P::PosX];
    float* __restrict y = particles_[P::PosY];
    float* __restrict angle = particles_[P::Angle];
    float* __restrict radius = particles_[P::Radius];
    const float* __restrict turn = particles_[P::DegreesPerSecond];
    const float* __restrict shrink = particles_[P::DeltaRadius];
    const size_t n = particles_.size();
    for (size_t i = 0; i < n; ++i) {
        angle[i] += turn[i] * dt;
        radius[i] += shrink[i] * dt;
        x[i] = std::cos(angle[i]) * radius[i];
        y[i] = std::sin(angle[i]) * radius[i];
    }
}

namespace {

// Colour, turn and size move by their rates, in one pass.
void changeByRates(float* __restrict red, float* __restrict green, float* __restrict blue,
                   float* __restrict alpha, float* __restrict rotation, float* __restrict size,
                   const float* __restrict deltaRed, const float* __restrict deltaGreen,
                   const float* __restrict deltaBlue, const float* __restrict deltaAlpha,
                   const float* __restrict deltaRotation, const float* __restrict deltaSize, size_t n,
                   float dt) {
    for (size_t i = 0; i < n; ++i) {
        red[i] = red[i] + deltaRed[i] * dt;
        green[i] = green[i] + deltaGreen[i] * dt;
        blue[i] = blue[i] + deltaBlue[i] * dt;
        alpha[i] = alpha[i] + deltaAlpha[i] * dt;
        rotation[i] = rotation[i] + deltaRotation[i] * dt;
        size[i] = std::max(size[i] + deltaSize[i] * dt, 0.0f);
    }
}

}  // namespace

void ParticleSystem::changeOverLife(float dt) {
    using P = ParticlePool;
    ParticlePool& p = particles_;
    changeByRates(p[P::Red], p[P::Green], p[P::Blue], p[P::Alpha], p[P::Rotation], p[P::Size], p[P::DeltaRed],
                  p[P::DeltaGreen], p[P::DeltaBlue], p[P::DeltaAlpha], p[P::DeltaRotation], p[P::DeltaSize],
                  p.size(), dt);
}

namespace {

// Whether any of `count` lives has run out; without an early way out, so the
// loop vectorises.
bool anyRunOut(const float* life, size_t count) {
    uint32_t out = 0;
    for (size_t i = 0; i < count; ++i) out |= static_cast<uint32_t>(life[i] <= 0);
    return out != 0;
}

}  // namespace

void ParticleSystem::removeDead() {
    // Stretches where every particle lives are passed over whole; in the
    // others the last particle takes each dead one's place and is looked at
    // next.
    constexpr size_t kStretch = 64;
    const float* life = particles_[ParticlePool::TimeToLive];
    size_t i = 0;
    while (i < particles_.size()) {
        const size_t end = std::min(i + kStretch, particles_.size());
        if (!anyRunOut(life + i, end - i)) {
            i = end;
            continue;
        }
        while (i < std::min(end, particles_.size())) {
            if (life[i] <= 0)
                particles_.removeSwappingLast(i);
            else
                ++i;
        }
    }
}

}  // namespace eng
