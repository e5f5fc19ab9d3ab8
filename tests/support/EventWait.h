// Waiting on an event in a test that runs Qt on its own thread: the event loop runs until the
// condition holds or the time is up, so sockets, timers and serial ports move while the test waits.
//
//     ASSERT_TRUE(test_support::spinUntil([&] { return receiver.hasPending(); }, 5000));
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace test_support {

// Whether the condition held within the time; it is asked once more at the end.
inline bool spinUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

} // namespace test_support
