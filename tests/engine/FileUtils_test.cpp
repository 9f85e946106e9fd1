/*
 * Checks how FileUtils turns a name into a path on disk, how it reads files up to a cap, and how
 * scratch files are named and moved into place, all against real files in a temporary folder. A
 * test writes a small tree, points the one shared FileUtils instance at it, then asks for names; a
 * name that cannot be resolved gives an empty string. The shared instance keeps its settings from
 * call to call, so they are reset around every test. A ScopedLogCapture is made before the calls
 * whose log lines are counted.
 */
#include "engine/services/FileUtils.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Log.hpp"
#include "tests/engine/TempFolder.hpp"
#include "tests/support/Fifo.hpp"

using namespace engine;
namespace fs = std::filesystem;
using tortivo_test::TempFolder;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { FileUtils::instance().reset(); }
    // Runs before dir is destroyed, so the shared instance does not go on holding search paths
    // into this test's folder.
    void TearDown() override { FileUtils::instance().reset(); }
    FileUtils& files = FileUtils::instance();
    TempFolder dir;
};

}  // namespace

TEST_F(FileUtilsTest, ResolvesNamesUserFolderFirstAndNeverOutsideTheFolders) {
    const std::string userTap = dir.write("user/tap.mp3", "user's own");
    dir.write("pack/tap.mp3", "built in");
    const std::string packBg = dir.write("pack/bg.png", "bg");
    const std::string packNested = dir.write("pack/kitchen/bowl.png", "bowl");
    // A real file one level above both search folders: "../secret.txt" would reach it from either,
    // so the empty results below come from a refusal and not from a missing file.
    const std::string secret = dir.write("secret.txt", "outside every folder");
    const std::string snapshot = dir.write("writable/cakemaitain.png", "snapshot");
    files.setSearchPaths({dir / "user", dir / "pack"});
    files.setWritablePath(dir / "writable");

    struct Case {
        std::string name;
        std::string expected;
    };
    // In the last case the length 11 counts the 6 characters of bg.png, the null and the 4 of
    // .txt. Without it the string would end at the null and the case would ask for plain bg.png,
    // which exists.
    const Case cases[] = {
        {"tap.mp3", userTap},                   // the user folder overrides the pack
        {"bg.png", packBg},                     // the pack fills in the rest
        {"kitchen/bowl.png", packNested},
        {"./kitchen/./bowl.png", packNested},
        {"missing.png", ""},
        {"kitchen", ""},                        // a folder is not a resource
        {"", ""},
        {"../secret.txt", ""},
        {"kitchen/../../secret.txt", ""},
        {"kitchen/../bg.png", ""},              // ".." is refused even when it would stay inside
        {secret, ""},                           // absolute, outside the folders
        {dir / "pack/../secret.txt", ""},
        {packBg, packBg},                       // absolute, inside a search folder
        {snapshot, snapshot},                   // absolute, inside the writable directory
        {std::string("bg.png\0.txt", 11), ""},  // the OS would see a different name
    };
    for (const Case& c : cases) {
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << "name \"" << c.name << "\"";
        // An empty expected path also means that isResourceExist must say no, so the two queries
        // cannot drift apart.
        EXPECT_EQ(files.isResourceExist(c.name), !c.expected.empty()) << "name \"" << c.name << "\"";
    }
}

TEST_F(FileUtilsTest, AFifoUnderAResourceNameIsPassedOverWithOneLineOnceAndThePackGivesThePicture) {
    fs::create_directories(dir / "user");
    // The FIFO sits in the folder searched first, so a check for mere existence would pick it, and
    // opening it for reading could block until someone writes to it.
    fifotest::makeFifo(dir / "user/bg.png");
    const std::string packBg = dir.write("pack/bg.png", "bg");
    files.setSearchPaths({dir / "user", dir / "pack"});
    ScopedLogCapture capture;
    for (int ask = 0; ask < 3; ++ask) EXPECT_EQ(files.fullPathForFilename("bg.png"), packBg);
    // An absolute path names one file and has no later folder to fall back on, so the result is
    // empty and not the pack's picture.
    EXPECT_EQ(files.fullPathForFilename(dir / "user/bg.png"), "");
    const auto warnings = capture.linesAt(LogLevel::Warning);
    // Four lookups, three by name and one by full path, concern the same FIFO, yet it is reported
    // once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "skipping " + (dir / "user/bg.png") + ": not a regular file (a FIFO)");
}

