// Natives of the test class Probe: the Java contract test's way to run the game, make it call
// its host and read what it did. Linked against libtortivo_android, so it sees the game's own
// singletons rather than copies.

#include <jni.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdNetwork.hpp"
#include "app/BuildSettings.hpp"
#include "app/NativeBridge.hpp"
#include "engine/base/Director.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/android/HeadlessLoop.hpp"
#include "platform/android/JniStrings.hpp"

using platform::android::fromJavaString;
using platform::android::HeadlessLoop;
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
    if (!array) return nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        LocalRef<jstring> item(env, newJavaString(env, items[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item.get());
    }
    return array;
}

jstring optionalString(JNIEnv* env, const std::optional<std::string>& text) {
    return text ? newJavaString(env, *text) : nullptr;
}

// Runs work on the game's main thread at the start of its next frame and waits for it; false
// when no loop runs to do it.
bool onMainThread(std::function<void()> work) {
    if (!HeadlessLoop::isRunning()) {
        engine::logError("probe", "the game's frame loop is not running");
        return false;
    }
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    engine::Director::getInstance()->postTask([work = std::move(work), done] {
        work();
        done->set_value();
    });
    finished.wait();
    return true;
}

std::string text(bool value) { return value ? "true" : "false"; }
std::string text(float value) { return engine::formatString("%.9g", static_cast<double>(value)); }

}  // namespace

extern "C" {

// JNI_OnLoad is looked up through a library's dependencies too; this one keeps the game's from
// running a second time (and replacing the application) when the probe loads.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

JNIEXPORT jboolean JNICALL Java_Probe_startGame(JNIEnv* env, jclass, jint width, jint height, jstring writableDir,
                                                jstring assetsDir) {
    HeadlessLoop::Options options;
    options.width = static_cast<float>(width);
    options.height = static_cast<float>(height);
    options.writableDir = fromJavaString(env, writableDir);
    options.assetsDir = fromJavaString(env, assetsDir);
    return HeadlessLoop::start(options) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_Probe_stopGame(JNIEnv*, jclass) { HeadlessLoop::stop(); }

JNIEXPORT jboolean JNICALL Java_Probe_waitFrames(JNIEnv*, jclass, jint frames) {
    return HeadlessLoop::waitFrames(static_cast<std::uint64_t>(frames)) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_Probe_sync(JNIEnv*, jclass) { return onMainThread([] {}) ? JNI_TRUE : JNI_FALSE; }

JNIEXPORT jboolean JNICALL Java_Probe_hostHasMethod(JNIEnv* env, jclass, jstring name, jstring signature) {
    const std::string n = fromJavaString(env, name);
    const std::string s = fromJavaString(env, signature);
    bool found = false;
    onMainThread([&] { found = engine::Host::instance().hasMethod(BuildSettings::hostActivityClassPath, n, s); });
    return found ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jobjectArray JNICALL Java_Probe_hostCall(JNIEnv* env, jclass, jstring name, jstring signature,
                                                   jobjectArray args, jint times) {
    const std::string n = fromJavaString(env, name);
    const std::string s = fromJavaString(env, signature);
    const std::vector<std::string> a = stringArray(env, args);
    engine::HostResult result;
    onMainThread([&] {
        for (jint i = 0; i < times; ++i)
            result = engine::Host::instance().call(BuildSettings::hostActivityClassPath, n, s, a);
    });
    return newStringArray(env, {text(result.found), text(result.boolValue), result.stringValue});
}

JNIEXPORT jstring JNICALL Java_Probe_game(JNIEnv* env, jclass, jstring call, jstring argument) {
    const std::string c = fromJavaString(env, call);
    const std::string arg = fromJavaString(env, argument);
    std::optional<std::string> answer;
    onMainThread([&] {
        NativeBridge* bridge = NativeBridge::getInstance();
        AdNetwork* ads = AdNetwork::getInstance();
        const std::vector<std::pair<const char*, std::function<std::string()>>> calls = {
            {"isInternetConnected", [&] { return text(bridge->isInternetConnected()); }},
            {"QuitGame", [&] { return bridge->QuitGame(), std::string(); }},
            {"ShareMenuOpen", [&] { return bridge->ShareMenuOpen(arg.c_str()), std::string(); }},
            {"openShareGameLink", [&] { return bridge->openShareGameLink(arg.c_str()), std::string(); }},
            {"SaveToImage", [&] { return NativeBridge::SaveToImage(arg), std::string(); }},
            {"AndroidAllAdLoad", [&] { return ads->AndroidAllAdLoad(), std::string(); }},
            {"DisplayAppLovinFullAd", [&] { return ads->DisplayAppLovinFullAd(), std::string(); }},
            {"DisplayAppLovinRewardAd", [&] { return ads->DisplayAppLovinRewardAd(), std::string(); }},
        };
        for (const auto& [name, run] : calls)
            if (c == name) answer = run();
    });
    return optionalString(env, answer);
}

JNIEXPORT jstring JNICALL Java_Probe_stored(JNIEnv* env, jclass, jstring type, jstring key) {
    const std::string t = fromJavaString(env, type);
    const std::string k = fromJavaString(env, key);
    std::optional<std::string> value;
    onMainThread([&] {
        engine::UserDefault& store = engine::UserDefault::instance();
        if (!store.hasKey(k)) return;
        if (t == "bool") value = text(store.getBool(k));
        if (t == "int") value = std::to_string(store.getInt(k));
        if (t == "float") value = text(store.getFloat(k));
    });
    return optionalString(env, value);
}

JNIEXPORT jstring JNICALL Java_Probe_read(JNIEnv* env, jclass, jstring what) {
    const std::string w = fromJavaString(env, what);
    std::optional<std::string> value;
    onMainThread([&] {
        engine::Director* director = engine::Director::getInstance();
        if (w == "musicVolume") value = text(engine::Audio::instance().getBackgroundMusicVolume());
        if (w == "effectsVolume") value = text(engine::Audio::instance().getEffectsVolume());
        if (w == "sceneScaleY" && director->getRunningScene()) value = text(director->getRunningScene()->getScaleY());
        if (w == "epochSeconds") value = std::to_string(director->time());
    });
    return optionalString(env, value);
}

}  // extern "C"
