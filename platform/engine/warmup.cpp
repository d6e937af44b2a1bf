#include "platform/engine/warmup.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <chrono>
#include <new>
#include <sstream>
#include <system_error>

#include "platform/engine/assets.h"
#include "platform/engine/audio.h"

namespace eng {
namespace {

bool endsWith(const std::string& s, const char* suffix) {
    const std::string tail(suffix);
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool isPicture(const std::string& file) { return endsWith(file, ".png"); }
bool isSound(const std::string& file) { return endsWith(file, ".mp3") || endsWith(file, ".wav"); }

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::vector<std::string> fields;
    size_t from = 0;
    for (size_t bar; (bar = line.find('|', from)) != std::string::npos; from = bar + 1)
        fields.push_back(trimmed(line.substr(from, bar - from)));
    fields.push_back(trimmed(line.substr(from)));
    return fields;
}

// "0.800 s" as 0.8; anything else as unknown (-1).
double secondsOf(const std::string& size) {
    std::istringstream in(size);
    double seconds = -1;
    std::string unit;
    if (!(in >> seconds >> unit) || unit != "s") return -1;
    return seconds;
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
    : assets_(assets), textures_(textures), audio_(audio) {}

std::vector<std::string> Warmup::warmableFiles(const std::string& listing) {
    std::vector<std::string> files;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() < 3 || !Assets::isPackagedName(f[1])) continue;
        const bool picture = (f[0] == "picture" || f[0] == "texture") && isPicture(f[1]);
        const double seconds = secondsOf(f[2]);
        const bool effect =
            f[0] == "sound" && isSound(f[1]) && seconds >= 0 && seconds <= kLongestEffectSeconds;
        if (picture || effect) files.push_back(f[1]);
    }
    return files;
}

std::vector<std::string> Warmup::particleTextures(const std::string& listing) {
    std::vector<std::string> files;
    std::istringstream in(listing);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f.size() >= 3 && f[0] == "texture" && isPicture(f[1])) files.push_back(f[1]);
    }
    return files;
}

void Warmup::startPackage() {
    // Read once per package: each loading screen starts a warm-up.
    const std::string& root = assets_.root();
    if (!listingRead_ || listingRoot_ != root) {
        const auto bytes = assets_.read(kListing);
        const std::string listing = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        packageFiles_ = warmableFiles(listing);
        const std::vector<std::string> textures = particleTextures(listing);
        keptWhole_ = std::unordered_set<std::string>(textures.begin(), textures.end());
        listingRoot_ = root;
        listingRead_ = true;
    }
    start(packageFiles_);
}

void Warmup::start(const std::vector<std::string>& files) {
    stop();
    MediaDecoder* decoder = textures_.decoder();
    AudioDevice* audio = audio_.device();
    std::vector<std::string> todo;
    for (const std::string& file : files) {
        if (isPicture(file) && decoder && !textures_.has(file)) todo.push_back(file);
        if (isSound(file) && audio && audio->available() && !audio_.knowsEffect(file)) todo.push_back(file);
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
    try {
        for (size_t k = 0; k < workers; ++k)
            workers_.emplace_back(&Warmup::work, this, k == 0, decoder, audio);
    } catch (const std::system_error&) {
        // A platform without threads (the browser build): the frames decode
        // the files themselves, between frames, within a budget of their own.
        if (workers_.empty()) inline_ = {true, decoder, audio};
    }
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
        const size_t bytes = ok && r.texture && r.texture->image ? r.texture->image->pixels.size() : 0;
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
    const auto bytes = assets_.read(file);
    if (!bytes) return false;
    out->file = file;
    if (isPicture(file)) {
        auto image = decoder->decodeImage(*bytes);
        if (!image || image->width <= 0 || image->height <= 0) return false;
        out->texture = TextureCache::prepare(file, std::move(*image), keptWhole_.count(file) != 0);
        return true;
    }
    out->sound = true;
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
// expected cost fits in what is left. A picture still being decoded elsewhere
// waits for a later frame; one that could not fit in a whole frame's budget is
// left for its first use.
void Warmup::prepareInline(double start) {
    for (std::string file; !(file = peekInline()).empty();) {
        const double left = kInlineBudgetMs - (nowMs() - start);
        if (left <= 0) return;
        double decodeMs = 0, pixels = 0;
        if (isPicture(file)) {
            if (const auto bytes = assets_.read(file)) {
                decodeMs = inline_.decoder->expectedDecodeMs(*bytes);
                if (decodeMs < 0) return;
                pixels = pixelsOf(*bytes);
            }
            const double cost = decodeMs + pixels * inlineMsPerPixel_;
            if (cost > kInlineBudgetMs) {
                skipInline();
                continue;
            }
            if (cost > left) return;
        }
        const double before = nowMs();
        if (!prepareNext(true, inline_.decoder, inline_.audio)) return;
        // What framing a picture costs here, beyond its decoding: learned, with
        // a slow fall so that one quick picture does not hide a slow one.
        if (pixels > 0) {
            const double seen = std::max(0.0, nowMs() - before - decodeMs) / pixels;
            inlineMsPerPixel_ = std::max(seen, 0.75 * inlineMsPerPixel_ + 0.25 * seen);
        }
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
