#pragma once
// Where the game keeps its files on a desktop machine.

#include <string>

namespace platform {

// The writable directory: $XDG_DATA_HOME/tortivo, else ~/.local/share/tortivo (no trailing '/').
std::string defaultDataDir();
// The built-in picture and sound pack: the build's own pack when it is there, else the
// installed one beside the program (../share/tortivo/assets), else empty.
std::string defaultAssetsDir(const std::string& programPath);

}  // namespace platform
