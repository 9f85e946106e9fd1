/*
 * Pins down the text format of play scripts: which commands exist, how their arguments are stored,
 * and what is said about a bad line. Most tests hand text straight to parseScript, often one line
 * at a time through parseOne, and look at the ScriptCommand that comes back; a few write a
 * temporary file and go through loadScript. A result carries either commands or one error with a
 * file, a line and a message. Nothing is executed here, so the commands are checked purely as
 * data.
 */
#include "platform/headless/Script.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

using platform::parseScript;
using platform::ScriptOp;

namespace {

// Parses a line that should yield exactly one command. The checks are EXPECT because the fatal
// ASSERT forms work only in functions returning void; after a failure it hands back a default
// command, so callers can go on reading fields without indexing an empty list.
platform::ScriptCommand parseOne(const std::string& line) {
    auto r = parseScript(line, "t.txt");
    EXPECT_TRUE(r.ok()) << line << " -> " << (r.error ? r.error->toString() : "");
    EXPECT_EQ(r.script.commands.size(), 1u) << line;
    return r.script.commands.empty() ? platform::ScriptCommand{} : r.script.commands[0];
}

}  // namespace

TEST(Script, ReadsEveryCommandOfTheTable) {
    struct Case {
        const char* line;
        ScriptOp op;
        const char* name;
    };
    // What goes into name depends on the command: a file for shot and dump, the fill mode for ads,
    // the network for ad. Commands that aim at a target leave it empty, since the node name
    // belongs to target.name.
    const Case cases[] = {
        {"wait 2.5", ScriptOp::Wait, ""},
        {"tap 100 200", ScriptOp::Tap, ""},
        {"down @millDoorClosed", ScriptOp::Down, ""},
        {"move 1 2", ScriptOp::Move, ""},
        {"up @bowl", ScriptOp::Up, ""},
        {"drag @a 10 20 1", ScriptOp::Drag, ""},
        {"key back", ScriptOp::Key, "back"},
        {"background", ScriptOp::Background, ""},
        {"foreground", ScriptOp::Foreground, ""},
        {"shot out/stage0.png", ScriptOp::Shot, "out/stage0.png"},
        {"dump state.json", ScriptOp::Dump, "state.json"},
        {"native fulladCloseAnroid", ScriptOp::Native, "fulladCloseAnroid"},
        {"host missing NetworkisConnected", ScriptOp::HostMissing, "NetworkisConnected"},
        {"ads none", ScriptOp::Ads, "none"},
        {"ads slow", ScriptOp::Ads, "slow"},
        {"ad admob rewarded reward", ScriptOp::AdEvent, "admob"},
        {"quit", ScriptOp::Quit, ""},
    };
    for (const auto& c : cases) {
        const auto cmd = parseOne(c.line);
        EXPECT_EQ(cmd.op, c.op) << c.line;
        EXPECT_EQ(cmd.name, c.name) << c.line;
    }
}

TEST(Script, ReadsPointAndNamedTargetsWithTablesAndOffsets) {
    struct Case {
        const char* line;
        bool named;
        const char* name;
        double x, y;
    };
    // For a point, x and y are the position; for a named target they are the offset from the node,
    // 0,0 when none is written. Table indices stay inside the name as text. The plus sign only
    // separates name from offset, so a negative offset is written "+-5.5,0.25", while a plain
    // point may carry its own sign.
    const Case cases[] = {
        {"tap 384 512", false, "", 384, 512},
        {"tap -10.5 +3", false, "", -10.5, 3},
        {"tap @fruitPanelItems[3]", true, "fruitPanelItems[3]", 0, 0},
        {"tap @fruitPieces[4][2]", true, "fruitPieces[4][2]", 0, 0},
        {"tap @cutMarks[1][1]+10,-20", true, "cutMarks[1][1]", 10, -20},
        {"tap @bowl+-5.5,0.25", true, "bowl", -5.5, 0.25},
        {"tap @_x9", true, "_x9", 0, 0},
    };
    for (const auto& c : cases) {
        const auto cmd = parseOne(c.line);
        EXPECT_EQ(cmd.target.named, c.named) << c.line;
        EXPECT_EQ(cmd.target.name, c.name) << c.line;
        EXPECT_DOUBLE_EQ(cmd.target.x, c.x) << c.line;
        EXPECT_DOUBLE_EQ(cmd.target.y, c.y) << c.line;
    }
}

