#pragma once
// The Java virtual machine the library runs in, and each thread's way into it.
//
// JNI_OnLoad keeps the JavaVM; any thread may then ask for its JNIEnv. A thread the JVM does not
// know yet (the headless frame loop, a worker) is attached on first use, as a daemon so that it
// never keeps the JVM from exiting, and detached when it ends.

#include <jni.h>

namespace platform::android {

// The JVM the library was loaded into; null before JNI_OnLoad (or in a process without one).
JavaVM* javaVm();
// Replaces the kept JVM (JNI_OnLoad; tests).
void setJavaVm(JavaVM* vm);

// The calling thread's environment, attaching the thread when needed. Null when there is no JVM
// or it refuses the thread (one error line says so).
JNIEnv* currentEnv();

// The JNI version the library asks for.
inline constexpr jint kJniVersion = JNI_VERSION_1_6;

}  // namespace platform::android
