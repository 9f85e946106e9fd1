/*
 * Makes a Java static method callable with text arguments and a text answer. JniHost::call checks
 * the arguments against the parsed signature, gets the thread's environment, then goes through
 * findStatic, Arguments and the JNI call function that matches the result type, and turns what
 * comes back into text or a flag. These steps need a thread with no Java exception pending, so
 * lookups and conversions that can raise one are followed by a check that clears it. Scoped
 * objects own the class reference and the string arguments, so early returns release them too.
 */
#include "platform/android/JniHost.hpp"

#include <jni.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "engine/services/Log.hpp"
#include "platform/android/JavaVm.hpp"
#include "platform/android/JniStrings.hpp"

namespace platform::android {
namespace {

constexpr const char* kTag = "host";
constexpr const char* kStringType = "Ljava/lang/String;";

// Clears a pending exception; true when there was one. Lookups that fail leave one behind, and
// the JVM forbids most calls until it is gone.
bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

// The text of the pending exception (its toString), clearing it and anything its toString
// throws in turn.
std::string takeException(JNIEnv* env) {
    // The reference must be taken before the clear, since clearing forgets the throwable, and the
    // clear must come before GetObjectClass and GetMethodID, which may not run with an exception
    // pending.
    LocalRef<jthrowable> thrown(env, env->ExceptionOccurred());
    env->ExceptionClear();
    if (!thrown) return "an exception";
    LocalRef<jclass> type(env, env->GetObjectClass(thrown.get()));
    const jmethodID toString = env->GetMethodID(type.get(), "toString", "()Ljava/lang/String;");
    if (clearException(env) || !toString) return "an exception";
    LocalRef<jstring> text(env, static_cast<jstring>(env->CallObjectMethod(thrown.get(), toString)));
    if (clearException(env)) return "an exception";
    return fromJavaString(env, text.get());
}

// A static method found on its class; the class reference is released with it.
struct FoundMethod {
    FoundMethod(JNIEnv* env, jclass c) : type(env, c) {}
    LocalRef<jclass> type;
    jmethodID method = nullptr;
};

std::optional<FoundMethod> findStatic(JNIEnv* env, const std::string& classPath, const std::string& name,
                                      const std::string& signature) {
    jclass type = env->FindClass(classPath.c_str());
    if (clearException(env) || !type) return std::nullopt;
    // Takes ownership of the class before the method lookup, so that a missing method still
    // releases the reference when found goes out of scope.
    std::optional<FoundMethod> found(std::in_place, env, type);
    found->method = env->GetStaticMethodID(type, name.c_str(), signature.c_str());
    if (clearException(env) || !found->method) return std::nullopt;
    return found;
}

// Reads a whole decimal text as T, or nothing when it is empty, has trailing characters or is out
// of range. For jbyte, "127" is read, "128" fails the range check, and "12x" stops strtoll at the
// x, so *end is not the terminator.
template <typename T>
std::optional<T> readInteger(const std::string& text) {
    if (text.empty()) return std::nullopt;
    // strtoll reports overflow of long long through errno and leaves errno alone on success, so a
    // stale value would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return std::nullopt;
    if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(value);
}

std::optional<double> readNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (*end != '\0') return std::nullopt;
    return value;
}

// The JNI arguments of one call, and the strings made for them.
class Arguments {
public:
    explicit Arguments(JNIEnv* env) : env_(env) {}
    ~Arguments() {
        for (jobject ref : refs_) env_->DeleteLocalRef(ref);
    }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    // Converts one argument; the reason it cannot when it cannot.
    std::optional<std::string> add(const std::string& type, const std::string& text) {
        jvalue v{};
        if (type == "Z") {
            // Just these two spellings count; "TRUE" or "1" is refused rather than read as false.
            if (text != "true" && text != "false") return "\"" + text + "\" is not true or false";
            v.z = text == "true" ? JNI_TRUE : JNI_FALSE;
        } else if (type == "I" || type == "J" || type == "S" || type == "B" || type == "C") {
            // jvalue is a union, so each letter writes its own field and checks its own range. A
            // char is given as its number: "65" is A, while "A" is refused.
            bool ok = false;
            if (type == "I") ok = set(v.i, readInteger<jint>(text));
            if (type == "J") ok = set(v.j, readInteger<jlong>(text));
            if (type == "S") ok = set(v.s, readInteger<jshort>(text));
            if (type == "B") ok = set(v.b, readInteger<jbyte>(text));
            if (type == "C") ok = set(v.c, readInteger<jchar>(text));
            if (!ok) return "\"" + text + "\" is not an integer of type " + type;
        } else if (type == "F" || type == "D") {
            const std::optional<double> number = readNumber(text);
            if (!number) return "\"" + text + "\" is not a number";
            if (type == "F") v.f = static_cast<jfloat>(*number);
            else v.d = *number;
        } else if (type == kStringType) {
            jstring s = newJavaString(env_, text);
            if (env_->ExceptionCheck() || !s) return "no memory for a string argument";
            refs_.push_back(s);
            v.l = s;
        } else {
            return "parameters of type " + type + " are not supported";
        }
        values_.push_back(v);
        return std::nullopt;
    }