TEST(Script, DragTakesTwoTargetsOfEitherFormThenSeconds) {
    // A point uses up two words and a named target one, so the parser can't find the second target
    // at a fixed position: here it is the fourth word, in the next line the third.
    const auto a = parseOne("drag 10 20 @hopper+0,15 1.5");
    EXPECT_FALSE(a.target.named);
    EXPECT_DOUBLE_EQ(a.target.x, 10);
    EXPECT_DOUBLE_EQ(a.target.y, 20);
    EXPECT_TRUE(a.target2.named);
    EXPECT_EQ(a.target2.name, "hopper");
    EXPECT_DOUBLE_EQ(a.target2.y, 15);
    EXPECT_DOUBLE_EQ(a.seconds, 1.5);

    const auto b = parseOne("drag @spoon 300 400 0");
    EXPECT_EQ(b.target.name, "spoon");
    EXPECT_DOUBLE_EQ(b.target2.x, 300);
    // Zero seconds is a valid duration, not a missing one.
    EXPECT_DOUBLE_EQ(b.seconds, 0);
}

TEST(Script, KeepsArgumentsOfNativesHostAndAdEvents) {
    const auto n = parseOne("native bannerAdScaleGet 102.4");
    ASSERT_EQ(n.args.size(), 1u);
    EXPECT_EQ(n.args[0], "102.4");

    EXPECT_TRUE(parseOne("host network on").on);
    EXPECT_FALSE(parseOne("host network off").on);

    // The error text is the rest of the line, kept as one argument with its spaces, whereas the
    // reward line below splits into a currency and an amount.
    const auto f = parseOne("ad admob home adViewDidFailToReceiveAdWithError no fill today");
    EXPECT_EQ(f.placement, "home");
    EXPECT_EQ(f.event, "adViewDidFailToReceiveAdWithError");
    ASSERT_EQ(f.args.size(), 1u);
    EXPECT_EQ(f.args[0], "no fill today");

    const auto r = parseOne("ad admob rewarded reward coins 5");
    EXPECT_EQ(r.args, (std::vector<std::string>{"coins", "5"}));

    const auto s = parseOne("ad unity video unityAdsPlacementStateChanged WAITING READY");
    EXPECT_EQ(s.args, (std::vector<std::string>{"WAITING", "READY"}));

    // A lone dash stands for no placement. The first word after the event is the error name and
    // everything behind it is joined into one message, giving two arguments.
    const auto e = parseOne("ad unity - unityAdsDidError SHOW_ERROR player broke");
    EXPECT_EQ(e.placement, "");
    EXPECT_EQ(e.args, (std::vector<std::string>{"SHOW_ERROR", "player broke"}));
}

TEST(Script, SkipsCommentsBlankLinesAndCarriageReturnsAndCountsLines) {
    const auto r = parseScript("# a script\r\n\n  wait 1   # settle\r\n\t tap 1 2\nquit", "s.txt");
    ASSERT_TRUE(r.ok()) << r.error->toString();
    ASSERT_EQ(r.script.commands.size(), 3u);
    EXPECT_EQ(r.script.commands[0].line, 3);
    EXPECT_EQ(r.script.commands[1].line, 4);
    EXPECT_EQ(r.script.commands[2].line, 5);
    // An empty script is valid and holds no commands; the caller gets no error for it.
    EXPECT_TRUE(parseScript("", "e.txt").ok());
    EXPECT_TRUE(parseScript("\n\n# only comments\n", "e.txt").script.commands.empty());
}

