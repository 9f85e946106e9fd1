/*
 * Turns resource names into paths inside a set of search folders, and opens, reads and writes
 * files so that FIFOs, devices and half-written files do not get in the way. A lookup runs from
 * fullPathForFilename through resolve, which refuses unsuitable names, to isReadableFile for each
 * candidate; the result then goes to the observer. Reading by path goes separately through
 * openRegularFile. Writers create a scratch file, fill it and move it into place. The folder
 * settings are shared between threads behind one non-recursive mutex, so the lookup helpers take
 * it briefly and must be called without it held.
 */
#include "engine/services/FileUtils.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "engine/services/Log.hpp"

namespace fs = std::filesystem;

namespace engine {
namespace {

// An empty string stays empty, since adding a slash would turn "no folder" into the root folder.
std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

// Compares whole components, so "a/../b" is caught while a name such as "a..b" passes.
bool hasParentStep(const fs::path& p) {
    for (const auto& part : p)
        if (part == "..") return true;
    return false;
}

// Whether `inner` is `folder` itself or lies below it, comparing whole path components.
bool isWithin(const fs::path& inner, const fs::path& folder) {
    // Works on the text of the paths without asking the disk. With folder "/data/pack/",
    // "/data/pack/x.png" matches each component, while "/data/pack2/x.png" fails at "pack2"
    // although the strings share a prefix.
    const fs::path a = inner.lexically_normal();
    fs::path b = fs::absolute(folder).lexically_normal();
    if (!b.empty() && b.filename().empty()) b = b.parent_path();  // drop the trailing '/'
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
        if (ai == a.end() || *ai != *bi) return false;
    return true;
}

// What a scratch name adds after the target's name.
constexpr std::string_view kScratchMark = ".tmp";

}  // namespace

// ---- Opening and writing files safely ----------------------------------------------------------

const char* fileKindName(unsigned mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

int openRegularFile(const std::string& path, std::string& error, struct stat* stOut) {
    struct stat st {};
    // Looking before opening means that a FIFO or device already standing there is refused without
    // being opened at all, as opening some devices has effects of its own.
    if (::stat(path.c_str(), &st) != 0) {
        error = errno == ENOENT ? std::string("not found") : std::string("cannot open (") + std::strerror(errno) + ")";
        return -1;
    }
    const auto refuse = [&](unsigned mode) {
        error = std::string("not a regular file (") + fileKindName(mode) + ")";
        return -1;
    };
    if (!S_ISREG(st.st_mode)) return refuse(st.st_mode);
    // Something else may take the name between the look and the open: O_NONBLOCK keeps a FIFO
    // from holding the open, and the descriptor's own status has the last word.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = errno == ENOENT ? std::string("not found") : std::string("cannot open (") + std::strerror(errno) + ")";
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(st.st_mode);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (stOut) *stOut = st;
    return fd;
}

int createScratchFile(const std::string& path, std::string& scratch, std::string& error) {
    // The process number separates running games and the atomic counter separates threads and
    // calls within one. Process 4242 writing "a.json" first tries "a.json.tmp-4242-1". If a file
    // of that name remains from an earlier process with the same number, O_EXCL fails with EEXIST
    // and the next number is tried.
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        scratch = path + std::string(kScratchMark) + "-" + std::to_string(::getpid()) + "-" +
                  std::to_string(counter.fetch_add(1) + 1);
        const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) {
            // Not the scratch name itself: it differs every time, and the reason is the folder's.
            error = "cannot create a file beside " + path + " (" + std::strerror(errno) + ")";
            return -1;
        }
    }
    error = "cannot create a scratch file beside " + path + " (every name is taken)";
    return -1;
}

bool isScratchName(std::string_view name, std::string& target) {
    // The last mark counts, so a target that itself contains ".tmp" keeps its full name. For
    // "a.json.tmp-4242-7" the mark is at 6, the rest "-4242-7" gives two numbers and the target is
    // "a.json". A single number, as in "a.json.tmp-4242", is refused, and so is a name with
    // nothing before the mark.
    const std::size_t mark = name.rfind(kScratchMark);
    if (mark == std::string_view::npos || mark == 0) return false;
    std::string_view rest = name.substr(mark + kScratchMark.size());
    if (!rest.empty()) {
        // "-<process>-<n>"
        int parts = 0;
        while (!rest.empty()) {
            if (rest[0] != '-') return false;
            rest.remove_prefix(1);
            std::size_t digits = 0;
            while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
            if (digits == 0) return false;
            rest.remove_prefix(digits);
            ++parts;
        }
        if (parts != 2) return false;
    }
    target = std::string(name.substr(0, mark));
    return true;
}

