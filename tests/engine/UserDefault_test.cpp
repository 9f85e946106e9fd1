/*
 * Checks that the UserDefault store keeps typed values through its XML file, and that damage,
 * failing writes and kills cost it no more than the tests allow. The tests that touch the disk
 * work in a TempFolder of their own: they set values, flush, then read them back through a second
 * store or by giving the file's text to parseStoreText. Log lines are counted through a
 * ScopedLogCapture, so the point where it is created decides which lines count. The crash test
 * forks a child that flushes without end, kills it and checks that the generation, payload and
 * checksum on disk still belong together.
 */
#include "engine/services/UserDefault.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "engine/services/FileUtils.hpp"
#include "engine/services/Log.hpp"
#include "tests/engine/TempFolder.hpp"
#include "tests/support/FailingDisk.hpp"

using namespace engine;
namespace fs = std::filesystem;
using tortivo_test::TempFolder;

namespace {

// A file that cannot be read gives an empty string, the same as an empty file. Callers that parse
// the result still notice, because parseStoreText does not call empty text complete.
std::string readAll(const std::string& path) {
    FileReadResult r = FileUtils::instance().readFile(path);
    return r.ok ? r.data : std::string();
}

// The corrupt files moved aside next to the store file.
std::vector<std::string> corruptFilesIn(const TempFolder& dir) {
    // Matches by prefix (rfind at position 0), since the name goes on after the suffix in a way
    // the tests do not fix. The order is that of the directory, so callers expect exactly one
    // result before they use the first.
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind(std::string(UserDefault::kFileName) + UserDefault::kCorruptSuffix, 0) == 0)
            out.push_back(e.path().string());
    return out;
}

// Compares the bytes rather than using ==, because -0.0f == 0.0f holds and a lost sign would go
// unnoticed.
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// One store writes and is destroyed at the end of its block, then a second one opens the same
// file. What the second returns can therefore come only from the disk.
TEST(UserDefault, KeepsEveryTypeExactlyAcrossAReload) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    // Values that a short or careless text form would lose: 0.1f has no exact binary form, -0.0f
    // has only its sign, denorm_min is the smallest step above zero, and infinity is no ordinary
    // number.
    const float floats[] = {0.1f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::infinity()};
    const double doubles[] = {1.0 / 3.0, -1e-300, std::numeric_limits<double>::max(),
                              -std::numeric_limits<double>::infinity()};
    {
        UserDefault store;
        store.open(file);
        store.setBool("IsRivewDone", true);
        store.setBool("isGameLaunchFirstTime1", false);
        store.setInt("AdCounter", std::numeric_limits<int>::min());
        store.setInt("SECOND_AFTER_AD", 60);
        for (std::size_t i = 0; i < std::size(floats); ++i) store.setFloat("f" + std::to_string(i), floats[i]);
        for (std::size_t i = 0; i < std::size(doubles); ++i) store.setDouble("d" + std::to_string(i), doubles[i]);
        // NaN is kept out of the arrays because only its being NaN is checked after the reload,
        // not its bits.
        store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.setString("text", "plain words");
        ASSERT_TRUE(store.flush());
    }
    UserDefault reloaded;
    reloaded.open(file);
    EXPECT_TRUE(reloaded.getBool("IsRivewDone"));
    EXPECT_TRUE(reloaded.hasKey("isGameLaunchFirstTime1"));
    // The default passed is the opposite of the stored value, so a lost key would read as true and
    // fail here.
    EXPECT_FALSE(reloaded.getBool("isGameLaunchFirstTime1", true));
    EXPECT_EQ(reloaded.getInt("AdCounter"), std::numeric_limits<int>::min());
    EXPECT_EQ(reloaded.getInt("SECOND_AFTER_AD"), 60);
    for (std::size_t i = 0; i < std::size(floats); ++i)
        EXPECT_TRUE(sameBits(reloaded.getFloat("f" + std::to_string(i)), floats[i])) << "float " << floats[i];
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        EXPECT_TRUE(sameBits(reloaded.getDouble("d" + std::to_string(i)), doubles[i])) << "double " << doubles[i];
    EXPECT_TRUE(std::isnan(reloaded.getFloat("nan")));
    EXPECT_EQ(reloaded.getString("text"), "plain words");
    // Each value keeps the type it was stored with.
    const auto values = reloaded.values();
    EXPECT_EQ(storedTypeName(values.at("IsRivewDone")), std::string("bool"));
    EXPECT_EQ(storedTypeName(values.at("AdCounter")), std::string("int"));
    EXPECT_EQ(storedTypeName(values.at("f0")), std::string("float"));
    EXPECT_EQ(storedTypeName(values.at("d0")), std::string("double"));
    EXPECT_EQ(storedTypeName(values.at("text")), std::string("string"));
}

