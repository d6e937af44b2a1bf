#include "platform/engine/warmup.h"

#include <chrono>
#include <cstdlib>
#include <new>
#include <sstream>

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

}  // namespace

// Never destroyed: decoders and sound devices stop it from their own
// destructors, in whatever order the process ends them. The worker is joined
// when the process exits.
Warmup& Warmup::instance() {
    static Warmup* const warmup = [] {
        auto* w = new Warmup();
        std::atexit([] { instance().stop(); });
        return w;
    }();
    return *warmup;
}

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

void Warmup::startPackage() {
    // Read once per package: each loading screen starts a warm-up.
    const std::string& root = Assets::instance().root();
    if (!listingRead_ || listingRoot_ != root) {
        const auto bytes = Assets::instance().read(kListing);
        packageFiles_ =
            bytes ? warmableFiles(std::string(bytes->begin(), bytes->end())) : std::vector<std::string>{};
        listingRoot_ = root;
        listingRead_ = true;
    }
    start(packageFiles_);
}

void Warmup::start(const std::vector<std::string>& files) {
    stop();
    MediaDecoder* decoder = TextureCache::instance().decoder();
    AudioDevice* audio = Audio::instance().device();
    std::vector<std::string> todo;
    for (const std::string& file : files) {
        if (isPicture(file) && decoder && !TextureCache::instance().has(file)) todo.push_back(file);
        if (isSound(file) && audio && audio->available() && !Audio::instance().knowsEffect(file))
            todo.push_back(file);
    }
    if (todo.empty()) return;
    std::lock_guard lock(mutex_);
    stopping_ = false;
    queued_ = todo.size();
    worker_ = std::thread(&Warmup::work, this, std::move(todo), decoder, audio);
}

void Warmup::work(std::vector<std::string> files, MediaDecoder* decoder, AudioDevice* audio) {
    for (const std::string& file : files) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
        }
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
}

// Runs on the worker: only reads files and decodes, touching no shared state
// but the audio device's, which may be given sounds from any thread.
bool Warmup::prepare(const std::string& file, MediaDecoder* decoder, AudioDevice* audio, Ready* out) const {
    const auto bytes = Assets::instance().read(file);
    if (!bytes) return false;
    out->file = file;
    if (isPicture(file)) {
        auto image = decoder->decodeImage(*bytes);
        if (!image || image->width <= 0 || image->height <= 0) return false;
        out->texture = TextureCache::prepare(file, std::move(*image));
        return true;
    }
    out->sound = true;
    return audio->prepareEffect(Assets::instance().pathOf(file), *bytes, &out->seconds);
}

void Warmup::adoptReady(double budgetMs) {
    const double start = nowMs();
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
            Audio::instance().adoptEffect(r.file, r.seconds);
        } else {
            TextureCache::instance().adopt(std::move(r.texture));
        }
        ++adopted_;
    }
}

void Warmup::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (worker_.joinable()) worker_.join();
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
