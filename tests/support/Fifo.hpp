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
#include <thread>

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

namespace fifotest {

// For a FIFO that the game's own thread may open: if the test is still running after a few
// seconds, the reader is waiting on it, and the watchdog fails the test and lets it go (opens
// the FIFO for writing and closes it, again and again) until it is cancelled.
class Watchdog {
public:
    explicit Watchdog(std::string fifo, std::chrono::seconds patience = std::chrono::seconds(5))
        : done_(stop_.get_future()), thread_([this, fifo = std::move(fifo), patience] {
              if (done_.wait_for(patience) == std::future_status::ready) return;
              ADD_FAILURE() << "the game is waiting in open() on the FIFO " << fifo;
              do {
                  const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
              } while (done_.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready);
          }) {}
    ~Watchdog() {
        stop_.set_value();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::promise<void> stop_;
    std::future<void> done_;
    std::thread thread_;
};

}  // namespace fifotest