TEST(UserDefault, MissingKeysReadAsTheirDefaults) {
    TempFolder dir;
    UserDefault store;
    // No file exists at this path yet: opening it gives an empty store.
    store.open(dir / UserDefault::kFileName);
    EXPECT_FALSE(store.getBool("IsVideoComplated"));
    EXPECT_EQ(store.getInt("SECOND_AFTER_AD"), 0);
    EXPECT_EQ(store.getFloat("AdScale"), 0.0f);
    EXPECT_EQ(store.getDouble("d"), 0.0);
    EXPECT_EQ(store.getString("s"), "");
    // These defaults differ from the zero values above, so a getter that ignored its argument
    // would be caught.
    EXPECT_TRUE(store.getBool("b", true));
    EXPECT_EQ(store.getInt("i", -7), -7);
    EXPECT_EQ(store.getFloat("f", 0.5f), 0.5f);
    EXPECT_EQ(store.getDouble("d", 2.5), 2.5);
    EXPECT_EQ(store.getString("s", "fallback"), "fallback");
    // Reading "s" with a fallback just above has not stored it: a getter leaves the key missing.
    EXPECT_FALSE(store.hasKey("s"));
}

TEST(UserDefault, CarriesAnyKeyAndValueTextThroughTheFile) {
    // Markup, line ends, control bytes, an embedded NUL and invalid UTF-8 must all come back byte
    // for byte. The NUL text needs its explicit length of 10, as a plain literal would end after
    // "nul". The literal with "\xa9" is split before "e" because e is a hex digit and would be
    // read into the escape.
    const std::vector<std::string> texts = {
        "",
        "  spaces around  ",
        "<&>\"'",
        "</userDefault>",
        "<entry key=\"x\" type=\"int\" value=\"1\"/>",
        "line one\nline two\r\nline three\rtab\there",
        "cr\xc3\xa8me br\xc3\xbbl\xc3\xa9" "e \xf0\x9f\x8e\x82 \xe6\x97\xa5\xe6\x9c\xac",
        std::string("nul\0inside", 10),
        "\x01\x1f\x7f controls",
        "\xff\xfe invalid utf-8 \xc0\xaf",
        "\xed\xa0\x80 surrogate",
        "&amp; already escaped &#10;",
    };
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    {
        UserDefault store;
        store.open(file);
        // Each text serves once as a value and once as a key, so the empty string is also tried as
        // a key.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            store.setString("value " + std::to_string(i), texts[i]);
            store.setString(texts[i], "key " + std::to_string(i));
        }
        ASSERT_TRUE(store.flush());
    }
    // Nothing in a key or value can break the file's structure.
    const StoreParseResult parsed = parseStoreText(readAll(file));
    ASSERT_TRUE(parsed.complete) << parsed.error;
    // The 12 texts give 24 entries. Fewer would mean that two different keys had become the same
    // one in the file.
    EXPECT_EQ(parsed.values.size(), 2 * texts.size());

    UserDefault reloaded;
    reloaded.open(file);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reloaded.getString("value " + std::to_string(i)), texts[i]) << "text " << i;
        EXPECT_EQ(reloaded.getString(texts[i]), "key " + std::to_string(i)) << "key " << i;
    }
}

TEST(UserDefault, SettingAnotherTypeReplacesTheValueAndItsType) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    {
        UserDefault store;
        store.open(file);
        // The second set of each key uses another type than the first, with no flush in between.
        store.setInt("k", 5);
        store.setString("k", "five");
        store.setFloat("AdScale", 0.9f);
        store.setBool("AdScale", true);
        ASSERT_TRUE(store.flush());
    }
    UserDefault reloaded;
    reloaded.open(file);
    const auto values = reloaded.values();
    // Two entries, not four: a key has one value whatever its type, so the earlier int and float
    // are gone.
    ASSERT_EQ(values.size(), 2u);
    // StoredValue is a variant, so equality asks for the same type as well as the same content.
    EXPECT_EQ(values.at("k"), StoredValue{std::string("five")});
    EXPECT_EQ(values.at("AdScale"), StoredValue{true});
}

