// The layers stay honest: a file may include its own folder and the folders below it in the
// layer order, never one above it, and never a folder outside the order (a front end, the
// tests). Each fault is reported as "file:line: ..." so that it reads like a compiler's. Two
// orders are read: the game's folders on top of the engine, and the engine's own folders
// (engine/math up to engine/base).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> split(const std::string& list, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, separator);)
        if (!part.empty()) parts.push_back(part);
    return parts;
}

bool isSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".cpp" || ext == ".hpp" || ext == ".h" || ext == ".in";
}

// The folder of a quoted include with one (`#include "kitchen/Tortivo.hpp"` → "kitchen"), to
// `depth` folders deep (depth 2: `#include "engine/scene/Node.hpp"` → "engine/scene"; a path
// with fewer folders gives those it has); empty for any other line, an include without a folder,
// or one in angle brackets.
std::string includedFolder(const std::string& line, int depth = 1) {
    std::size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    if (at == std::string::npos || line[at] != '"') return {};
    const std::size_t close = line.find('"', at + 1);
    if (close == std::string::npos) return {};
    std::size_t end = std::string::npos;
    for (std::size_t from = at + 1; depth > 0; --depth) {
        const std::size_t slash = line.find('/', from);
        if (slash == std::string::npos || slash > close) break;
        end = slash;
        from = slash + 1;
    }
    if (end == std::string::npos) return {};
    return line.substr(at + 1, end - at - 1);
}

// Every include of another folder that reaches above the including file's own layer, or out of
// the order, under `root`; `order` is lowest first, each layer a folder `depth` deep ("app", or
// "engine/scene" at depth 2). Includes without a folder are the file's neighbours and always
// allowed.
std::vector<std::string> layerFaults(const fs::path& root, const std::vector<std::string>& order, int depth = 1) {
    const auto rankOf = [&](const std::string& folder) {
        return static_cast<long>(std::find(order.begin(), order.end(), folder) - order.begin());
    };
    const long outside = static_cast<long>(order.size());
    std::vector<std::string> faults;
    for (const std::string& layer : order) {
        if (!fs::is_directory(root / layer)) continue;
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root / layer))
            if (entry.is_regular_file() && isSource(entry.path())) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file);
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                const std::string target = includedFolder(line, depth);
                if (target.empty()) continue;
                const long rank = rankOf(target);
                if (rank <= rankOf(layer)) continue;
                std::ostringstream fault;
                fault << fs::relative(file, root).string() << ":" << number << ": includes \"" << target << "/\", ";
                if (rank == outside)
                    fault << "which is not a layer of the " << (depth == 1 ? "game" : "order");
                else
                    fault << "which sits above " << layer << "/ in the order";
                faults.push_back(fault.str());
            }
        }
    }
    return faults;
}

std::string lines(const std::vector<std::string>& faults) {
    std::string text;
    for (const std::string& f : faults) text += f + "\n";
    return text;
}

TEST(Layers, EveryGameFileIncludesOnlyItsOwnFolderOrOnesBelow) {
    const std::vector<std::string> order = split(TORTIVO_LAYER_ORDER, ',');
    ASSERT_GE(order.size(), 2u) << "no layer order given";
    for (const std::string& layer : order)
        EXPECT_TRUE(fs::is_directory(fs::path(TORTIVO_SOURCE_DIR) / layer)) << layer << "/ is in the order but missing";
    const std::vector<std::string> faults = layerFaults(TORTIVO_SOURCE_DIR, order);
    EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(Layers, EveryEngineFileIncludesOnlyItsOwnFolderOrOnesBelow) {
    const std::vector<std::string> order = split(TORTIVO_ENGINE_LAYER_ORDER, ',');
    ASSERT_GE(order.size(), 2u) << "no engine layer order given";
    for (const std::string& layer : order)
        EXPECT_TRUE(fs::is_directory(fs::path(TORTIVO_SOURCE_DIR) / layer)) << layer << "/ is in the order but missing";
    // Every engine folder has its place: a new one must be put into the order.
    for (const auto& entry : fs::directory_iterator(fs::path(TORTIVO_SOURCE_DIR) / "engine")) {
        if (!entry.is_directory()) continue;
        const std::string folder = "engine/" + entry.path().filename().string();
        EXPECT_NE(std::find(order.begin(), order.end(), folder), order.end()) << folder << "/ is not in the engine's order";
    }
    const std::vector<std::string> faults = layerFaults(TORTIVO_SOURCE_DIR, order, 2);
    EXPECT_TRUE(faults.empty()) << lines(faults);
}

TEST(Layers, AnUpwardOrOutsideIncludeIsNamedByFileAndLine) {
    tortivo_test::TempFolder tree;
    tree.write("low/Base.hpp", "#pragma once\n#include <string>\n#include \"low/Other.hpp\"\n");
    tree.write("mid/Screen.cpp",
               "#include \"mid/Screen.hpp\"\n"
               "\n"
               "#include \"low/Base.hpp\"\n"
               "// #include \"top/Commented.hpp\"\n"
               "  #  include \"top/Wiring.hpp\"\n"
               "#include \"Neighbour.hpp\"\n");
    tree.write("mid/sub/Deep.hpp", "#include \"platform/Window.hpp\"\n");
    tree.write("top/Wiring.cpp", "#include \"mid/Screen.hpp\"\n#include \"low/Base.hpp\"\n");
    tree.write("mid/Notes.txt", "#include \"top/Wiring.hpp\"\n");

    const std::vector<std::string> faults = layerFaults(tree.path(), {"low", "mid", "top"});
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "mid/Screen.cpp:5: includes \"top/\", which sits above mid/ in the order",
                          "mid/sub/Deep.hpp:1: includes \"platform/\", which is not a layer of the game",
                      }));
}

TEST(Layers, AnEngineIncludeThatReachesUpOrOutIsNamedByFileAndLine) {
    tortivo_test::TempFolder tree;
    tree.write("engine/low/Ref.hpp", "#pragma once\n");
    tree.write("engine/mid/Node.cpp",
               "#include \"engine/mid/Node.hpp\"\n"
               "#include \"engine/low/Ref.hpp\"\n"
               "#include \"engine/top/Director.hpp\"\n"
               "#include \"app/Layout.hpp\"\n"
               "#include \"engine/Loose.hpp\"\n"
               "#include \"Neighbour.hpp\"\n");
    tree.write("engine/top/Director.cpp", "#include \"engine/mid/Node.hpp\"\n#include \"engine/low/Ref.hpp\"\n");

    const std::vector<std::string> faults = layerFaults(tree.path(), {"engine/low", "engine/mid", "engine/top"}, 2);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "engine/mid/Node.cpp:3: includes \"engine/top/\", which sits above engine/mid/ in the order",
                          "engine/mid/Node.cpp:4: includes \"app/\", which is not a layer of the order",
                          "engine/mid/Node.cpp:5: includes \"engine/\", which is not a layer of the order",
                      }));
}

}  // namespace
