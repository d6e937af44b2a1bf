/*
 * Each test makes static calls on the ad bridge and looks at both ends: the "ad" events left in
 * the engine's event log, and what reached the backend in place. The desktop backend is observed
 * through the lines it prints, a replacement through a list it fills. The event log, the log sink
 * and the backend outlive a test, so the fixture resets them around each one.
 */
#include "platform/ads/ad_bridge.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/core/events.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine_context.h"

namespace {

using nlohmann::json;

// An event's extra text is the inside of a JSON object without its braces, so they are put back
// before parsing. Text that is not valid JSON then throws and fails the test. Events of other
// kinds are passed over.
std::vector<json> adEvents() {
    std::vector<json> found;
    for (const eng::Event& e : eng::events().events())
        if (e.kind == "ad") found.push_back(json::parse("{" + e.extra + "}"));
    return found;
}

json call(const char* name) { return json{{"call", name}}; }
json banner(int arg) { return json{{"call", "showBanner"}, {"arg", arg}}; }

std::vector<std::string> printedLines;

void keepLine(eng::LogLevel, const char*, const std::string& line) { printedLines.push_back(line); }

class AdBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::events().clear();
        printedLines.clear();
        eng::setLogSink(keepLine);
    }
    void TearDown() override {
        // A collecting backend refers to a vector local to the test body, which is gone by now, so
        // the backend is replaced before anything can call it again.
        ads::AdBridge::setBackend(nullptr);
        eng::setLogSink(nullptr);
        eng::events().clear();
    }
};

TEST_F(AdBridgeTest, DesktopBridgeRecordsEachCallOnceInOrder) {
    ads::AdBridge::showBanner(1);
    ads::AdBridge::showChartboostInterstitial();
    ads::AdBridge::hideBanner();
    ads::AdBridge::showAdMobInterstitial();
    // Without an argument the position is the default, 1, so this call is recorded exactly like
    // showBanner(1).
    ads::AdBridge::showBanner();
    ads::AdBridge::showBanner(-3);

    std::vector<json> expected{banner(1),
                               call("showChartboostInterstitial"),
                               call("hideBanner"),
                               call("showAdMobInterstitial"),
                               banner(ads::AdBridge::kDefaultBannerPosition),
                               banner(-3)};
    EXPECT_EQ(adEvents(), expected);
    EXPECT_EQ(ads::AdBridge::kDefaultBannerPosition, 1);
    // The desktop backend's lines are diagnostics, not game log events.
    EXPECT_EQ(eng::events().events().size(), expected.size());
    ASSERT_EQ(printedLines.size(), expected.size());
    EXPECT_NE(printedLines[0].find("ad: showBanner(1)"), std::string::npos) << printedLines[0];
    EXPECT_NE(printedLines[5].find("ad: showBanner(-3)"), std::string::npos) << printedLines[5];
}

struct Received {
    std::string call;
    int arg = 0;
    // Size of the event log at the moment the backend is called. The first call must see 1; a
    // bridge that recorded after delivering would give 0.
    size_t eventsWhenCalled = 0;
    bool operator==(const Received&) const = default;
};

class CollectingBackend : public ads::AdBackend {
public:
    explicit CollectingBackend(std::vector<Received>& into) : into_(into) {}
    void showBanner(int position) override { note("showBanner", position); }
    void hideBanner() override { note("hideBanner"); }
    void showAdMobInterstitial() override { note("showAdMobInterstitial"); }
    void showChartboostInterstitial() override { note("showChartboostInterstitial"); }

private:
    // Calls that carry no position are noted with arg 0, as the last three expected rows show.
    void note(const char* name, int arg = 0) { into_.push_back({name, arg, eng::events().events().size()}); }
    std::vector<Received>& into_;
};

TEST_F(AdBridgeTest, BackendGetsEachCallAfterItIsRecordedWithTheArgumentUnchanged) {
    std::vector<Received> received;
    // The bridge takes ownership of the backend, so the test reads the calls through the vector it
    // kept.
    ads::AdBridge::setBackend(std::make_unique<CollectingBackend>(received));

    for (int arg : {INT_MIN, 0, 1, 2, INT_MAX}) ads::AdBridge::showBanner(arg);
    ads::AdBridge::hideBanner();
    ads::AdBridge::showAdMobInterstitial();
    ads::AdBridge::showChartboostInterstitial();

    std::vector<Received> expected{{"showBanner", INT_MIN, 1},
                                   {"showBanner", 0, 2},
                                   {"showBanner", 1, 3},
                                   {"showBanner", 2, 4},
                                   {"showBanner", INT_MAX, 5},
                                   {"hideBanner", 0, 6},
                                   {"showAdMobInterstitial", 0, 7},
                                   {"showChartboostInterstitial", 0, 8}};
    EXPECT_EQ(received, expected);
    EXPECT_EQ(adEvents().front(), banner(INT_MIN));
    EXPECT_EQ(adEvents()[4], banner(INT_MAX));
    EXPECT_TRUE(printedLines.empty()) << "a replaced desktop backend still printed";
}

TEST_F(AdBridgeTest, NullBackendRestoresTheDesktopBackend) {
    std::vector<Received> received;
    ads::AdBridge::setBackend(std::make_unique<CollectingBackend>(received));
    ads::AdBridge::setBackend(nullptr);

    ads::AdBridge::hideBanner();

    EXPECT_TRUE(received.empty());
    EXPECT_EQ(adEvents(), std::vector<json>{call("hideBanner")});
    ASSERT_EQ(printedLines.size(), 1u);
    EXPECT_NE(printedLines[0].find("ad: hideBanner()"), std::string::npos) << printedLines[0];
}

}  // namespace