TEST(Script, ReportsTheFirstBadLineAsFileLineMessage) {
    struct Case {
        const char* line;
        const char* message;  // a part of the message that names the fault
    };
    // The number cases separate two faults: "1e9" and "nan" are refused as not being numbers at
    // all, while "-1" and "100000" are read and then found out of range. The file cases also
    // refuse a bare extension: ".json" ends correctly but has no name in front.
    const Case cases[] = {
        {"jump 1", "unknown command 'jump'"},
        {"wait", "wait needs SECONDS"},
        {"wait soon", "'soon' is not a number"},
        {"wait -1", "between 0 and"},
        {"wait 1e9", "not a number"},
        {"wait 100000", "between 0 and"},
        {"wait nan", "not a number"},
        {"wait 1 2", "unexpected '2'"},
        {"tap", "tap needs a TARGET"},
        {"tap 100", "needs Y after X"},
        {"tap 100 y", "'y' is not a number"},
        {"tap bowl", "'bowl' is not a TARGET"},
        {"tap @", "a node name must follow '@'"},
        {"tap @9lives", "a node name must follow '@'"},
        {"tap @items[]", "table number is written [N]"},
        {"tap @items[3", "table number is written [N]"},
        {"tap @items[x]", "table number is written [N]"},
        {"tap @bowl-5,5", "only +DX,DY may follow"},
        {"tap @bowl+5", "the offset is written +DX,DY"},
        {"tap @bowl+5,a", "with two numbers"},
        {"drag @a @b", "drag needs SECONDS"},
        {"drag @a", "drag needs an end TARGET"},
        {"key home", "key needs a key name: back"},
        {"shot", "shot needs FILE.png"},
        {"shot picture.jpg", "must end in .png"},
        {"dump .json", "must end in .json"},
        {"native", "native needs the NAME"},
        {"native quitNow", "'quitNow' is not an exported native"},
        {"native bannerAdScaleGet", "bannerAdScaleGet needs a number"},
        {"native bannerAdScaleGet tall", "'tall' is not a number"},
        {"native soundOn 1", "unexpected '1'"},
        {"host", "host needs"},
        {"host network maybe", "on or off"},
        {"host missing Foo", "'Foo' is not a host method"},
        {"ads always", "ready, none or slow"},
        {"ad applovin x y", "use 'native'"},
        {"ad facebook home x", "admob or unity"},
        {"ad admob", "needs a PLACEMENT"},
        {"ad admob home", "needs an EVENT"},
        {"ad admob home unityAdsReady", "not a admob listener event"},
        {"ad admob home reward coins many", "'many' is not a number"},
        {"ad unity video unityAdsDidFinish", "needs 1 argument"},
        {"ad unity video unityAdsDidFinish DONE", "finish state"},
        {"ad unity video unityAdsPlacementStateChanged READY", "needs 2 argument"},
        {"ad unity video unityAdsPlacementStateChanged READY GONE", "placement state"},
        {"ad unity - unityAdsDidError OOPS", "Unity Ads error name"},
    };
    for (const auto& c : cases) {
        // The bad line sits third, behind a command and a comment and before a good line, so the
        // reported number must count comments, and the good lines around it must not hide the
        // error.
        const std::string text = std::string("wait 1\n# fine so far\n") + c.line + "\nquit\n";
        const auto r = parseScript(text, "dir/play.txt");
        ASSERT_FALSE(r.ok()) << c.line;
        EXPECT_EQ(r.error->line, 3) << c.line;
        const std::string s = r.error->toString();
        // rfind with position 0 can match only at the start, so this asks whether the text begins
        // with the file and line.
        EXPECT_EQ(s.rfind("dir/play.txt:3: ", 0), 0u) << s;
        EXPECT_NE(s.find(c.message), std::string::npos) << c.line << " -> " << s;
    }
}

