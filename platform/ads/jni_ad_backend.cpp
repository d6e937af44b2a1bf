#ifdef GLIMMER_HAVE_JNI

#include "platform/ads/jni_ad_backend.h"

#include "platform/engine/log.h"

namespace ads {
namespace {

// The JNIEnv of the calling thread. A thread the VM does not know is attached
// for the call and detached again afterwards, so it can end without leaving a
// stale attachment behind.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        if (!vm_) return;
        void* env = nullptr;
        jint status = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (status == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (status == JNI_EDETACHED && vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
            attached_ = true;
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// True when an exception was pending; it is cleared either way.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

}  // namespace

JniAdBackend::JniAdBackend(JavaVM* vm, const char* className) : vm_(vm), className_(className) {}

void JniAdBackend::showBanner(int position) {
    jvalue arg;
    arg.i = position;
    callStatic("showBanner", "(I)V", &arg);
}

void JniAdBackend::hideBanner() { callStatic("hideBanner", "()V", nullptr); }

void JniAdBackend::showAdMobInterstitial() { callStatic("showAdMobInterstitial", "()V", nullptr); }

void JniAdBackend::showChartboostInterstitial() { callStatic("showChartboostInterstitial", "()V", nullptr); }

void JniAdBackend::callStatic(const char* method, const char* signature, const jvalue* args) {
    ThreadEnv threadEnv(vm_);
    JNIEnv* env = threadEnv.get();
    if (!env) {
        eng::logError("ad: no JNI environment for %s", method);
        return;
    }
    jclass cls = env->FindClass(className_.c_str());
    if (!cls) {
        clearException(env);
        eng::logError("ad: class %s not found", className_.c_str());
        return;
    }
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
        clearException(env);
        eng::logError("ad: %s.%s%s not found", className_.c_str(), method, signature);
    } else {
        env->CallStaticVoidMethodA(cls, id, args);
        if (clearException(env)) eng::logError("ad: %s.%s threw; ignored", className_.c_str(), method);
    }
    env->DeleteLocalRef(cls);
}

}  // namespace ads

#endif  // GLIMMER_HAVE_JNI
