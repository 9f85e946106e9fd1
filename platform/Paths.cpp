#include "platform/Paths.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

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

}  // namespace platform
