/*
 * Judges a sound file from its bytes and gives a verdict with a reason, without decoding a sample.
 * judgeSound sends RIFF/WAVE files to judgeWave, which walks the chunks up to the data, and other
 * non-empty files to judgeMp3, which compares the encoder's checksums in checkMp3Frames and then
 * walks the stream in walkMp3Frames. Both MP3 checks take frame sizes from frameAt and fill the
 * same reason string, and the walk is skipped once the checksums show damage, so the first fault
 * found is the one reported.
 */
#include "platform/engine/devices/sound_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace eng {
namespace {

// CRC-16 with the reflected polynomial 0xA001, as the tag's checksums use it.
uint16_t crc16(const uint8_t* data, size_t length) {
    // Built on the first call; a local static is initialised once even if several threads arrive
    // together. Each entry holds the result of eight shift steps on its index (entry 1 is 0xC0C1),
    // so the loop below can take a whole byte at a time.
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned i = 0; i < 256; ++i) {
            unsigned crc = i;
            for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1;
            t[i] = static_cast<uint16_t>(crc);
        }
        return t;
    }();
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = static_cast<uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

uint32_t bigEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

uint16_t bigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

// Where the first MPEG frame starts: after an ID3v2 tag, if there is one.
size_t firstFrame(const std::vector<uint8_t>& b) {
    if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0) return 0;
    // Each size byte carries seven bits: 0, 0, 2, 1 means 2 * 128 + 1 = 257, which puts the first
    // frame at 267, or at 277 when flag 0x10 announces a footer. The result may lie past the end
    // of the file, so the caller tests it before reading.
    const size_t size = static_cast<size_t>(b[6] & 0x7F) << 21 | static_cast<size_t>(b[7] & 0x7F) << 14 |
                        static_cast<size_t>(b[8] & 0x7F) << 7 | (b[9] & 0x7F);
    return 10 + size + ((b[5] & 0x10) ? 10 : 0);
}

struct LayerThreeFrame {
    size_t length = 0;    // bytes, header included
    size_t sideInfo = 0;  // bytes of side information
    size_t checksum = 0;  // bytes of the header's checksum, between it and the side information
    bool mpeg1 = false;
    int channels = 0;
    int rate = 0;
};

