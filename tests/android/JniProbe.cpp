// Natives of the test class Probe: the Java tests' way to make the game call its host and to
// read what the game did, between the frames the stand-in activity drives. Linked against
// libtortivo_android, so it sees the game's own singletons rather than copies.

#include <jni.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdNetwork.hpp"
#include "app/BuildSettings.hpp"
#include "app/NativeBridge.hpp"
#include "engine/base/Director.hpp"
#include "engine/render/Texture2D.hpp"
#include "engine/scene/Layer.hpp"
#include "engine/services/AudioEngine.hpp"
#include "engine/services/HostCalls.hpp"
#include "engine/services/Log.hpp"
#include "engine/services/UserDefault.hpp"
#include "platform/GameHooks.hpp"
#include "platform/android/DeviceGame.hpp"
#include "platform/android/JniStrings.hpp"
#include "platform/headless/SceneQuery.hpp"

using platform::android::DeviceGame;
using platform::android::fromJavaString;
using platform::android::LocalRef;
using platform::android::newJavaString;

namespace {

// A null array gives an empty list. Each element's local reference is released before the next is
// fetched, so a long array can't fill the table of local references.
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
    // A null here means the allocation failed and left a Java exception pending. Going on to store
    // elements would call JNI in that state, so the null is handed back at once.
    if (!array) return nullptr;
    for (std::size_t i = 0; i < items.size(); ++i) {
        LocalRef<jstring> item(env, newJavaString(env, items[i]));
        env->SetObjectArrayElement(array, static_cast<jsize>(i), item.get());
    }
    return array;
}

// Java gets null for no answer, which stays distinct from an empty string.
jstring optionalString(JNIEnv* env, const std::optional<std::string>& text) {
    return text ? newJavaString(env, *text) : nullptr;
}

// Runs work between frames, as the game's main thread (no frame runs meanwhile).
void onMainThread(const std::function<void()>& work) { DeviceGame::instance().observe(work); }

std::string text(bool value) { return value ? "true" : "false"; }
// Nine significant digits are enough to read the same float back: 0.9f comes out as 0.899999976.
std::string text(float value) { return engine::formatString("%.9g", static_cast<double>(value)); }
std::string text(engine::Vec2 p) { return text(p.x) + " " + text(p.y); }

// "NAME" and "NAME:X,Y" (a point in that node's space).
struct NodePoint {
    std::string name;
    // Empty when no point was given or its two numbers couldn't be read.
    std::optional<engine::Vec2> point;
};

// "playButton:12,8" gives the name and the point (12, 8). "playButton" and "playButton:12" both
// give the name alone, as a point needs two numbers.
NodePoint nodePoint(const std::string& what) {
    const std::size_t colon = what.find(':');
    if (colon == std::string::npos) return {what, std::nullopt};
    float x = 0, y = 0;
    if (std::sscanf(what.c_str() + colon + 1, "%f,%f", &x, &y) != 2) return {what.substr(0, colon), std::nullopt};
    return {what.substr(0, colon), engine::Vec2{x, y}};
}

// One reading of the scene, by a name "question:argument" (see Probe.java).
std::optional<std::string> readScene(const std::string& question, const std::string& argument) {
    // Runs inside the work that Java_Probe_read hands to the main thread, so no frame changes the
    // scene during a reading.
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = director->getRunningScene();
    // This question and framePixel come before the node lookup because their arguments are not
    // node names.
    if (question == "screen") {
        if (!scene) return std::nullopt;
        return platform::describeScreenByType(scene).name;
    }
    if (question == "framePixel") {
        const engine::Texture2D* frame = DeviceGame::instance().latestFrame();
        int x = 0, y = 0;
        if (!frame || std::sscanf(argument.c_str(), "%d,%d", &x, &y) != 2) return std::nullopt;
        // The pixel goes out as a decimal number, so the Java side has to parse it before
        // comparing channels.
        return std::to_string(frame->pixelAt(x, y));
    }
    const NodePoint at = nodePoint(argument);
    engine::Node* node = scene ? platform::findNodeByName(scene, at.name) : nullptr;
    // Without a scene or a node of that name the answer is empty, the same as for a question that
    // isn't listed below.
    if (!node) return std::nullopt;
    if (question == "visible") return text(node->isVisible());
    if (question == "opacity") return std::to_string(node->getOpacity());
    if (question == "actions") return std::to_string(node->getNumberOfRunningActions());
    if (question == "scale") return text(node->getScaleX());
    if (question == "viewPoint") {
        // A given point is taken in the node's own space; without one the node's centre is used.
        // Either way the world position is then turned into view coordinates.
        const engine::Vec2 world = at.point ? node->convertToWorldSpace(*at.point) : platform::worldCentre(*node);
        return text(director->convertToUI(world));
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

// JNI_OnLoad is looked up through a library's dependencies too; this one keeps the game's from
// running a second time (and replacing the application) when the probe loads.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM*, void*) { return JNI_VERSION_1_6; }

// The strings are read before the work is handed over, because a JNIEnv may be used only on its
// own thread. The result is captured by reference and read straight after, so this relies on
// observe finishing the work before it returns. The functions below follow the same pattern.
JNIEXPORT jboolean JNICALL Java_Probe_hostHasMethod(JNIEnv* env, jclass, jstring name, jstring signature) {
    const std::string n = fromJavaString(env, name);
    const std::string s = fromJavaString(env, signature);
    bool found = false;
    onMainThread([&] { found = engine::Host::instance().hasMethod(BuildSettings::hostActivityClassPath, n, s); });
    return found ? JNI_TRUE : JNI_FALSE;
}

// Repeats the call within one piece of work, with no frame in between, and reports only the last
// result: found, the boolean and the string, in that order. With times at 0 these are the values
// of a fresh HostResult.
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

// Calls one of the game's own methods by name. A method without a result answers with an empty
// string and an unknown name with null, so a test can tell a misspelt name from a call that ran.
JNIEXPORT jstring JNICALL Java_Probe_game(JNIEnv* env, jclass, jstring call, jstring argument) {
    const std::string c = fromJavaString(env, call);
    const std::string arg = fromJavaString(env, argument);
    std::optional<std::string> answer;
    onMainThread([&] {
        NativeBridge* bridge = NativeBridge::getInstance();
        AdNetwork* ads = AdNetwork::getInstance();
        // For the void methods the comma operator runs the call and then yields the empty string.
        // The entries refer to locals of this block, so the table must not outlive it.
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
        // The names all differ, so at most one entry runs.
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
        // An absent key is answered with null, so that a default can't pass for a stored value.
        // The return leaves only the lambda.
        if (!store.hasKey(k)) return;
        // A type other than these three leaves the value empty, so it also ends as null.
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
        // With no running scene the value stays empty, and Java gets null.
        if (w == "sceneScaleY" && director->getRunningScene()) value = text(director->getRunningScene()->getScaleY());
        if (w == "epochSeconds") value = std::to_string(director->time());
        if (w == "gameTime") value = engine::formatString("%.6f", director->gameTime());
        // Splits at the first colon only: "viewPoint:playButton:12,8" asks viewPoint about
        // "playButton:12,8", which nodePoint then splits again. The names tested above hold no
        // colon, so this can't overwrite their values.
        if (const std::size_t colon = w.find(':'); colon != std::string::npos)
            value = readScene(w.substr(0, colon), w.substr(colon + 1));
        else if (w == "screen")
            value = readScene(w, "");
    });
    return optionalString(env, value);
}

}  // extern "C"