TEST(UserDefault, ReadsAValueOfAnotherTypeByConvertingIt) {
    // One stored value and what each of the four getters must return for it. Fractions are cut
    // towards zero (-2.75 gives -2) and 1e300 is held to the largest int and float. Text must be a
    // number as a whole: "12" reads as 12, while " 3" with its space gives the defaults. As a bool
    // the text "1" is true, but "12" falls back to false.
    struct Case {
        StoredValue stored;
        int asInt;
        float asFloat;
        bool asBool;
        std::string asString;
    };
    // Reads that cannot convert give the defaults passed: -1, -1.5f, false and "default".
    const Case cases[] = {
        {StoredValue{2.75f}, 2, 2.75f, true, "2.75"},
        {StoredValue{-2.75}, -2, -2.75f, true, "-2.75"},
        {StoredValue{1e300}, std::numeric_limits<int>::max(), std::numeric_limits<float>::max(), true, "1e+300"},
        {StoredValue{std::nan("")}, -1, std::nanf(""), false, "nan"},
        {StoredValue{true}, 1, 1.0f, true, "true"},
        {StoredValue{0}, 0, 0.0f, false, "0"},
        {StoredValue{std::string("12")}, 12, 12.0f, false, "12"},
        {StoredValue{std::string("1")}, 1, 1.0f, true, "1"},
        {StoredValue{std::string("0.5")}, -1, 0.5f, false, "0.5"},
        {StoredValue{std::string(" 3")}, -1, -1.5f, false, " 3"},
        {StoredValue{std::string("abc")}, -1, -1.5f, false, "abc"},
    };
    TempFolder dir;
    UserDefault store;
    store.open(dir / UserDefault::kFileName);
    for (const Case& c : cases) {
        SCOPED_TRACE(storedTypeName(c.stored) + std::string(" ") + storedValueText(c.stored));
        // Calls the setter that belongs to the type held by the variant. The same key is used for
        // all cases, so each one also replaces the value before it.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // is_same_v matches the exact type only. Simply calling one setter would convert a
                // bool to an int, or a double to a float, and the case would test something else.
                if constexpr (std::is_same_v<T, bool>) store.setBool("k", v);
                else if constexpr (std::is_same_v<T, int>) store.setInt("k", v);
                else if constexpr (std::is_same_v<T, float>) store.setFloat("k", v);
                else if constexpr (std::is_same_v<T, double>) store.setDouble("k", v);
                else store.setString("k", v);
            },
            c.stored);
        EXPECT_EQ(store.getInt("k", -1), c.asInt);
        const float asFloat = store.getFloat("k", -1.5f);
        // NaN is unequal to itself, so the case that expects NaN needs the second half of the
        // condition.
        EXPECT_TRUE(asFloat == c.asFloat || (std::isnan(asFloat) && std::isnan(c.asFloat))) << asFloat;
        EXPECT_EQ(store.getBool("k", false), c.asBool);
        // No case expects "default" here: every stored type has a text form.
        EXPECT_EQ(store.getString("k", "default"), c.asString);
    }
}

TEST(UserDefault, TellsTheObserverOfEverySetAndFlush) {
    TempFolder dir;
    UserDefault store;
    store.open(dir / UserDefault::kFileName);
    std::vector<StoreEvent> events;
    // Set after open, so the list holds only what the sets and the flush below report.
    store.setObserver([&](const StoreEvent& e) { events.push_back(e); });
    store.setInt("SECOND_AFTER_AD", 60);
    store.setFloat("AdScale", 1.0f);
    store.setFloat("AdScale", 1.0f);  // unchanged, still reported: the game did write it
    store.flush();
    // Three sets and one flush, in the order of the calls.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, StoreEvent::Kind::Set);
    EXPECT_EQ(events[0].key, "SECOND_AFTER_AD");
    EXPECT_EQ(events[0].type, "int");
    EXPECT_EQ(events[0].value, "60");
    EXPECT_EQ(events[1].type, "float");
    // 1.0f is reported as "1", without a decimal point.
    EXPECT_EQ(events[1].value, "1");
    EXPECT_EQ(events[2].key, "AdScale");
    EXPECT_EQ(events[3].kind, StoreEvent::Kind::Flush);
    EXPECT_TRUE(events[3].ok);
}

TEST(UserDefault, ReportsAFileItCannotWriteAndKeepsTheValues) {
    TempFolder dir;
    // A regular file where the store's path needs a folder. The store cannot create its file below
    // it, whatever rights the test runs with.
    dir.write("not-a-folder", "x");
    UserDefault store;
    store.open(dir / "not-a-folder/UserDefault.xml");
    store.setInt("AdCounter", 42);
    // Starts as true so that it can become false only if the observer is told of the failed flush.
    bool flushOk = true;
    // Installed after setInt, so the flush is the one event it can see before the check.
    store.setObserver([&](const StoreEvent& e) { flushOk = e.ok; });
    ScopedLogCapture capture;
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(flushOk);
    const auto errors = capture.linesAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find(dir / "not-a-folder/UserDefault.xml"), std::string::npos) << errors[0].text;
    // The failed flush has not dropped the value from memory.
    EXPECT_EQ(store.getInt("AdCounter"), 42);
}

TEST(UserDefault, AFailingSaveIsSaidOnceWithTheFileAndTheSystemsReasonThenCounted) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    UserDefault store;
    store.open(file);
    // A run of its own: what earlier tests of this process failed is not counted here.
    logRepeatedErrorCounts();
    // Created after the earlier counts were logged, so those lines do not enter the numbers below.
    ScopedLogCapture capture;
    {
        // The folder refuses writes only inside this block. The flush near the end of the test
        // relies on the block having ended.
        failingdisk::ReadOnlyFolder readOnly(dir.path());
        // Every save has a new value, so each flush has something to write and fails for the same
        // reason. The 13 failures must still make a single error line.
        for (int save = 1; save <= 13; ++save) {
            store.setInt("AdCounter", save);
            EXPECT_FALSE(store.flush());
        }
    }
    auto errors = capture.linesAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("\"" + file + "\""), std::string::npos) << errors[0].text;
    // The reason is the system's own text for EACCES, not only a general message that saving
    // failed.
    EXPECT_NE(errors[0].text.find(std::strerror(EACCES)), std::string::npos) << errors[0].text;
    EXPECT_EQ(store.getInt("AdCounter"), 13);

    // The repeats become visible only here: one more line, equal to the first with the total
    // added. The total of 13 includes the failure that was logged at once.
    logRepeatedErrorCounts();
    errors = capture.linesAt(LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, errors[0].text + " (failed 13 times in all this run)");
    // Once the folder takes writes again, so does the store.
    EXPECT_TRUE(store.flush());
    // Nothing was set after the failing saves, so finding 13 on disk shows that a failed flush
    // leaves the value waiting for the next one.
    EXPECT_EQ(std::get<int>(parseStoreText(readAll(file)).values.at("AdCounter")), 13);
}

