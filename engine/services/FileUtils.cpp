#include "engine/services/FileUtils.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/services/Log.hpp"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string withTrailingSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool hasParentStep(const fs::path& p) {
    for (const auto& part : p)
        if (part == "..") return true;
    return false;
}

// Whether `inner` is `folder` itself or lies below it, comparing whole path components.
bool isWithin(const fs::path& inner, const fs::path& folder) {
    const fs::path a = inner.lexically_normal();
    fs::path b = fs::absolute(folder).lexically_normal();
    if (!b.empty() && b.filename().empty()) b = b.parent_path();  // drop the trailing '/'
    auto ai = a.begin();
    for (auto bi = b.begin(); bi != b.end(); ++bi, ++ai)
        if (ai == a.end() || *ai != *bi) return false;
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::vector<std::string> cleaned;
    for (std::string& p : paths)
        if (!p.empty()) cleaned.push_back(withTrailingSlash(std::move(p)));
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
    if (hasParentStep(given)) return {};
    std::error_code ec;
    if (given.is_absolute()) {
        if (!isInsideKnownFolder(name)) return {};
        return fs::is_regular_file(given, ec) ? given.lexically_normal().string() : std::string{};
    }
    const std::string language = languageFolder();
    for (const std::string& dir : getSearchPaths()) {
        if (!language.empty()) {
            const fs::path translated = fs::path(dir) / language / given;
            if (fs::is_regular_file(translated, ec)) return translated.lexically_normal().string();
        }
        const fs::path candidate = fs::path(dir) / given;
        if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal().string();
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

void FileUtils::setWritablePath(std::string dir) {
    std::lock_guard lock(mutex_);
    writablePath_ = withTrailingSlash(std::move(dir));
    writableCreated_ = false;
}

std::string FileUtils::getWritablePath() {
    std::lock_guard lock(mutex_);
    if (writablePath_.empty()) writablePath_ = withTrailingSlash((fs::temp_directory_path() / "tortivo").string());
    if (!writableCreated_) {
        std::error_code ec;
        fs::create_directories(writablePath_, ec);
        if (ec) logError("files", "cannot create writable directory \"" + writablePath_ + "\": " + ec.message());
        writableCreated_ = true;
    }
    return writablePath_;
}

FileReadResult FileUtils::readFile(const std::string& path, std::size_t maxBytes) const {
    FileReadResult result;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (!fs::exists(st)) {
        result.error = "not found";
        return result;
    }
    if (!fs::is_regular_file(st)) {
        result.error = "not a regular file";
        return result;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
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
            if (data.size() + n > maxBytes) {
                result.error = "larger than " + std::to_string(maxBytes) + " bytes";
                return result;
            }
            data.append(chunk, n);
        }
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
}

}  // namespace engine
