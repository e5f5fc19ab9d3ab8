// Pictures for the tests of reading pictures off the window's thread: a PNG file that declares a
// picture far beyond the decoders' limits yet is a few kilobytes (BlankPng.h), and a wait for a
// loader to settle.
#pragma once

#include "common/PictureLoader.h"
#include "support/BlankPng.h"

#include <QSignalSpy>

namespace test_support {

// Waits, running the event loop, until the loader has applied or dropped every request.
inline bool settle(const pictures::PictureLoader& loader, int milliseconds = 30000) {
    if (loader.idle()) {
        return true;
    }
    QSignalSpy settled(&loader, &pictures::PictureLoader::settled);
    return settled.wait(milliseconds) || loader.idle();
}

} // namespace test_support
