#include "platform/android/JavaVm.hpp"

#include <atomic>

#include "engine/services/Log.hpp"

namespace platform::android {
namespace {

constexpr const char* kTag = "jni";

std::atomic<JavaVM*> g_vm{nullptr};

// Detaches, when its thread ends, a thread that currentEnv attached. A thread the JVM started
// is never detached here: it belongs to the JVM.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        if (vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

}  // namespace

JavaVM* javaVm() { return g_vm.load(); }

void setJavaVm(JavaVM* vm) { g_vm.store(vm); }

JNIEnv* currentEnv() {
    JavaVM* vm = javaVm();
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, kJniVersion);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    if (state != JNI_EDETACHED) {
        engine::logError(kTag, "the JVM does not offer JNI version 1.6 to this thread");
        return nullptr;
    }
    JavaVMAttachArgs args{kJniVersion, const_cast<char*>("tortivo-native"), nullptr};
    if (vm->AttachCurrentThreadAsDaemon(&env, &args) != JNI_OK) {
        engine::logError(kTag, "the JVM refused to attach a native thread");
        return nullptr;
    }
    t_attached.vm = vm;
    return static_cast<JNIEnv*>(env);
}

}  // namespace platform::android
