#include "platform/engine/media/audio.h"

#include <algorithm>

#include "platform/engine/core/events.h"
#include "platform/engine/devices/sound_check.h"
#include "platform/engine/media/assets.h"

namespace eng {
namespace {

constexpr double kUnknownLength = -1;
constexpr double kUnusable = -2;
// Absorbs the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-6;

// "op" first, then the further members, if any.
std::string withOp(const std::string& op, const std::string& more) {
    std::string extra = jsonMember("op", jsonString(op));
    if (!more.empty()) {
        extra += ',';
        extra += more;
    }
    return extra;
}

// A device that refuses a sound the verdict let through.
const char kDeviceRefused[] = "not a usable sound";

// A sound file's bytes, read only when its size is within the bound; else
// nothing, with *failure.
std::optional<std::vector<uint8_t>> readSound(Assets& assets, const std::string& file, std::string* failure) {
    const std::optional<uintmax_t> size = assets.sizeOf(file);
    std::optional<std::vector<uint8_t>> bytes;
    if (size) *failure = oversizedSoundReason(*size);
    if (size && failure->empty()) bytes = assets.read(file);
    if (!bytes && failure->empty()) *failure = "sound file not found";
    return bytes;
}

void recordMusic(EventLog& events, const std::string& op, const std::string& more = {}) {
    events.record("music", withOp(op, more));
}

void recordEffects(EventLog& events, const std::string& op, const std::string& more = {}) {
    events.record("effects", withOp(op, more));
}

const char* jsonBool(bool b) { return b ? "true" : "false"; }

float deviceVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

Audio::~Audio() { lend(nullptr); }

void Audio::lend(AudioDevice* device) {
    if (device == device_) return;
    stopWork();
    holdLent(device_, device, [this] { setDevice(nullptr); });
}

void Audio::setDevice(AudioDevice* device) {
    lend(device);
    lengths_.clear();  // a new device decodes again
    if (device_) {
        device_->setMusicVolume(deviceVolume(music_.volume));
        device_->setEffectsVolume(deviceVolume(effectsVolume_));
    }
}

SoundVerdict Audio::verdictOn(const std::vector<uint8_t>& bytes) const {
    if (!device_ || !device_->available()) return {SoundKind::Other, SoundUse::Plays, {}};  // nothing decodes
    return device_->judge(bytes);
}

// --- music -----------------------------------------------------------------------

void Audio::playBackgroundMusic(const std::string& file, bool loop) {
    recordMusic(events_, "play",
                jsonMember("file", jsonString(file)) + "," + jsonMember("loop", jsonBool(loop)));
    music_.file = file;
    music_.playing = true;
    music_.paused = false;
    music_.loop = loop;
    std::string failure;
    const auto bytes = readSound(assets_, file, &failure);
    if (!bytes) return assets_.reportFailure(file, failure);
    // Every sound is judged before a device sees it: one verdict, one line.
    const SoundVerdict verdict = verdictOn(*bytes);
    if (verdict.use != SoundUse::Plays) assets_.reportFailure(file, verdict.reason);
    if (verdict.use == SoundUse::Refused) return;
    if (device_ && device_->available() && !device_->playMusic(assets_.pathOf(file), *bytes, loop)) {
        assets_.reportFailure(file, kDeviceRefused);
    }
}

void Audio::stopBackgroundMusic() {
    recordMusic(events_, "stop");
    music_.playing = false;
    music_.paused = false;
    if (device_) device_->stopMusic();
}

void Audio::pauseBackgroundMusic() {
    recordMusic(events_, "pause");
    if (music_.playing) music_.paused = true;
    if (device_) device_->pauseMusic();
}

void Audio::resumeBackgroundMusic() {
    recordMusic(events_, "resume");
    music_.paused = false;
    if (device_) device_->resumeMusic();
}

void Audio::setBackgroundMusicVolume(float volume) {
    recordMusic(events_, "volume", jsonMember("value", jsonNumber(volume)));
    music_.volume = deviceVolume(volume);
    if (device_) device_->setMusicVolume(music_.volume);
}

// --- effects ---------------------------------------------------------------------

double Audio::effectLength(const std::string& file) {
    auto it = lengths_.find(file);
    if (it != lengths_.end()) return it->second;
    double length = kUnknownLength;
    std::string failure;
    const auto bytes = readSound(assets_, file, &failure);
    const SoundVerdict verdict = bytes ? verdictOn(*bytes) : SoundVerdict{};
    if (bytes && verdict.use != SoundUse::Plays) failure = verdict.reason;
    if (verdict.use == SoundUse::Refused) {
        length = kUnusable;
    } else if (device_ && device_->available()) {
        double seconds = -1;
        if (!device_->loadEffect(assets_.pathOf(file), *bytes, &seconds)) {
            length = kUnusable;
            if (failure.empty()) failure = kDeviceRefused;
        } else if (seconds > 0) {
            length = seconds;
        }
    }
    lengths_[file] = length;
    // Cached first: under strict assets the report throws.
    if (!failure.empty()) assets_.reportFailure(file, failure);
    return length;
}

void Audio::adoptEffect(const std::string& file, double seconds) {
    if (!knowsEffect(file)) lengths_[file] = seconds > 0 ? seconds : kUnknownLength;
}

unsigned Audio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const unsigned id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    events_.record("effect", jsonMember("file", jsonString(file)) + "," + jsonMember("loop", jsonBool(loop)) +
                                 "," + jsonMember("id", std::to_string(id)));
    const double length = effectLength(file);
    if (length == kUnusable) return id;  // silent, the game goes on
    const double now = clock_.seconds;
    const double endsAt = loop || length < 0 ? -1 : now + length;
    effects_.push_back(PlayingEffect{id, file, loop, endsAt});
    if (!loop && endsAt < 0) startedSinceTick_.push_back(id);
    if (device_ && device_->available()) {
        device_->playEffect(id, assets_.pathOf(file), loop, deviceVolume(effectsVolume_) * gain);
    }
    return id;
}

void Audio::stopEffect(unsigned id) {
    recordEffects(events_, "stop", jsonMember("id", std::to_string(id)));
    std::erase_if(effects_, [id](const PlayingEffect& e) { return e.id == id; });
    if (device_) device_->stopEffect(id);
}

void Audio::stopAllEffects() {
    recordEffects(events_, "stopAll");
    if (device_) {
        for (const PlayingEffect& e : effects_) device_->stopEffect(e.id);
    }
    effects_.clear();
}

void Audio::pauseAllEffects() {
    recordEffects(events_, "pauseAll");
    effectsPaused_ = true;
    if (device_) device_->pauseEffects();
}

void Audio::resumeAllEffects() {
    recordEffects(events_, "resumeAll");
    effectsPaused_ = false;
    if (device_) device_->resumeEffects();
}

void Audio::setEffectsVolume(float volume) {
    recordEffects(events_, "volume", jsonMember("value", jsonNumber(volume)));
    effectsVolume_ = volume;
    if (device_) device_->setEffectsVolume(deviceVolume(volume));
}

std::vector<PlayingEffect> Audio::playingEffects() const { return effects_; }

void Audio::tick(double now) {
    now_ = now;
    // One-shots of unknown length count as sounding for the frame they start in.
    std::erase_if(effects_, [&](const PlayingEffect& e) {
        if (e.loop) return false;
        if (e.endsAt >= 0) return e.endsAt <= now + kTimeEpsilon;
        return std::find(startedSinceTick_.begin(), startedSinceTick_.end(), e.id) == startedSinceTick_.end();
    });
    startedSinceTick_.clear();
}

void Audio::reset() {
    stopWork();
    lend(nullptr);
    music_ = MusicState{};
    effectsVolume_ = 1.0f;
    effectsPaused_ = false;
    nextId_ = 1;
    effects_.clear();
    lengths_.clear();
    startedSinceTick_.clear();
    now_ = 0;
}

}  // namespace eng
