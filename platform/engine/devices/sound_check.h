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

// What walking an MP3's frames found: how much sound, and whether its last
// frame is cut short.
struct Mp3Walk {
    size_t frames = 0;
    double seconds = 0;
    uint64_t samples = 0;  // over every channel
    bool lastFrameCut = false;
};

// Walks every frame of an MP3 as a Layer III decoder would meet it: each frame
// must follow the last with nothing between (tags aside), and its side
// information must fit the frame and the bits held back for it. Frames of
// valid headers over noise, noise after a tag or a file cut inside its first
// frame fail here, where a decoder would play them as noise or silence and
// complain on standard error. A last frame cut short still plays (*walk says
// so). False, with *reason, for a stream that fails.
bool walkMp3Frames(const std::vector<uint8_t>& bytes, std::string* reason = nullptr, Mp3Walk* walk = nullptr);

// The one verdict on a sound file that every backend follows, so that a file
// plays, or is refused with the same words, natively and in the browser. What
// a file is comes from its bytes, never from its name: a PCM WAVE named .mp3
// plays as the WAVE it is.
enum class SoundKind { Mp3, Wave, Other };
enum class SoundUse {
    Plays,     // sound as it was made
    PlaysCut,  // cut short: what is there plays, and the file is reported damaged
    Refused,   // nothing of it plays
};
struct SoundVerdict {
    SoundKind kind = SoundKind::Other;
    SoundUse use = SoundUse::Refused;
    std::string reason;    // what was found, for the failure line; empty for Plays
    uint64_t samples = 0;  // of an MP3 that plays, over every channel: what decoding it gives
};

// Every sound is decoded whole before it plays: these bound what that takes.
constexpr double kLongestSoundSeconds = 300;
constexpr uintmax_t kLargestSoundFileBytes = uintmax_t{64} << 20;

SoundVerdict judgeSound(const std::vector<uint8_t>& bytes);

// The failure line's reason for a sound file of `bytes` bytes when that is
// more than kLargestSoundFileBytes, which is not read; else empty.
std::string oversizedSoundReason(uintmax_t bytes);

}  // namespace eng
