#include "engine/services/FileUtils.hpp"

#include <filesystem>
#include <system_error>

#include "engine/services/Log.hpp"

namespace fs = std::filesystem;

namespace engine {

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    const fs::path rel(name);
    if (rel.is_absolute()) return {};
    for (const auto& part : rel)
        if (part == "..") return {};
    for (const std::string& dir : searchPaths_) {
        fs::path candidate = fs::path(dir) / rel;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

bool FileUtils::isFileExist(const std::string& path) const {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

void FileUtils::setWritablePath(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    writablePath_ = std::move(dir);
    writableCreated_ = false;
}

std::string FileUtils::getWritablePath() {
    if (writablePath_.empty()) setWritablePath((fs::temp_directory_path() / "tortivo").string());
    if (!writableCreated_) {
        std::error_code ec;
        fs::create_directories(writablePath_, ec);
        if (ec) logError("files", "cannot create writable directory " + writablePath_ + ": " + ec.message());
        writableCreated_ = true;
    }
    return writablePath_;
}

}  // namespace engine
