/*
 * Forwards message box and open-URL requests to the installed backend and then reports each one to
 * the observer as a PlatformCall. The backend runs first, so the observer sees the answer openUrl
 * really got. A backend is present from construction on, because a null one is swapped for a
 * RecordingPlatform, and requests therefore call through it unchecked.
 */
#include "engine/services/Platform.hpp"

namespace engine {

void RecordingPlatform::messageBox(const std::string& title, const std::string& text) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::MessageBox;
    call.title = title;
    call.text = text;
    calls_.push_back(call);
}

bool RecordingPlatform::openUrl(const std::string& url) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::OpenUrl;
    call.url = url;
    call.ok = openUrlResult_;
    calls_.push_back(call);
    return openUrlResult_;
}

Platform& Platform::instance() {
    static Platform platform;
    return platform;
}

Platform::Platform() : backend_(std::make_unique<RecordingPlatform>()) {}

void Platform::setBackend(std::unique_ptr<PlatformBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingPlatform>();
}

RecordingPlatform& Platform::installRecording() {
    auto fresh = std::make_unique<RecordingPlatform>();
    // Taken before the move, which leaves fresh null; the reference dangles once another backend
    // is installed.
    RecordingPlatform& ref = *fresh;
    backend_ = std::move(fresh);
    return ref;
}

RecordingPlatform* Platform::recording() { return dynamic_cast<RecordingPlatform*>(backend_.get()); }

void Platform::messageBox(const std::string& title, const std::string& text) {
    backend_->messageBox(title, text);
    PlatformCall call;
    call.kind = PlatformCall::Kind::MessageBox;
    call.title = title;
    call.text = text;
    // Runs a copy, so a callback that replaces or clears observer_ does not destroy the function
    // it is running in.
    if (Observer observer = observer_) observer(call);
}

bool Platform::openUrl(const std::string& url) {
    PlatformCall call;
    call.kind = PlatformCall::Kind::OpenUrl;
    call.url = url;
    call.ok = backend_->openUrl(url);
    if (Observer observer = observer_) observer(call);
    return call.ok;
}

void Platform::reset() {
    installRecording();
    observer_ = nullptr;
}

}  // namespace engine
