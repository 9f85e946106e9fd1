#pragma once
// Where resources are read from and where the game may write.
//
// Resources are named by relative file names ("cake_p0_mill.png", "sounds/tap.mp3") and looked
// up in the search folders in order, so a user's own folder can override a picture or a sound
// of the built-in pack. A name can never reach outside those folders: absolute names and ".."
// parts are refused, except for absolute paths that already lie inside the writable directory
// or a search folder (the game reads its own snapshots back by full path).

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

struct stat;

namespace engine {

// ---- Opening and writing files safely ----------------------------------------------------------
// Shared by everything that reads a picture or a stored file, or writes one.

// Opens a file for reading only when it is a regular file: a FIFO, a device or a socket under a
// picture's name would block the thread in open() or never end, so it is refused without waiting
// ("not a regular file (a FIFO)"; "not found" when there is nothing). The descriptor is blocking
// and close-on-exec; `st`, when given, receives the status of the very file opened. -1 with
// `error` set otherwise.
int openRegularFile(const std::string& path, std::string& error, struct stat* st = nullptr);
// "a folder", "a FIFO", "a device", "a socket" or "not a regular file" for a file mode that is
// not a regular file's.
const char* fileKindName(unsigned mode);

// Creates, exclusively, a scratch file beside `path` under a name no other writer uses
// ("<path>.tmp-<process>-<n>"), for writing before it is moved into place. The descriptor (-1
// with `error` naming the file and the system's reason) and, in `scratch`, its path.
int createScratchFile(const std::string& path, std::string& scratch, std::string& error);
// Whether `name` (a file name, no folder) is a scratch file made by createScratchFile for a file
// named `target`, or by the older fixed "<target>.tmp"; `target` receives that name.
bool isScratchName(std::string_view name, std::string& target);
// Whether the process that made a scratch file of createScratchFile's (named by its file name)
// is still running, this one included: its write may be in progress, so it is not left over.
// False for the older fixed names, which no running game makes.
bool scratchWriterRunning(std::string_view name);
// Moves the scratch file to `path` only when no file has that name yet, atomically: of two
// writers asking for one name, one gets it and the other is told EEXIST. False with errno set
// otherwise; the scratch file is left where it was.
bool moveIntoPlaceIfFree(const std::string& scratch, const std::string& path);

// What readFile hands back: the bytes, or why there are none.
struct FileReadResult {
    bool ok = false;
    std::string data;   // the file's bytes (binary-safe) when ok
    std::string error;  // one short reason when not ok: "not found", "larger than 16777216 bytes", ...
};

class FileUtils {
public:
    // Largest file readFile accepts unless told otherwise (16 MiB).
    static constexpr std::size_t kDefaultReadCap = std::size_t{16} << 20;

    static FileUtils& instance();

    // ---- Search folders --------------------------------------------------------------------

    // Replaces the folders searched for a resource name, in order: a user's own folder first,
    // then the built-in pack. A trailing '/' is added where missing. Empty entries are dropped.
    void setSearchPaths(std::vector<std::string> paths);
    // Appends one folder after the present ones.
    void addSearchPath(std::string path);
    // The folders as set, each with a trailing '/'.
    std::vector<std::string> getSearchPaths() const;

    // The folder of the player's language inside each search folder ("es": the pack's Spanish
    // pictures and voices in es/). A name is looked up there first, then in the search folder
    // itself, folder by folder. Empty (the start): the search folders alone. A folder that is
    // not one plain name (a '/', "..", a NUL) is refused with one error line and none is used.
    void setLanguageFolder(std::string folder);
    std::string languageFolder() const;

    // Full path of the first search folder holding a regular file of that name, or empty when
    // none does or the name is refused (see the top of this file). Does not log a missing
    // file (callers report it in their own words); a FIFO, device or socket under the name is
    // passed over with one warning line naming it, once a run.
    std::string fullPathForFilename(const std::string& name) const;
    // Whether a resource name resolves (the same as fullPathForFilename being non-empty).
    bool isResourceExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whether a regular file exists at this path (any path, no search).
    bool isFileExist(const std::string& path) const;

    // Told of every name fullPathForFilename is asked for (pictures, sounds and particle
    // definitions all pass there), with the full path it resolved to, empty when none. It is
    // what lets a test list every resource the game really asks for. Called on the asking
    // thread, after the lookup and outside the lock (a lookup of its own would be told too).
    using RequestObserver = std::function<void(const std::string& name, const std::string& fullPath)>;
    // Replaces the observer; an empty one stops observing.
    void setRequestObserver(RequestObserver observer);

    // ---- Writable directory ----------------------------------------------------------------

    // Sets the folder the game writes to (settings, snapshots, photos); a trailing '/' is added.
    // It is created on the next getWritablePath.
    void setWritablePath(std::string dir);
    // The writable directory with a trailing '/', created (with its parents) on first use.
    // Until one is set it is "<system temp>/tortivo/". A folder that cannot be created is
    // reported once in one error line; the path is returned all the same.
    std::string getWritablePath();

    // ---- Reading ---------------------------------------------------------------------------

    // Reads a whole file by path (no search) if it is a regular file of at most maxBytes bytes.
    FileReadResult readFile(const std::string& path, std::size_t maxBytes = kDefaultReadCap) const;

    // Forgets the search folders, the language folder, the writable directory and the request
    // observer (tests start from here).
    void reset();

private:
    // Whether an absolute path lies inside one of the folders the game may read from.
    bool isInsideKnownFolder(const std::string& path) const;
    std::string resolve(const std::string& name) const;
    // Whether a regular file stands there; anything else but a folder is said once.
    bool isReadableFile(const std::filesystem::path& path) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::string languageFolder_;
    std::shared_ptr<const RequestObserver> requestObserver_;
    std::string writablePath_;
    bool writableCreated_ = false;
    mutable std::set<std::string> skippedSpecials_;  // said once each
};

}  // namespace engine
