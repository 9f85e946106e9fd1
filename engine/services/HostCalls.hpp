#pragma once
// Calls into the host application's static methods (the Android activity, or the desktop
// front end's stand-ins), looked up by class path, method name and JNI signature.
//
// Arguments are passed as text and converted by the backend to the parameter types of the
// signature: "I", "J", "S", "B" integers, "F", "D" numbers, "Z" "true"/"false", and
// "Ljava/lang/String;" strings. A method that cannot be found is reported as not found and the
// caller skips what it wanted to do; nothing is logged, as the game treats it as an ordinary
// answer ("no network"). Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// ---- Signatures ----------------------------------------------------------------------------

// A JNI method signature taken apart: "(Ljava/lang/String;I)V" gives parameters
// {"Ljava/lang/String;", "I"} and result "V".
struct JniSignature {
    std::vector<std::string> parameters;
    std::string result;
};

// Parses a JNI method signature; nullopt when it is not one (arrays "[I" and class types
// "Lpkg/Name;" are accepted as types).
std::optional<JniSignature> parseJniSignature(std::string_view signature);

// ---- Backend interface ---------------------------------------------------------------------

// What a call gives back. found is false when the method does not exist (then the other
// fields are false and empty); boolValue holds a "Z" result, stringValue a string result.
struct HostResult {
    bool found = false;
    bool boolValue = false;
    std::string stringValue;
};

class HostBackend {
public:
    virtual ~HostBackend() = default;
    // Whether the class has a static method of that name and signature.
    virtual bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) = 0;
    // Looks the method up and calls it with the arguments converted as described above.
    virtual HostResult call(const std::string& classPath, const std::string& name, const std::string& signature,
                            const std::vector<std::string>& args) = 0;
};

// ---- What was asked ------------------------------------------------------------------------

// One call as the facade reports it and RecordingHost keeps it.
struct HostCall {
    std::string classPath;
    std::string name;
    std::string signature;
    std::vector<std::string> args;
    HostResult result;
};

// ---- Recording stand-in --------------------------------------------------------------------

// A host for tests and headless runs: methods are defined by name and signature with a handler,
// can be removed again (then they are "not found"), and every call is recorded, found or not.
class RecordingHost : public HostBackend {
public:
    using Handler = std::function<HostResult(const std::vector<std::string>& args)>;

    // With a class path, methods exist only on that class; without one, on every class.
    explicit RecordingHost(std::string classPath = {}) : classPath_(std::move(classPath)) {}

    // Defines (or redefines) a method. The handler's answer is returned with found set to true;
    // an empty handler answers false / empty.
    void define(const std::string& name, const std::string& signature, Handler handler = {});
    // Shorthands: a void method running an optional action, a "Z" method with a fixed answer,
    // a method with a fixed string answer.
    void defineVoid(const std::string& name, const std::string& signature,
                    std::function<void(const std::vector<std::string>&)> action = {});
    void defineBool(const std::string& name, const std::string& signature, bool answer);
    void defineString(const std::string& name, const std::string& signature, std::string answer);
    // Makes a method missing.
    void remove(const std::string& name, const std::string& signature);

    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) override;
    HostResult call(const std::string& classPath, const std::string& name, const std::string& signature,
                    const std::vector<std::string>& args) override;

    // Every call received, oldest first (lookups through hasMethod are not calls).
    const std::vector<HostCall>& calls() const { return calls_; }
    // The calls of one method name.
    std::vector<HostCall> callsOf(const std::string& name) const;
    void clearCalls() { calls_.clear(); }

private:
    std::string classPath_;
    std::map<std::pair<std::string, std::string>, Handler> methods_;
    std::vector<HostCall> calls_;
};

// ---- Facade --------------------------------------------------------------------------------

class Host {
public:
    using Observer = std::function<void(const HostCall&)>;

    // The game's way to the host.
    static Host& instance();

    // Installs a backend; nullptr installs a fresh RecordingHost with no methods.
    void setBackend(std::unique_ptr<HostBackend> backend);
    // Installs a fresh RecordingHost (optionally bound to one class path) and returns it.
    RecordingHost& installRecording(std::string classPath = {});
    HostBackend& backend() { return *backend_; }
    // The installed backend when it is a RecordingHost, else nullptr.
    RecordingHost* recording();

    // Whether the method exists.
    bool hasMethod(const std::string& classPath, const std::string& name, const std::string& signature);
    // Calls the method whatever its result type; the full answer.
    HostResult call(const std::string& classPath, const std::string& name, const std::string& signature,
                    const std::vector<std::string>& args = {});
    // Calls a method and ignores its answer; returns whether it was found.
    bool callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                  const std::vector<std::string>& args = {});
    // Calls a "Z" method: true only when it was found and answered true.
    bool callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                  const std::vector<std::string>& args = {});
    // Calls a string method: its answer, or empty when it was not found.
    std::string callString(const std::string& classPath, const std::string& name, const std::string& signature,
                           const std::vector<std::string>& args = {});

    // Called after every call (the headless event log writes `host` from it); lookups through
    // hasMethod are not reported. Replaces the previous one; empty removes it.
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // A fresh RecordingHost with no methods and no observer (tests start from here).
    void reset();

private:
    Host();

    std::unique_ptr<HostBackend> backend_;
    Observer observer_;
};

}  // namespace engine
