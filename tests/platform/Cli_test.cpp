// The program as a person or a CI job runs it: options, exit codes, one-line errors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Result {
    // Stays -1 when popen fails, and is set to -1 again when the command did not exit by itself. A
    // real exit status runs from 0 to 255, so -1 cannot match a code that a test expects.
    int code = -1;
    std::string out;  // stdout and stderr together
};

// Runs the stand-in program with `args`, or, without `standIn`, the command `args` as it stands.
Result runProgram(const std::string& args, bool standIn = true) {
    // The string goes to a shell, so args may hold redirections, and a path with a space in it
    // would split into two arguments. The trailing 2>&1 applies to the last command of the string.
    const std::string cmd = (standIn ? std::string(TORTIVO_STANDIN) + " " : std::string()) + args + " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    // Reads until the pipe closes, so the program cannot block on a full pipe while pclose waits
    // for it. Appending by count keeps zero bytes too.
    for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class Cli : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep apart tests that run at the same time, in one
        // build folder or several.
        dir = fs::path(testing::TempDir()) / ("cli_" + std::to_string(::getpid()) + "_" +
                                              testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const fs::path p = dir / name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before a program is started on it.
        std::ofstream(p) << text;
        return p.string();
    }
    // An assets folder of its own, so that no run depends on the built pack being there.
    std::string headless() const {
        // Does nothing when the folder exists, so a test may call this for several runs. Those
        // runs then share one data folder as well.
        fs::create_directories(dir / "assets");
        return "--headless --online --epoch 1700000000 --data-dir " + (dir / "data").string() + " --assets " +
               (dir / "assets").string();
    }
};

}  // namespace

TEST_F(Cli, HelpAndVersionExitZero) {
    const Result help = runProgram("--help");
    EXPECT_EQ(help.code, 0);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // output begins with this text.
    EXPECT_EQ(help.out.rfind("usage: tortivo", 0), 0u);
    const Result version = runProgram("--version");
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("tortivo ", 0), 0u);
}

TEST_F(Cli, ABadCommandLineIsOneLineAndAPointerToHelpWithCode2) {
    // The cases mix unknown options, missing or unreadable values, stages off either end of the
    // range, and options that need another one beside them.
    for (const char* args : {"--fly", "--window 10", "--ads many", "--script s.txt", "--stage 8", "--stage -1",
                             "--stage x", "--headless"}) {
        const Result r = runProgram(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out.rfind("tortivo: ", 0), 0u) << r.out;
        // Everything after the first newline must be the pointer to help, so a second error line
        // would fail here. Without a newline, npos + 1 wraps to 0 and the whole output is
        // compared, which fails too.
        EXPECT_EQ(r.out.substr(r.out.find('\n') + 1), "Try 'tortivo --help'.\n") << r.out;
    }
    EXPECT_NE(runProgram("--headless").out.find("--headless needs --script FILE"), std::string::npos);
}

TEST_F(Cli, AMalformedScriptStopsBeforeTheRunWithFileLineAndCode2) {
    // The first two lines are valid and the third has a start but no end. The whole script is
    // parsed before the first command runs, so the good lines have no effect either.
    const std::string script = write("bad.txt", "wait 1\ntap @playButton\ndrag @a\n");
    const std::string log = (dir / "run.jsonl").string();
    const Result r = runProgram(headless() + " --script " + script + " --log " + log);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, script + ":3: drag needs an end TARGET (X Y or @name)\n");
    EXPECT_FALSE(fs::exists(log));  // the game never started
}

TEST_F(Cli, AMissingTargetStopsTheRunWhereItIsWithCode3) {
    // The last name is misspelt on purpose. The first tap and the one-second wait bring up the
    // second screen, which is why the message ends in StandInScreen/2.
    const std::string script = write("missing.txt", "wait 0.5\ntap @playButton\nwait 1\ntap @playButon\n");
    const Result r = runProgram(headless() + " --script " + script);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.out.find(script + ":4: no node named 'playButon' on StandInScreen/2"), std::string::npos) << r.out;
}

