#pragma once
// The engine's host-call backend on a real JVM: each call finds the class, looks the static
// method up by name and signature, converts the arguments, calls it, and releases every local
// reference it made.
//
// Arguments arrive as text (see engine/services/HostCalls.hpp) and become the parameter types
// of the signature: Z I J S B C F D and java/lang/String. A result of type V, Z or String is
// answered; any other primitive result is given as its decimal text in stringValue.
//
// A class or method that cannot be found, an argument that does not read as its type, or a
// parameter type not listed above means the method is not called (found = false); the pending
// Java exception is cleared. A Java exception thrown by the method itself is cleared too and
// reported in one error line; the method counts as found, with an empty answer.
//
// Any thread: a thread the JVM does not know yet is attached (see JavaVm.hpp).

#include "engine/services/HostCalls.hpp"

namespace platform::android {

class JniHost final : public engine::HostBackend {
public:
    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    engine::HostResult call(const std::string& classPath, const std::string& name, const std::string& signature,
                            const std::vector<std::string>& args) override;
};

}  // namespace platform::android
