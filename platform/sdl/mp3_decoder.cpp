/*
 * Turns an MP3 held in memory into a complete WAVE file, also in memory. The decoder pulls its
 * input through the read and seek callbacks, which share one cursor over the caller's bytes, and
 * its samples are appended behind space kept for the header. The header is written last, because
 * the channels, rate and data size are known only once decoding has ended. A failure on the way
 * gives nothing back, not the part decoded so far.
 */
#include "platform/sdl/mp3_decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

namespace sdl {
namespace {

// The bytes the decoder reads from, through its replaceable reader.
struct MemoryStream {
    const std::vector<uint8_t>* bytes = nullptr;
    size_t at = 0;
};

// Gives fewer bytes than asked near the end and 0 once there, which the decoder takes as end of
// stream. The subtraction cannot wrap, because the cursor never passes the size.
mpg123_ssize_t readMemory(void* handle, void* into, size_t count) {
    auto* s = static_cast<MemoryStream*>(handle);
    const size_t n = std::min(count, s->bytes->size() - s->at);
    std::memcpy(into, s->bytes->data() + s->at, n);
    s->at += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekMemory(void* handle, off_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(handle);
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(s->at)
                                            : static_cast<off_t>(s->bytes->size());
    const off_t to = base + offset;
    // The end itself is a valid position; a refused seek leaves the cursor where it was.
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
    // Clears the accepted formats, so that the loop below allows 16-bit output alone, at every
    // rate the library lists.
    mpg123_format_none(h.get());
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    for (size_t i = 0; i < count; ++i)
        mpg123_format(h.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return h;
}

// Lowest byte first: 44100 (0xAC44) in 4 bytes is 44 AC 00 00.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void putText(std::vector<uint8_t>& out, const char* text) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(text[i]));
}

// The 44-byte header of a WAVE file of 16-bit PCM.
void writeWaveHeader(uint8_t* out, uint32_t channels, uint32_t rate, uint32_t dataBytes) {
    std::vector<uint8_t> h;
    putText(h, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the samples.
    putLittleEndian(h, 36 + dataBytes, 4);
    putText(h, "WAVE");
    putText(h, "fmt ");
    putLittleEndian(h, 16, 4);
    putLittleEndian(h, 1, 2);  // PCM
    putLittleEndian(h, channels, 2);
    putLittleEndian(h, rate, 4);
    putLittleEndian(h, rate * channels * 2, 4);
    putLittleEndian(h, channels * 2, 2);
    putLittleEndian(h, 16, 2);
    putText(h, "data");
    putLittleEndian(h, dataBytes, 4);
    std::memcpy(out, h.data(), h.size());
}

}  // namespace

// The samples go straight into the file after its header, as the decoder gives
// them: 16-bit in the machine's order, which a WAVE file's is.
static_assert(std::endian::native == std::endian::little);

std::optional<std::vector<uint8_t>> decodeMp3AsWave(const std::vector<uint8_t>& bytes, size_t expectedBytes) {
    constexpr size_t kHeader = 44, kRead = 32768;
    Handle h = quietHandle();
    if (!h) return std::nullopt;
    MemoryStream stream{&bytes, 0};
    if (mpg123_replace_reader_handle(h.get(), readMemory, seekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(h.get(), &stream) != MPG123_OK) {
        return std::nullopt;
    }
    std::vector<uint8_t> wave(kHeader);
    // The extra kRead is there because each pass grows the buffer by a full read before trimming
    // it.
    wave.reserve(kHeader + expectedBytes + kRead);
    long rate = 0;
    int channels = 0;
    for (;;) {
        const size_t at = wave.size();
        wave.resize(at + kRead);
        size_t done = 0;
        const int rc = mpg123_read(h.get(), wave.data() + at, kRead, &done);
        // Trimmed before rc is looked at, so bytes delivered along with a new format or the end
        // are kept.
        wave.resize(at + done);
        if (rc == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            mpg123_getformat(h.get(), &newRate, &newChannels, &encoding);
            // A stream that changes its format on the way is not one sound.
            if (channels != 0 && (newRate != rate || newChannels != channels)) return std::nullopt;
            rate = newRate;
            channels = newChannels;
        } else if (rc == MPG123_DONE) {
            break;
        } else if (rc != MPG123_OK) {
            return std::nullopt;
        }
    }
    // Drops an odd last byte, so the data holds whole 16-bit samples: 4097 becomes 4096.
    const size_t dataBytes = (wave.size() - kHeader) / 2 * 2;
    // The upper limit keeps 36 + dataBytes within the header's 32-bit size field.
    if (channels == 0 || dataBytes == 0 || dataBytes > UINT32_MAX - 36) return std::nullopt;
    wave.resize(kHeader + dataBytes);
    writeWaveHeader(wave.data(), static_cast<uint32_t>(channels), static_cast<uint32_t>(rate),
                    static_cast<uint32_t>(dataBytes));
    return wave;
}

}  // namespace sdl
