/*
 * Drives the shared audio object and watches it from three sides: the recorded events, its own
 * state, and the calls that reach a fake device. Sound files hold their length in seconds as text,
 * which the fake reads back, so the end of an effect can be predicted to the frame. A test that
 * attaches a fake must detach it before the local object is gone.
 */
#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// Records what reaches the sound card; lengths by file name.
class FakeAudioDevice : public AudioDevice {
public:
    bool available() const override { return true; }
    // Its sounds are lengths written out: every one goes to loadEffect.
    SoundVerdict judge(const std::vector<uint8_t>&) const override {
        return {SoundKind::Other, SoundUse::Plays, {}};
    }
    // Parses the file's text as its length, so "0.5" lasts half a second. The word "corrupt"
    // stands for a sound that cannot be decoded. The counter goes up before that test, so failed
    // loads are counted too.
    bool loadEffect(const std::string& path, const std::vector<uint8_t>& bytes, double* length) override {
        ++loads;
        const std::string text(bytes.begin(), bytes.end());
        if (text == "corrupt") return false;
        *length = std::atof(text.c_str());
        return true;
    }
    // Calls are noted as short texts, in order, so that a test can compare the whole list at once.
    void playEffect(unsigned id, const std::string&, bool loop, float volume) override {
        calls.push_back("play " + std::to_string(id) + (loop ? " loop" : "") + " " + jsonNumber(volume));
    }
    void stopEffect(unsigned id) override { calls.push_back("stop " + std::to_string(id)); }
    void pauseEffects() override { calls.push_back("pauseEffects"); }
    void resumeEffects() override { calls.push_back("resumeEffects"); }
    void setEffectsVolume(float v) override { calls.push_back("effectsVolume " + jsonNumber(v)); }
    bool playMusic(const std::string&, const std::vector<uint8_t>&, bool loop) override {
        calls.push_back(std::string("music") + (loop ? " loop" : ""));
        return true;
    }
    void stopMusic() override { calls.push_back("stopMusic"); }
    void pauseMusic() override { calls.push_back("pauseMusic"); }
    void resumeMusic() override { calls.push_back("resumeMusic"); }
    void setMusicVolume(float v) override { calls.push_back("musicVolume " + jsonNumber(v)); }
    std::vector<std::string> calls;
    int loads = 0;
};

class AudioTest : public EngineTest {
protected:
    // The scene runs before any test asks for a sound. The contents written here are the lengths
    // that the fake device will report.
    void SetUp() override {
        EngineTest::SetUp();
        runScene();
        writeFile("BG.mp3", "60");
        writeFile("Button.mp3", "0.5");
        writeFile("Soap.mp3", "2");
    }
    static std::vector<unsigned> playingIds() {
        std::vector<unsigned> ids;
        for (const auto& e : eng::audio().playingEffects()) ids.push_back(e.id);
        return ids;
    }
    Audio& audio = eng::audio();
};

// Events hold what was asked for, not what was done: effects volume 5.0 is recorded and returned
// unchanged. Effect ids count up from 1, and stopping one effect names its id.
TEST_F(AudioTest, EveryRequestIsRecordedAsTheContractNamesIt) {
    audio.playBackgroundMusic("BG.mp3", true);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.setBackgroundMusicVolume(0);
    audio.stopBackgroundMusic();
    const unsigned id = audio.playEffect("Soap.mp3", true, 1, 0, 1);
    audio.playEffect("Button.mp3");
    audio.stopEffect(id);
    audio.stopAllEffects();
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setEffectsVolume(5.0f);
    EXPECT_EQ(eventsOf("music"), (std::vector<std::string>{
                                     R"("op":"play","file":"BG.mp3","loop":true)", R"("op":"pause")",
                                     R"("op":"resume")", R"("op":"volume","value":0.0)", R"("op":"stop")"}));
    EXPECT_EQ(eventsOf("effect"), (std::vector<std::string>{R"("file":"Soap.mp3","loop":true,"id":1)",
                                                            R"("file":"Button.mp3","loop":false,"id":2)"}));
    EXPECT_EQ(eventsOf("effects"),
              (std::vector<std::string>{R"("op":"stop","id":1)", R"("op":"stopAll")", R"("op":"pauseAll")",
                                        R"("op":"resumeAll")", R"("op":"volume","value":5.0)"}));
    EXPECT_EQ(audio.getEffectsVolume(), 5.0f);
}

