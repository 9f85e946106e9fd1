/*
 * Checks calls to the host application, passes them to a replaceable backend and reports them to
 * an observer. Host::call is the one path for this: callVoid, callBool and callString only narrow
 * its answer. The backend starts as a RecordingHost, which answers from a table of handlers keyed
 * by name and signature and keeps a list of calls. A null backend is never stored, so the facade
 * uses it without checking.
 */
#include "engine/services/HostCalls.hpp"

#include "engine/services/Log.hpp"

namespace engine {

// ---- Signatures ----------------------------------------------------------------------------

namespace {
// Reads one field type at `pos`, moving past it; empty when there is none.
std::string readType(std::string_view sig, std::size_t& pos) {
    // Kept so that the array brackets become part of the returned type. In
    // "(Ljava/lang/String;I)V" a read at 1 returns the 18 characters up to the ';' and leaves pos
    // at 19, on the "I".
    const std::size_t start = pos;
    while (pos < sig.size() && sig[pos] == '[') ++pos;
    // Brackets with no element type after them, such as "[[", are not a type.
    if (pos >= sig.size()) return {};
    switch (sig[pos]) {
        case 'Z': case 'B': case 'C': case 'S': case 'I': case 'J': case 'F': case 'D':
            ++pos;
            break;
        case 'L': {
            const std::size_t end = sig.find(';', pos);
            // Refuses a class type with no closing ';' and one with an empty name, "L;".
            if (end == std::string_view::npos || end == pos + 1) return {};
            pos = end + 1;
            break;
        }
        // 'V' ends up here as well, so void is refused as a parameter or array element;
        // parseJniSignature accepts it separately as a result.
        default: return {};
    }
    return std::string(sig.substr(start, pos - start));
}
}  // namespace

std::optional<JniSignature> parseJniSignature(std::string_view signature) {
    if (signature.empty() || signature[0] != '(') return std::nullopt;
    JniSignature out;
    std::size_t pos = 1;
    // Stops at ')' or at the end of the text, and the check after the loop refuses the second
    // case. "([IJ)Z" gives the parameters "[I" and "J"; "()V" gives none.
    while (pos < signature.size() && signature[pos] != ')') {
        std::string type = readType(signature, pos);
        if (type.empty()) return std::nullopt;
        out.parameters.push_back(std::move(type));
    }
    if (pos >= signature.size()) return std::nullopt;
    ++pos;  // ')'
    if (pos < signature.size() && signature[pos] == 'V') {
        out.result = "V";
        ++pos;
    } else {
        // With nothing after the ')', readType returns an empty string, so "()" is refused.
        out.result = readType(signature, pos);
        if (out.result.empty()) return std::nullopt;
    }
    // Anything left after the result, as in "()VI", makes the whole signature invalid.
    if (pos != signature.size()) return std::nullopt;
    return out;
}

// ---- RecordingHost -------------------------------------------------------------------------

void RecordingHost::define(const std::string& name, const std::string& signature, Handler handler) {
    methods_[{name, signature}] = std::move(handler);
}

void RecordingHost::defineVoid(const std::string& name, const std::string& signature,
                               std::function<void(const std::vector<std::string>&)> action) {
    define(name, signature, [action = std::move(action)](const std::vector<std::string>& args) {
        // Calling an empty std::function would throw, and the action is optional.
        if (action) action(args);
        return HostResult{};
    });
}

void RecordingHost::defineBool(const std::string& name, const std::string& signature, bool answer) {
    define(name, signature, [answer](const std::vector<std::string>&) {
        HostResult r;
        r.boolValue = answer;
        return r;
    });
}

void RecordingHost::defineString(const std::string& name, const std::string& signature, std::string answer) {
    define(name, signature, [answer = std::move(answer)](const std::vector<std::string>&) {
        HostResult r;
        // Copied, not moved, because the method may be called many times.
        r.stringValue = answer;
        return r;
    });
}

void RecordingHost::remove(const std::string& name, const std::string& signature) { methods_.erase({name, signature}); }

bool RecordingHost::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    // An empty classPath_ matches every class.
    if (!classPath_.empty() && classPath != classPath_) return false;
    return methods_.count({name, signature}) > 0;
}

