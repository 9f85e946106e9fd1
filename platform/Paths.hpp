#pragma once
// Where the game keeps its files on a desktop machine.

#include <string>
#include <vector>

namespace platform {

// The writable directory: $XDG_DATA_HOME/tortivo, else ~/.local/share/tortivo (no trailing '/').
std::string defaultDataDir();
// The user's pictures folder (no trailing '/'), as the XDG user directories name it:
// $XDG_PICTURES_DIR when set, else the XDG_PICTURES_DIR line of
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs ("$HOME/..." or an absolute path), else ~/Pictures.
std::string defaultPicturesDir();
// The built-in picture and sound pack, found from the running program's own file: the installed
// one beside it (../share/tortivo/assets from its bin folder), else, for a program of the build
// folder, the build's own pack, else empty.
std::string defaultAssetsDir(const std::string& programPath);

// The environment variable naming the user's own folder of pictures and sounds.
inline constexpr const char* kUserAssetsVariable = "TORTIVO_ASSETS";
// The user's own folder: the one given (the command line's --assets), else $TORTIVO_ASSETS,
// else empty.
std::string userAssetsDir(const std::string& given);
// The folders resources are looked up in by name, in order: the user's own folder, so that real
// art dropped there replaces any picture or sound of the pack, then the built-in pack for the
// rest. A user folder that is not there is left out with one warning line naming it; empty
// entries are left out quietly.
std::vector<std::string> assetSearchPaths(const std::string& userDir, const std::string& packDir);

}  // namespace platform
