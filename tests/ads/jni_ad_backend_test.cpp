// Drives the JNI backend against a real JVM and stand-in Java classes compiled
// for this test. Built only where a JDK was found.
#if defined(GLIMMER_HAVE_JNI) && defined(GLIMMER_JVM_CLASS_PATH)

#include "platform/ads/jni_ad_backend.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <climits>
#include <memory>
#include <string>
#include <thread>

#include "platform/ads/ad_bridge.h"
#include "platform/engine/events.h"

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

// A process can hold only one JVM: it is created on first use and kept.
JavaVM* sharedVm() {
    static JavaVM* vm = [] {
        std::string classPath = std::string("-Djava.class.path=") + GLIMMER_JVM_CLASS_PATH;
        JavaVMOption options[3];
        options[0].optionString = classPath.data();
        options[1].optionString = const_cast<char*>("-Xcheck:jni");  // JNI misuse is reported
        options[2].optionString = const_cast<char*>("-Xrs");  // leave SIGINT/SIGTERM to the test runner
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        void* env = nullptr;
        if (JNI_CreateJavaVM(&created, &env, &args) != JNI_OK) return static_cast<JavaVM*>(nullptr);
        return created;
    }();
    return vm;
}

class JniAdBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        vm = sharedVm();
        ASSERT_NE(vm, nullptr) << "JNI_CreateJavaVM failed";
        void* raw = nullptr;
        ASSERT_EQ(vm->GetEnv(&raw, JNI_VERSION_1_6), JNI_OK);
        env = static_cast<JNIEnv*>(raw);
        takeCalls();
    }
    void TearDown() override {
        ads::AdBridge::setBackend(nullptr);
        eng::EventLog::instance().clear();
    }

    jclass findClass(const char* name) {
        jclass cls = env->FindClass(name);
        EXPECT_NE(cls, nullptr) << name;
        EXPECT_FALSE(env->ExceptionCheck());
        return cls;
    }

    // What the recording stand-in received since the last take.
    std::string takeCalls() {
        jclass cls = findClass(kRecordingClass);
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
        jclass cls = findClass(className);
        if (!cls) return -1;
        jfieldID id = env->GetStaticFieldID(cls, field, "I");
        EXPECT_NE(id, nullptr) << field;
        int value = env->GetStaticIntField(cls, id);
        env->DeleteLocalRef(cls);
        return value;
    }

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
};

TEST_F(JniAdBackendTest, EachBridgeCallArrivesOnceWithItsArgument) {
    ads::AdBridge::setBackend(std::make_unique<ads::JniAdBackend>(vm));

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
    EXPECT_EQ(eng::EventLog::instance().events().size(), 7u);
}

TEST_F(JniAdBackendTest, CallFromAnUnattachedThreadAttachesForTheCallOnly) {
    ads::JniAdBackend backend(vm);
    jint statusAfter = JNI_OK;

    std::thread engineThread([&] {
        backend.showBanner(7);
        void* raw = nullptr;
        statusAfter = vm->GetEnv(&raw, JNI_VERSION_1_6);
    });
    engineThread.join();

    EXPECT_EQ(takeCalls(), "showBanner(7);");
    EXPECT_EQ(statusAfter, JNI_EDETACHED);
}

TEST_F(JniAdBackendTest, MissingClassDoesNothingAndLeavesNoExceptionPending) {
    ads::JniAdBackend backend(vm, "org/glimmer/test/NoSuchAdBridge");

    backend.showBanner(1);
    EXPECT_FALSE(env->ExceptionCheck());
    backend.hideBanner();
    EXPECT_FALSE(env->ExceptionCheck());
    backend.showAdMobInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());
    backend.showChartboostInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());

    // The next JNI call works, and nothing reached the other class.
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(JniAdBackendTest, MissingOrMismatchedMethodDoesNothingAndLeavesNoExceptionPending) {
    ads::JniAdBackend backend(vm, kIncompleteClass);

    backend.showBanner(5);  // only showBanner(long) exists
    EXPECT_FALSE(env->ExceptionCheck());
    backend.hideBanner();  // an instance method, not a static one
    EXPECT_FALSE(env->ExceptionCheck());
    backend.showChartboostInterstitial();  // absent
    EXPECT_FALSE(env->ExceptionCheck());

    EXPECT_EQ(staticInt(kIncompleteClass, "bannerCalls"), 0);
    EXPECT_EQ(staticInt(kIncompleteClass, "hideCalls"), 0);

    // The class itself is reachable: the one matching method is called.
    backend.showAdMobInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_EQ(staticInt(kIncompleteClass, "adMobCalls"), 1);
}

TEST_F(JniAdBackendTest, ExceptionThrownByTheJavaSideIsCleared) {
    ads::JniAdBackend backend(vm, kThrowingClass);

    backend.showBanner(1);
    EXPECT_FALSE(env->ExceptionCheck());
    backend.hideBanner();
    EXPECT_FALSE(env->ExceptionCheck());
    backend.showAdMobInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());
    backend.showChartboostInterstitial();
    EXPECT_FALSE(env->ExceptionCheck());

    EXPECT_EQ(staticInt(kThrowingClass, "calls"), 4);
    EXPECT_EQ(takeCalls(), "");
}

}  // namespace

#endif
