#pragma once
// The two things the game asks of the operating system itself: show a message box, open a web
// address. The facade Platform::instance() forwards to the installed backend (SDL2 in the
// desktop front end, the activity's dialogs on Android, RecordingPlatform in tests and
// headless runs, installed by default). Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// ---- Backend interface ---------------------------------------------------------------------

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    // Shows a simple message box with one OK button. The title may be empty.
    virtual void messageBox(const std::string& title, const std::string& text) = 0;
    // Opens the address in the system's browser or store app; false when nothing could open it.
    virtual bool openUrl(const std::string& url) = 0;
};

// ---- What was asked ------------------------------------------------------------------------

struct PlatformCall {
    enum class Kind { MessageBox, OpenUrl };
    Kind kind = Kind::MessageBox;
    std::string title;  // MessageBox
    std::string text;   // MessageBox
    std::string url;    // OpenUrl
    bool ok = true;     // OpenUrl: what the backend answered
};

// ---- Recording stand-in --------------------------------------------------------------------

// Shows and opens nothing; remembers every call. openUrl answers true unless told otherwise.
class RecordingPlatform : public PlatformBackend {
public:
    void messageBox(const std::string& title, const std::string& text) override;
    bool openUrl(const std::string& url) override;

    // Every call received, oldest first.
    const std::vector<PlatformCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // What openUrl answers from now on.
    void setOpenUrlResult(bool ok) { openUrlResult_ = ok; }

private:
    std::vector<PlatformCall> calls_;
    bool openUrlResult_ = true;
};

// ---- Facade --------------------------------------------------------------------------------

class Platform {
public:
    using Observer = std::function<void(const PlatformCall&)>;

    static Platform& instance();

    // Installs a backend; nullptr installs a fresh RecordingPlatform.
    void setBackend(std::unique_ptr<PlatformBackend> backend);
    // Installs a fresh RecordingPlatform and returns it (owned by the facade).
    RecordingPlatform& installRecording();
    PlatformBackend& backend() { return *backend_; }
    // The installed backend when it is a RecordingPlatform, else nullptr.
    RecordingPlatform* recording();

    // Shows a message box (title first; it may be empty).
    void messageBox(const std::string& title, const std::string& text);
    // Opens a web address; false when nothing could open it.
    bool openUrl(const std::string& url);

    // Called after every call (the headless event log writes `message` and `url` from it).
    // Replaces the previous one; empty removes it.
    void setObserver(Observer observer) { observer_ = std::move(observer); }
    // A fresh RecordingPlatform and no observer (tests start from here).
    void reset();

private:
    Platform();

    std::unique_ptr<PlatformBackend> backend_;
    Observer observer_;
};

}  // namespace engine
