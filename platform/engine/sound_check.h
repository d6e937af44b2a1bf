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

// The first frame that carries the tag (and no sound), where there is one.
struct Mp3InfoFrame {
    size_t offset = 0, length = 0;
};

// For Damaged, *reason says which checksum failed; *info is set whenever the
// tag's frame was found.
Mp3Frames checkMp3Frames(const std::vector<uint8_t>& bytes, std::string* reason = nullptr,
                         Mp3InfoFrame* info = nullptr);

// Walks every frame of an MP3 as a Layer III decoder would meet it: each frame
// must follow the last with nothing between (tags aside), and its side
// information must fit the frame and the bits held back for it. Frames of
// valid headers over noise, noise after a tag or a file cut inside its first
// frame fail here, where a decoder would play them as noise or silence and
// complain on standard error. A last frame cut short is not a fault. False,
// with *reason, for a stream that fails.
bool walkMp3Frames(const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

// Both checks above: true, with *reason, for an MP3 the game refuses.
bool isDamagedMp3(const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

}  // namespace eng
