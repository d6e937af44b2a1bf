// Memory limits of decoded pictures: one budget for all of them, and a
// warm-up that runs out of memory leaves the picture to its first use.
#include <thread>

#include "platform/engine/engine_context.h"
#include "tests/engine/engine_fixture.h"

namespace enginetest {
namespace {

using namespace eng;

// Fails with std::bad_alloc on any thread but the one that made it.
class OutOfMemoryAhead : public FakeDecoder {
public:
    // The warm-up decodes on a thread of its own and so always fails here, while a decode asked
    // for by the test itself succeeds.
    std::optional<Image> decodeImage(const std::vector<uint8_t>& bytes) override {
        if (std::this_thread::get_id() != owner_) throw std::bad_alloc();
        return FakeDecoder::decodeImage(bytes);
    }

private:
    // Taken at construction, so the decoder has to be made on the thread that will later use the
    // picture.
    std::thread::id owner_ = std::this_thread::get_id();
};

class PictureBudgetTest : public EngineTest {
protected:
    // Puts the default budget back first, so a test's small one does not last beyond it.
    void TearDown() override {
        eng::textures().setPictureBudget(TextureCache::kDefaultPictureBudget);
        EngineTest::TearDown();
    }
};

TEST_F(PictureBudgetTest, PicturesPastTheTotalBudgetAreRefusedAsThePlaceholder) {
    TextureCache& cache = eng::textures();
    // Room for exactly three pictures of 100 x 100 at four bytes a pixel, 120000 bytes. The vector
    // holds on to all three, so none can be given up for the fourth.
    cache.setPictureBudget(3 * 100 * 100 * 4);
    std::vector<TexturePtr> kept;
    for (int i = 0; i < 3; ++i)
        kept.push_back(cache.get(picture(100, 100, "p" + std::to_string(i) + ".png")));
    for (const TexturePtr& t : kept) EXPECT_FALSE(t->placeholder);
    const TexturePtr over = cache.get(picture(100, 100, "over.png"));
    EXPECT_TRUE(over->placeholder);
    // Stops the test here if nothing was logged, since back() on an empty vector is undefined.
    ASSERT_FALSE(loggedLines().empty());
    EXPECT_NE(loggedLines().back().find("over.png"), std::string::npos) << loggedLines().back();
    EXPECT_NE(loggedLines().back().find("budget"), std::string::npos) << loggedLines().back();
}

TEST_F(PictureBudgetTest, PicturesNoNodeHoldsMakeRoomForANewOne) {
    TextureCache& cache = eng::textures();
    // Room for two pictures. The second one's texture is let go at once, so it is the one to give
    // way when the third arrives, while the first is still held and stays.
    cache.setPictureBudget(2 * 100 * 100 * 4);
    const TexturePtr kept = cache.get(picture(100, 100, "kept.png"));
    cache.get(picture(100, 100, "dropped.png"));  // held by nobody
    const TexturePtr fresh = cache.get(picture(100, 100, "fresh.png"));
    EXPECT_FALSE(fresh->placeholder);
    EXPECT_TRUE(cache.has("kept.png"));
    EXPECT_FALSE(cache.has("dropped.png"));
    EXPECT_LE(cache.pictureBytes(), cache.pictureBudget());
    // Taken again later, it is decoded afresh when it fits.
    EXPECT_TRUE(cache.get("dropped.png")->placeholder) << "kept and fresh fill the budget";
}

TEST_F(PictureBudgetTest, OutOfMemoryOnTheWarmUpLeavesThePictureToItsFirstUse) {
    OutOfMemoryAhead decoder;
    TextureCache& cache = eng::textures();
    cache.setDecoder(&decoder);
    const std::string file = picture(20, 10);
    Warmup& warmup = eng::warmup();
    warmup.start({file});
    // Adoption happens on this thread, so the test has to keep calling it. The cap of 2000 rounds
    // lets a warm-up that never finishes fail the check below instead of hanging.
    for (int i = 0; i < 2000 && warmup.pending() > 0; ++i) {
        warmup.adoptReady(1e9);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(warmup.pending(), 0u);
    // The failed decode counts as finished but leaves no entry, not even a placeholder, so the use
    // below decodes the file normally.
    EXPECT_FALSE(cache.has(file));
    const TexturePtr t = cache.get(file);
    EXPECT_FALSE(t->placeholder);
    EXPECT_EQ(t->size.width, 20);
    // The decoder is a local: the warm-up is stopped and the cache given the fixture's decoder
    // before it goes out of scope.
    warmup.stop();
    cache.setDecoder(&decoder_);
}

}  // namespace
}  // namespace enginetest
