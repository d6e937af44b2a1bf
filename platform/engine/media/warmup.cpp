#include "platform/engine/media/warmup.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string_view>
#include <system_error>

#include "platform/engine/devices/sound_check.h"
#include "platform/engine/media/assets.h"
#include "platform/engine/media/audio.h"

namespace eng {
namespace {

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The fields of a listing's line, as views into it. Listings are read at
// every launch: string streams, one a line, cost more than the rest of it.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (size_t bar; (bar = line.find('|', from)) != std::string_view::npos; from = bar + 1)
        fields.push_back(trimmed(line.substr(from, bar - from)));
    fields.push_back(trimmed(line.substr(from)));
    return fields;
}

// Each line of a listing, without its line break.
template <typename Visit>
void forEachLine(const std::string& listing, Visit visit) {
    const std::string_view text(listing);
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        visit(text.substr(from, end - from));
        from = end + 1;
    }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// "0.800 s" as 0.8; anything else as unknown (-1).
double secondsOf(std::string_view size) {
    const std::string text(size);
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return -1;
    const char* unit = end;
    while (isSpace(*unit)) ++unit;
    const char* unitEnd = unit;
    while (*unitEnd && !isSpace(*unitEnd)) ++unitEnd;
    if (std::string_view(unit, static_cast<size_t>(unitEnd - unit)) != "s") return -1;
    return seconds;
}

bool isPicture(std::string_view file) { return file.size() >= 4 && file.substr(file.size() - 4) == ".png"; }

bool isSound(std::string_view file) {
    return file.size() >= 4 &&
           (file.substr(file.size() - 4) == ".mp3" || file.substr(file.size() - 4) == ".wav");
}

// Set on the warm-up's own threads: they pack the pictures they decode, which
// the frames' thread, decoding without them, has no time for.
thread_local bool onWorker = false;

// The bytes a prepared picture waits in.
size_t waitingBytes(const Texture& t) {
    if (t.image) return t.image->pixels.size();
    return t.packed ? t.packed->size() : 0;
}

double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The pixels a PNG's header gives (its first chunk, IHDR).
double pixelsOf(const std::vector<uint8_t>& png) {
    if (png.size() < 24) return 0;
    const auto word = [&png](size_t at) {
        return static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
               static_cast<uint32_t>(png[at + 2]) << 8 | static_cast<uint32_t>(png[at + 3]);
    };
    return static_cast<double>(word(16)) * static_cast<double>(word(20));
}

}  // namespace

Warmup::Warmup(Assets& assets, TextureCache& textures, Audio& audio)
    : assets_(assets), textures_(textures), audio_(audio) {
    textures_.setWorkStopper([this] { stop(); });
    audio_.setWorkStopper([this] { stop(); });
}

Warmup::~Warmup() {
    stop();
    textures_.setWorkStopper(nullptr);
    audio_.setWorkStopper(nullptr);
}

void Warmup::readListing(const std::string& listing, std::vector<std::string>* warmable,
                         std::vector<std::string>* particles) {
    forEachLine(listing, [&](std::string_view line) {
        const std::vector<std::string_view> f = fieldsOf(line);
        if (f.size() < 3) return;
        if (particles && f[0] == "texture" && isPicture(f[1])) particles->emplace_back(f[1]);
        if (!warmable || line.empty() || line[0] == '#') return;
        const std::string name(f[1]);
        if (!Assets::isPackagedName(name)) return;
        const bool picture = (f[0] == "picture" || f[0] == "texture") && isPicture(name);
        const bool effect = f[0] == "sound" && isSound(name) && [&] {
            const double seconds = secondsOf(f[2]);
            return seconds >= 0 && seconds <= kLongestEffectSeconds;
        }();
        if (picture || effect) warmable->push_back(name);
    });
}

std::vector<std::string> Warmup::warmableFiles(const std::string& listing) {
    std::vector<std::string> files;
    readListing(listing, &files, nullptr);
    return files;
}

void Warmup::startPackage() {
    readPackage();
    start(packageFiles_);
}

