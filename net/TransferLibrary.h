// libcurl's process-wide set-up, made once at start-up before any thread runs and undone at exit.
#pragma once

namespace net {

class TransferLibrary {
public:
    TransferLibrary(); // throws std::runtime_error when libcurl cannot start
    ~TransferLibrary();
    TransferLibrary(const TransferLibrary&) = delete;
    TransferLibrary& operator=(const TransferLibrary&) = delete;
};

} // namespace net
