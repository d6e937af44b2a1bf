// Pictures and sounds decoded on worker threads while a scene shows, so that
// the frames that later need them find them ready: a tap that changes a
// picture or starts a sound for the first time then costs no decoding.
//
// The frame loop hands what is ready to the texture cache and the audio front
// between frames. Nothing the player sees or hears changes: a file that cannot
// be prepared is left alone, and its first use loads (and reports) it as usual.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/engine/media/inline_pacing.h"
#include "platform/engine/media/texture.h"

namespace eng {

class Assets;
class Audio;

// An engine's: it reads that engine's assets and hands what it decodes to
// that engine's pictures and sounds.
class Warmup {
public:
    Warmup(Assets& assets, TextureCache& textures, Audio& audio);
    ~Warmup();
    Warmup(const Warmup&) = delete;
    Warmup& operator=(const Warmup&) = delete;

    // Sounds longer than this are music, which streams as it plays.
    static constexpr double kLongestEffectSeconds = 10;
    // The package's listing of everything it holds ("kind | name | size | bytes").
    static constexpr const char* kListing = "manifest.txt";
    // Bytes of pictures decoded (packed where the build can) and not yet
    // taken by the frames; a picture past it is left for its first use.
    static constexpr size_t kReadyBudgetBytes = size_t{256} << 20;

    // The pictures and short sounds of the package listing, in its order.
    // Nothing happens without a listing, a decoder or a device.
    void startPackage();
    // Reads the package listing that startPackage warms, once per package, so
    // that a host can do it before the frame that starts the warm-up.
    void readPackage();
    // These files (".png" pictures, ".mp3"/".wav" sounds); the ones already
    // loaded are skipped. Replaces a warm-up still running.
    void start(const std::vector<std::string>& files);
    // Called between frames: takes what the worker has finished, for at most
    // `budgetMs` (at least one file when any is ready).
    void adoptReady(double budgetMs);
    // Stops the worker and drops what it has not handed over.
    void stop();

    // Files still to be handed over (queued, being decoded or ready).
    size_t pending() const;
    size_t adoptedCount() const { return adopted_; }

    // The files of a listing worth warming, in its order.
    static std::vector<std::string> warmableFiles(const std::string& listing);
    // Both lists in one pass; either may be null.
    static void readListing(const std::string& listing, std::vector<std::string>* warmable,
                            std::vector<std::string>* particles);
    static constexpr size_t kMostWorkers = 4;
    // Where no worker thread can start, what a frame spends decoding for the warm-up.
    static constexpr double kInlineBudgetMs = InlinePacing::kBudgetMs;

private:
    struct Ready {
        std::string file;
        TexturePtr texture;   // a picture
        double seconds = -1;  // a sound's length, < 0 unknown
        bool sound = false;
        size_t bytes = 0;  // what a picture waits in
    };

    void work(bool takesSounds, MediaDecoder* decoder, AudioDevice* audio);
    // Decodes the next file into the ready queue; false when none is left.
    bool prepareNext(bool takesSounds, MediaDecoder* decoder, AudioDevice* audio);
    std::string nextFile(bool takesSounds);
    static size_t workerCount();
    bool prepare(const std::string& file, MediaDecoder* decoder, AudioDevice* audio, Ready* out) const;
    std::string peekInline() const;
    void prepareInline(double startMs);
    void skipInline();

    Assets& assets_;
    TextureCache& textures_;
    Audio& audio_;
    mutable std::mutex mutex_;
    std::deque<Ready> ready_;
    size_t queued_ = 0;  // handed to the worker, not yet ready
    size_t readyBytes_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    // Set when no worker could start: adoptReady decodes on the frames' thread.
    struct Inline {
        bool active = false;
        MediaDecoder* decoder = nullptr;
        AudioDevice* audio = nullptr;
        // Until the frame that started it is over: that frame made a scene
        // (a launch, a loading screen) and has no time to spare.
        bool starting = false;
    } inline_;
    InlinePacing pacing_;                         // framing pictures on the frames' thread
    std::vector<std::string> pictures_, sounds_;  // what the workers take, in order
    size_t nextPicture_ = 0, nextSound_ = 0;
    std::unordered_set<std::string> keptWhole_;
    size_t adopted_ = 0;
    // The package listing's warmable files, as last read from listingRoot_.
    std::vector<std::string> packageFiles_;
    std::string listingRoot_;
    bool listingRead_ = false;
};

}  // namespace eng
