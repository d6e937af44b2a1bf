// The entry the VM calls when it loads the game's native library. It runs on
// the Java thread that loaded the library, where FindClass sees the app's class
// loader: the one moment the platform's ad class can be resolved for every
// thread, so the JNI carrier is installed here. Built only where jni.h is
// available; the library takes this object whole (the glimmer_jni_onload objects).
#ifdef GLIMMER_HAVE_JNI

#include <jni.h>

#include "platform/ads/jni_ad_backend.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    ads::installJniCarrier(vm);
    return JNI_VERSION_1_6;
}

#endif  // GLIMMER_HAVE_JNI