HostResult RecordingHost::call(const std::string& classPath, const std::string& name, const std::string& signature,
                               const std::vector<std::string>& args) {
    HostResult result;
    if (hasMethod(classPath, name, signature)) {
        // A copy: the handler may redefine or remove its own method.
        const Handler handler = methods_[{name, signature}];
        if (handler) result = handler(args);
        // Set after the handler has run, since its answer replaces the whole result; handlers need
        // not set found themselves.
        result.found = true;
    }
    // Recorded once the handler has returned, because the entry carries its answer. A call that
    // the handler itself makes is therefore entered first.
    calls_.push_back({classPath, name, signature, args, result});
    return result;
}

std::vector<HostCall> RecordingHost::callsOf(const std::string& name) const {
    std::vector<HostCall> out;
    for (const HostCall& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

// ---- Host facade ---------------------------------------------------------------------------

Host& Host::instance() {
    static Host host;
    return host;
}

Host::Host() : backend_(std::make_unique<RecordingHost>()) {}

void Host::setBackend(std::unique_ptr<HostBackend> backend) {
    // Destroys the previous backend, so references and pointers obtained from installRecording,
    // backend or recording end here.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingHost>();
}

RecordingHost& Host::installRecording(std::string classPath) {
    auto fresh = std::make_unique<RecordingHost>(std::move(classPath));
    // Taken before the move; the object stays where it is on the heap, so the reference holds
    // until the backend is next replaced.
    RecordingHost& ref = *fresh;
    backend_ = std::move(fresh);
    return ref;
}

RecordingHost* Host::recording() { return dynamic_cast<RecordingHost*>(backend_.get()); }

bool Host::hasMethod(const std::string& classPath, const std::string& name, const std::string& signature) {
    return backend_->hasMethod(classPath, name, signature);
}

HostResult Host::call(const std::string& classPath, const std::string& name, const std::string& signature,
                      const std::vector<std::string>& args) {
    // Starts with a "not found" result, which is what the caller and the observer get when the
    // call is refused below.
    HostCall record{classPath, name, signature, args, {}};
    // A call whose arguments do not fit its signature is a bug of ours; a real host would
    // read garbage, so it never gets that far.
    const auto parsed = parseJniSignature(signature);
    // Only the number of arguments is compared, not whether their text suits the types. "(IF)V"
    // with one argument is logged as "it takes 2 arguments, not 1" and never reaches the backend,
    // so a RecordingHost does not list it.
    if (!parsed || parsed->parameters.size() != args.size()) {
        logError("host", "not calling " + classPath + "." + name + signature + ": " +
                             (parsed ? "it takes " + std::to_string(parsed->parameters.size()) + " arguments, not " +
                                           std::to_string(args.size())
                                     : std::string("not a method signature")));
    } else {
        record.result = backend_->call(classPath, name, signature, args);
    }
    // Runs a copy, so the observer may replace or remove itself through setObserver while it is
    // running. Refused calls are reported as well.
    if (Observer observer = observer_) observer(record);
    return record.result;
}

bool Host::callVoid(const std::string& classPath, const std::string& name, const std::string& signature,
                    const std::vector<std::string>& args) {
    return call(classPath, name, signature, args).found;
}

bool Host::callBool(const std::string& classPath, const std::string& name, const std::string& signature,
                    const std::vector<std::string>& args) {
    const HostResult r = call(classPath, name, signature, args);
    return r.found && r.boolValue;
}

std::string Host::callString(const std::string& classPath, const std::string& name, const std::string& signature,
                             const std::vector<std::string>& args) {
    // Not const, so that the string can be moved out.
    HostResult r = call(classPath, name, signature, args);
    return r.found ? std::move(r.stringValue) : std::string{};
}

void Host::reset() {
    installRecording();
    observer_ = nullptr;
}

}  // namespace engine
