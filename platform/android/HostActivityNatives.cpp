// The natives the host activity declares (instance methods of the activity), exported under the
// names the JVM derives from the activity's class path of this build. The host calls them on
// its UI thread; each hands its work to the game's main thread (HostNative) and returns.
// Nothing may escape into the JVM, so a failure is logged and swallowed.

#include <jni.h>

#include <exception>
#include <string>

#include "app/HostNatives.hpp"
#include "engine/services/Log.hpp"
#include "platform/android/HostActivityJni.hpp"
#include "platform/android/JniStrings.hpp"

namespace {

template <typename Work>
void guarded(const char* native, Work work) noexcept {
    try {
        work();
    } catch (const std::exception& e) {
        engine::logError("jni", std::string(native) + " failed: " + e.what());
    } catch (...) {
        engine::logError("jni", std::string(native) + " failed");
    }
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(soundOn)(JNIEnv*, jobject) {
    guarded("soundOn", [] { HostNative::soundOn(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(soundOff)(JNIEnv*, jobject) {
    guarded("soundOff", [] { HostNative::soundOff(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(bannerAdScaleGet)(JNIEnv*, jobject, jfloat heightPixels) {
    guarded("bannerAdScaleGet", [heightPixels] { HostNative::bannerAdScaleGet(heightPixels); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(bannerAdScaleFaild)(JNIEnv*, jobject) {
    guarded("bannerAdScaleFaild", [] { HostNative::bannerAdScaleFaild(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(bannerAdNotShow)(JNIEnv*, jobject) {
    guarded("bannerAdNotShow", [] { HostNative::bannerAdNotShow(); });
}

JNIEXPORT jstring JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(applovinIdSet)(JNIEnv* env, jobject) {
    std::string key;
    guarded("applovinIdSet", [&key] { key = HostNative::applovinIdSet(); });
    // Null only when the JVM is out of memory, and then its OutOfMemoryError is pending.
    return platform::android::newJavaString(env, key);
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(rewardAdShowDone)(JNIEnv*, jobject) {
    guarded("rewardAdShowDone", [] { HostNative::rewardAdShowDone(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(rewardAdShowFailed)(JNIEnv*, jobject) {
    guarded("rewardAdShowFailed", [] { HostNative::rewardAdShowFailed(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(fulladCloseAnroid)(JNIEnv*, jobject) {
    guarded("fulladCloseAnroid", [] { HostNative::fulladCloseAnroid(); });
}

}  // extern "C"
