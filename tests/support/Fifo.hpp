#pragma once
// A FIFO where a picture or a file is expected, and a check that a reader passes it over without
// waiting: opened for reading, a FIFO holds open() until someone opens it for writing.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>

namespace fifotest {

// Makes a FIFO at `path` (its folder must exist).
inline void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path; }

// Runs `read` on a thread of its own and returns what it returns. A read still waiting on the
// FIFO after a few seconds fails the test, and is let go (a writer opens the FIFO and closes
// it again) so that the test ends.
template <class Read>
auto withoutWaitingOn(const std::string& fifo, Read&& read) {
    auto done = std::async(std::launch::async, std::forward<Read>(read));
    while (done.wait_for(std::chrono::seconds(3)) != std::future_status::ready) {
        ADD_FAILURE() << "the reader is waiting in open() on the FIFO " << fifo;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    return done.get();
}

}  // namespace fifotest