    const jvalue* values() const { return values_.data(); }

private:
    template <typename T>
    static bool set(T& field, std::optional<T> value) {
        if (!value) return false;
        field = *value;
        return true;
    }

    JNIEnv* env_;
    std::vector<jvalue> values_;
    std::vector<jobject> refs_;
};

}  // namespace

bool JniHost::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    JNIEnv* env = currentEnv();
    if (!env) return false;
    // FindClass may not run with an exception pending. One left by earlier code is dropped
    // silently here, while call logs it.
    clearException(env);
    return findStatic(env, classPath, name, signature).has_value();
}

engine::HostResult JniHost::call(const std::string& classPath, const std::string& name, const std::string& signature,
                                 const std::vector<std::string>& args) {
    engine::HostResult result;
    const std::string what = classPath + "." + name + signature;
    // Checked before currentEnv, so a misfit call neither attaches the thread nor touches the JVM.
    // A count mismatch must stop here, because the loop below indexes the parameters by the
    // position in args.
    const std::optional<engine::JniSignature> parsed = engine::parseJniSignature(signature);
    if (!parsed || parsed->parameters.size() != args.size()) {
        engine::logError(kTag, "not calling " + what + ": the arguments do not fit the signature");
        return result;
    }
    JNIEnv* env = currentEnv();
    if (!env) return result;
    if (env->ExceptionCheck()) {
        engine::logError(kTag, "cleared " + takeException(env) + " left pending before calling " + what);
    }

    std::optional<FoundMethod> found = findStatic(env, classPath, name, signature);
    if (!found) return result;

    Arguments arguments(env);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (std::optional<std::string> why = arguments.add(parsed->parameters[i], args[i])) {
            // A failed string allocation leaves its OutOfMemoryError pending, which would
            // otherwise reach the caller's next JNI call.
            clearException(env);
            engine::logError(kTag, "not calling " + what + ": argument " + std::to_string(i + 1) + ": " + *why);
            return result;
        }
    }

    jclass type = found->type.get();
    jmethodID method = found->method;
    const jvalue* values = arguments.values();
    const std::string& r = parsed->result;
    result.found = true;
    if (r == "V") {
        env->CallStaticVoidMethodA(type, method, values);
    } else if (r == "Z") {
        const jboolean answer = env->CallStaticBooleanMethodA(type, method, values);
        result.boolValue = answer == JNI_TRUE;
    } else if (r == "I" || r == "S" || r == "B" || r == "C") {
        // The narrower types widen to jint without loss, so a char comes back as its code: A gives
        // "65".
        jint answer = 0;
        if (r == "I") answer = env->CallStaticIntMethodA(type, method, values);
        if (r == "S") answer = env->CallStaticShortMethodA(type, method, values);
        if (r == "B") answer = env->CallStaticByteMethodA(type, method, values);
        if (r == "C") answer = env->CallStaticCharMethodA(type, method, values);
        result.stringValue = std::to_string(answer);
    } else if (r == "J") {
        result.stringValue = std::to_string(env->CallStaticLongMethodA(type, method, values));
    } else if (r == "F" || r == "D") {
        const double answer = r == "F" ? env->CallStaticFloatMethodA(type, method, values)
                                       : env->CallStaticDoubleMethodA(type, method, values);
        // Seventeen significant digits are enough to read the same double back. A double 0.1
        // prints as 0.10000000000000001, and a float 0.1 as 0.10000000149011612.
        result.stringValue = engine::formatString("%.17g", answer);
    } else {
        // An object that is not a String is released unread. The exception check comes first
        // below, because the returned reference means nothing after a throw.
        LocalRef<jobject> answer(env, env->CallStaticObjectMethodA(type, method, values));
        if (!env->ExceptionCheck() && answer && r == kStringType)
            result.stringValue = fromJavaString(env, static_cast<jstring>(answer.get()));
    }
    if (env->ExceptionCheck()) {
        engine::logError(kTag, what + " threw " + takeException(env));
        // The value returned by a call that threw is undefined, so whatever was stored from it
        // above is wiped.
        result.boolValue = false;
        result.stringValue.clear();
    }
    return result;
}

}  // namespace platform::android
