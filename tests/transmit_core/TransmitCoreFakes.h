// What transmit's core is tested with instead of a station: the scriptable test engine with a few
// modes of the engine's kind, the rest of the station as transmitting reaches it (the transmit bitmap, the
// receive side's mode row and status snapshot) and a recorder of PTT and the status messages. No window is
// made; the window's tests share the engine and the recorder.
#pragma once

#include "common/EngineBitmap.h"
#include "common/SoundBreaks.h"
#include "common/TransmitSettings.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "testengine/TestEngineControl.h"
#include "transmit/CwTone.h"
#include "transmit/TransmitLink.h"
#include "transmit/TransmitNeighbours.h"
#include "transmit/TransmitSequence.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

namespace transmit_test {

// The test engine, one handle for the whole run, reset and given a few modes of the engine's kind.
inline testengine::TestEngineControl& testEngine() {
    static testengine::TestEngineControl control;
    control.reset();
    control.addMode(44, 256, 446.446, 320, "Martin M1"); // 0
    control.addMode(60, 256, 428.22, 320, "Scottie S1"); // 1
    control.addMode(8, 240, 150.0, 320, "Robot 36");     // 2
    control.addMode(97, 496, 752.0, 640, "PD290");       // 3 (the widest mode, 800 pixels in the engine)
    control.addMode(2, 120, 66.89, 160, "B/W 8");        // 4
    return control;
}

// Records what transmitting asks of its link, each request with the number of engine calls made
// before it, so a test sees PTT and the status messages in order with the engine's calls.
class RecordingLink : public transmit::TransmitLink {
public:
    explicit RecordingLink(testengine::TestEngineControl& engine) : engine_(engine) {}

    struct Request {
        QString what; // "PTT on", "PTT off" or the status message
        std::size_t engineCallsBefore;
        bool operator==(const Request&) const = default;
    };
    QList<Request> requests;
    bool transmitting = false;
    bool sendingCw = false;

    bool inTransmitMode() const override { return transmitting; }
    void setInTransmitMode(bool on) override { transmitting = on; }
    bool didSendCw() const override { return sendingCw; }
    void setDidSendCw(bool on) override { sendingCw = on; }
    void SetPtt(bool on) override {
        requests << Request{on ? QStringLiteral("PTT on") : QStringLiteral("PTT off"), engine_.callCount()};
    }
    void SendUdpStatusMessage(const QString& text) override {
        requests << Request{text, engine_.callCount()};
    }
    SoundBreaks& outputBreaks() override { return breaks; }
    SoundBreaks breaks{SoundBreaks::Side::Output};

private:
    testengine::TestEngineControl& engine_;
};

// The rest of the station as transmitting reaches it, on the test engine with its modes listed in
// the status snapshot. The receive side's mode row is a number here; what transmitting asks of the
// receive side (a row selected, the engine's mode set) is recorded in order, each with the number of
// engine calls made before it.
class FakeTransmitNeighbours : public transmit::TransmitNeighbours {
public:
    explicit FakeTransmitNeighbours(testengine::TestEngineControl& control)
        : control_(control), engine_(QString::fromStdString(control.path())), status_(engine_) {
        status_.getVisModes();
        control_.clearCalls();
    }

    struct Request {
        QString what; // "select row N", "engine mode N" or "status " and the message
        std::size_t engineCallsBefore;
        bool operator==(const Request&) const = default;
    };
    QList<Request> requests;
    std::int64_t receiveRow = 0;
    EngineBitmap bitmap;

    engine::SstvEngineApi& engine() override { return engine_; }
    EngineBitmap& transmitBitmap() override { return bitmap; }
    void SendUdpStatusMessage(const QString& text) override {
        requests << Request{QStringLiteral("status ") + text, control_.callCount()};
    }
    std::int64_t receiveModeRow() const override { return receiveRow; }
    void selectReceiveModeRow(std::int64_t row) override {
        requests << Request{QStringLiteral("select row %1").arg(row), control_.callCount()};
        receiveRow = row;
    }
    void SetSstvMode(std::int64_t row) override {
        requests << Request{QStringLiteral("engine mode %1").arg(row), control_.callCount()};
    }
    engine::SstvStatusClass* sstvStatus() override { return &status_; }
    engine::SstvStatusClass& status() { return status_; }

private:
    testengine::TestEngineControl& control_;
    engine::SstvEngineApi engine_;
    engine::SstvStatusClass status_;
};

// Transmit's core as the station makes it, on the fakes: the settings, the CW keyer and the
// sequence share one engine, one set of neighbours and one link recorder.
class TransmitCoreFixture : public ::testing::Test {
protected:
    TransmitCoreFixture()
        : engine_(testEngine()), neighbours_(engine_), link_(engine_), cw_(neighbours_, settings_, link_),
          sequence_(neighbours_, settings_, link_, cw_) {}

    testengine::TestEngineControl& engine_;
    FakeTransmitNeighbours neighbours_;
    TransmitSettings settings_;
    RecordingLink link_;
    transmit::CwTone cw_;
    transmit::TransmitSequence sequence_;
};

} // namespace transmit_test
