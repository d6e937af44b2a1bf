#ifdef GLIMMER_HAVE_JNI

#include "platform/ads/jni_ad_backend.h"

#include "platform/engine/core/log.h"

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

// The env of a thread the VM already knows, or null.
JNIEnv* knownThreadEnv(JavaVM* vm) {
    void* env = nullptr;
    return vm && vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
}

}  // namespace

std::unique_ptr<JniAdBackend> JniAdBackend::resolve(JavaVM* vm, JNIEnv* env, const char* className) {
    jclass local = nullptr;
    if (env && !env->ExceptionCheck()) {
        local = env->FindClass(className);
        if (clearException(env)) local = nullptr;
    }
    if (!local) eng::logError("ad: class %s not found; ad calls will do nothing", className);
    auto backend = std::make_unique<JniAdBackend>(vm, env, local, className);
    if (local) env->DeleteLocalRef(local);
    return backend;
}

JniAdBackend::JniAdBackend(JavaVM* vm, JNIEnv* env, jclass cls, const char* className)
    : vm_(vm), className_(className) {
    if (env && cls) class_ = static_cast<jclass>(env->NewGlobalRef(cls));
}

// The reference is given back only from a thread the VM knows: attaching in a
// destructor (at process exit, say) is not worth a leaked reference.
JniAdBackend::~JniAdBackend() {
    if (!class_) return;
    if (JNIEnv* env = knownThreadEnv(vm_)) env->DeleteGlobalRef(class_);
}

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
    // Only a few JNI functions may run with an exception pending, and clearing
    // it would hide the caller's failure from the caller.
    if (env->ExceptionCheck()) {
        eng::logError("ad: %s skipped: a Java exception is already pending", method);
        return;
    }
    if (!class_) {
        eng::logError("ad: %s skipped: class %s not found", method, className_.c_str());
        return;
    }
    jmethodID id = env->GetStaticMethodID(class_, method, signature);
    if (!id) {
        clearException(env);
        eng::logError("ad: %s.%s%s not found", className_.c_str(), method, signature);
        return;
    }
    env->CallStaticVoidMethodA(class_, id, args);
    if (clearException(env)) eng::logError("ad: %s.%s threw; ignored", className_.c_str(), method);
}

bool installJniCarrier(JavaVM* vm, const char* className) {
    std::unique_ptr<JniAdBackend> carrier = JniAdBackend::resolve(vm, knownThreadEnv(vm), className);
    const bool found = carrier->hasClass();
    AdBridge::setBackend(std::move(carrier));
    return found;
}

}  // namespace ads

#endif  // GLIMMER_HAVE_JNI
