// The user's own folder of pictures and sounds in front of the built-in pack: which folder is
// the user's, the order the front ends look names up in, and the program honouring both the
// command line and the environment; and the pictures folder the simulated gallery copies to.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/services/Log.hpp"
#include "platform/Options.hpp"
#include "platform/Paths.hpp"

namespace fs = std::filesystem;

namespace {

// Makes an empty folder for the running test. The process id and the test's name keep parallel
// runs apart, and leftovers under the same name are cleared first. Call it only inside a test, as
// current_test_info() is null elsewhere; the caller removes the folder.
fs::path scratch() {
    const fs::path p = fs::path(testing::TempDir()) /
                       ("assetfolders_" + std::to_string(::getpid()) + "_" +
                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// Sets or clears an environment variable while it lives, putting the old value back after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before anything changes, because the pointer from getenv may no
        // longer be valid after setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    // A variable that did not exist is removed again instead of being set to an empty string,
    // since the two can be told apart. Guards on the same variable must end in reverse order,
    // which nested scopes ensure.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time, possibly after someone else had changed it.
    // Deleting the copies rules out moves as well.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the guard; string literals and constants
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

struct Result {
    // Stays -1 when the shell could not be started, and is -1 too when the program ended by a
    // signal, so it never looks like a normal exit code.
    int code = -1;
    std::string out;  // stdout and stderr together
};

// Runs the program through the shell and waits for it to end. Both arguments are pasted in
// unquoted, so the shell splits args into separate options at the spaces, and the paths given must
// contain neither spaces nor shell characters.
Result runProgram(const std::string& environment, const std::string& args) {
    // The variable is first removed from the inherited environment, so a setting on the
    // developer's machine cannot leak in; an assignment in environment then sets it anew. popen
    // reads only stdout, hence the 2>&1.
    const std::string cmd = "env -u " + std::string(platform::kUserAssetsVariable) + " " + environment + " " +
                            TORTIVO_STANDIN + " " + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reads to the end before pclose, because a program with much output would otherwise block on
    // a full pipe or be cut off.
    for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Counts lines, not occurrences: looking for "a" in "a b a\nc\na" gives 2. Empty text gives 0.
int linesContaining(const std::string& text, const std::string& part) {
    int n = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a newline. Its end is then the text's end, and start moves past
        // it, which finishes the loop.
        if (end == std::string::npos) end = text.size();
        n += text.substr(start, end - start).find(part) != std::string::npos;
        start = end + 1;
    }
    return n;
}

}  // namespace

TEST(AssetFolders, TheUsersFolderComesBeforeThePackAndOneThatIsNotThereIsSkippedWithOneWarning) {
    const fs::path dir = scratch();
    const std::string user = (dir / "mine").string(), pack = (dir / "pack").string();
    const std::string missing = (dir / "not-here").string(), plainFile = (dir / "a-file").string();
    fs::create_directories(user);
    fs::create_directories(pack);
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // cases run.
    std::ofstream(plainFile) << "not a folder";

    // An empty string means that no folder was given, which is no reason to warn; a warning is due
    // only for a named folder that cannot be used. expected lists the folders in search order.
    struct Case {
        const char* what;
        std::string userDir, packDir;
        std::vector<std::string> expected;
        bool warns;
    };
    const Case cases[] = {
        {"user folder and pack", user, pack, {user, pack}, false},
        {"no user folder", "", pack, {pack}, false},
        {"a user folder that does not exist", missing, pack, {pack}, true},
        {"a user folder that is a file", plainFile, pack, {pack}, true},
        {"no pack", user, "", {user}, false},
        {"neither", "", "", {}, false},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one case's warning out of the next one's count.
        engine::ScopedLogCapture capture;
        EXPECT_EQ(platform::assetSearchPaths(c.userDir, c.packDir), c.expected) << c.what;
        const auto warnings = capture.linesAt(engine::LogLevel::Warning);
        // Must stop the test on failure, because warnings[0] is read below.
        ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u) << c.what;
        if (c.warns) {
            EXPECT_NE(warnings[0].text.find("\"" + c.userDir + "\""), std::string::npos) << warnings[0].text;
        }
        EXPECT_EQ(capture.count(engine::LogLevel::Error), 0u) << c.what;
    }
    fs::remove_all(dir);
}

// The inner scope ends the first guard before the second begins, so the variable is back to its
// old state when the unset case starts.
TEST(AssetFolders, TheCommandLinesFolderWinsOverTheEnvironmentVariable) {
    {
        ScopedEnv env(platform::kUserAssetsVariable, "/from/env");
        EXPECT_EQ(platform::userAssetsDir("/from/option"), "/from/option");
        EXPECT_EQ(platform::userAssetsDir(""), "/from/env");
    }
    // Without this, a variable set on the developer's machine would be returned in place of the
    // empty string.
    ScopedEnv unset(platform::kUserAssetsVariable, std::nullopt);
    EXPECT_EQ(platform::userAssetsDir(""), "");
}

// Looks for fragments only, so the help can be reworded around them. The variable's name comes
// from the constant and follows it if it changes.
TEST(AssetFolders, TheHelpSaysTheUsersFolderComesFirstAndNamesTheVariable) {
    const std::string help = platform::usageText();
    EXPECT_NE(help.find("--assets DIR"), std::string::npos);
    EXPECT_NE(help.find("before the built-in"), std::string::npos) << help;
    EXPECT_NE(help.find(std::string("$") + platform::kUserAssetsVariable), std::string::npos) << help;
}

// The stand-in plays "tap.mp3" when its button is tapped; the pack has no such sound, so the
// sound is found only when the user's folder is searched.
TEST(AssetFolders, TheProgramSearchesTheFolderOfTheOptionOrOfTheEnvironment) {
    const fs::path dir = scratch();
    fs::create_directories(dir / "env");
    // Left empty on purpose: if the sound is missing while both folders are given, the option's
    // folder was searched in place of the environment's.
    fs::create_directories(dir / "option");
    std::ofstream(dir / "env" / "tap.mp3") << "the user's own tap";
    const fs::path script = dir / "tap.txt";
    std::ofstream(script) << "wait 0.5\ntap @playButton\nwait 0.5\n";
    // The data folder lies in the scratch folder too, which keeps the runs away from the user's
    // own saved game.
    const std::string headless = "--headless --online --epoch 1700000000 --data-dir " + (dir / "data").string() +
                                 " --script " + script.string();
    const std::string envFolder = std::string(platform::kUserAssetsVariable) + "=" + (dir / "env").string();
    const std::string tapMissing = "cannot play sound \"tap.mp3\"";

    const Result fromEnvironment = runProgram(envFolder, headless);
    EXPECT_EQ(fromEnvironment.code, 0) << fromEnvironment.out;
    EXPECT_EQ(linesContaining(fromEnvironment.out, tapMissing), 0) << fromEnvironment.out;

    // Exactly one message proves that the environment's folder, which does hold the sound, is not
    // used as a fallback behind the option's.
    const Result optionWins = runProgram(envFolder, headless + " --assets " + (dir / "option").string());
    EXPECT_EQ(optionWins.code, 0) << optionWins.out;
    EXPECT_EQ(linesContaining(optionWins.out, tapMissing), 1) << optionWins.out;

    // The control run: it shows that the message does appear without a user folder. Otherwise the
    // count of 0 in the first run could simply mean that the program never reports a missing
    // sound.
    const Result neither = runProgram("", headless);
    EXPECT_EQ(linesContaining(neither.out, tapMissing), 1) << neither.out;
    fs::remove_all(dir);
}

TEST(AssetFolders, TheProgramRunsOnWithOneWarningWhenTheUsersFolderIsNotThere) {
    const fs::path dir = scratch();
    const fs::path script = dir / "wait.txt";
    std::ofstream(script) << "wait 1\n";
    const std::string headless = "--headless --online --epoch 1700000000 --data-dir " + (dir / "data").string() +
                                 " --script " + script.string();
    const std::string missing = (dir / "no-such-folder").string();
    // Names the same missing folder once by the option and once by the variable; both ways must
    // give the one warning and still end with exit code 0.
    for (const auto& [environment, args] :
         {std::pair{std::string(), headless + " --assets " + missing},
          std::pair{std::string(platform::kUserAssetsVariable) + "=" + missing, headless}}) {
        const Result r = runProgram(environment, args);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(linesContaining(r.out, missing), 1) << r.out;
        EXPECT_EQ(linesContaining(r.out, "does not exist"), 1) << r.out;
    }
    fs::remove_all(dir);
}

TEST(AssetFolders, PhotosGoToThePicturesFolderTheXdgUserDirsFileNames) {
    const fs::path dir = scratch();
    // This folder is never created: only the returned names are compared, so it need not exist.
    const std::string home = (dir / "home").string();
    fs::create_directories(dir / "config");
    ScopedEnv homeEnv("HOME", home);
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());
    // The cases fix the order of choice: the environment variable, then the file's last pictures
    // line, then Pictures under home. $HOME is expanded, a trailing slash is dropped
    // ("/srv/photos/" gives "/srv/photos"), and a path that is not absolute counts as no entry.
    const struct {
        const char* what;
        std::optional<std::string> variable;
        std::string file;  // user-dirs.dirs; empty: none
        std::string expected;
    } cases[] = {
        {"no file", std::nullopt, "", home + "/Pictures"},
        {"under home", std::nullopt, "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + "/Bilder"},
        {"absolute, last line wins", std::nullopt,
         "XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"/srv/photos/\"\n", "/srv/photos"},
        {"another folder's line only", std::nullopt, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Pictures"},
        {"a relative path is ignored", std::nullopt, "XDG_PICTURES_DIR=\"Pictures\"\n", home + "/Pictures"},
        {"the variable comes first", "/from/env", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/from/env"},
    };
    for (const auto& c : cases) {
        ScopedEnv variable("XDG_PICTURES_DIR", c.variable);
        // Removes the file of the case before, so a case without a file really has none.
        fs::remove(dir / "config" / "user-dirs.dirs");
        if (!c.file.empty()) std::ofstream(dir / "config" / "user-dirs.dirs") << c.file;
        EXPECT_EQ(platform::defaultPicturesDir(), c.expected) << c.what;
    }
    fs::remove_all(dir);
}

// A service, a cron job or `env -i` starts the game without HOME: the files still go to the
// account's home, never into whatever folder the game was started in.
TEST(AssetFolders, WithoutHomeTheFilesGoToTheHomeThePasswordDatabaseGives) {
    const struct passwd* account = ::getpwuid(::getuid());
    ASSERT_TRUE(account && account->pw_dir && account->pw_dir[0] == '/') << "this machine's account has no home";
    // Copied at once, because getpwuid returns static storage that a later lookup, perhaps within
    // the calls tested below, may overwrite.
    const std::string home = account->pw_dir;
    const fs::path dir = scratch();
    // These variables could name the folders directly and hide the fallback to the home folder, so
    // they are cleared.
    ScopedEnv data("XDG_DATA_HOME", std::nullopt);
    ScopedEnv pictures("XDG_PICTURES_DIR", std::nullopt);
    ScopedEnv config("XDG_CONFIG_HOME", (dir / "config").string());  // no user-dirs.dirs there
    // Unset, empty and relative are treated alike. Accepting "." would put the files in whatever
    // folder the process was started from.
    for (const std::optional<std::string>& value : {std::optional<std::string>(), std::optional<std::string>(""),
                                                    std::optional<std::string>(".")}) {
        SCOPED_TRACE(value ? "HOME=\"" + *value + "\"" : std::string("no HOME"));
        ScopedEnv homeEnv("HOME", value);
        EXPECT_EQ(platform::homeDir(), home);
        EXPECT_EQ(platform::defaultDataDir(), home + "/.local/share/tortivo");
        EXPECT_EQ(platform::defaultPicturesDir(), home + "/Pictures");
    }
    fs::remove_all(dir);
}