TEST_F(Cli, AGoodScriptRunsToItsEndAndLeavesItsLogShotAndDump) {
    const std::string shot = (dir / "s.png").string(), dump = (dir / "d.json").string();
    // There is no quit at the end: running out of commands ends the run with code 0.
    const std::string script = write("good.txt", "wait 0.5\ntap @playButton\nwait 1\nshot " + shot + "\ndump " + dump + "\n");
    const std::string log = (dir / "run.jsonl").string();
    const Result r = runProgram(headless() + " --script " + script + " --log " + log);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_TRUE(fs::exists(dump));
    std::ifstream in(log);
    int scenes = 0;
    // Each line adds 0 or 1. The two scene events are the screen at launch and the one that the
    // tap leads to.
    for (std::string l; std::getline(in, l);) scenes += l.find("\"ev\":\"scene\"") != std::string::npos;
    EXPECT_EQ(scenes, 2);
}

TEST_F(Cli, AScriptMayComeOnStandardInput) {
    const std::string script = write("stdin.txt", "wait 0.5\ntap @nothing\n");
    // The dash selects standard input and the shell feeds it from the file. Messages then name
    // <stdin>, since the program never learns the path.
    const Result r = runProgram(headless() + " --script - < " + script);
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.out.find("<stdin>:2: no node named 'nothing'"), std::string::npos) << r.out;
}

TEST_F(Cli, AShotOrDumpThatCannotBeWrittenFailsTheRunAtItsLineWithCode1) {
    for (const char* command : {"shot", "dump"}) {
        // The folder in between is never created, so opening the file fails. Wrapping "shot" in a
        // std::string compares the text and not two pointers.
        const std::string where = (dir / "no-such-folder" / (command == std::string("shot") ? "x.png" : "x.json")).string();
        const std::string script = write("w.txt", std::string("wait 0.2\n") + command + " " + where + "\nquit\n");
        const Result r = runProgram(headless() + " --script " + script);
        EXPECT_EQ(r.code, 1) << command;
        EXPECT_NE(r.out.find(script + ":2: cannot write " + where), std::string::npos) << r.out;
    }
}

TEST_F(Cli, ATargetOutsideTheScreenIsAWarningNamingItsLineAndTheRunGoesOn) {
    const std::string script = write("off.txt", "wait 0.2\ntap 900 100\ntap @playButton+0,2000\nwait 0.2\n");
    const Result r = runProgram(headless() + " --script " + script);
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find(script + ":2: the target (900, 100) is outside the screen"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(script + ":3: the target"), std::string::npos) << r.out;
}

TEST_F(Cli, HeadlessAutoplayPlaysTheCakeAndWritesItsShots) {
    const std::string shots = (dir / "shots").string();
    const Result r = runProgram(headless() + " --autoplay --shots " + shots);
    EXPECT_EQ(r.code, 0) << r.out;
    // The number counts the shots and the name carries the screen, so this file exists only if
    // autoplay got as far as the third screen.
    EXPECT_TRUE(fs::exists(shots + "/03-StandInScreen-3.png")) << r.out;
}