// Two copies of the game on one folder (the front ends refuse the second, but a file system
// may not lock): their saves never take each other's scratch file.
TEST(UserDefault, TwoStoresSavingOneFileAtOnceNeverFail) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    ScopedLogCapture capture;
    std::vector<std::thread> copies;
    // Each thread adds only to its own element and the sum is read after both joins, so no lock is
    // needed.
    int failed[2] = {0, 0};
    for (int copy = 0; copy < 2; ++copy)
        copies.emplace_back([&, copy] {
            // Each thread has a store of its own. They share the file and its folder but no store
            // object.
            UserDefault store;
            store.open(file);
            for (int save = 1; save <= 150; ++save) {
                // Copy 0 writes 1 to 150 and copy 1 writes 1001 to 1150, so a value tells which
                // copy saved it.
                store.setInt("AdCounter", copy * 1000 + save);
                // flush returns true on success, so the negation adds 1 for each failure.
                failed[copy] += !store.flush();
            }
        });
    for (std::thread& t : copies) t.join();
    EXPECT_EQ(failed[0] + failed[1], 0);
    EXPECT_EQ(capture.linesAt(LogLevel::Error).size(), 0u) << (capture.linesAt(LogLevel::Error).empty() ? std::string() : capture.linesAt(LogLevel::Error)[0].text);
    const int last = std::get<int>(parseStoreText(readAll(file)).values.at("AdCounter"));
    // Whichever store replaced the file last was on its own final save, so only 150 or 1150 can
    // remain. Another number would mean that an older save had overwritten a newer one.
    EXPECT_TRUE(last == 150 || last == 1150) << last;
    // Only the store file and its backup may remain. Any other name would be a scratch file that a
    // save did not clean up.
    for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == UserDefault::kFileName || name == std::string(UserDefault::kFileName) + UserDefault::kBackupSuffix)
            << name << " is left";
    }
}

TEST(UserDefault, MovesAFolderWhereItsBackupOrScratchFilesGoAsideAndSaves) {
    const std::string backupSuffix = UserDefault::kBackupSuffix;
    const std::string tempSuffix = UserDefault::kTempSuffix;
    // Scratch files have names of their own: a folder under the names older games used is no
    // longer in the way, and is left alone.
    for (const std::string& oldScratch : {tempSuffix, backupSuffix + tempSuffix}) {
        SCOPED_TRACE(oldScratch);
        TempFolder dir;
        const std::string file = dir / UserDefault::kFileName;
        // write creates the parent folders of its path, so this makes a folder with the old
        // scratch name and a file in it.
        dir.write(std::string(UserDefault::kFileName) + oldScratch + "/inside.txt", "kept");
        UserDefault store;
        ScopedLogCapture capture;
        store.open(file);
        // Two saves, because the first finds no earlier file and only the second has a previous
        // copy to keep as backup.
        for (int save = 1; save <= 2; ++save) {
            store.setInt("AdCounter", save);
            EXPECT_TRUE(store.flush()) << "save " << save;
        }
        EXPECT_EQ(readAll(file + oldScratch + "/inside.txt"), "kept");
        // No line at any level, as nothing had to be moved.
        EXPECT_TRUE(capture.lines().empty());
    }
    for (const std::string& blocked : {backupSuffix}) {
        SCOPED_TRACE(blocked);
        // The folder is either there when the store opens or made after that, when only a later
        // flush can meet it.
        for (const bool appearsLater : {false, true}) {
            SCOPED_TRACE(appearsLater ? "made while the game runs" : "there at start");
            TempFolder dir;
            const std::string file = dir / UserDefault::kFileName;
            const std::string folder = file + blocked;
            {
                // Makes a good store file first, so that the saves below have a previous copy to
                // put where the folder stands.
                UserDefault first;
                first.open(file);
                first.setInt("AdCounter", 1);
                ASSERT_TRUE(first.flush());
            }
            if (!appearsLater) dir.write(std::string(UserDefault::kFileName) + blocked + "/inside.txt", "kept");
            UserDefault store;
            ScopedLogCapture capture;
            store.open(file);
            if (appearsLater) dir.write(std::string(UserDefault::kFileName) + blocked + "/inside.txt", "kept");
            // The first of these saves has to get past the folder. The second shows that the way
            // stays free and that nothing is moved or reported again.
            for (int save = 2; save <= 3; ++save) {
                store.setInt("AdCounter", save);
                EXPECT_TRUE(store.flush()) << "save " << save;
            }
            EXPECT_EQ(std::get<int>(parseStoreText(readAll(file)).values.at("AdCounter")), 3);
            // The folder is kept whole under a new name, and said so once.
            std::vector<std::string> aside;
            for (const auto& e : fs::directory_iterator(dir.path()))
                if (e.path().string().rfind(folder + UserDefault::kCorruptSuffix, 0) == 0) aside.push_back(e.path());
            // Exactly one folder, checked before aside[0] is used.
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(readAll(aside[0] + "/inside.txt"), "kept");
            const auto errors = capture.linesAt(LogLevel::Error);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].text.find(folder), std::string::npos) << errors[0].text;
            EXPECT_NE(errors[0].text.find(aside[0]), std::string::npos) << errors[0].text;
        }
    }
}

