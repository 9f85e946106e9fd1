// The natives the host activity declares (instance methods of the activity), exported under the
// names the JVM derives from the activity's class path of this build. Nothing may escape into
// the JVM, so a failure is logged and swallowed.
//
// Two groups: the host contract's natives, which the host calls on its UI thread and which hand
// their work to the game's main thread (HostNative); and the game natives that run the game for
// the activity (DeviceGame: its surface, frames, touches and lifecycle).

#include <jni.h>

#include <cstdint>
#include <exception>
#include <string>

#include "engine/services/Log.hpp"
#include "launch/HostNatives.hpp"
#include "platform/android/DeviceGame.hpp"
#include "platform/android/HostActivityJni.hpp"
#include "platform/android/JniStrings.hpp"

using platform::android::DeviceGame;
using platform::android::PixelRect;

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

// ---- the game natives ---------------------------------------------------------------------

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameCreate)(JNIEnv* env, jobject, jstring writableDir,
                                                                jstring assetsDir) {
    guarded("gameCreate", [&] {
        DeviceGame::Folders folders;
        folders.writableDir = platform::android::fromJavaString(env, writableDir);
        folders.assetsDir = platform::android::fromJavaString(env, assetsDir);
        DeviceGame::instance().create(env, folders);
    });
}

JNIEXPORT jboolean JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameSurfaceCreated)(JNIEnv*, jobject, jint width, jint height,
                                                                            jfloat density) {
    bool ok = false;
    guarded("gameSurfaceCreated", [&] { ok = DeviceGame::instance().surface(width, height, density); });
    return ok ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameSurfaceChanged)(JNIEnv*, jobject, jint width, jint height,
                                                                            jfloat density) {
    bool ok = false;
    guarded("gameSurfaceChanged", [&] { ok = DeviceGame::instance().surface(width, height, density); });
    return ok ? JNI_TRUE : JNI_FALSE;
}

// `pixels` is a direct ByteBuffer the host keeps for its bitmap; `changed` an int[4] that
// receives the changed rectangle (x, y, width, height).
JNIEXPORT jboolean JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameFrame)(JNIEnv* env, jobject, jlong frameTimeNanos,
                                                                   jobject pixels, jintArray changed) {
    bool drawn = false;
    guarded("gameFrame", [&] {
        // Not a direct buffer: no address, and the game says the buffer is missing.
        auto* rgba = pixels ? static_cast<std::uint8_t*>(env->GetDirectBufferAddress(pixels)) : nullptr;
        const jlong capacity = rgba ? env->GetDirectBufferCapacity(pixels) : 0;
        const bool wantsRect = changed && env->GetArrayLength(changed) >= 4;
        PixelRect rect;
        drawn = DeviceGame::instance().frame(frameTimeNanos, rgba, capacity > 0 ? static_cast<std::size_t>(capacity) : 0,
                                             wantsRect ? &rect : nullptr);
        if (wantsRect) {
            const jint values[4] = {rect.x, rect.y, rect.width, rect.height};
            env->SetIntArrayRegion(changed, 0, 4, values);
        }
    });
    return drawn ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameTouch)(JNIEnv*, jobject, jint action, jint pointerId, jfloat x,
                                                               jfloat y) {
    guarded("gameTouch", [&] { DeviceGame::instance().touch(action, pointerId, x, y); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameBackKey)(JNIEnv*, jobject) {
    guarded("gameBackKey", [] { DeviceGame::instance().backKey(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gamePause)(JNIEnv*, jobject) {
    guarded("gamePause", [] { DeviceGame::instance().pause(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameResume)(JNIEnv*, jobject) {
    guarded("gameResume", [] { DeviceGame::instance().resume(); });
}

JNIEXPORT void JNICALL TORTIVO_HOST_ACTIVITY_NATIVE(gameDestroy)(JNIEnv*, jobject) {
    guarded("gameDestroy", [] { DeviceGame::instance().destroy(); });
}

}  // extern "C"
