// Feeds arbitrary bytes to the sound device (its MP3 checks and decoder, then
// the mixer) on SDL's dummy driver, as a sound effect and as the music: it must
// load them or refuse them, never crash or hang.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/sdl_audio_device.h"

namespace {

// The device caches every effect it decoded, so a fresh one now and then keeps
// memory flat (closing the dummy driver takes a moment).
constexpr int kInputsPerDevice = 256;

sdl::SdlAudioDevice& device() {
    static std::unique_ptr<sdl::SdlAudioDevice> current;
    static int uses = 0;
    if (!current || ++uses > kInputsPerDevice) {
        current.reset();
        current = std::make_unique<sdl::SdlAudioDevice>("dummy");
        uses = 0;
    }
    return *current;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static unsigned serial = 0;
    const std::vector<uint8_t> bytes(data, data + size);
    sdl::SdlAudioDevice& audio = device();
    if (!audio.available()) std::abort();
    const std::string name = "fuzz" + std::to_string(++serial) + ".mp3";
    double seconds = -1;
    if (audio.loadEffect(name, bytes, &seconds)) {
        if (!(seconds >= 0) || !std::isfinite(seconds)) std::abort();
        audio.playEffect(serial, name, false, 1.0f);
        audio.stopEffect(serial);
    }
    if (audio.playMusic(name, bytes, true)) audio.stopMusic();
    return 0;
}
