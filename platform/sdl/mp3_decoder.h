// MP3 decoding on a libmpg123 handle of the game's own, told to keep quiet: a
// damaged sound is named by the game in one line, never described by the
// decoder on standard error. The mixer is given the decoded sound as a WAVE
// file, so its own MP3 decoder never runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sdl {

struct DecodedSound {
    long rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
};

// Every frame decoded; nothing when the decoder finds no sound in the bytes.
std::optional<DecodedSound> decodeMp3(const std::vector<uint8_t>& bytes);

// The sound as a WAVE file (16-bit PCM) in memory.
std::vector<uint8_t> waveFileOf(const DecodedSound& sound);

}  // namespace sdl
