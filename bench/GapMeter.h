// The window's thread as the user feels it: the longest gap between two ticks of a 5 ms timer on
// the thread while some work goes on (the timer's own 5 ms are part of it). On a busy machine a gap
// also holds the time the thread waited for a core; the processor time the thread itself spent in
// the gap tells its own work apart (the longest busy gap).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>

namespace bench {

class GapMeter {
public:
    GapMeter() {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(5);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longest_ = std::max(longest_, now - last_);
            last_ = now;
            const qint64 busy = threadNanoseconds();
            longestBusy_ = std::max(longestBusy_, busy - lastBusy_);
            lastBusy_ = busy;
        });
        lastBusy_ = threadNanoseconds();
        clock_.start();
        ticker_.start();
    }
    // The longest gap so far, in milliseconds; the timer stops.
    double stop() {
        ticker_.stop();
        // A gap still open counts too.
        longest_ = std::max(longest_, clock_.nsecsElapsed() - last_);
        return double(longest_) / 1e6;
    }
    double seconds() const { return double(clock_.nsecsElapsed()) / 1e9; }
    // The most processor time the thread spent between two ticks, in milliseconds.
    double longestBusy() const { return double(longestBusy_) / 1e6; }

private:
    static qint64 threadNanoseconds() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    QTimer ticker_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    qint64 lastBusy_ = 0;
    qint64 longestBusy_ = 0;
};

// Runs the event loop until done holds.
inline void runUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

} // namespace bench
