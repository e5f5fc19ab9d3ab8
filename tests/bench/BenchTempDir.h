// A folder of the test's own under the test temporary folder, removed at the end. The name is
// unique per run: the suite may run beside another copy of itself (the same tests of another
// checkout), and a shared fixed name would let one run delete or overwrite the other's files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <system_error>

namespace bench {

class BenchTempDir {
public:
    explicit BenchTempDir(const std::string& stem) {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (stem + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a folder from " + pattern);
        path_ = pattern;
    }
    ~BenchTempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchTempDir(const BenchTempDir&) = delete;
    BenchTempDir& operator=(const BenchTempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace bench
