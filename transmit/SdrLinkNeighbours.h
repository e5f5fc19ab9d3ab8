// What the SDR link needs of the receive control, which owns the sound input menu and the state of
// the SDR program's stream. The station connects it (app/StationNeighbours); tests may record it.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace transmit {

class SdrLinkNeighbours {
public:
    virtual ~SdrLinkNeighbours() = default;

    // The receiver prefix of the commands: "" or the streamed receiver's number, two digits or more.
    virtual QString vrxChString() const = 0;
    // The sample rate of the program's audio stream, from its reply.
    virtual void setAudioStreamRate(std::int64_t rate) = 0;
    // The rows of the sound input menu and the selected one (-1 none).
    virtual QStringList soundInputRows() const = 0;
    virtual int soundInputRow() const = 0;
    // Puts these rows in the menu with that row selected. Only with raiseChange does the menu's
    // change handler run, as it does for a choice of the user.
    virtual void setSoundInputRows(const QStringList& rows, int row, bool raiseChange) = 0;
};

} // namespace transmit
