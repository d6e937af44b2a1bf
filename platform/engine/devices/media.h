// What a backend provides to the engine core: decoding, drawing, sound output.
// The core never includes SDL; platform/sdl and hosts/headless implement these.
#pragma once

#include "platform/engine/core/base.h"
#include "platform/engine/core/image.h"
#include "platform/engine/core/quad.h"
#include "platform/engine/devices/audio_device.h"
#include "platform/engine/devices/media_decoder.h"
#include "platform/engine/devices/render_device.h"
