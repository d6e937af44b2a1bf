// Engine-internal: the pictures emitters draw, made once and shared by every
// emitter that uses them.
#pragma once

#include <string>
#include <vector>

#include "texture.h"

namespace eng::detail {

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
