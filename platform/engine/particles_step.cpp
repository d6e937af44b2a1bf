// Stepping an emitter's particles each frame. Built without errno for the
// maths functions, so the square root of the gravity step vectorises (the
// results are the same: the root is exact either way).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/engine/particles.h"
#include "platform/engine/particles_bits.h"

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

void ParticleSystem::changeOverLife(float dt) {
    using P = ParticlePool;
    const size_t n = particles_.size();
    const auto change = [&](P::Field value, P::Field delta) {
        float* __restrict v = particles_[value];
        const float* __restrict d = particles_[delta];
        for (size_t i = 0; i < n; ++i) v[i] = v[i] + d[i] * dt;
    };
    change(P::Red, P::DeltaRed);
    change(P::Green, P::DeltaGreen);
    change(P::Blue, P::DeltaBlue);
    change(P::Alpha, P::DeltaAlpha);
    change(P::Rotation, P::DeltaRotation);
    float* __restrict size = particles_[P::Size];
    const float* __restrict grow = particles_[P::DeltaSize];
    for (size_t i = 0; i < n; ++i) size[i] = std::max(size[i] + grow[i] * dt, 0.0f);
}

void ParticleSystem::removeDead() {
    const float* life = particles_[ParticlePool::TimeToLive];
    for (size_t i = 0; i < particles_.size();) {
        if (life[i] <= 0)
            particles_.removeSwappingLast(i);  // the last one is looked at next
        else
            ++i;
    }
}

}  // namespace eng
