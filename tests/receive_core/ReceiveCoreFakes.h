// What stands in for the rest of the station around receive's core: a recorder of the services the
// core asks of the other subsystems.
#pragma once

#include "receive/ReceiveNeighbours.h"

#include <QStringList>

namespace receive_core_test {

class RecordingNeighbours : public receive::ReceiveNeighbours {
public:
    QStringList udp;
    QStringList events;
    QStringList sdr;
    bool transmitting = false;

    void SendUdpStatusMessage(const QString& text) override { udp << text; }
    void SendSdrDxMessage(const QString& text) override { sdr << text; }
    bool inTransmitMode() const override { return transmitting; }
    void waitingForVis() override { events << QStringLiteral("waitingForVis"); }
    void receivingLines() override { events << QStringLiteral("receivingLines"); }
    void pictureFinished() override { events << QStringLiteral("pictureFinished"); }
    void pictureAborted() override { events << QStringLiteral("pictureAborted"); }
    void decodingStopped() override { events << QStringLiteral("decodingStopped"); }
};

} // namespace receive_core_test
