/*
 * Each wrapper pairs a method name with a JNI signature and hands both to the engine's host
 * facade, under the class path from the build settings.
 */
#include "app/HostActivity.hpp"

#include "app/BuildSettings.hpp"
#include "engine/services/HostCalls.hpp"

const char* const hostActivityClassPath = BuildSettings::hostActivityClassPath;

// ---------------------------------------------------------------- calls into the host

namespace HostActivity {

bool isNetworkConnected() { return callBool(HostMethod::NetworkisConnected); }

bool callVoid(const char* method) {
    return engine::Host::instance().callVoid(hostActivityClassPath, method, HostMethod::kSigVoid);
}

bool callBool(const char* method) {
    return engine::Host::instance().callBool(hostActivityClassPath, method, HostMethod::kSigBool);
}

// The number travels as text, 0 as "0"; the signature marks the parameter as an int. The result is
// the facade's, since the host method returns nothing.
bool callInt(const char* method, int value) {
    return engine::Host::instance().callVoid(hostActivityClassPath, method, HostMethod::kSigInt,
                                             {std::to_string(value)});
}

bool callString(const char* method, const std::string& text) {
    return engine::Host::instance().callVoid(hostActivityClassPath, method, HostMethod::kSigString, {text});
}

}  // namespace HostActivity