TEST(UserDefault, RemovesScratchFilesOfAnUnfinishedSaveWhenItOpens) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    {
        // A whole store file with a known value, so the test can tell whether the cut scratch
        // files made next affect what is loaded.
        UserDefault first;
        first.open(file);
        first.setInt("AdCounter", 7);
        ASSERT_TRUE(first.flush());
    }
    const std::string temp = dir.write(std::string(UserDefault::kFileName) + UserDefault::kTempSuffix, "<userDef");
    const std::string backupTemp = dir.write(
        std::string(UserDefault::kFileName) + UserDefault::kBackupSuffix + UserDefault::kTempSuffix, "<?xml");
    // Those of this game are named by their process (here one that cannot be running) and number.
    const std::string named = dir.write(std::string(UserDefault::kFileName) + UserDefault::kTempSuffix + "-4194999-7", "<user");
    const std::string backupNamed = dir.write(
        std::string(UserDefault::kFileName) + UserDefault::kBackupSuffix + UserDefault::kTempSuffix + "-4194999-8", "<?x");
    // This name also begins with the store file's name but is not that of a scratch file, so the
    // clean-up must look at more than the prefix.
    const std::string foreign = dir.write(std::string(UserDefault::kFileName) + ".tmpl", "someone else's");
    ScopedLogCapture capture;
    UserDefault store;
    store.open(file);
    // The value comes from the finished file: the cut scratch files are removed, not loaded.
    EXPECT_EQ(store.getInt("AdCounter"), 7);
    for (const std::string& scratch : {temp, backupTemp, named, backupNamed}) EXPECT_FALSE(fs::exists(scratch)) << scratch;
    EXPECT_TRUE(fs::exists(foreign));
    EXPECT_TRUE(capture.lines().empty()) << "a leftover of a killed save is nothing to report";
}

TEST(UserDefault, SingletonOpensTheWritableDirectoryFileOnFirstUse) {
    TempFolder dir;
    // Must come before the singleton is used, because the store's path is taken from the writable
    // directory. The folder "writable" is not made here, so the successful flush shows that a
    // missing one is no obstacle.
    FileUtils::instance().setWritablePath(dir / "writable");
    UserDefault& store = UserDefault::instance();
    // The singleton lives as long as the process, so anything another test left in it is dropped
    // first.
    store.reset();
    store.setBool("isGameLaunchFirstTime1", true);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(store.filePath(), dir / "writable/UserDefault.xml");
    EXPECT_TRUE(parseStoreText(readAll(dir / "writable/UserDefault.xml")).values.count("isGameLaunchFirstTime1"));
    // Both shared objects are reset, so later tests do not keep working with a folder that is
    // removed when this test ends.
    store.reset();
    FileUtils::instance().reset();
}

// ---- Damaged files --------------------------------------------------------------------------

