// Whether the internet can be reached: one echo request to a numeric address with a 3-second wait,
// run as the system's ping program without a shell and judged by its exit status alone (Linux's ping
// prints no summary worth reading; it exits with 0 only when a reply came).
//
// It runs in the background and reports once through finished(); a target that is empty or a ping
// program that cannot be started counts as unreachable. Destroying the probe ends a ping still
// running.
#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

namespace net {

class PingProbe final : public QObject {
    Q_OBJECT
public:
    // program: the ping program (found on PATH when it has no folder); target: a numeric address.
    PingProbe(QString program, QString target, QObject* parent = nullptr);
    ~PingProbe() override;

    // Starts the echo request; finished() follows from the event loop, never from inside start().
    void start();

signals:
    void finished(bool reachable);

private:
    void conclude(bool reachable);

    const QString program_;
    const QString target_;
    QProcess process_;
    bool concluded_ = false;
};

} // namespace net