// Read once per package: each loading screen starts a warm-up.
void Warmup::readPackage() {
    const std::string& root = assets_.root();
    if (!listingRead_ || listingRoot_ != root) {
        const auto bytes = assets_.read(kListing);
        const std::string listing = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        std::vector<std::string> textures;
        packageFiles_.clear();
        readListing(listing, &packageFiles_, &textures);
        keptWhole_ = std::unordered_set<std::string>(textures.begin(), textures.end());
        listingRoot_ = root;
        listingRead_ = true;
    }
}

void Warmup::start(const std::vector<std::string>& files) {
    stop();
    MediaDecoder* decoder = textures_.decoder();
    AudioDevice* audio = audio_.device();
    std::vector<std::string> todo;
    const bool sounds = audio && audio->available();
    for (const std::string& file : files) {
        if (isPicture(file) && decoder && !textures_.has(file)) todo.push_back(file);
        if (isSound(file) && sounds && !audio_.knowsEffect(file)) todo.push_back(file);
    }
    if (todo.empty()) return;
    std::lock_guard lock(mutex_);
    stopping_ = false;
    queued_ = todo.size();
    pictures_.clear();
    sounds_.clear();
    for (std::string& file : todo) (isPicture(file) ? pictures_ : sounds_).push_back(std::move(file));
    nextPicture_ = nextSound_ = 0;
    const size_t workers = std::min(workerCount(), std::max<size_t>(1, pictures_.size()));
    inline_ = {};
#ifdef GLIMMER_NO_THREADS
    // A build without threads would only learn it from the exception below,
    // which costs milliseconds of the frame that starts the warm-up.
    (void)workers;
    inline_ = {true, decoder, audio, true};
#else
    try {
        for (size_t k = 0; k < workers; ++k)
            workers_.emplace_back(&Warmup::work, this, k == 0, decoder, audio);
    } catch (const std::system_error&) {
        // A platform without threads (the browser build): the frames decode
        // the files themselves, between frames, within a budget of their own.
        if (workers_.empty()) inline_ = {true, decoder, audio, true};
    }
#endif
}

// Spare cores, one at least and a few at most: the frames keep one.
size_t Warmup::workerCount() {
    size_t cores = std::thread::hardware_concurrency();
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = static_cast<size_t>(CPU_COUNT(&set));
#endif
    return std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, kMostWorkers);
}

// The next file for a worker; sounds go to the first worker alone (the
// device takes one at a time anyway). Empty when there is none or on stop.
std::string Warmup::nextFile(bool takesSounds) {
    std::lock_guard lock(mutex_);
    if (stopping_) return {};
    if (takesSounds && nextSound_ < sounds_.size()) return sounds_[nextSound_++];
    if (nextPicture_ < pictures_.size()) return pictures_[nextPicture_++];
    return {};
}

void Warmup::work(bool takesSounds, MediaDecoder* decoder, AudioDevice* audio) {
    onWorker = true;
    while (prepareNext(takesSounds, decoder, audio)) {
    }
}

bool Warmup::prepareNext(bool takesSounds, MediaDecoder* decoder, AudioDevice* audio) {
    const std::string file = nextFile(takesSounds);
    if (file.empty()) return false;
    {
        Ready r;
        bool ok = false;
        try {
            ok = prepare(file, decoder, audio, &r);
        } catch (const std::bad_alloc&) {
            // Out of memory here is no failure of the file: its first use
            // decodes it, or refuses it, as without the warm-up.
            r = Ready{};
        }
        const size_t bytes = ok && r.texture ? waitingBytes(*r.texture) : 0;
        std::lock_guard lock(mutex_);
        --queued_;
        // Pictures wait for the frames within a budget of their own.
        if (ok && readyBytes_ + bytes <= kReadyBudgetBytes) {
            readyBytes_ += bytes;
            r.bytes = bytes;
            ready_.push_back(std::move(r));
        }
    }
    return true;
}

