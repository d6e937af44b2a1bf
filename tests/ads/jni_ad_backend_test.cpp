// Drives the JNI backend against a real JVM and stand-in Java classes compiled
// for this test. Built only where a JDK was found.
#if defined(GLIMMER_HAVE_JNI) && defined(GLIMMER_JVM_CLASS_PATH) && defined(GLIMMER_JNI_ONLOAD_LIBRARY)

#include "platform/ads/jni_ad_backend.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_bridge.h"
#include "platform/engine/core/events.h"
#include "platform/engine/core/log.h"
#include "platform/engine/engine_context.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLIMMER_ADS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(GLIMMER_ADS_ASAN)
// The JVM keeps its start-up allocations until the process ends; the leak
// checker is told to look past them, and only them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\n";
}
#endif

namespace {

constexpr const char* kRecordingClass = "org/glimmer/game/AdBridge";
constexpr const char* kIncompleteClass = "org/glimmer/test/IncompleteAdBridge";
constexpr const char* kThrowingClass = "org/glimmer/test/ThrowingAdBridge";
constexpr const char* kLibraryHostClass = "org/glimmer/test/NativeLibraryHost";

// A process can hold only one JVM: it is created on first use and kept. The
// test classes are not on its class path: like an app's, they are reached only
// through a class loader of their own (appLoader below).
JavaVM* sharedVm() {
    static JavaVM* vm = [] {
        JavaVMOption options[2];
        options[0].optionString = const_cast<char*>("-Xcheck:jni");  // JNI misuse is reported
        options[1].optionString = const_cast<char*>("-Xrs");  // leave SIGINT/SIGTERM to the test runner
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 2;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&created, &env, &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

std::vector<std::string> gLogged;
void keepLine(eng::LogLevel, const char*, const std::string& line) { gLogged.push_back(line); }

class JniAdBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm = sharedVm();
        ASSERT_NE(vm, nullptr) << "JNI_CreateJavaVM failed";
        void* raw = nullptr;
        ASSERT_EQ(vm->GetEnv(&raw, JNI_VERSION_1_6), JNI_OK);
        env = static_cast<JNIEnv*>(raw);
        ASSERT_NE(appLoader(), nullptr);
        gLogged.clear();
        eng::setLogSink(keepLine);
        takeCalls();
    }
    void TearDown() override {
        ads::AdBridge::setBackend(nullptr);
        eng::setLogSink(nullptr);
        eng::events().clear();
    }

    // A URLClassLoader over the compiled test classes whose parent is the boot
    // loader, so the system class loader cannot find them.
    jobject appLoader() {
        static jobject loader = [this]() -> jobject {
            jclass urlClass = env->FindClass("java/net/URL");
            jmethodID urlInit = env->GetMethodID(urlClass, "<init>", "(Ljava/lang/String;)V");
            jstring location =
                env->NewStringUTF((std::string("file:") + GLIMMER_JVM_CLASS_PATH + "/").c_str());
            jobject url = env->NewObject(urlClass, urlInit, location);
            jobjectArray urls = env->NewObjectArray(1, urlClass, url);
            jclass loaderClass = env->FindClass("java/net/URLClassLoader");
            jmethodID loaderInit =
                env->GetMethodID(loaderClass, "<init>", "([Ljava/net/URL;Ljava/lang/ClassLoader;)V");
            jobject local = env->NewObject(loaderClass, loaderInit, urls, nullptr);
            if (env->ExceptionCheck()) {
                env->ExceptionDescribe();
                env->ExceptionClear();
                return nullptr;
            }
            return env->NewGlobalRef(local);
        }();
        return loader;
    }

    // A class of the test's own loader, by its JNI name.
    jclass appClass(const char* name) {
        std::string dotted = name;
        for (char& c : dotted) c = c == '/' ? '.' : c;
        jclass loaderClass = env->GetObjectClass(appLoader());
        jmethodID loadClass =
            env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        jstring jname = env->NewStringUTF(dotted.c_str());
        auto cls = static_cast<jclass>(env->CallObjectMethod(appLoader(), loadClass, jname));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
            cls = nullptr;
        }
        env->DeleteLocalRef(jname);
        env->DeleteLocalRef(loaderClass);
        EXPECT_NE(cls, nullptr) << name;
        return cls;
    }

