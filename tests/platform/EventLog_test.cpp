/*
 * Checks the JSON writer and parser against each other, then the event log that writes its lines
 * with them. Values go through toJson and back through parseJson, and exact spellings are pinned
 * where a round trip alone would hide a shared mistake. The log tests call the recording methods
 * and read the outcome from a file, from the events kept in memory or through an observer. Time
 * comes from a clock the test sets, so the timestamps can be compared as text. A log writing to a
 * file has to be destroyed before that file is read back.
 */
#include "platform/headless/EventLog.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using platform::EventLog;
using platform::JsonValue;
using platform::parseJson;
using platform::toJson;

namespace {

// getline drops the newline and a final newline adds no empty entry, so the size of the result is
// the number of events written.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

}  // namespace

TEST(Json, EscapesStringsSoTheyReadBackExactly) {
    // The entry with a zero byte gives its length, 8, because a plain literal would end at "nul".
    const std::string cases[] = {
        "plain",
        "quote \" and backslash \\",
        "new\nline\ttab\rreturn\bback\fform",
        std::string("nul\0byte", 8),
        "\x01\x1f\x7f",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x82",  // é € 🎂
        "</script>",
    };
    for (const auto& s : cases) {
        const std::string text = toJson(JsonValue(s));
        // Control characters must come out escaped, or a newline in a value would split a log
        // line. The cast matters where char is signed: the UTF-8 bytes would be negative and fail
        // the comparison.
        for (char c : text) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << text;
        const auto back = parseJson(text);
        ASSERT_TRUE(back.value) << text << ": " << back.error;
        EXPECT_EQ(back.value->asString(), s);
    }
    EXPECT_EQ(toJson(JsonValue("a\"b\\c\n")), R"("a\"b\\c\n")");
    EXPECT_EQ(toJson(JsonValue(std::string("\x01", 1))), R"("\u0001")");
}

TEST(Json, ReplacesBytesThatAreNotUtf8SoTheLineStaysValid) {
    // Each entry breaks UTF-8 in its own way: a byte that cannot start a character, a sequence cut
    // short, an overlong form, an encoded surrogate, and a code point above U+10FFFF.
    const std::string bad[] = {"\xff", "ab\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"};
    for (const auto& s : bad) {
        const std::string text = toJson(JsonValue(s));
        const auto back = parseJson(text);
        ASSERT_TRUE(back.value) << text;
        // These three bytes are U+FFFD, the replacement character, in UTF-8.
        EXPECT_NE(back.value->asString().find("\xef\xbf\xbd"), std::string::npos) << text;
    }
}

TEST(Json, WritesNumbersShortestAndNonFiniteAsNull) {
    EXPECT_EQ(toJson(JsonValue(0.1)), "0.1");
    EXPECT_EQ(toJson(JsonValue(0.5f)), "0.5");
    // 0.9f widened to double is about 0.89999998, so a float has to be shortened as a float to
    // print as 0.9. The 0.5f above is exact and would pass either way.
    EXPECT_EQ(toJson(JsonValue(0.9f)), "0.9");
    EXPECT_EQ(toJson(JsonValue(-3)), "-3");
    EXPECT_EQ(toJson(JsonValue(std::numeric_limits<double>::infinity())), "null");
    EXPECT_EQ(toJson(JsonValue(std::nan(""))), "null");
    // The largest 32-bit unsigned value does not fit an int; stored as one it would print as -1.
    EXPECT_EQ(toJson(JsonValue(4294967295u)), "4294967295");
}

TEST(Json, RoundTripsNestedValuesInFieldOrder) {
    JsonValue v;
    v.set("z", 1).set("a", JsonValue(platform::JsonArray{true, nullptr, 2.5, "s"}));
    v.set("o", JsonValue(platform::JsonObject{{"k", "v"}}));
    for (const std::string& text : {toJson(v), platform::toJsonPretty(v)}) {
        const auto back = parseJson(text);
        ASSERT_TRUE(back.value) << back.error;
        EXPECT_EQ(*back.value, v);
        // "z" was set before "a" and must still come first, so fields keep the order of insertion
        // and are not sorted.
        EXPECT_EQ(back.value->asObject()[0].first, "z");
        EXPECT_EQ((*back.value)["o"]["k"].asString(), "v");
        // A missing key reads as null and so does a key of that null, which lets callers chain
        // lookups without checking each step.
        EXPECT_TRUE((*back.value)["missing"]["deeper"].isNull());
    }
}

