// What the JVM runs when System.loadLibrary loads the game: keep the JVM for later calls from
// any thread, and route the game's host calls to the host activity's static methods.

#include <jni.h>

#include <memory>

#include "engine/services/HostCalls.hpp"
#include "platform/android/JavaVm.hpp"
#include "platform/android/JniHost.hpp"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    platform::android::setJavaVm(vm);
    engine::Host::instance().setBackend(std::make_unique<platform::android::JniHost>());
    return platform::android::kJniVersion;
}