TEST_F(AudioTest, MusicStateFollowsTheRequests) {
    audio.playBackgroundMusic("BG.mp3", true);
    EXPECT_EQ(audio.music().file, "BG.mp3");
    EXPECT_TRUE(audio.music().playing);
    EXPECT_TRUE(audio.music().loop);
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.music().paused);
    audio.resumeBackgroundMusic();
    EXPECT_FALSE(audio.music().paused);
    // Unlike the effects volume, the music volume is limited when it is stored: 3 reads back as 1.
    audio.setBackgroundMusicVolume(3);
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.music().playing);
}

// With no device no length is known, so a one-shot is still listed after one frame and gone after
// the second. A looping effect stays until it is stopped.
TEST_F(AudioTest, WithoutADeviceOneShotsAreListedForTheirFrameOnly) {
    const unsigned loop = audio.playEffect("Soap.mp3", true);
    const unsigned once = audio.playEffect("Button.mp3");
    EXPECT_EQ(playingIds(), (std::vector<unsigned>{loop, once}));
    frames(1);
    EXPECT_EQ(playingIds(), (std::vector<unsigned>{loop, once}));
    frames(1);
    EXPECT_EQ(playingIds(), std::vector<unsigned>{loop});
    audio.stopEffect(loop);
    EXPECT_TRUE(playingIds().empty());
}

TEST_F(AudioTest, DeviceLengthsDecideWhenOneShotsEnd) {
    FakeAudioDevice device;
    audio.setDevice(&device);
    const unsigned a = audio.playEffect("Button.mp3");  // 0.5 s
    audio.playEffect("Button.mp3");
    EXPECT_EQ(device.loads, 1);  // decoded once per file
    // Half a second is 30 frames at 60 a second: both effects are still listed after 29 and gone
    // after one more.
    frames(29);
    EXPECT_EQ(playingIds().size(), 2u);
    frames(1);
    EXPECT_TRUE(playingIds().empty());
    EXPECT_EQ(a, 1u);
    // The device is a local variable, so audio must let go of it before the test returns.
    audio.setDevice(nullptr);
}

TEST_F(AudioTest, VolumeAboveOneReachesTheDeviceAsOne) {
    FakeAudioDevice device;
    audio.setDevice(&device);
    // Starts the list afresh, so calls made while attaching the device do not count.
    device.calls.clear();
    audio.setEffectsVolume(5.0f);
    audio.playEffect("Button.mp3");
    audio.setBackgroundMusicVolume(0);
    // The device gets 1.0 for a requested 5.0, both as the effects volume and with the play call.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"effectsVolume 1.0", "play 1 1.0", "musicVolume 0.0"}));
    audio.setDevice(nullptr);
}

// Two rounds over two bad files make four recorded requests but only two log lines, one for each
// file.
TEST_F(AudioTest, MissingOrCorruptSoundsAreReportedOnceAndStaySilent) {
    FakeAudioDevice device;
    audio.setDevice(&device);
    writeFile("bad.mp3", "corrupt");
    for (int i = 0; i < 2; ++i) {
        audio.playEffect("gone.mp3");
        audio.playEffect("bad.mp3", true);
    }
    EXPECT_TRUE(playingIds().empty());
    EXPECT_EQ(eventsOf("effect").size(), 4u);  // still what the game asked
    EXPECT_EQ(loggedLines().size(), 2u);
    // Searching backwards from position 0 can match only at the very start, so this says that no
    // call begins with "play".
    for (const auto& call : device.calls) EXPECT_NE(call.rfind("play", 0), 0u) << call;
    audio.setDevice(nullptr);
    // In strict mode a missing music file throws instead of being reported in the log.
    eng::assets().setStrict(true);
    EXPECT_THROW(audio.playBackgroundMusic("nomusic.mp3", true), AssetError);
}

}  // namespace
}  // namespace enginetest
