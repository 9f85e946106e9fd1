#pragma once
// Where resources are read from and where the game may write.

#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    // Folders searched in order for a resource name (a user's own folder first, then the
    // built-in pack).
    void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    // Full path of the first existing match, or empty when there is none. Names that try to
    // climb out of the search folders ("..", absolute paths) are not resolved.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& path) const;

    // The writable directory, with a trailing '/'; created on first use.
    void setWritablePath(std::string dir);
    std::string getWritablePath();

private:
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    bool writableCreated_ = false;
};

}  // namespace engine