TEST(UserDefaultRecovery, MovesACorruptFileAsideAndKeepsEveryEntryThatStillReads) {
    // The map sorts its keys, so the entries are written in this order. The cuts below depend on
    // it: SECOND_AFTER_AD comes last and AdScale first.
    const std::map<std::string, StoredValue> good = {
        {"AdScale", StoredValue{0.9f}}, {"IsRivewDone", StoredValue{true}}, {"SECOND_AFTER_AD", StoredValue{30}}};
    const std::string valid = serializeStore(good);
    const std::string thirdEntry = "  <entry key=\"SECOND_AFTER_AD\"";
    const std::size_t third = valid.find(thirdEntry);
    // A changed file format would leave nothing to cut at, so the test stops here and does not
    // build wrong cases.
    ASSERT_NE(third, std::string::npos);

    // The keys in recovered are in sorted order, as they are compared with the list taken from
    // values() in that order.
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> recovered;
    };
    // The first cut falls 8 bytes after the third key, behind ` type="i`, so two entries are
    // whole. The second keeps 8 bytes of `value="0.9`, ending at the 0, so even the first entry is
    // lost: a cut value is not taken as 0. The garbage needs its length of 18 because it contains
    // a NUL. The search for `version="1">` includes the bracket to miss the "1.0" of the XML
    // declaration.
    const Case cases[] = {
        {"truncated inside the third entry", valid.substr(0, third + thirdEntry.size() + 8), {"AdScale", "IsRivewDone"}},
        {"truncated inside a value", valid.substr(0, valid.find("value=\"0.9") + 8), {}},
        {"garbage bytes", std::string("\x8b\x00\xff\x13garbage\xfe<<>>&&", 18), {}},
        {"empty file", "", {}},
        {"wrong root element", "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>AdScale</key></dict></plist>\n", {}},
        {"unknown version", std::string(valid).replace(valid.find("version=\"1\">"), 12, "version=\"7\">"),
         {"AdScale", "IsRivewDone", "SECOND_AFTER_AD"}},
        {"half valid: garbage and a broken entry between good ones",
         std::string(valid).insert(third, std::string("\0\xff", 2) + "###<entry key=\"lost\" type=\"int\" value=\"1"),
         {"AdScale", "IsRivewDone", "SECOND_AFTER_AD"}},
        {"one value damaged", std::string(valid).replace(valid.find("value=\"30\""), 10, "value=\"3x\""),
         {"AdScale", "IsRivewDone"}},
        {"a folder in place of the file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const std::string file = dir / UserDefault::kFileName;
        // The word "folder" in the description selects this case, so no other description may
        // contain it.
        const bool folder = std::string(c.what).find("folder") != std::string::npos;
        // The folder has something inside, which lets the test see later that it was moved whole.
        if (folder)
            fs::create_directories(file + "/inside");
        else
            dir.write(UserDefault::kFileName, c.bytes);

        ScopedLogCapture capture;
        UserDefault store;
        store.open(file);

        // Exactly the entries that still read whole, with their values.
        const auto values = store.values();
        std::vector<std::string> keys;
        for (const auto& [key, value] : values) {
            keys.push_back(key);
            // at() throws for a key that was never in the good store, so an invented entry such as
            // "lost" fails the test too.
            EXPECT_EQ(value, good.at(key)) << key;
        }
        EXPECT_EQ(keys, c.recovered);

        // The damaged file is still on disk, byte for byte, under a new name.
        const auto aside = corruptFilesIn(dir);
        ASSERT_EQ(aside.size(), 1u);
        if (folder)
            EXPECT_TRUE(fs::is_directory(aside[0] + "/inside"));
        else
            EXPECT_EQ(readAll(aside[0]), c.bytes);

        // One error line, naming the file and where it went.
        const auto errors = capture.linesAt(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find(file), std::string::npos) << errors[0].text;
        EXPECT_NE(errors[0].text.find(aside[0]), std::string::npos) << errors[0].text;
        // The error is the only line at any level: recovery adds no warnings of its own.
        EXPECT_EQ(capture.lines().size(), 1u);

        // What was recovered is already back on disk as a whole file.
        const StoreParseResult now = parseStoreText(readAll(file));
        EXPECT_TRUE(now.complete) << now.error;
        EXPECT_EQ(now.values, values);
    }
}

TEST(UserDefaultRecovery, ReadsOnlyWellFormedFilesWhole) {
    const std::map<std::string, StoredValue> good = {{"AdScale", StoredValue{0.9f}}, {"IsRivewDone", StoredValue{true}}};
    const std::string valid = serializeStore(good);
    // The text from the root element on, without the XML declaration, so that other things can be
    // put in front of it.
    const std::string body = valid.substr(valid.find("<userDefault"));
    const std::size_t rootEnd = valid.rfind("</userDefault>");
    // Keeps everything up to the closing root tag and puts another ending in its place.
    const auto withRootEnd = [&](const std::string& end) { return valid.substr(0, rootEnd) + end; };
    // Far deeper than any stack holds one call per level.
    std::string deep = valid.substr(0, rootEnd);
    // All 200000 levels are closed again below, so the depth is the only reason to refuse this
    // text.
    for (int i = 0; i < 200000; ++i) deep += "<a>";
    for (int i = 0; i < 200000; ++i) deep += "</a>";
    deep += "</userDefault>\n";

    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // a part of the error
    };
    // Each case breaks one rule and must be refused for that reason, not just by chance. The NUL
    // cases give explicit lengths, since a literal would otherwise end at the NUL. The check after
    // the loop uses the first case by its index, so it must remain one whose damage lies behind
    // all entries.
    const Case refused[] = {
        {"a NUL byte after the root element", valid + std::string("\0<entry", 7), "NUL"},
        {"a NUL byte inside a value", std::string(valid).replace(valid.find("0.9"), 1, std::string(1, '\0')), "NUL"},
        {"a character reference to NUL", std::string(valid).replace(valid.find("0.9"), 1, "&#0;"), "NUL"},
        {"a closing tag that is not the open one", withRootEnd("</userDefaults>\n"), "closing tag"},
        {"no closing tag", withRootEnd(""), "not well-formed"},
        {"text after the root element", valid + "left over", "not well-formed"},
        {"an element name that is no XML name", withRootEnd("<1entry/></userDefault>"), "name"},
        {"attributes without space between them",
         std::string(valid).replace(valid.find("\" type="), 7, "\"type="), "white space"},
        {"an unknown declaration", "<!ENTITY x \"y\">" + body, "declaration"},
        {"nested deeper than any store", deep, "nested more than"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const StoreParseResult r = parseStoreText(c.bytes);
        EXPECT_FALSE(r.complete);
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
        // The reason has no line feed, so it can be put into a single log line.
        EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    }
    // What no damage touched is still taken from a refused file, whole.
    EXPECT_EQ(parseStoreText(refused[0].bytes).values, good);
    EXPECT_EQ(parseStoreText(deep).values, good);

    // What XML allows around the root, and its line ends: a raw "\r\n" or "\r" in a value reads
    // as a line feed, a reference to a carriage return stays one.
    std::string crlf;
    // Replaces each line feed by "\r\n". None of the good values contains one, so the values must
    // come out unchanged.
    for (char ch : valid) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string withText = "<?xml version=\"1.0\"?>\n<userDefault version=\"1\">\n"
                                 "  <entry key=\"a\" type=\"string\" value=\"one\r\ntwo\rthree&#13;four&apos;\"/>\n"
                                 "</userDefault>\n";
    const std::pair<const char*, std::string> accepted[] = {
        {"Windows line ends", crlf},
        {"a byte order mark, a comment, a document type and an instruction",
         "\xEF\xBB\xBF<!DOCTYPE userDefault [<!ELEMENT entry EMPTY>]>\n<!-- kept by hand -->\n<?app note?>\n" + body},
    };
    for (const auto& [what, bytes] : accepted) {
        const StoreParseResult r = parseStoreText(bytes);
        EXPECT_TRUE(r.complete) << what << ": " << r.error;
        EXPECT_EQ(r.values, good) << what;
    }
    const StoreParseResult r = parseStoreText(withText);
    ASSERT_TRUE(r.complete) << r.error;
    // Traced: "\r\n" after one and "\r" after two each become "\n", `&#13;` stays a carriage
    // return and `&apos;` becomes an apostrophe.
    EXPECT_EQ(r.values.at("a"), StoredValue{std::string("one\ntwo\nthree\rfour'")});
}

