#pragma once
// Text across the JNI boundary. The game's strings are UTF-8; Java's are UTF-16. JNI's own
// "UTF" functions speak modified UTF-8, which differs for NUL and for characters beyond the
// basic plane (emoji in a share text), so the conversion goes through UTF-16 here instead.

#include <jni.h>

#include <string>
#include <string_view>
#include <utility>

namespace platform::android {

// UTF-8 to UTF-16. A byte that does not start or continue a valid sequence (overlong forms,
// surrogates and values past U+10FFFF included) becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
// UTF-16 to UTF-8. An unpaired surrogate becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view utf16);

// A new local Java string holding the text; null when the JVM is out of memory (its
// OutOfMemoryError is then pending).
jstring newJavaString(JNIEnv* env, std::string_view utf8);
// The text of a Java string; empty for null.
std::string fromJavaString(JNIEnv* env, jstring text);

// Owns one JNI local reference and deletes it when it goes out of scope, so that a native
// thread that never returns to Java does not pile up references.
template <typename T>
class LocalRef {
public:
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() {
        if (ref_) env_->DeleteLocalRef(ref_);
    }
    LocalRef(LocalRef&& other) noexcept : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef& operator=(LocalRef&&) = delete;

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

private:
    JNIEnv* env_;
    T ref_;
};

}  // namespace platform::android