TEST_F(FileUtilsTest, ScratchFilesAreEachOfTheirOwnAndKnownByTheNameTheyAreFor) {
    const std::string target = dir / "UserDefault.xml";
    std::string first, second, error;
    // Gives back an open descriptor, which the caller closes, and puts the path in the second
    // argument; a negative number means failure. Both files exist before either is moved away, so
    // the second call has to find another name.
    const int a = createScratchFile(target, first, error), b = createScratchFile(target, second, error);
    ASSERT_GE(a, 0) << error;
    ASSERT_GE(b, 0) << error;
    ::close(a);
    ::close(b);
    EXPECT_NE(first, second);
    for (const std::string& scratch : {first, second}) {
        std::string of;
        // Takes the bare file name without its folder and stores the name of the file the scratch
        // was made for.
        EXPECT_TRUE(isScratchName(fs::path(scratch).filename().string(), of)) << scratch;
        EXPECT_EQ(of, "UserDefault.xml");
    }
    std::string of;
    EXPECT_TRUE(isScratchName("cake-2024-05-01-183005.png.tmp", of));  // an older game's
    EXPECT_EQ(of, "cake-2024-05-01-183005.png");
    // Near misses: no suffix, nothing before the suffix, one number instead of two, a letter in
    // place of a number, three numbers, and a longer extension.
    for (const char* other : {"UserDefault.xml", ".tmp", "a.tmp-1", "a.tmp-x-2", "a.tmp-1-2-3", "a.tmpl"})
        EXPECT_FALSE(isScratchName(other, of)) << other;

    // Of two moves to one free name, one takes it and the other is told it is taken.
    const std::string picture = dir / "cake.png";
    EXPECT_TRUE(moveIntoPlaceIfFree(first, picture));
    EXPECT_FALSE(moveIntoPlaceIfFree(second, picture));
    // Read straight after the failed move, since a later library call may overwrite errno.
    EXPECT_EQ(errno, EEXIST);
    // The losing move leaves its scratch file where it was, so the contents are still there for
    // the caller.
    EXPECT_TRUE(fs::exists(second));
}

// Folder order outranks language: with es the search goes user/es, user, pack/es, pack. So
// button.png comes from user although pack/es has one, while title.png, absent from user, comes
// from pack/es.
TEST_F(FileUtilsTest, LooksInTheLanguageFolderOfEachSearchFolderBeforeTheFolderItself) {
    const std::string userSpanish = dir.write("user/es/popup.png", "user's Spanish");
    const std::string userOwn = dir.write("user/button.png", "user's own");
    dir.write("pack/button.png", "built in");
    dir.write("pack/es/button.png", "built-in Spanish");
    const std::string packSpanish = dir.write("pack/es/title.png", "built-in Spanish title");
    const std::string packTitle = dir.write("pack/title.png", "built-in title");
    const std::string packBg = dir.write("pack/bg.png", "bg");
    files.setSearchPaths({dir / "user", dir / "pack"});

    struct Case {
        std::string language, name, expected;
    };
    const Case cases[] = {
        {"es", "popup.png", userSpanish},
        {"es", "button.png", userOwn},  // the user's own picture still comes before the pack's
        {"es", "title.png", packSpanish},
        {"es", "bg.png", packBg},       // nothing to translate: the pack's own
        {"", "title.png", packTitle},   // English: the folders alone
        {"fr", "title.png", packTitle},
        {"../pack", "title.png", packTitle},  // refused: no language folder at all
        {"es/..", "title.png", packTitle},
    };
    for (const Case& c : cases) {
        files.setLanguageFolder(c.language);
        EXPECT_EQ(files.fullPathForFilename(c.name), c.expected) << c.language << " " << c.name;
    }
    // The last case set a refused name, so a valid one is set first to give reset something to
    // clear.
    files.setLanguageFolder("es");
    files.reset();
    EXPECT_EQ(files.languageFolder(), "");
}

