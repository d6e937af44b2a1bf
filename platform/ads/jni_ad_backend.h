// Carries the ad calls to static methods of one Java class on the platform
// side. Built only where jni.h is available.
#pragma once

#ifdef GLIMMER_HAVE_JNI

#include <jni.h>

#include <string>

#include "platform/ads/ad_bridge.h"

namespace ads {

class JniAdBackend final : public AdBackend {
public:
    // The platform side's class, in JNI form (slashes).
    static constexpr const char* kDefaultClassName = "org/glimmer/game/AdBridge";

    explicit JniAdBackend(JavaVM* vm, const char* className = kDefaultClassName);

    void showBanner(int position) override;
    void hideBanner() override;
    void showAdMobInterstitial() override;
    void showChartboostInterstitial() override;

private:
    // Looks the static method up on every call and calls it; a failed lookup
    // or a throwing method leaves no exception pending.
    void callStatic(const char* method, const char* signature, const jvalue* args);

    JavaVM* vm_;
    std::string className_;
};

}  // namespace ads

#endif  // GLIMMER_HAVE_JNI
