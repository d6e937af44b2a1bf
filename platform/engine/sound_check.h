// A check of an MP3 file's frames that needs no decoder. Encoders of the LAME
// family write, in the first frame, the length of the music and a checksum of
// its frames (and one of the tag itself): a flipped byte anywhere in the music
// shows as a mismatch, before a decoder plays it as noise and complains
// anonymously. A file shorter than its tag says is only cut short: what is
// there still plays.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

enum class Mp3Frames {
    Intact,     // the checksums match
    CutShort,   // fewer bytes than the tag counts: not checked further
    Unchecked,  // no such tag (another encoder, or not an MP3)
    Damaged,    // a checksum does not match
};

// For Damaged, *reason says which checksum failed.
Mp3Frames checkMp3Frames(const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

}  // namespace eng
