// What the JVM runs when the host activity loads the game's library: send the log to logcat,
// keep the JVM for calls from any thread, route the game's host calls to the activity's static
// methods, then hand over to the game's start entry point with this thread's JNI environment.

#include <jni.h>

#include <memory>

#include "engine/services/HostCalls.hpp"
#include "launch/GameApp.hpp"
#include "platform/android/AndroidLog.hpp"
#include "platform/android/JavaVm.hpp"
#include "platform/android/JniHost.hpp"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    platform::android::installAndroidLogSink();
    platform::android::setJavaVm(vm);
    engine::Host::instance().setBackend(std::make_unique<platform::android::JniHost>());
    JNIEnv* env = platform::android::currentEnv();
    tortivo_app_init(env);
    return platform::android::kJniVersion;
}