// Runs on the worker: only reads files and decodes, touching no shared state
// but the audio device's, which may be given sounds from any thread.
bool Warmup::prepare(const std::string& file, MediaDecoder* decoder, AudioDevice* audio, Ready* out) const {
    if (!isPicture(file)) {
        const std::optional<uintmax_t> size = assets_.sizeOf(file);
        if (!size || !oversizedSoundReason(*size).empty()) return false;
    }
    const auto bytes = assets_.read(file);
    if (!bytes) return false;
    out->file = file;
    if (isPicture(file)) {
        auto image = decoder->decodeImage(*bytes);
        if (!image || image->width <= 0 || image->height <= 0) return false;
        out->texture = TextureCache::prepare(file, std::move(*image), keptWhole_.count(file) != 0);
        if (onWorker) TextureCache::pack(*out->texture);
        return true;
    }
    out->sound = true;
    // A sound with a fault is left for its first use, which reports it.
    if (audio->judge(*bytes).use != SoundUse::Plays) return false;
    return audio->prepareEffect(assets_.pathOf(file), *bytes, &out->seconds);
}

// The next file the frames' thread would prepare, without taking it.
std::string Warmup::peekInline() const {
    std::lock_guard lock(mutex_);
    if (stopping_) return {};
    if (nextSound_ < sounds_.size()) return sounds_[nextSound_];
    if (nextPicture_ < pictures_.size()) return pictures_[nextPicture_];
    return {};
}

// Without workers: files while this frame's budget lasts, each only if its
// expected cost fits in what is left; one over the budget goes alone in a
// frame of its own (see InlinePacing). A picture still being decoded elsewhere
// waits for a later frame.
void Warmup::prepareInline(double start) {
    if (inline_.starting) {
        inline_.starting = false;
        return;
    }
    bool tookAny = false;
    for (std::string file; !(file = peekInline()).empty();) {
        const double spent = nowMs() - start;
        if (spent >= kInlineBudgetMs) return;
        double decodeMs = 0, pixels = 0, cost = 0;
        if (isPicture(file)) {
            if (const auto bytes = assets_.read(file)) {
                decodeMs = inline_.decoder->expectedDecodeMs(*bytes);
                if (decodeMs < 0) return;
                pixels = pixelsOf(*bytes);
            }
            cost = pacing_.expectedMs(decodeMs, pixels);
            const InlinePacing::Turn turn = InlinePacing::turnOf(cost, spent, tookAny);
            if (turn == InlinePacing::Turn::Never) {
                skipInline();
                continue;
            }
            if (turn == InlinePacing::Turn::NextFrame) return;
        }
        const double before = nowMs();
        if (!prepareNext(true, inline_.decoder, inline_.audio)) return;
        if (pixels > 0) pacing_.learn(nowMs() - before - decodeMs, pixels);
        if (InlinePacing::goesAlone(cost)) return;
        tookAny = true;
    }
}

void Warmup::skipInline() {
    std::lock_guard lock(mutex_);
    if (nextPicture_ < pictures_.size()) {
        ++nextPicture_;
        --queued_;
    }
}

void Warmup::adoptReady(double budgetMs) {
    const double start = nowMs();
    if (inline_.active) prepareInline(start);
    for (bool first = true;; first = false) {
        if (!first && nowMs() - start >= budgetMs) return;
        Ready r;
        {
            std::lock_guard lock(mutex_);
            if (ready_.empty()) return;
            r = std::move(ready_.front());
            ready_.pop_front();
            readyBytes_ -= r.bytes;
        }
        if (r.sound) {
            audio_.adoptEffect(r.file, r.seconds);
        } else {
            textures_.adopt(std::move(r.texture));
        }
        ++adopted_;
    }
}

void Warmup::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
    inline_ = {};
    std::lock_guard lock(mutex_);
    ready_.clear();
    readyBytes_ = 0;
    queued_ = 0;
}

size_t Warmup::pending() const {
    std::lock_guard lock(mutex_);
    return queued_ + ready_.size();
}

}  // namespace eng
