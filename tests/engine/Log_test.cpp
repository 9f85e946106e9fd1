/*
 * Checks the log's capture, its use from several threads and its printf-style formatting. A
 * capture takes over as the sink for its lifetime, so nested ones form a stack whose innermost
 * member gets the lines.
 */
#include "engine/services/Log.hpp"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

TEST(Log, CaptureTakesTheLinesAndPutsThePreviousSinkBack) {
    ScopedLogCapture outer;
    logInfo("main", "before");
    {
        ScopedLogCapture inner;
        logError("store", "inside");
        ASSERT_EQ(inner.lines().size(), 1u);
        EXPECT_EQ(inner.lines()[0].level, LogLevel::Error);
        EXPECT_EQ(inner.lines()[0].tag, "store");
        EXPECT_EQ(inner.lines()[0].text, "inside");
    }
    logWarning("main", "after");
    const auto lines = outer.lines();
    // The inner capture's line does not reach the outer one, leaving the two written around it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "before");
    EXPECT_EQ(lines[1].text, "after");
    EXPECT_EQ(outer.count(LogLevel::Warning), 1u);
}

TEST(Log, LinesFromManyThreadsArriveWhole) {
    ScopedLogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) logInfo("thread", formatString("thread %d line %d", t, i));
        });
    for (auto& th : threads) th.join();
    const auto lines = capture.lines();
    // Four threads of 200 lines each, with none lost.
    ASSERT_EQ(lines.size(), 800u);
    // Searching backwards from position 0 can match only at the start, so 0 means the prefix is
    // intact.
    for (const LogLine& line : lines) EXPECT_EQ(line.text.rfind("thread ", 0), 0u) << line.text;
}

TEST(Log, FormatsPrintfStyleLines) {
    EXPECT_EQ(formatString("Cur View Scale %f", 0.9), "Cur View Scale 0.900000");
    EXPECT_EQ(formatString("set View Scale %f = %d", 0.85, 2), "set View Scale 0.850000 = 2");
    // Long results must not be cut at some fixed buffer size.
    EXPECT_EQ(formatString("%s", std::string(5000, 'y').c_str()).size(), 5000u);
}