TEST(UserDefaultRecovery, FallsBackToThePreviousGoodCopy) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    const std::string backup = file + UserDefault::kBackupSuffix;
    {
        UserDefault store;
        store.open(file);
        store.setInt("AdCounter", 100);
        store.setBool("IsRivewDone", true);
        ASSERT_TRUE(store.flush());
        EXPECT_FALSE(fs::exists(backup));  // no earlier file to keep
        // Changes one key and adds another but leaves IsRivewDone, so the two files can be told
        // apart by AdCounter and zzz.
        store.setInt("AdCounter", 200);
        store.setString("zzz", "newest");
        ASSERT_TRUE(store.flush());
    }
    // The previous good copy is kept whole beside the new file.
    const StoreParseResult kept = parseStoreText(readAll(backup));
    ASSERT_TRUE(kept.complete) << kept.error;
    EXPECT_EQ(kept.values.at("AdCounter"), StoredValue{100});
    EXPECT_EQ(kept.values.count("zzz"), 0u);

    // A file cut after its first entry: that entry is newer than the backup, the rest comes
    // from the backup; what neither holds whole is lost.
    const std::string text = readAll(file);
    // The entries are sorted, so cutting before IsRivewDone leaves AdCounter whole and loses zzz
    // as well.
    dir.write(UserDefault::kFileName, text.substr(0, text.find("<entry key=\"IsRivewDone\"")));
    {
        ScopedLogCapture capture;
        UserDefault store;
        store.open(file);
        // 200 from the damaged file wins over the 100 in the backup. IsRivewDone comes from the
        // backup, and zzz was only ever in the part cut off.
        EXPECT_EQ(store.getInt("AdCounter"), 200);
        EXPECT_TRUE(store.getBool("IsRivewDone"));
        EXPECT_FALSE(store.hasKey("zzz"));
        const auto errors = capture.linesAt(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find(backup), std::string::npos) << errors[0].text;
    }

    // With the file gone altogether, the backup stands in for it.
    fs::remove(file);
    {
        ScopedLogCapture capture;
        UserDefault store;
        store.open(file);
        EXPECT_TRUE(store.getBool("IsRivewDone"));
        // A missing file is reported more mildly than a damaged one: one warning and no error.
        EXPECT_EQ(capture.count(LogLevel::Warning), 1u);
        EXPECT_EQ(capture.count(LogLevel::Error), 0u);
    }
}

// ---- Crash safety -------------------------------------------------------------------------

