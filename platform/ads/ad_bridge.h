// The four calls that reach the ad networks on the platform side. Fire and
// forget: no result, no callback, no waiting.
#pragma once

#include <memory>

namespace ads {

// What carries a call across to the platform (JNI on a device, a recorder on
// the desktop).
class AdBackend {
public:
    virtual ~AdBackend() = default;
    virtual void showBanner(int position) = 0;
    virtual void hideBanner() = 0;
    virtual void showAdMobInterstitial() = 0;
    virtual void showChartboostInterstitial() = 0;
};

class AdBridge {
public:
    static constexpr int kDefaultBannerPosition = 1;

    static void showBanner(int position = kDefaultBannerPosition);
    static void hideBanner();
    static void showAdMobInterstitial();
    static void showChartboostInterstitial();

    // Every call is recorded as an "ad" event, then handed to the backend.
    // Default: the desktop backend, which logs the call and shows nothing.
    // A null backend puts the desktop backend back.
    static void setBackend(std::unique_ptr<AdBackend> backend);
};

// Where no ad network exists: prints each call as a diagnostic line
// ("ad: showBanner(1)") and shows nothing.
class DesktopAdBackend final : public AdBackend {
public:
    void showBanner(int position) override;
    void hideBanner() override;
    void showAdMobInterstitial() override;
    void showChartboostInterstitial() override;
};

// Where the calls need not even be printed (headless runs, benchmarks): they
// are in the event log all the same, and nothing is shown.
class SilentAdBackend final : public AdBackend {
public:
    void showBanner(int) override {}
    void hideBanner() override {}
    void showAdMobInterstitial() override {}
    void showChartboostInterstitial() override {}
};

}  // namespace ads