TEST(Script, RefusesANulByteAndNamesAnUnreadableFile) {
    // The length is given explicitly because a string built from the literal alone would end at
    // the null byte. The 16 bytes are 7 for the first line and 9 for the second, where the fault
    // is reported.
    const auto r = parseScript(std::string("wait 1\nta\0p 1 2\n", 16), "n.txt");
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->line, 2);

    const auto missing = platform::loadScript("/nonexistent/dir/script.txt");
    ASSERT_FALSE(missing.ok());
    // A file that can't be opened has no line to blame, so the text goes from the path straight to
    // the message.
    EXPECT_EQ(missing.error->toString(), "/nonexistent/dir/script.txt: cannot read the script");
}

TEST(Script, RefusesOversizedScriptsAndQuotesALongBadTokenShort) {
    // Memory grows with the commands, so too many of them, or too many bytes, are refused with a
    // message saying why, before any game runs.
    std::string many;
    for (std::size_t i = 0; i <= platform::kScriptMaxCommands; ++i) many += "quit\n";
    const auto tooMany = parseScript(many, "many.txt");
    ASSERT_FALSE(tooMany.ok());
    EXPECT_EQ(tooMany.error->line, static_cast<int>(platform::kScriptMaxCommands) + 1);
    EXPECT_NE(tooMany.error->message.find("more than 100000 commands"), std::string::npos) << tooMany.error->message;
    // Each "quit\n" is 5 bytes, so cutting to five times the limit removes exactly the last
    // command.
    many.resize(platform::kScriptMaxCommands * 5);
    EXPECT_TRUE(parseScript(many, "just.txt").ok()) << "exactly the limit is fine";

    const std::string path = testing::TempDir() + "script_test_huge.txt";
    {
        // The inner block closes the stream, which flushes it, before loadScript opens the file.
        // The content is newlines plus a single command, so it breaks the byte limit and not the
        // command limit.
        std::ofstream out(path);
        out << std::string(platform::kScriptMaxBytes, '\n') << "quit\n";
    }
    const auto huge = platform::loadScript(path);
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error->line, 0);
    EXPECT_NE(huge.error->toString().find("over the limit of 4 MiB"), std::string::npos) << huge.error->toString();
    std::remove(path.c_str());

    // A number of a million digits makes a message of one line a person can read.
    const std::string digits(1'000'000, '7');
    // The bad word is a million sevens plus the x, hence 1000001 characters; the message quotes
    // just its beginning and gives the length instead of the rest.
    const auto bad = parseScript("wait " + digits + "x\n", "long.txt");
    ASSERT_FALSE(bad.ok());
    EXPECT_LT(bad.error->message.size(), 120u) << bad.error->message.substr(0, 200);
    EXPECT_NE(bad.error->message.find("'7777777777"), std::string::npos) << bad.error->message;
    EXPECT_NE(bad.error->message.find("1000001 characters"), std::string::npos) << bad.error->message;
}

TEST(Script, LoadsAFileFromDisk) {
    const std::string path = testing::TempDir() + "script_test_load.txt";
    {
        std::ofstream out(path);
        out << "wait 0.5\ntap @playButton\n";
    }
    const auto r = platform::loadScript(path);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.script.commands.size(), 2u);
    EXPECT_EQ(r.script.commands[1].target.name, "playButton");
    std::remove(path.c_str());
}

// describe() gives back script syntax: indices and offset are kept, a zero offset is left out, and
// numbers carry no padding zeros.
TEST(ScriptTarget, DescribesItselfAsWritten) {
    EXPECT_EQ(parseOne("tap @cutMarks[1][2]+10,-20").target.describe(), "@cutMarks[1][2]+10,-20");
    EXPECT_EQ(parseOne("tap @bowl").target.describe(), "@bowl");
    EXPECT_EQ(parseOne("tap 1.5 2").target.describe(), "1.5 2");
}