namespace {

// A payload whose length grows with the generation and that needs escaping, so every flush
// rewrites a file of a different size.
std::string payloadFor(int generation) {
    std::string out;
    // Generation 1 asks for 3200 bytes and 49 for 147200, then 50 starts again at 200. A file is
    // thus replaced by a shorter one as well as by longer ones.
    const std::size_t length = 200 + static_cast<std::size_t>(generation % 50) * 3000;
    // The generation is part of the text, so payloads of the same length still differ.
    const std::string pattern = "<&\"\n\xc3\xa9" + std::to_string(generation) + " ";
    while (out.size() < length) out += pattern;
    return out;
}

std::string checksumFor(int generation, const std::string& payload) {
    // The generation is mixed into the starting value, so the sum fits only one pair of generation
    // and payload. Unsigned arithmetic wraps on overflow, as is wanted here, and unsigned char
    // keeps bytes from 0x80 up from turning negative.
    std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(generation);
    for (unsigned char c : payload) h = (h ^ c) * 1099511628211ull;
    return std::to_string(h);
}

// Checks that a file is a whole store written by the loop below; gives its generation.
int checkConsistent(const std::string& path, const char* which) {
    // A missing file reads as empty text and so fails here as well.
    const StoreParseResult r = parseStoreText(readAll(path));
    // EXPECT and not ASSERT, because GoogleTest allows ASSERT only in functions that return void.
    // The -1 below is smaller than any generation written, so the caller's comparison fails too.
    EXPECT_TRUE(r.complete) << which << ": " << r.error;
    if (!r.complete) return -1;
    const int generation = std::get<int>(r.values.at("generation"));
    const std::string& payload = std::get<std::string>(r.values.at("payload"));
    // The payload is computed again from the generation, so a file that mixed two flushes would be
    // caught even if it parsed.
    EXPECT_EQ(payload, payloadFor(generation)) << which << " generation " << generation;
    EXPECT_EQ(std::get<std::string>(r.values.at("checksum")), checksumFor(generation, payload)) << which;
    return generation;
}

// Runs in the forked child and leaves only by _exit or a kill. Returning would let the child go on
// with the parent's test and remove the shared temp folder.
[[noreturn]] void flushForever(const std::string& file, int readyFd) {
    UserDefault store;
    store.open(file);
    // Goes on from the generation on disk, or from 0 when there is no file, so the numbers keep
    // rising from round to round.
    int generation = store.getInt("generation");
    bool told = false;
    for (;;) {
        ++generation;
        const std::string payload = payloadFor(generation);
        store.setInt("generation", generation);
        store.setString("payload", payload);
        store.setString("checksum", checksumFor(generation, payload));
        // The exit codes 3 and 4 tell a failed flush from a failed write to the pipe. The parent
        // prints the status if the child ends by itself.
        if (!store.flush()) ::_exit(3);
        // One byte, sent after the first successful flush. From then on the parent may rely on a
        // file of this round being there.
        if (!told) {
            told = true;
            if (::write(readyFd, "!", 1) != 1) ::_exit(4);
        }
    }
}

}  // namespace

TEST(UserDefaultCrash, KillingAFlushLeavesTheOldOrTheNewFileWhole) {
    TempFolder dir;
    const std::string file = dir / UserDefault::kFileName;
    std::random_device entropy;
    const unsigned seed = entropy();
    // Adds the seed to a failure message, so the same kill delays can be tried again. The exact
    // instant still depends on the scheduler.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    int lastGeneration = 0;
    // All rounds use the same file, so each starts from what the previous kill left behind.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            flushForever(file, ready[1]);
        }
        ::close(ready[1]);
        // Wait for the child's first flush of this round, then kill it at a random moment of
        // the flushes that follow. Meanwhile, every look at the file must find it whole: a
        // reader sees what a crash at that instant would leave.
        char byte = 0;
        // If the child dies before it writes, read returns 0 instead of waiting for ever, because
        // the parent has already closed its own copy of the write end.
        const bool started = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (started) {
            // Up to 25 milliseconds after the first flush, so the kill may fall at any step of a
            // save.
            const auto killAt = std::chrono::steady_clock::now() +
                                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(rng));
            while (std::chrono::steady_clock::now() < killAt && !HasFailure()) checkConsistent(file, "file while flushing");
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is really gone, so nothing can still write to the files examined
        // below. The checks on started and status come after this, so a failure leaves no child
        // running.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(started) << "the child died before its first flush, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself, status " << status;

        const int generation = checkConsistent(file, "file");
        // Strictly greater, because the child reported at least one finished flush. After a round
        // that ended at 40, this one must show 41 or more.
        ASSERT_GT(generation, lastGeneration) << "the flushed state went back in time";
        // The previous good copy appears with the second flush ever made.
        const std::string backup = file + UserDefault::kBackupSuffix;
        if (fs::exists(backup)) {
            const int backupGeneration = checkConsistent(backup, "backup");
            // Equal is allowed, since a kill can fall after the backup was made and before the new
            // file took its place.
            EXPECT_LE(backupGeneration, generation);
            // The first flush of a round keeps the file of the round before, so the backup cannot
            // be older than that.
            EXPECT_GE(backupGeneration, lastGeneration);
        } else {
            // Only the very first flush finds no earlier file, so a missing backup is right for
            // generation 1 alone.
            EXPECT_EQ(generation, 1);
        }

        // The game's own load sees the same state and nothing to complain about.
        ScopedLogCapture capture;
        UserDefault store;
        store.open(file);
        EXPECT_EQ(store.getInt("generation"), generation);
        // A killed save is no damage: open must neither warn nor report an error.
        EXPECT_TRUE(capture.lines().empty());
        // The scratch files the killed flush was writing are gone.
        EXPECT_FALSE(fs::exists(file + UserDefault::kTempSuffix));
        EXPECT_FALSE(fs::exists(backup + UserDefault::kTempSuffix));
        lastGeneration = generation;
    }
}