TEST_F(FileUtilsTest, TellsTheRequestObserverEveryNameAskedForWithWhereItResolved) {
    const std::string bg = dir.write("pack/bg.png", "bg");
    files.setSearchPaths({dir / "pack"});
    std::vector<std::pair<std::string, std::string>> seen;
    files.setRequestObserver([&](const std::string& name, const std::string& path) { seen.emplace_back(name, path); });
    files.fullPathForFilename("bg.png");
    files.isResourceExist("missing.mp3");
    files.fullPathForFilename("../bg.png");
    // Both queries report, and a failed or refused lookup is reported too, with an empty path.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"bg.png", bg}, {"missing.mp3", ""}, {"../bg.png", ""}};
    EXPECT_EQ(seen, expected);

    // An empty function switches the observer off.
    files.setRequestObserver({});
    files.fullPathForFilename("bg.png");
    files.setRequestObserver([&](const std::string& name, const std::string& path) { seen.emplace_back(name, path); });
    files.reset();
    files.fullPathForFilename("bg.png");
    EXPECT_EQ(seen, expected);  // neither a stopped observer nor one a reset dropped is told
}

TEST_F(FileUtilsTest, CreatesTheWritableDirectoryOnFirstUse) {
    const std::string target = dir / "deep/er/writable";
    files.setWritablePath(target);
    // Setting the path creates nothing on disk; the first getWritablePath makes the whole chain of
    // folders and adds the trailing slash.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(files.getWritablePath(), target + "/");
    EXPECT_TRUE(fs::is_directory(target));
}

TEST_F(FileUtilsTest, ReportsAWritableDirectoryThatCannotBeCreated) {
    // A plain file where a parent folder is needed makes creation fail even for root, whom missing
    // write permission would not stop.
    dir.write("plain-file", "x");
    files.setWritablePath(dir / "plain-file/writable");
    ScopedLogCapture capture;
    files.getWritablePath();
    files.getWritablePath();
    const auto errors = capture.linesAt(LogLevel::Error);
    // Two failed calls leave one error line, so asking often does not flood the log.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(dir / "plain-file/writable"), std::string::npos);
}

TEST_F(FileUtilsTest, ReadsWholeFilesUpToTheCap) {
    // The length 10 is given because the data holds null bytes; without it the string would end
    // after the first four.
    const std::string binary("\x89PNG\0\r\n\x1a\0\xff", 10);
    const std::string small = dir.write("small.bin", binary);
    const std::string big = dir.write("big.bin", std::string(70000, 'x'));
    fs::create_directories(dir / "folder");
    fifotest::makeFifo(dir / "fifo.bin");

    struct Case {
        std::string path;
        std::size_t cap;
        bool ok;
        std::string dataOrError;
    };
    const Case cases[] = {
        {small, FileUtils::kDefaultReadCap, true, binary},
        {small, binary.size(), true, binary},  // exactly at the cap
        {small, binary.size() - 1, false, "larger than 9 bytes"},
        {big, 65536, false, "larger than 65536 bytes"},
        {big, 70000, true, std::string(70000, 'x')},
        {dir / "missing.bin", FileUtils::kDefaultReadCap, false, "not found"},
        {dir / "folder", FileUtils::kDefaultReadCap, false, "not a regular file (a folder)"},
        {dir / "fifo.bin", FileUtils::kDefaultReadCap, false, "not a regular file (a FIFO)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " cap " + std::to_string(c.cap));
        // Opening a FIFO for reading normally blocks until a writer appears, which is why the read
        // goes through this helper.
        const FileReadResult r =
            fifotest::withoutWaitingOn(dir / "fifo.bin", [&] { return files.readFile(c.path, c.cap); });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(c.ok ? r.data : r.error, c.dataOrError);
        if (!c.ok) {
            // A read that hits the cap hands back no partial contents: big.bin at cap 65536 gives
            // the error and not its first 65536 bytes.
            EXPECT_TRUE(r.data.empty());
        }
    }
}
