// What a backend provides to the engine core: decoding, drawing, sound output.
// The core never includes SDL; platform/sdl and hosts/headless implement these.
#pragma once

#include "audio_device.h"
#include "base.h"
#include "image.h"
#include "media_decoder.h"
#include "quad.h"
#include "render_device.h"
