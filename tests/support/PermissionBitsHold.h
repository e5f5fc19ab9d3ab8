// While it lives, files are opened on the calling thread as their permission bits say, also when the
// tests run as root (as CI runs them): a superuser's override of those bits is set aside on this
// thread and given back after. The thread keeps its user, so the files it made stay its own and a
// file made write-only for its owner is one that the owner cannot read. Threads started meanwhile
// inherit the same state; threads already running keep theirs.
#pragma once

#include <stdexcept>

#ifdef __linux__
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace test_support {

class PermissionBitsHold {
public:
    PermissionBitsHold() {
#ifdef __linux__
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        if (syscall(SYS_capget, &header, saved_) != 0) {
            throw std::runtime_error("cannot read the thread's capabilities");
        }
        __user_cap_data_struct lowered[2];
        std::memcpy(lowered, saved_, sizeof lowered);
        // Both override the bits: one to read or write any file, the other to read any file.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, &header, lowered) != 0) {
            throw std::runtime_error("cannot set the superuser's file access aside");
        }
#endif
    }
    ~PermissionBitsHold() {
#ifdef __linux__
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        syscall(SYS_capset, &header, saved_);
#endif
    }
    PermissionBitsHold(const PermissionBitsHold&) = delete;
    PermissionBitsHold& operator=(const PermissionBitsHold&) = delete;

#ifdef __linux__
private:
    __user_cap_data_struct saved_[2]{};
#endif
};

} // namespace test_support