    std::unique_ptr<ads::JniAdBackend> backendFor(const char* name) {
        jclass cls = appClass(name);
        auto backend = std::make_unique<ads::JniAdBackend>(vm, env, cls, name);
        if (cls) env->DeleteLocalRef(cls);
        return backend;
    }

    // What the recording stand-in received since the last take.
    std::string takeCalls() {
        jclass cls = appClass(kRecordingClass);
        if (!cls) return "<no class>";
        jmethodID take = env->GetStaticMethodID(cls, "takeCalls", "()Ljava/lang/String;");
        EXPECT_NE(take, nullptr);
        auto text = static_cast<jstring>(env->CallStaticObjectMethod(cls, take));
        EXPECT_FALSE(env->ExceptionCheck());
        const char* chars = env->GetStringUTFChars(text, nullptr);
        std::string calls(chars);
        env->ReleaseStringUTFChars(text, chars);
        env->DeleteLocalRef(text);
        env->DeleteLocalRef(cls);
        return calls;
    }

    int staticInt(const char* className, const char* field) {
        jclass cls = appClass(className);
        if (!cls) return -1;
        jfieldID id = env->GetStaticFieldID(cls, field, "I");
        EXPECT_NE(id, nullptr) << field;
        int value = env->GetStaticIntField(cls, id);
        env->DeleteLocalRef(cls);
        return value;
    }