bool scratchWriterRunning(std::string_view name) {
    std::string target;
    // Once this passes, the rest is either empty or exactly "-digits-digits", which is why the
    // steps below can drop one character and read digits without checking again.
    if (!isScratchName(name, target)) return false;
    // "<target>.tmp-<process>-<n>": the process is the first number after the mark.
    std::string_view rest = name.substr(target.size() + kScratchMark.size());
    if (rest.empty()) return false;
    rest.remove_prefix(1);
    long pid = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') break;
        pid = pid * 10 + (c - '0');
        if (pid > 1'000'000'000) return false;
    }
    // Zero must not reach kill, where it stands for the caller's whole process group instead of
    // one process.
    if (pid <= 0) return false;
    if (pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only asks whether the process exists. EPERM also means yes: it
    // is there but belongs to another user.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

bool moveIntoPlaceIfFree(const std::string& scratch, const std::string& path) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, scratch.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these errors say that the exclusive rename is unsupported and lead to the hard link.
    // Others, EEXIST above all, are the real answer and stay in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
    // A file system without an exclusive rename, or a libc without renameat2 (emscripten's): a
    // hard link is as exclusive.
    if (::link(scratch.c_str(), path.c_str()) != 0) return false;
    ::unlink(scratch.c_str());
    return true;
}

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::vector<std::string> cleaned;
    for (std::string& p : paths)
        if (!p.empty()) cleaned.push_back(withTrailingSlash(std::move(p)));
    // The list is prepared before locking, so other threads see either the old folders or the new
    // ones, never a partly filled list.
    std::lock_guard lock(mutex_);
    searchPaths_ = std::move(cleaned);
}

void FileUtils::addSearchPath(std::string path) {
    if (path.empty()) return;
    std::lock_guard lock(mutex_);
    searchPaths_.push_back(withTrailingSlash(std::move(path)));
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setLanguageFolder(std::string folder) {
    // The length 3 is needed for the NUL to be part of the searched set; a plain literal would end
    // before it.
    if (folder.find_first_of(std::string("/\\\0", 3)) != std::string::npos || folder == "." || folder == "..") {
        logError("files", "\"" + folder + "\" is not a language folder; pictures are looked up without one");
        folder.clear();
    }
    std::lock_guard lock(mutex_);
    languageFolder_ = std::move(folder);
}

std::string FileUtils::languageFolder() const {
    std::lock_guard lock(mutex_);
    return languageFolder_;
}

bool FileUtils::isInsideKnownFolder(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Until a writable folder is set or first asked for, writablePath_ is empty and names no
    // folder, so it is skipped.
    if (!writablePath_.empty() && isWithin(path, writablePath_)) return true;
    for (const std::string& dir : searchPaths_)
        if (isWithin(path, dir)) return true;
    return false;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    std::string path = resolve(name);
    std::shared_ptr<const RequestObserver> observer;
    {
        std::lock_guard lock(mutex_);
        // Copying the pointer keeps the observer alive if another thread replaces it during the
        // call, and lets the call run unlocked. An observer that looks up a name itself would
        // otherwise block on the mutex.
        observer = requestObserver_;
    }
    if (observer) (*observer)(name, path);
    return path;
}

void FileUtils::setRequestObserver(RequestObserver observer) {
    auto held = observer ? std::make_shared<const RequestObserver>(std::move(observer)) : nullptr;
    std::lock_guard lock(mutex_);
    requestObserver_ = std::move(held);
}

std::string FileUtils::resolve(const std::string& name) const {
    // An embedded NUL would let the OS see a different, shorter name than the one checked.
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    const fs::path given(name);
    // This comes before the folders are joined on, because normalising a joined path would
    // silently fold the ".." steps away.
    if (hasParentStep(given)) return {};
    if (given.is_absolute()) {
        if (!isInsideKnownFolder(name)) return {};
        return isReadableFile(given) ? given.lexically_normal().string() : std::string{};
    }
    const std::string language = languageFolder();
    // With folders "user/" and "pack/", language "es" and name "a.png", the order is
    // user/es/a.png, user/a.png, pack/es/a.png, pack/a.png. An untranslated picture in the user's
    // folder therefore wins over a translated one in the pack. The loop walks a copy of the list,
    // as isReadableFile may need the mutex.
    for (const std::string& dir : getSearchPaths()) {
        if (!language.empty()) {
            const fs::path translated = fs::path(dir) / language / given;
            if (isReadableFile(translated)) return translated.lexically_normal().string();
        }
        const fs::path candidate = fs::path(dir) / given;
        if (isReadableFile(candidate)) return candidate.lexically_normal().string();
    }
    return {};
}

bool FileUtils::isReadableFile(const fs::path& path) const {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::is_regular_file(st)) return true;
    if (!fs::exists(st) || fs::is_directory(st)) return false;
    // A FIFO, device or socket under a resource's name would hang whoever opened it: it is passed
    // over, said once for the run.
    const std::string p = path.lexically_normal().string();
    bool first = false;
    {
        std::lock_guard lock(mutex_);
        // insert reports whether the path was new, so of several threads meeting the same file
        // just one logs it, after the lock is released.
        first = skippedSpecials_.insert(p).second;
    }
    if (first) {
        struct stat raw {};
        const unsigned mode = ::stat(p.c_str(), &raw) == 0 ? raw.st_mode : 0u;
        logWarning("files", "skipping " + p + ": not a regular file (" + fileKindName(mode) + ")");
    }
    return false;
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    // The error code overload makes a failed query count as "no file" instead of throwing.
    return !path.empty() && fs::is_regular_file(path, ec);
}

