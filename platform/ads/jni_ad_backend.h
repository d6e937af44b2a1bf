// Carries the ad calls to static methods of one Java class on the platform
// side. Built only where jni.h is available.
//
// The class is resolved once, on a thread the VM runs Java on, while the app's
// class loader is in reach (the library's JNI_OnLoad), and kept as a global
// reference: a thread the VM did not start sees only the system class loader,
// which cannot find an app's classes. Methods are looked up by name and type
// signature at each call.
#pragma once

#ifdef GLIMMER_HAVE_JNI

#include <jni.h>

#include <memory>
#include <string>

#include "platform/ads/ad_bridge.h"

namespace ads {

class JniAdBackend final : public AdBackend {
public:
    // The platform side's class, in JNI form (slashes).
    static constexpr const char* kDefaultClassName = "org/glimmer/game/AdBridge";

    // Finds the class through `env` on the calling thread. A class that cannot
    // be found is logged once, and every call then does nothing.
    static std::unique_ptr<JniAdBackend> resolve(JavaVM* vm, JNIEnv* env,
                                                 const char* className = kDefaultClassName);

    // Keeps a global reference to `cls` (null: every call does nothing).
    JniAdBackend(JavaVM* vm, JNIEnv* env, jclass cls, const char* className);
    ~JniAdBackend() override;
    JniAdBackend(const JniAdBackend&) = delete;
    JniAdBackend& operator=(const JniAdBackend&) = delete;

    bool hasClass() const { return class_ != nullptr; }

    void showBanner(int position) override;
    void hideBanner() override;
    void showAdMobInterstitial() override;
    void showChartboostInterstitial() override;

private:
    // Looks the static method up and calls it; a failed lookup or a throwing
    // method leaves no exception pending. An exception the caller left pending
    // is the caller's: the call is skipped (and logged) without touching it.
    void callStatic(const char* method, const char* signature, const jvalue* args);

    JavaVM* vm_;
    jclass class_ = nullptr;  // global reference
    std::string className_;
};

// Resolves the class on the calling thread (which the VM must know) and makes
// the carrier the bridge's backend. False if the class was not found; the
// carrier is installed either way, so the desktop backend never runs on a device.
bool installJniCarrier(JavaVM* vm, const char* className = JniAdBackend::kDefaultClassName);

}  // namespace ads

#endif  // GLIMMER_HAVE_JNI
