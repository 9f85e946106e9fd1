// A stage sees the kitchen frame only through the service the frame hands it
// (kitchen/StageServices.hpp): no kitchen file outside the frame's own includes the frame's
// header. A new file in kitchen/ counts as a stage's until the frame claims it here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/engine/TempFolder.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFrameHeader = "kitchen/Tortivo.hpp";

// The frame itself, and the two places that make a kitchen and move it on.
const std::set<std::string>& frameFiles() {
    static const std::set<std::string> files = {
        "Tortivo.hpp",      "Tortivo.cpp",   "Routines.cpp",  "PaintTextures.cpp",
        "KitchenScene.cpp", "StageFlow.hpp", "StageFlow.cpp",
    };
    return files;
}

// "kitchen/<file>:<line>" for every include of the frame's header by a file of `kitchen`
// that is not the frame's, in file order.
std::vector<std::string> stageFilesReachingTheFrame(const fs::path& kitchen) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(kitchen))
        if (entry.is_regular_file() && !frameFiles().count(entry.path().filename().string()))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> faults;
    for (const fs::path& file : files) {
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::size_t at = line.find_first_not_of(" \t");
            if (at == std::string::npos || line[at] != '#') continue;
            if (line.find("include") == std::string::npos) continue;
            if (line.find(std::string("\"") + kFrameHeader + "\"") == std::string::npos) continue;
            faults.push_back("kitchen/" + file.filename().string() + ":" + std::to_string(number));
        }
    }
    return faults;
}

TEST(StageFrame, NoStageFileIncludesTheFramesHeader) {
    const fs::path kitchen = fs::path(TORTIVO_SOURCE_DIR) / "kitchen";
    ASSERT_TRUE(fs::exists(kitchen / "StageServices.hpp"));
    for (const std::string& file : frameFiles()) EXPECT_TRUE(fs::exists(kitchen / file)) << file << " is gone";
    std::string faults;
    for (const std::string& f : stageFilesReachingTheFrame(kitchen)) faults += f + ": includes the frame's header\n";
    EXPECT_TRUE(faults.empty()) << faults;
}

TEST(StageFrame, AStageIncludingTheFrameIsNamedByFileAndLineAndTheFrameMayIncludeItself) {
    tortivo_test::TempFolder tree;
    tree.write("kitchen/Tortivo.cpp", "#include \"kitchen/Tortivo.hpp\"\n");
    tree.write("kitchen/Routines.cpp", "#include \"kitchen/Tortivo.hpp\"\n");
    tree.write("kitchen/CreamStage.cpp",
               "#include \"kitchen/CreamStage.hpp\"\n"
               "// once: #include \"kitchen/Tortivo.hpp\"\n"
               "  #  include \"kitchen/Tortivo.hpp\"\n");
    tree.write("kitchen/NewPiece.hpp", "#pragma once\n#include \"kitchen/Tortivo.hpp\"\n");
    tree.write("kitchen/MillStage.cpp", "#include \"kitchen/StageServices.hpp\"\n");

    EXPECT_EQ(stageFilesReachingTheFrame(fs::path(tree.path()) / "kitchen"),
              (std::vector<std::string>{"kitchen/CreamStage.cpp:3", "kitchen/NewPiece.hpp:2"}));
}

}  // namespace
