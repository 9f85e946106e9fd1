#pragma once
// Where the game keeps its files on a desktop machine.

#include <string>
#include <vector>

namespace platform {

// The user's home folder: $HOME when it is an absolute path, else the home the password
// database gives this user; empty when there is none (never the folder the game started in).
std::string homeDir();
// The writable directory: $XDG_DATA_HOME/tortivo, else ~/.local/share/tortivo (no trailing '/');
// empty without either.
std::string defaultDataDir();
// The user's pictures folder (no trailing '/'), as the XDG user directories name it:
// $XDG_PICTURES_DIR when set, else the XDG_PICTURES_DIR line of
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs ("$HOME/..." or an absolute path), else ~/Pictures;
// empty when it comes down to a home there is none of.
std::string defaultPicturesDir();
// Two copies of the game on one data folder would each overwrite the other's settings and
// cakes, so a copy takes the folder for itself as it starts. The lock is on the folder itself
// (flock: no file is added to it) and goes with the process however it ends, a crash or a kill
// included.
enum class FolderLock {
    Held,         // this process has the folder now, until it ends
    InUse,        // another process holds it
    Unavailable,  // the folder cannot be locked here (`why` says why); run on without
};
FolderLock lockDataFolder(const std::string& dir, std::string& why);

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
