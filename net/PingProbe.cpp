/*
 * Runs the given program once against the target and reports whether it ended normally with exit
 * code 0. Both process signals and the early refusal in start() meet in conclude(), which lets the
 * first outcome through and ignores later ones.
 */
#include "net/PingProbe.h"

#include <QMetaObject>

namespace net {

PingProbe::PingProbe(QString program, QString target, QObject* parent)
    : QObject(parent), program_(std::move(program)), target_(std::move(target)) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.setStandardOutputFile(QProcess::nullDevice());
    connect(&process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        conclude(status == QProcess::NormalExit && exitCode == 0);
    });
    // A program that cannot start never gives finished(), so this is its only report; a crash
    // gives finished() too and is judged there.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            conclude(false);
        }
    });
}

PingProbe::~PingProbe() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

void PingProbe::start() {
    if (target_.isEmpty() || program_.isEmpty()) {
        conclude(false);
        return;
    }
    process_.start(program_, {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"),
                              QStringLiteral("3"), target_});
}

void PingProbe::conclude(bool reachable) {
    if (concluded_) {
        return;
    }
    concluded_ = true;
    // Queued, so finished() never arrives inside start(), even for an empty target.
    QMetaObject::invokeMethod(
        this, [this, reachable] { emit finished(reachable); }, Qt::QueuedConnection);
}

} // namespace net