    bool logged(const std::string& part) const {
        return std::any_of(gLogged.begin(), gLogged.end(),
                           [&](const std::string& line) { return line.find(part) != std::string::npos; });
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

// The device's path: an app class loads the game's library, whose JNI_OnLoad
// installs the carrier; the engine thread, which the VM did not start, then
// reaches the app's class.
TEST_F(JniAdBackendTest, LibraryLoadedByTheAppInstallsACarrierThatReachesItsClassFromAnyThread) {
    jclass host = appClass(kLibraryHostClass);
    ASSERT_NE(host, nullptr);
    jmethodID load = env->GetStaticMethodID(host, "load", "(Ljava/lang/String;)V");
    jstring path = env->NewStringUTF(GLIMMER_JNI_ONLOAD_LIBRARY);
    env->CallStaticVoidMethod(host, load, path);
    if (env->ExceptionCheck()) env->ExceptionDescribe();
    ASSERT_FALSE(env->ExceptionCheck()) << "the library did not load";
    EXPECT_FALSE(logged("not found")) << gLogged.front();

    jint statusAfter = JNI_OK;
    std::thread engineThread([&] {
        ads::AdBridge::showBanner();
        ads::AdBridge::hideBanner();
        ads::AdBridge::showAdMobInterstitial();
        ads::AdBridge::showChartboostInterstitial();
        ads::AdBridge::showBanner(INT_MIN);
        void* raw = nullptr;
        statusAfter = vm->GetEnv(&raw, JNI_VERSION_1_6);
    });
    engineThread.join();

    EXPECT_EQ(takeCalls(),
              "showBanner(1);hideBanner();showAdMobInterstitial();showChartboostInterstitial();"
              "showBanner(-2147483648);");
    EXPECT_EQ(statusAfter, JNI_EDETACHED) << "the engine thread was left attached";
    EXPECT_EQ(eng::events().events().size(), 5u);
}

// Off the library's load, the system class loader is all FindClass has: the
// app's class is not found, which is logged, and every call then does nothing.
TEST_F(JniAdBackendTest, ClassTheLoaderCannotSeeLeavesACarrierThatDoesNothing) {
    EXPECT_FALSE(ads::installJniCarrier(vm));
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("class org/glimmer/game/AdBridge not found"));

    std::thread engineThread([] { ads::AdBridge::showBanner(2); });
    engineThread.join();
    ads::AdBridge::hideBanner();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(logged("hideBanner skipped"));
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniAdBackendTest, ExceptionPendingOnEntryIsLeftAloneAndTheCallSkipped) {
    std::unique_ptr<ads::JniAdBackend> backend = backendFor(kRecordingClass);
    jclass failure = env->FindClass("java/lang/IllegalStateException");
    ASSERT_EQ(env->ThrowNew(failure, "the app's own"), 0);
    jthrowable pending = env->ExceptionOccurred();

    backend->showBanner(3);
    backend->hideBanner();

    ASSERT_TRUE(env->ExceptionCheck()) << "the caller's exception was cleared";
    jthrowable after = env->ExceptionOccurred();
    env->ExceptionClear();
    EXPECT_TRUE(env->IsSameObject(pending, after));
    EXPECT_TRUE(logged("showBanner skipped: a Java exception is already pending"));
    EXPECT_TRUE(logged("hideBanner skipped: a Java exception is already pending"));
    EXPECT_EQ(takeCalls(), "") << "a call was made with the exception pending";

    // Once the caller has dealt with it, calls go through again.
    backend->showBanner(4);
    EXPECT_EQ(takeCalls(), "showBanner(4);");
}

TEST_F(JniAdBackendTest, EachBridgeCallArrivesOnceWithItsArgument) {
    ads::AdBridge::setBackend(backendFor(kRecordingClass));

    ads::AdBridge::showBanner();
    ads::AdBridge::showChartboostInterstitial();
    ads::AdBridge::hideBanner();
    ads::AdBridge::showAdMobInterstitial();
    ads::AdBridge::showBanner(INT_MIN);
    ads::AdBridge::showBanner(INT_MAX);
    ads::AdBridge::showBanner(0);

    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(takeCalls(),
              "showBanner(1);showChartboostInterstitial();hideBanner();showAdMobInterstitial();"
              "showBanner(-2147483648);showBanner(2147483647);showBanner(0);");
    EXPECT_EQ(eng::events().events().size(), 7u);
}

TEST_F(JniAdBackendTest, CallFromAnUnattachedThreadAttachesForTheCallOnly) {
    std::unique_ptr<ads::JniAdBackend> backend = backendFor(kRecordingClass);
    jint statusAfter = JNI_OK;

    std::thread engineThread([&] {
        backend->showBanner(7);
        void* raw = nullptr;
        statusAfter = vm->GetEnv(&raw, JNI_VERSION_1_6);
    });
    engineThread.join();

    EXPECT_EQ(takeCalls(), "showBanner(7);");
    EXPECT_EQ(statusAfter, JNI_EDETACHED);
}

TEST_F(JniAdBackendTest, MissingClassDoesNothingAndLeavesNoExceptionPending) {
    std::unique_ptr<ads::JniAdBackend> backend =
        ads::JniAdBackend::resolve(vm, env, "org/glimmer/test/NoSuchAdBridge");
    EXPECT_FALSE(backend->hasClass());
    EXPECT_FALSE(env->ExceptionCheck());

    backend->showBanner(1);
    EXPECT_FALSE(env->ExceptionCheck());
    backend->hideBanner();
    EXPECT_FALSE(env->ExceptionCheck());
    backend->showAdMobInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());
    backend->showChartboostInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());

    // The next JNI call works, and nothing reached the other class.
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniAdBackendTest, MissingOrMismatchedMethodDoesNothingAndLeavesNoExceptionPending) {
    std::unique_ptr<ads::JniAdBackend> backend = backendFor(kIncompleteClass);

    backend->showBanner(5);  // only showBanner(long) exists
    EXPECT_FALSE(env->ExceptionCheck());
    backend->hideBanner();  // an instance method, not a static one
    EXPECT_FALSE(env->ExceptionCheck());
    backend->showChartboostInterstitial();  // absent
    EXPECT_FALSE(env->ExceptionCheck());

    EXPECT_EQ(staticInt(kIncompleteClass, "bannerCalls"), 0);
    EXPECT_EQ(staticInt(kIncompleteClass, "hideCalls"), 0);

    // The class itself is reachable: the one matching method is called.
    backend->showAdMobInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(staticInt(kIncompleteClass, "adMobCalls"), 1);
}

TEST_F(JniAdBackendTest, ExceptionThrownByTheJavaSideIsCleared) {
    std::unique_ptr<ads::JniAdBackend> backend = backendFor(kThrowingClass);

    backend->showBanner(1);
    EXPECT_FALSE(env->ExceptionCheck());
    backend->hideBanner();
    EXPECT_FALSE(env->ExceptionCheck());
    backend->showAdMobInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());
    backend->showChartboostInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());

    EXPECT_EQ(staticInt(kThrowingClass, "calls"), 4);
    EXPECT_EQ(takeCalls(), "");
}

}  // namespace

#endif
