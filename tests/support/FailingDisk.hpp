#pragma once
// Disks that fail the way a child's computer's do, made so that they fail for root too (the
// tests run as root in CI, and root writes anywhere and never fills a quota):
//
// - ReadOnlyFolder: a folder whose files can be read but neither replaced nor removed. Its mode
//   allows no writing, and the calling thread gives up, while it lives, the capabilities that
//   let root write anyway. Capabilities belong to a thread, so only the thread that made it is
//   bound (the game's main thread in a test; the worker thread still writes).
// - FullDisk: every write past the first `room` bytes of a file fails with EFBIG, as a full disk
//   fails with ENOSPC (the file size limit of the whole process, SIGXFSZ ignored meanwhile).

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <string>

namespace failingdisk {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::string folder) : folder_(std::move(folder)) {
        struct stat st {};
        EXPECT_EQ(::stat(folder_.c_str(), &st), 0) << folder_;
        mode_ = st.st_mode & 07777;
        EXPECT_EQ(::chmod(folder_.c_str(), 0555), 0) << folder_;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;  // no capabilities to give up
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_FOWNER));
        lowered[0].effective &= ~(1u << CAP_DAC_READ_SEARCH);
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
        EXPECT_TRUE(lowered_) << "cannot give up the capabilities that write through a folder's mode";
    }
    ~ReadOnlyFolder() {
        if (lowered_) ::syscall(SYS_capset, &header_, saved_);
        ::chmod(folder_.c_str(), mode_);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    std::string folder_;
    mode_t mode_ = 0755;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool lowered_ = false;
};

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 16) {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &saved_), 0);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limited{room, saved_.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
};

}  // namespace failingdisk
