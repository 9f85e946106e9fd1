#include "platform/Paths.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/services/Log.hpp"

namespace fs = std::filesystem;

namespace platform {

std::string defaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return std::string(x) + "/tortivo";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/tortivo";
}

std::string defaultAssetsDir(const std::string& programPath) {
    std::error_code ec;
#ifdef TORTIVO_BUILD_ASSETS_DIR
    if (fs::is_directory(TORTIVO_BUILD_ASSETS_DIR, ec)) return TORTIVO_BUILD_ASSETS_DIR;
#endif
    const fs::path exe = fs::weakly_canonical(fs::path(programPath), ec);
    const fs::path installed = exe.parent_path().parent_path() / "share" / "tortivo" / "assets";
    if (fs::is_directory(installed, ec)) return installed.string();
    return {};
}

std::string userAssetsDir(const std::string& given) {
    if (!given.empty()) return given;
    const char* fromEnvironment = std::getenv(kUserAssetsVariable);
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
