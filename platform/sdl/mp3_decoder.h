// MP3 decoding on a libmpg123 handle of the game's own, told to keep quiet: a
// damaged sound is named by the game in one line, never described by the
// decoder on standard error. The mixer is given the decoded sound as a WAVE
// file, so its own MP3 decoder never runs.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace sdl {

// Every frame decoded into a WAVE file (16-bit PCM) in memory; nothing when
// the decoder finds no sound in the bytes. expectedBytes (of samples) sizes the
// file up front, so a long sound is not copied as it grows.
std::optional<std::vector<uint8_t>> decodeMp3AsWave(const std::vector<uint8_t>& bytes,
                                                    size_t expectedBytes = 0);

}  // namespace sdl
