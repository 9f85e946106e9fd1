#include "platform/Paths.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/services/Log.hpp"

namespace fs = std::filesystem;

// The installed pack from the installed program's folder (the build works it out from the
// install folders it was configured with).
#ifndef TORTIVO_PACK_FROM_PROGRAM
#define TORTIVO_PACK_FROM_PROGRAM "../share/tortivo/assets"
#endif

namespace platform {

namespace {

}  // namespace

std::string homeDir() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    // A service or a `env -i` start has no HOME; the account still has its home.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

namespace {

// The value of `key` in a user-dirs.dirs file: KEY="$HOME/sub" or KEY="/absolute"; empty when
// the file has no usable line for it.
std::string userDirsEntry(const fs::path& file, const std::string& key) {
    std::ifstream in(file);
    std::string line, found;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size() + 2, key + "=\"") != 0) continue;
        const std::size_t open = start + key.size() + 2;
        const std::size_t close = line.find('"', open);
        if (close == std::string::npos) continue;
        std::string value = line.substr(open, close - open);
        if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
            value = homeDir().empty() ? std::string() : homeDir() + value.substr(5);
        if (!value.empty() && value[0] == '/') found = value;  // the last good line wins, as the shell reads it
    }
    while (found.size() > 1 && found.back() == '/') found.pop_back();
    return found;
}

}  // namespace

std::string defaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return std::string(x) + "/tortivo";
    const std::string home = homeDir();
    return home.empty() ? std::string() : home + "/.local/share/tortivo";
}

std::string defaultPicturesDir() {
    if (const char* x = std::getenv("XDG_PICTURES_DIR"); x && x[0] == '/') return x;
    const std::string home = homeDir();
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/') {
        if (std::string fromFile = userDirsEntry(fs::path(config) / "user-dirs.dirs", "XDG_PICTURES_DIR"); !fromFile.empty())
            return fromFile;
    } else if (!home.empty()) {
        if (std::string fromFile = userDirsEntry(fs::path(home) / ".config" / "user-dirs.dirs", "XDG_PICTURES_DIR");
            !fromFile.empty())
            return fromFile;
    }
    return home.empty() ? std::string() : home + "/Pictures";
}

FolderLock lockDataFolder(const std::string& dir, std::string& why) {
    // Left open on purpose: the lock lives as long as the descriptor, that is the process.
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return FolderLock::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FolderLock::Held;
    const int cause = errno;
    ::close(fd);
    if (cause == EWOULDBLOCK) return FolderLock::InUse;
    why = std::strerror(cause);
    return FolderLock::Unavailable;
}

std::string defaultAssetsDir(const std::string& programPath) {
    std::error_code ec;
    // The program's own file with every link resolved, so that an installed prefix finds its
    // pack beside itself wherever it was moved or copied to; argv[0] only where /proc is missing.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) exe = fs::weakly_canonical(fs::path(programPath), ec);
    const fs::path programDir = exe.parent_path();
    const fs::path installed = (programDir / TORTIVO_PACK_FROM_PROGRAM).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed.string();
#if defined(TORTIVO_BUILD_ASSETS_DIR) && defined(TORTIVO_BUILD_DIR)
    // The build folder's own pack serves only the programs of that build folder: a copy run from
    // anywhere else must never read pictures from a build that happens to still be there.
    const fs::path buildDir = fs::weakly_canonical(TORTIVO_BUILD_DIR, ec);
    const bool inBuild =
        std::mismatch(buildDir.begin(), buildDir.end(), programDir.begin(), programDir.end()).first == buildDir.end();
    if (!buildDir.empty() && inBuild && fs::is_directory(TORTIVO_BUILD_ASSETS_DIR, ec))
        return TORTIVO_BUILD_ASSETS_DIR;
#endif
    return {};
}

std::string userAssetsDir(const std::string& given) {
    if (!given.empty()) return given;
    const char* fromEnvironment = std::getenv(kUserAssetsVariable);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return fromEnvironment ? fromEnvironment : std::string();
}

std::vector<std::string> assetSearchPaths(const std::string& userDir, const std::string& packDir) {
    std::vector<std::string> paths;
    if (!userDir.empty()) {
        std::error_code ec;
        if (fs::is_directory(userDir, ec))
            paths.push_back(userDir);
        else
            engine::logWarning("files", "the assets folder \"" + userDir + "\" does not exist; skipping it");
    }
    if (!packDir.empty()) paths.push_back(packDir);
    return paths;
}

}  // namespace platform
