// Keeps the computer from idling while the station runs: a receiving station
// sits unattended for hours and must not be put to sleep.
//
// On Linux it asks logind (system bus) for an "idle" inhibitor lock and the
// desktop's screensaver (session bus) for an inhibit. Each is held until the
// process ends. Where there is no bus or no such service, nothing happens.
#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <memory>
#include <optional>

class IdleInhibitor {
public:
    // Begins the inhibit with reason as the text the desktop shows.
    static std::unique_ptr<IdleInhibitor> begin(const QString& reason);
    // The same on the given buses.
    static std::unique_ptr<IdleInhibitor> begin(const QString& reason, QDBusConnection systemBus,
                                                QDBusConnection sessionBus);

    // Whether any service granted an inhibit.
    bool active() const { return loginLock_.isValid() || screenSaverCookie_.has_value(); }

private:
    QDBusUnixFileDescriptor loginLock_; // the lock lasts while this descriptor is open
    std::optional<uint> screenSaverCookie_;
};