void FileUtils::setWritablePath(std::string dir) {
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(std::move(dir));
    // Clearing the flag makes the next getWritablePath create the new folder.
    writableCreated_ = false;
}

std::string FileUtils::getWritablePath() {
    std::lock_guard lock(mutex_);
    if (writablePath_.empty()) writablePath_ = withTrailingSlash((fs::temp_directory_path() / "tortivo").string());
    if (!writableCreated_) {
        std::error_code ec;
        fs::create_directories(writablePath_, ec);
        if (ec) logError("files", "cannot create writable directory \"" + writablePath_ + "\": " + ec.message());
        // Set even after a failure, so the error is logged once and creation is not tried again
        // until setWritablePath or reset clears the flag.
        writableCreated_ = true;
    }
    return writablePath_;
}

FileReadResult FileUtils::readFile(const std::string& path, std::size_t maxBytes) const {
    FileReadResult result;
    const int fd = openRegularFile(path, result.error);
    if (fd < 0) return result;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(fd, "rb"), &std::fclose);
    // On success the stream owns the descriptor and closes it on each return below. A null stream
    // never took it over, so it is closed by hand.
    if (!file) {
        ::close(fd);
        result.error = std::string("cannot open: ") + std::strerror(errno);
        return result;
    }
    // Read in chunks rather than trusting the size on disk: the file may grow meanwhile, and
    // the cap must hold whatever happens.
    char chunk[64 * 1024];
    std::string data;
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
        if (n > 0) {
            // Checked before appending, so data never exceeds the cap. With a cap of 100000, a
            // first chunk of 65536 fits, and a second of 40000 would make 105536 and is refused.
            if (data.size() + n > maxBytes) {
                result.error = "larger than " + std::to_string(maxBytes) + " bytes";
                return result;
            }
            data.append(chunk, n);
        }
        // A short read means the end or an error, and ferror tells them apart. A file of exactly
        // 65536 bytes takes a second read, which returns 0. Bytes gathered before an error are
        // dropped with the local buffer, so a failed result carries no partial data.
        if (n < sizeof chunk) {
            if (std::ferror(file.get())) {
                result.error = std::string("read error: ") + std::strerror(errno);
                return result;
            }
            break;
        }
    }
    result.ok = true;
    result.data = std::move(data);
    return result;
}

void FileUtils::reset() {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    languageFolder_.clear();
    writablePath_.clear();
    requestObserver_.reset();
    writableCreated_ = false;
    // Special files already reported are warned about again after a reset.
    skippedSpecials_.clear();
}

}  // namespace engine
