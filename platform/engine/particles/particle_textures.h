// Engine-internal: the pictures emitters draw, made once and shared by every
// emitter that uses them.
#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/media/texture.h"
#include "platform/engine/particles/particle_config.h"

namespace eng::detail {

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
    // Emitter files as parsed, by name, with the bytes they were parsed from: a
    // scene makes the same emitter several times, and bytes compare far faster
    // than they parse.
    std::unordered_map<std::string, std::pair<std::vector<uint8_t>, EmitterConfig>> parsed;

    void followDevice();
};

// A picture embedded in an emitter file (PNG bytes); null if unusable.
TexturePtr embeddedTexture(const std::vector<uint8_t>& bytes);
// A named picture with the transparent border the texture cache trims away:
// particles are drawn as whole squares.
TexturePtr wholePicture(const std::string& file);
// A white dot with a soft edge, for emitters that name no picture.
TexturePtr softDotTexture();
// The device handle of an emitter picture (handles follow a device change).
TextureHandle emitterTextureHandle(Texture& t);

}  // namespace eng::detail
