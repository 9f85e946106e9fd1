// Natives of the class Probe: the Java contract test's way to make the game call its
// host and to read what the game did. Linked against libtortivo_android, so it sees the game's
// own singletons rather than copies.

#include <jni.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/BuildSettings.hpp"
#include "engine/services/HostCalls.hpp"
#include "platform/android/JniStrings.hpp"

using platform::android::fromJavaString;
using platform::android::LocalRef;
using platform::android::newJavaString;

namespace {

std::vector<std::string> stringArray(JNIEnv* env, jobjectArray array) {
    std::vector<std::string> out;
    const jsize n = array ? env->GetArrayLength(array) : 0;
    for (jsize i = 0; i < n; ++i) {
        LocalRef<jstring> item(env, static_cast<jstring>(env->GetObjectArrayElement(array, i)));
        out.push_back(fromJavaString(env, item.get()));
    }
    return out;
}

jobjectArray newStringArray(JNIEnv* env, const std::vector<std::string>& items) {
    LocalRef<jclass> stringClass(env, env->FindClass("java/lang/String"));
    jobjectArray array = env->NewObjectArray(static_cast<jsize>(items.size()), stringClass.get(), nullptr);
    for (std::size_t i = 0; i < items.size(); ++i) {
        LocalRef<jstring> item(env, newJavaString(env, items[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item.get());
    }
    return array;
}

// One long-lived native thread standing in for the game's main thread: whatever a call leaves
// behind (a pending exception, local references) is still there for the next one.
class GameThread {
public:
    GameThread() : thread_([this] { run(); }) {}

    void runAndWait(std::function<void()> work) {
        std::packaged_task<void()> task(std::move(work));
        std::future<void> done = task.get_future();
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_one();
        done.get();
    }

private:
    [[noreturn]] void run() {
        for (;;) {
            std::packaged_task<void()> task;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
            task();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void()>> tasks_;
    std::thread thread_;
};

void onGameThread(std::function<void()> work) {
    // Never joined: the JVM exits with the thread parked, as a daemon.
    static GameThread* const thread = new GameThread();
    thread->runAndWait(std::move(work));
}

}  // namespace

extern "C" {

// JNI_OnLoad is looked up through the dependencies of a library too; this one keeps the
// game's from running a second time when the probe loads.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

JNIEXPORT jboolean JNICALL Java_Probe_hostHasMethod(JNIEnv* env, jclass, jstring name,
                                                                       jstring signature) {
    const std::string n = fromJavaString(env, name);
    const std::string s = fromJavaString(env, signature);
    bool found = false;
    onGameThread([&] { found = engine::Host::instance().hasMethod(BuildSettings::hostActivityClassPath, n, s); });
    return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jobjectArray JNICALL Java_Probe_hostCall(JNIEnv* env, jclass, jstring name,
                                                                      jstring signature, jobjectArray args,
                                                                      jint times) {
    const std::string n = fromJavaString(env, name);
    const std::string s = fromJavaString(env, signature);
    const std::vector<std::string> a = stringArray(env, args);
    engine::HostResult result;
    onGameThread([&] {
        for (jint i = 0; i < times; ++i)
            result = engine::Host::instance().call(BuildSettings::hostActivityClassPath, n, s, a);
    });
    return newStringArray(env, {result.found ? "true" : "false", result.boolValue ? "true" : "false",
                                result.stringValue});
}

}  // extern "C"