TEST_F(Cli, AScriptThatIsNotAFileOfCommandsIsOneLineAndCode2) {
    fs::create_directories(dir / "scripts");
    const struct {
        const char* what;
        std::string args;
        std::string line;
    } cases[] = {
        {"a folder", "--script " + (dir / "scripts").string(), (dir / "scripts").string() + ": is a folder, not a script"},
        // The limit holds while reading: a stream without end is refused, not read for ever.
        {"endless standard input", "--script - < /dev/zero", "<stdin>: the script is over the limit of 4 MiB; split it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto started = std::chrono::steady_clock::now();
        // The command starts with timeout, so the program is named here and standIn is false. A
        // run that hangs is killed and yields 124 instead of 2.
        const Result r = runProgram("timeout 20 " + std::string(TORTIVO_STANDIN) + " " + headless() + " " + c.args, false);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, c.line + "\n");
        // Below the 20 seconds of timeout, so a slow refusal fails as well as a hang.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    }
}

// Two copies on one data folder would overwrite each other's settings and cakes: the second
// says so and stops. A folder of its own, and the end of the first, let a copy run.
TEST_F(Cli, ASecondCopyOnADataFolderInUseSaysSoInOneLineAndExits1) {
    const std::string data = (dir / "data").string();
    const std::string quiet = write("quiet.txt", "wait 0.1\n");
    // The first reads its script from a pipe the test holds open, holding the folder meanwhile.
    FILE* first = popen((std::string(TORTIVO_STANDIN) + " " + headless() + " --script - >/dev/null 2>&1").c_str(), "w");
    // The first copy waits for the end of its input as long as this pipe is open, which lasts
    // until pclose below.
    ASSERT_NE(first, nullptr);
    bool held = false;
    // Waits for at most 500 × 20 ms, about 10 seconds. Until the first copy creates the folder,
    // open fails and the loop tries again.
    for (int tries = 0; tries < 500 && !held; ++tries) {
        const int fd = ::open(data.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd >= 0) {
            // The non-blocking lock fails while another process holds the folder, which is the
            // sign awaited. If it succeeds, closing the descriptor gives the lock back.
            held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
            ::close(fd);
        }
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(held) << "the first copy never took its data folder";

    const Result second = runProgram(headless() + " --script " + quiet);
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.out, "tortivo: the data folder " + data +
                              " is in use by another copy of the game; close that one, or give this one a --data-dir of its own\n");
    // headless() already names the busy folder; the later --data-dir has to win for this run to
    // succeed.
    const Result ownFolder = runProgram(headless() + " --data-dir " + (dir / "other").string() + " --script " + quiet);
    EXPECT_EQ(ownFolder.code, 0) << ownFolder.out;

    // Closing the pipe ends the first copy's script, and pclose waits for its exit. The next run
    // therefore starts after the lock is gone.
    const int status = pclose(first);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const Result after = runProgram(headless() + " --script " + quiet);
    EXPECT_EQ(after.code, 0) << after.out;
}

// A user the password database does not know, started without HOME: no folder to keep cakes
// in, and no guess at one (the folder the game was started in is not a home).
TEST_F(Cli, WithNoHomeAtAllTheGameSaysSoInOneLineAndExits1) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without an account";
    const std::string quiet = write("quiet.txt", "wait 0.1\n");
    // The program runs as user 48213, who must be able to enter this folder. Being able to write
    // here as well gives the check for .local below its meaning.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(quiet, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // With HOME and the XDG variables removed and no --data-dir given, the password database is
    // the last place left to find a home, and this user id is expected to have no entry there.
    const std::string cmd = "cd " + dir.string() + " && setpriv --reuid=48213 --regid=48213 --clear-groups env -u HOME -u " +
                            "XDG_DATA_HOME -u XDG_PICTURES_DIR -u XDG_CONFIG_HOME " + TORTIVO_STANDIN +
                            " --headless --script " + quiet;
    const Result r = runProgram(cmd, false);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "tortivo: no home folder (HOME is not set and the password database has none for this user); "
                     "give --data-dir DIR and --pictures-dir DIR\n");
    EXPECT_FALSE(fs::exists(dir / ".local")) << "nothing is written where the game was started";
}

// Without --headless and without a display, a window nobody can see would run for ever.
TEST_F(Cli, WithoutADisplayTheGameSaysHeadlessRunsWithoutOneAndExits1) {
    // All three variables go, since SDL_VIDEODRIVER could select a driver that needs no display.
    // If the game ran on regardless, timeout would end it with 124.
    const Result r = runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " +
                                    std::string(TORTIVO_STANDIN) + " --mute --data-dir " + (dir / "data").string(),
                                false);
    EXPECT_EQ(r.code, 1);
    // Exactly one newline means exactly one line of output, so the checks below read that same
    // line.
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    EXPECT_EQ(r.out.rfind("tortivo: ", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
}
