// The command line the tests' application objects are made with. Qt keeps a reference to the
// count and the arguments for the application's whole life, so both live as long as the run.
#pragma once

namespace test_support {

inline int& argc() {
    static int count = 1;
    return count;
}

inline char** argv() {
    static char name[] = "station-tests";
    static char* args[] = {name, nullptr};
    return args;
}

} // namespace test_support