TEST(Json, RefusesMalformedDocumentsWithAnOffset) {
    const char* bad[] = {"", "{", "[1,]", "{\"a\" 1}", "tru", "\"open", "01", "1.", "-", "[1] 2",
                         "\"\\x\"", "\"\\ud800\"", "{\"a\":1,}", "\"tab\there\""};
    for (const char* b : bad) {
        const auto r = parseJson(b);
        EXPECT_FALSE(r.value) << b;
        EXPECT_EQ(r.error.rfind("offset ", 0), 0u) << b << ": " << r.error;
    }
    EXPECT_FALSE(parseJson(std::string(100000, '[')).value);  // deep nesting is refused, not a crash
}

TEST(EventLog, WritesOneObjectPerLineWithTimeAndEventFirst) {
    const std::string path = testing::TempDir() + "eventlog_test.jsonl";
    double now = 0.0;
    {
        // The inner block ends the log's life, and with it the open file, before readLines looks
        // at the path.
        EventLog log;
        log.setClock([&] { return now; });
        std::string err;
        ASSERT_TRUE(log.openFile(path, &err)) << err;
        log.scene("MainScreen");
        // One sixtieth is 0.01666…, which the log rounds to milliseconds and writes as 0.017.
        now = 1.0 / 60.0;
        log.scene("Tortivo", 3);
        log.sound("tap.mp3", false, false, 7);
        log.soundStopAll();
        now = 2.5;
        log.host("SaveImageToGallery", "(Ljava/lang/String;)V", true, {"/cake \"1\".png"}, nullptr);
        log.store("AdScale", "float", 0.9f);
        log.logLine("info", "ads", "line\nbreak");
    }
    const auto lines = readLines(path);
    // Seven calls give seven lines even though the last text contains a newline, because that
    // newline is escaped.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], R"({"t":0,"ev":"scene","name":"MainScreen"})");
    EXPECT_EQ(lines[1], R"({"t":0.017,"ev":"scene","name":"Tortivo","stage":3})");
    EXPECT_EQ(lines[2], R"({"t":0.017,"ev":"sound","name":"tap.mp3","kind":"effect","loop":false,"id":7})");
    EXPECT_EQ(lines[3], R"({"t":0.017,"ev":"sound_stop","all":true})");
    for (const auto& l : lines) {
        const auto v = parseJson(l);
        ASSERT_TRUE(v.value) << l;
        EXPECT_EQ(v.value->asObject()[0].first, "t");
        EXPECT_EQ(v.value->asObject()[1].first, "ev");
    }
    const auto host = *parseJson(lines[4]).value;
    EXPECT_EQ(host["method"].asString(), "SaveImageToGallery");
    EXPECT_EQ(host["args"][0].asString(), "/cake \"1\".png");
    EXPECT_TRUE(host["found"].asBool());
    EXPECT_TRUE(host["result"].isNull());
    // The closing brace in the pattern proves that no digits follow 0.9.
    EXPECT_NE(lines[5].find("\"value\":0.9}"), std::string::npos) << lines[5];
    EXPECT_EQ((*parseJson(lines[6]).value)["text"].asString(), "line\nbreak");
    std::remove(path.c_str());
}

TEST(EventLog, KeepsEventsInMemoryForTestsAndTellsItsObserver) {
    EventLog log;
    log.setKeepInMemory(true);
    std::vector<std::string> seen;
    log.setObserver([&](const platform::Event& e) { seen.push_back(e.ev); });
    log.ad("admob", "gameover", "show", true);
    log.adEvent("admob", "adViewWillPresentScreen", "gameover");
    // The flag true selects music, as the kind checked below shows.
    log.volume(true, 0.5);
    ASSERT_EQ(log.events().size(), 3u);
    EXPECT_EQ(log.events()[0]["call"].asString(), "show");
    EXPECT_EQ(log.events()[1]["handler"].asString(), "adViewWillPresentScreen");
    EXPECT_EQ(log.events()[2]["kind"].asString(), "music");
    EXPECT_TRUE(log.events()[2]["nothing"].isNull());
    EXPECT_EQ(seen, (std::vector<std::string>{"ad", "ad_event", "volume"}));
}

TEST(EventLog, ReportsAFileItCannotOpenAndKeepsWorking) {
    EventLog log;
    log.setKeepInMemory(true);
    std::string err;
    // A failed open returns false and names the path in the message. The log stays usable, and the
    // next event still reaches memory.
    EXPECT_FALSE(log.openFile("/nonexistent/dir/log.jsonl", &err));
    EXPECT_NE(err.find("/nonexistent/dir/log.jsonl"), std::string::npos);
    log.error("still here");
    EXPECT_EQ(log.events().size(), 1u);
}