// The size of a Layer III frame from its header, or a length of 0.
LayerThreeFrame frameAt(const uint8_t* h) {
    // In kbit/s, MPEG-1 in the first row and MPEG-2 and 2.5 in the second. Index 0 is refused
    // before the lookup, so the leading zeros are never used.
    static const int kBitrates[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    LayerThreeFrame f;
    // Eleven set bits mark the start of a frame, and layer bits of 01 mean Layer III.
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1) return f;
    const int version = (h[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
    const int bitrateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3;
    // Reserved values, and bitrate index 0, which leaves the bitrate open so that no length can be
    // worked out from the header.
    if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return f;
    const bool mpeg1 = version == 3, mono = (h[3] >> 6) == 3;
    const int rate = kRates[mpeg1 ? 0 : version == 2 ? 1 : 2][rateIndex];
    const int bitrate = kBitrates[mpeg1 ? 0 : 1][bitrateIndex] * 1000;
    // A frame holds 1152 samples (576 outside MPEG-1), and an eighth of that gives the factor 144
    // or 72. At 128 kbit/s and 44100 Hz this is 144 * 128000 / 44100 = 417 bytes, rounded down, or
    // 418 with the padding bit.
    f.length = static_cast<size_t>((mpeg1 ? 144 : 72) * bitrate / rate + ((h[2] >> 1) & 1));
    f.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    // The bit is inverted: 0 means that a two-byte checksum follows the header.
    f.checksum = (h[1] & 1) ? 0 : 2;
    f.mpeg1 = mpeg1;
    f.channels = mono ? 1 : 2;
    f.rate = rate;
    return f;
}

// The tag opens with the encoder's name ("LAME3.100", "Lavc60"): one flipped
// byte of it still tells a damaged tag from a frame that never had one.
bool looksLikeAnEncoderName(const uint8_t* name) {
    int lame = 0, lav = 0;
    for (int i = 0; i < 4; ++i) lame += name[i] == "LAME"[i];
    for (int i = 0; i < 3; ++i) lav += name[i] == "Lav"[i];
    return lame >= 3 || lav == 3;
}

Mp3Frames damaged(std::string* reason, const char* why) {
    if (reason) *reason = why;
    return Mp3Frames::Damaged;
}

bool fails(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

bool startsWith(const std::vector<uint8_t>& b, size_t at, const char* text) {
    const size_t n = std::strlen(text);
    return at + n <= b.size() && std::memcmp(&b[at], text, n) == 0;
}

// The tags an MP3 may end with: ID3 version 1, APE, Lyrics3.
bool onlyEndTagsFrom(const std::vector<uint8_t>& b, size_t at) {
    // The end of the file counts as well. Only a tag's opening letters are compared; what follows
    // them is not examined.
    if (at == b.size()) return true;
    return startsWith(b, at, "TAG") || startsWith(b, at, "APETAGEX") || startsWith(b, at, "LYRICSBEGIN");
}

// The length of an ID3 version 2 tag at `at`, header (and footer) included.
size_t id3Length(const std::vector<uint8_t>& b, size_t at) {
    // Reads up to ten bytes from `at`, so the caller must know they are there.
    const uint8_t* h = &b[at];
    const size_t size = static_cast<size_t>(h[6] & 0x7F) << 21 | static_cast<size_t>(h[7] & 0x7F) << 14 |
                        static_cast<size_t>(h[8] & 0x7F) << 7 | (h[9] & 0x7F);
    return 10 + size + ((h[5] & 0x10) ? 10 : 0);
}

// Reads fields with the most significant bit first: from the byte 0xB4, read(3) gives 5 and
// read(5) then gives 20. It knows no end of data, so the caller must make sure that enough bytes
// follow.
class BitReader {
public:
    explicit BitReader(const uint8_t* data) : data_(data) {}
    unsigned read(int bits) {
        unsigned value = 0;
        for (int i = 0; i < bits; ++i, ++at_) value = value << 1 | ((data_[at_ >> 3] >> (7 - (at_ & 7))) & 1);
        return value;
    }

private:
    const uint8_t* data_;
    size_t at_ = 0;
};

// The side information of one Layer III frame against the bytes of sound it
// may draw on: those held back from earlier frames and its own. Empty when it
// fits; else what is wrong.
std::string sideInfoFault(const uint8_t* sideInfo, const LayerThreeFrame& f, size_t ownBytes,
                          size_t heldBack) {
    BitReader bits(sideInfo);
    // How many bytes before this frame its sound starts. The first frame of a stream has nothing
    // held back, so only 0 passes there.
    const size_t mainDataBegin = bits.read(f.mpeg1 ? 9 : 8);
    if (mainDataBegin > heldBack) return "it draws on sound bytes that come before it";
    bits.read(f.mpeg1 ? (f.channels == 1 ? 5 : 3) : (f.channels == 1 ? 1 : 2));  // private bits
    if (f.mpeg1) bits.read(4 * f.channels);                                      // scale factor sharing
    size_t soundBits = 0;
    for (int granule = 0; granule < (f.mpeg1 ? 2 : 1); ++granule) {
        for (int channel = 0; channel < f.channels; ++channel) {
            soundBits += bits.read(12);
            // The field counts pairs of values, and a granule has 576 values, so 288 is the most.
            if (bits.read(9) > 288) return "a granule claims more values than it can hold";
            bits.read(8 + (f.mpeg1 ? 4 : 9));  // gain, scale factor compression
            const bool switched = bits.read(1);
            if (switched && bits.read(2) == 0) return "a switched window has no block type";
            // Either branch takes 22 bits after the switch bit (2 + 20 when switched), so the
            // fields stay aligned for the next granule. MPEG-1 mono reads 18 + 2 * 59 = 136 bits,
            // exactly its 17 bytes.
            bits.read((switched ? 20 : 22) + (f.mpeg1 ? 3 : 2));  // the rest of the granule's fields
        }
    }
    // With 100 bytes drawn from earlier frames and 300 of its own, a frame may claim up to 3200
    // bits.
    if (soundBits > (mainDataBegin + ownBytes) * 8) return "it claims more sound bits than it holds";
    return {};
}

}  // namespace

Mp3Frames checkMp3Frames(const std::vector<uint8_t>& bytes, std::string* reason, Mp3InfoFrame* infoFrame) {
    const size_t start = firstFrame(bytes);
    if (start + 4 > bytes.size()) return Mp3Frames::Unchecked;
    const LayerThreeFrame frame = frameAt(&bytes[start]);
    const size_t info = start + 4 + frame.sideInfo;
    if (frame.length == 0 || info + 8 > bytes.size()) return Mp3Frames::Unchecked;
    if (std::memcmp(&bytes[info], "Xing", 4) != 0 && std::memcmp(&bytes[info], "Info", 4) != 0)
        return Mp3Frames::Unchecked;
    const uint32_t flags = bigEndian32(&bytes[info + 4]);
    // Each flag announces an optional field ahead of the encoder's tag; with all four set the tag
    // starts 120 bytes after `info`.
    const size_t tag = info + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                       ((flags & 8) ? 4 : 0);
    constexpr size_t kTagLength = 36;
    // Both limits count: the frame's length is only what its header claims, and the file may end
    // sooner.
    if (tag + kTagLength > start + frame.length || tag + kTagLength > bytes.size())
        return Mp3Frames::Unchecked;
    // The tag's own checksum covers the frame up to it.
    if (crc16(&bytes[start], tag + 34 - start) != bigEndian16(&bytes[tag + 34])) {
        // Without an encoder's name these bytes are taken for something other than a tag, so the
        // mismatch proves no damage.
        return looksLikeAnEncoderName(&bytes[tag])
                   ? damaged(reason, "its first frame does not match its checksum")
                   : Mp3Frames::Unchecked;
    }
    // Set before the length is looked at, so a caller also gets the frame when the result is
    // CutShort or the music's checksum fails.
    if (infoFrame) *infoFrame = {start, frame.length};
    const size_t musicLength = bigEndian32(&bytes[tag + 28]);
    // The length counts from the start of this frame, so a value no larger than the frame leaves
    // no music to compare.
    if (musicLength <= frame.length) return Mp3Frames::Unchecked;
    // Must come before the checksum, which would otherwise read past the end of the file.
    if (start + musicLength > bytes.size()) return Mp3Frames::CutShort;
    const size_t from = start + frame.length, to = start + musicLength;
    if (crc16(&bytes[from], to - from) != bigEndian16(&bytes[tag + 32]))
        return damaged(reason, "its frames do not match their checksum");
    // The bytes the tag counts are the whole sound: a file that runs on is not
    // the one its encoder wrote (a sound joined to copies or to something else).
    if (!onlyEndTagsFrom(bytes, to))
        return damaged(reason, "it goes on past the length its first frame gives");
    return Mp3Frames::Intact;
}

bool walkMp3Frames(const std::vector<uint8_t>& b, std::string* reason, Mp3Walk* walk) {
    Mp3Walk found;
    // heldBack is the number of earlier sound bytes that the next frame may still draw on.
    size_t at = 0, heldBack = 0;
    const auto cutHere = [&] {
        found.lastFrameCut = true;
        if (walk) *walk = found;
        return true;
    };
    while (at < b.size()) {
        // Tags are skipped between frames too. A tag is at least ten bytes long, so the walk moves
        // on each time.
        if (startsWith(b, at, "ID3") && b.size() - at >= 10) {
            const size_t length = id3Length(b, at);
            if (length > b.size() - at) return fails(reason, "its tag claims more bytes than the file holds");
            at += length;
            continue;
        }
        // Asked only once a frame has been found, and before the bytes are read as a header, since
        // an end tag would fail as one.
        if (found.frames > 0 && onlyEndTagsFrom(b, at)) break;
        const LayerThreeFrame f = b.size() - at >= 4 ? frameAt(&b[at]) : LayerThreeFrame{};
        if (f.length == 0 && found.frames > 0 && b.size() - at < 4) return cutHere();  // inside a header
        if (f.length == 0) {
            return fails(reason, found.frames == 0
                                     ? "no MPEG audio frame where its sound should start"
                                     : "bytes that are no MPEG audio frame at offset " + std::to_string(at));
        }
        // The cut frame returns before the totals are raised, so frames, seconds and samples cover
        // whole frames only.
        if (f.length > b.size() - at) {
            if (found.frames > 0) return cutHere();  // the rest still plays
            return fails(reason, "it ends inside its first frame");
        }
        const size_t header = 4 + f.checksum;
        // Keeps the subtraction below from wrapping and the reads in sideInfoFault inside the
        // frame.
        if (f.length < header + f.sideInfo)
            return fails(reason, "a frame too short for its own side information");
        const size_t ownBytes = f.length - header - f.sideInfo;
        const std::string fault = sideInfoFault(&b[at + header], f, ownBytes, heldBack);
        if (!fault.empty()) return fails(reason, "frame " + std::to_string(found.frames + 1) + ": " + fault);
        // The limits are the largest values the 9-bit and 8-bit back references can hold. With 381
        // bytes of its own in each frame, the second raises 381 to 762, which is capped at 511.
        heldBack = std::min(heldBack + ownBytes, size_t{f.mpeg1 ? 511u : 255u});
        ++found.frames;
        found.seconds += (f.mpeg1 ? 1152.0 : 576.0) / f.rate;
        // Counted over all channels: an MPEG-1 stereo frame adds 2304. A first frame that carries
        // only the encoder's tag is counted like the others.
        found.samples += (f.mpeg1 ? 1152u : 576u) * static_cast<unsigned>(f.channels);
        at += f.length;
    }
    if (found.frames == 0) return fails(reason, "no MPEG audio frame in it");
    if (walk) *walk = found;
    return true;
}

namespace {

SoundVerdict refused(SoundKind kind, const std::string& reason) { return {kind, SoundUse::Refused, reason}; }

uint16_t littleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t littleEndian32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string minutes(double seconds) {
    const long whole = std::lround(seconds / 60);
    return std::to_string(whole) + (whole == 1 ? " minute" : " minutes");
}

std::string tooLong(double seconds) {
    return "sound too long (" + minutes(seconds) + " of it; a sound may last " +
           minutes(kLongestSoundSeconds) + ")";
}

// The names of the WAVE formats a file is likely to carry.
std::string waveFormatName(unsigned tag) {
    switch (tag) {
        case 2:
            return "MS ADPCM";
        case 6:
            return "A-law";
        case 7:
            return "mu-law";
        case 0x11:
            return "IMA ADPCM";
        case 0x55:
            return "MP3";
        default:
            return "format " + std::to_string(tag);
    }
}

// The game plays PCM WAVE: 8, 16, 24 or 32-bit integers, or 32-bit floats, in
// one to eight channels at 8 to 192 kHz, with every size inside the file. Both
// the mixer and the browsers decode exactly these.
std::string waveFormatFault(const uint8_t* f, size_t size) {
    if (size < 16) return "its format chunk is " + std::to_string(size) + " bytes, too short";
    unsigned tag = littleEndian16(f);
    // The sub-format's first two bytes, at offset 24, hold the ordinary tag. A chunk too short for
    // them keeps 0xFFFE and is refused as format 65534.
    if (tag == 0xFFFE && size >= 26) tag = littleEndian16(f + 24);  // extensible: its sub-format
    const unsigned channels = littleEndian16(f + 2), blockAlign = littleEndian16(f + 12),
                   bits = littleEndian16(f + 14);
    const uint32_t rate = littleEndian32(f + 4);
    const bool pcm = tag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool floats = tag == 3 && bits == 32;
    // Comes before the sample size, so a compressed format is named as such. judgeWave recognises
    // this message by its opening words.
    if (tag != 1 && tag != 3) return "it is in " + waveFormatName(tag) + ", not PCM";
    if (!pcm && !floats) return "it has " + std::to_string(bits) + "-bit samples";
    if (channels < 1 || channels > 8) return "it has " + std::to_string(channels) + " channels";
    if (rate < 8000 || rate > 192000) return "its sample rate is " + std::to_string(rate) + " Hz";
    // 16-bit stereo needs 2 * 16 / 8 = 4. Together with the ranges above this leaves blockAlign
    // and rate above zero, and judgeWave divides by both.
    if (blockAlign != channels * bits / 8)
        return "its block size is " + std::to_string(blockAlign) + " bytes, not " +
               std::to_string(channels * bits / 8);
    return {};
}

SoundVerdict judgeWave(const std::vector<uint8_t>& b) {
    const auto damaged = [](const std::string& what) {
        return refused(SoundKind::Wave, "damaged sound (a WAVE file: " + what + ")");
    };
    // The size leaves out the first eight bytes; 64 bits keep the addition from wrapping. A file
    // longer than its claim passes here.
    const uint64_t riff = littleEndian32(&b[4]);
    if (riff + 8 > b.size())
        return damaged("it claims " + std::to_string(riff + 8) + " bytes, the file holds " +
                       std::to_string(b.size()));
    // Doubles as the mark that no usable format has been seen: only a good format chunk empties
    // it, and the data chunk needs it empty.
    std::string formatFault = "it has no format chunk";
    uint32_t blockAlign = 0, rate = 0;
    for (size_t at = 12; at + 8 <= b.size();) {
        const std::string id(reinterpret_cast<const char*>(&b[at]), 4);
        const uint64_t size = littleEndian32(&b[at + 4]);
        if (size > b.size() - at - 8)
            return damaged("its chunk at offset " + std::to_string(at) + " claims " + std::to_string(size) +
                           " bytes, " + std::to_string(b.size() - at - 8) + " follow");
        if (id == "fmt ") {
            formatFault = waveFormatFault(&b[at + 8], static_cast<size_t>(size));
            if (!formatFault.empty()) {
                // Tied to the wording in waveFormatFault: change the opening words there and an
                // unsupported format would be reported as damaged.
                const bool unsupported = formatFault.rfind("it is in ", 0) == 0;
                return unsupported
                           ? refused(SoundKind::Wave, "unsupported sound (a WAVE file: " + formatFault + ")")
                           : damaged(formatFault);
            }
            // The chunk's contents start at at + 8, so these are its offsets 12 and 4.
            // waveFormatFault has made sure of at least 16 bytes.
            blockAlign = littleEndian16(&b[at + 20]);
            rate = littleEndian32(&b[at + 12]);
        } else if (id == "data") {
            if (!formatFault.empty()) return damaged(formatFault + " before its data");
            // Refuses an empty data chunk too, as blockAlign is at least 1.
            if (size < blockAlign)
                return damaged("its data holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                               ", less than one sample of " + std::to_string(blockAlign));
            // 10584000 bytes in blocks of 4 at 44100 Hz make 60 seconds. The verdict falls at the
            // first data chunk, and later chunks are not looked at.
            const double seconds = static_cast<double>(size) / blockAlign / rate;
            if (seconds > kLongestSoundSeconds) return refused(SoundKind::Wave, tooLong(seconds));
            return {SoundKind::Wave, SoundUse::Plays, {}};
        }
        // Chunks start at even offsets, so one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return damaged(formatFault.empty() ? "it has no data chunk" : formatFault);
}

// A file that is neither: what it is, where its first bytes say so.
std::string otherKind(const std::vector<uint8_t>& b) {
    static const struct {
        const char* magic;
        const char* what;
    } kKinds[] = {{"OggS", "an Ogg file"}, {"fLaC", "a FLAC file"},      {"FORM", "an AIFF file"},
                  {"MThd", "a MIDI file"}, {"\x89PNG", "a PNG picture"}, {"<", "text"}};
    // Asked only after the file has failed as an MP3, so a match here changes the words of a
    // refusal and never refuses a file by itself.
    for (const auto& k : kKinds) {
        if (startsWith(b, 0, k.magic))
            return std::string("unsupported sound (") + k.what + ", not MP3 or WAVE)";
    }
    return {};
}

SoundVerdict judgeMp3(const std::vector<uint8_t>& b) {
    std::string fault;
    const Mp3Frames tag = checkMp3Frames(b, &fault);
    Mp3Walk walk;
    if (tag == Mp3Frames::Damaged || !walkMp3Frames(b, &fault, &walk)) {
        const std::string other = otherKind(b);
        return refused(SoundKind::Other, other.empty() ? "damaged sound (" + fault + ")" : other);
    }
    if (walk.seconds > kLongestSoundSeconds) return refused(SoundKind::Mp3, tooLong(walk.seconds));
    // The two signs differ: a file may end cleanly between frames and still be shorter than its
    // tag says, or end inside a frame with no tag to tell. The walk's finding is named first when
    // both hold.
    if (tag == Mp3Frames::CutShort || walk.lastFrameCut) {
        return {SoundKind::Mp3, SoundUse::PlaysCut,
                walk.lastFrameCut ? "damaged sound (cut short inside its last frame)"
                                  : "damaged sound (cut short of the length its first frame gives)",
                walk.samples};
    }
    return {SoundKind::Mp3, SoundUse::Plays, {}, walk.samples};
}

}  // namespace

SoundVerdict judgeSound(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return refused(SoundKind::Other, "empty sound file");
    // The 12 bytes asked for here are what lets judgeWave read its size field and start at offset
    // 12 without a test of its own.
    if (bytes.size() >= 12 && startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE"))
        return judgeWave(bytes);
    return judgeMp3(bytes);
}

std::string oversizedSoundReason(uintmax_t bytes) {
    // Needs only the file's size, so it can be asked before anything is read; exactly 64 MiB is
    // still allowed.
    if (bytes <= kLargestSoundFileBytes) return {};
    return "sound file too large (" + std::to_string(bytes >> 20) + " MiB; a sound file may hold " +
           std::to_string(kLargestSoundFileBytes >> 20) + " MiB)";
}

}  // namespace eng
