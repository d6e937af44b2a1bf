/*
 * Turns an MP3 held in memory into 16-bit samples with mpg123, and wraps such samples in a WAV
 * file image. The decoder pulls its bytes through the read and seek callbacks, which share a
 * MemoryStream that borrows the caller's vector. Decoding is all or nothing: an error or a change
 * of format midway yields no sound.
 */
#include "platform/sdl/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace sdl {
namespace {

// The bytes the decoder reads from, through its replaceable reader.
struct MemoryStream {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t at = 0;
};

// Returns 0 at the end of the bytes, which mpg123 takes as end of file. The subtraction relies on
// at never passing the size, which seekMemory upholds.
mpg123_ssize_t readMemory(void* handle, void* into, size_t count) {
    auto* s = static_cast<MemoryStream*>(handle);
    const size_t n = std::min(count, s->bytes->size() - s->at);
    std::memcpy(into, s->bytes->data() + s->at, n);
    s->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

// The position just past the last byte is valid; anything outside is refused and leaves the stream
// where it was. With 1000 bytes, SEEK_END and -128 give 872.
off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(handle);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(s->at)
                                            : static_cast<off_t>(s->bytes->size());
    const off_t to = base + offset;
    if (to < 0 || to > static_cast<off_t>(s->bytes->size())) return -1;
    s->at = static_cast<size_t>(to);
    return to;
}

struct HandleDeleter {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};
using Handle = std::unique_ptr<mpg123_handle, HandleDeleter>;

// A quiet handle that gives 16-bit samples at the stream's own rate and channels.
Handle quietHandle() {
    int error = MPG123_OK;
    Handle h(mpg123_new(nullptr, &error));
    if (!h) return h;
    mpg123_param(h.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the default output formats; the loop then allows only 16-bit output, at each rate
    // mpg123 supports, so that it has no need to resample or change the sample type.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
}

}  // namespace

std::optional<DecodedSound> decodeMp3(const std::vector<uint8_t>& bytes) {
    Handle h = quietHandle();
    if (!h) return std::nullopt;
    MemoryStream stream{&bytes, 0};
    // The null cleanup callback leaves the stream with this function; mpg123 does not free it.
    if (mpg123_replace_reader_handle(h.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(h.get(), &stream) != MPG123_OK) {
        return std::nullopt;
    }
    DecodedSound sound;
    std::vector<int16_t> buffer(16384);
    for (;;) {
        size_t done = 0;
        const int rc = mpg123_read(h.get(), buffer.data(), buffer.size() * sizeof(int16_t), &done);
        // Samples are taken before rc is looked at, because a read can deliver data together with
        // its status. done counts bytes: 4608 of them are 2304 samples, or 1152 per channel in
        // stereo.
        sound.samples.insert(sound.samples.end(), buffer.begin(),
                             buffer.begin() + static_cast<std::ptrdiff_t>(done / sizeof(int16_t)));
        if (rc == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(h.get(), &rate, &channels, &encoding);
            // A stream that changes its format on the way is not one sound.
            if (sound.channels != 0 && (rate != sound.rate || channels != sound.channels))
                return std::nullopt;
            sound.rate = rate;
            sound.channels = channels;
        } else if (rc == MPG123_DONE) {
            break;
        } else if (rc != MPG123_OK) {
            return std::nullopt;
        }
    }
    if (sound.channels == 0 || sound.samples.empty()) return std::nullopt;
    return sound;
}

// The header is 44 bytes, and the RIFF size leaves out its first 8, hence 36 + dataBytes. One
// second of 44100 Hz stereo has 88200 samples: 176400 data bytes, a RIFF size of 176436, 176400
// bytes per second and 4 bytes per sample frame.
std::vector<uint8_t> waveFileOf(const DecodedSound& sound) {
    const uint32_t dataBytes = static_cast<uint32_t>(sound.samples.size() * sizeof(int16_t));
    const uint32_t channels = static_cast<uint32_t>(sound.channels), rate = static_cast<uint32_t>(sound.rate);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    putText(out, "RIFF");
    putLittleEndian(out, 36 + dataBytes, 4);
    putText(out, "WAVE");
    putText(out, "fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, channels, 2);
    putLittleEndian(out, rate, 4);
    putLittleEndian(out, rate * channels * 2, 4);
    putLittleEndian(out, channels * 2, 2);
    putLittleEndian(out, 16, 2);
    putText(out, "data");
    putLittleEndian(out, dataBytes, 4);
    // Negative samples go out as two's complement: -2 becomes 0xFFFE, written as FE FF.
    for (int16_t sample : sound.samples) putLittleEndian(out, static_cast<uint16_t>(sample), 2);
    return out;
}

}  // namespace sdl
