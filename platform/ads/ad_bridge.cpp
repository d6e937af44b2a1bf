/*
 * Sends each static ad call to one backend shared by the whole process, after writing the call to
 * the event log. The record comes first, so the log holds the request whatever the backend does
 * with it. The backend can be exchanged at run time through setBackend.
 */
#include "platform/ads/ad_bridge.h"

#include <string>
#include <utility>

#include "platform/engine/core/events.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine_context.h"

namespace ads {
namespace {

// Made on first use, so a call that comes before any setBackend finds the desktop backend.
// Returned by reference because setBackend assigns through it, which destroys the backend held
// until then.
std::unique_ptr<AdBackend>& backend() {
    static std::unique_ptr<AdBackend> current = std::make_unique<DesktopAdBackend>();
    return current;
}

void recordCall(const char* call) {
    eng::events().record("ad", eng::jsonMember("call", eng::jsonString(call)));
}

void recordCall(const char* call, int arg) {
    // jsonMember writes no separator, so the comma is added here: showBanner(1) records
    // "call":"showBanner","arg":1.
    eng::events().record("ad", eng::jsonMember("call", eng::jsonString(call)) + "," +
                                   eng::jsonMember("arg", std::to_string(arg)));
}

}  // namespace

void AdBridge::showBanner(int position) {
    recordCall("showBanner", position);
    backend()->showBanner(position);
}

void AdBridge::hideBanner() {
    recordCall("hideBanner");
    backend()->hideBanner();
}

void AdBridge::showAdMobInterstitial() {
    recordCall("showAdMobInterstitial");
    backend()->showAdMobInterstitial();
}

void AdBridge::showChartboostInterstitial() {
    recordCall("showChartboostInterstitial");
    backend()->showChartboostInterstitial();
}

void AdBridge::setBackend(std::unique_ptr<AdBackend> replacement) {
    backend() = replacement ? std::move(replacement) : std::make_unique<DesktopAdBackend>();
}

void DesktopAdBackend::showBanner(int position) { eng::logError("ad: showBanner(%d)", position); }

void DesktopAdBackend::hideBanner() { eng::logError("ad: hideBanner()"); }

void DesktopAdBackend::showAdMobInterstitial() { eng::logError("ad: showAdMobInterstitial()"); }

void DesktopAdBackend::showChartboostInterstitial() { eng::logError("ad: showChartboostInterstitial()"); }

}  // namespace ads
