// What an emitter's property list (the XML plist format that particle editors
// export) describes, and its reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/base.h"
#include "platform/engine/devices/media.h"

namespace eng {

// The most particles an emitter may hold at once.
constexpr int kMaxParticlesLimit = 20000;
// The most colours a palette may list.
constexpr size_t kMaxPaletteColours = 16;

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
    // "colorPalette": when given, each particle takes one of these colours at
    // random for the red, green and blue of both its start and finish (the
    // variances still apply), so a burst mixes distinct hues and each particle
    // keeps its own for its whole life. Alpha stays as the start and finish give.
    std::vector<Color4F> palette;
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

}  // namespace eng
