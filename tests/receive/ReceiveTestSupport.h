// Shared ground of the receive tests: the station's application object on a chosen engine, a main
// window opened on it as the program opens it, and a recorder in place of the other subsystems, so
// that what the receive control sends to them (status messages, SDR commands, PTT, the reception's
// events) is seen and nothing leaves the machine.
#pragma once

#include "QtPrinters.h"
#include "app/App.h"
#include "app/Station.h"
#include "common/SoundBreaks.h"
#include "engine/SstvStatusClass.h"
#include "images/panel/ImagesPanel.h"
#include "receive/ReceiveNeighbours.h"
#include "receive/panel/ReceivePanel.h"
#include "support/LoopbackUdpReceiver.h"
#include "support/TestCommandLine.h"
#include "testengine/TestEngineControl.h"
#include "transmit/TransmitLink.h"
#include "transmit/TransmitStatus.h"
#include "transmit/panel/TransmitPanel.h"
#include "transmit/panel/TransmitStatusDisplay.h"
#include "ui/Window1.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace receive_test {

using test_support::argc;
using test_support::argv;

// Stands in for the transmit and received-images subsystems and records every request and every
// event of the reception. The transmit side's part of the status display runs on the window's
// transmit controls with this recorder as its link, so its PTT, state and messages are recorded too.
class RecordingNeighbours : public receive::ReceiveNeighbours, public transmit::TransmitLink {
public:
    explicit RecordingNeighbours(const transmit::TransmitControls& transmitControls)
        : transmitStatus_(*this), transmitDisplay_(transmitControls) {}

    QStringList udp;    // status messages, in order
    QStringList sdr;    // SDR program commands, in order
    QList<bool> ptt;    // PTT changes
    QStringList events; // the reception's events ("waitingForVis", "pictureFinished", ...), in order
    bool transmitting = false;
    bool sendingCw = false;
    // Run at a finished picture, as the real received-images side then saves it (the save clears
    // the receive side's start time and reads the mode menu).
    std::function<void()> onPictureFinished;

    // How many times the event was told.
    qsizetype count(const QString& event) const { return events.count(event); }

    void SendUdpStatusMessage(const QString& text) override { udp << text; }
    void SendSdrDxMessage(const QString& text) override { sdr << text; }
    void SetPtt(bool on) override { ptt << on; }
    bool inTransmitMode() const override { return transmitting; }
    void setInTransmitMode(bool on) override { transmitting = on; }
    bool didSendCw() const override { return sendingCw; }
    void setDidSendCw(bool on) override { sendingCw = on; }
    SoundBreaks& outputBreaks() override { return outputBreaks_; }
    void waitingForVis() override { events << QStringLiteral("waitingForVis"); }
    void receivingLines() override { events << QStringLiteral("receivingLines"); }
    void pictureFinished() override {
        events << QStringLiteral("pictureFinished");
        if (onPictureFinished) {
            onPictureFinished();
        }
    }
    void pictureAborted() override { events << QStringLiteral("pictureAborted"); }
    void decodingStopped() override { events << QStringLiteral("decodingStopped"); }
    // The transmit side's steps of the poll, which the station runs after the status display.
    void UpdateTransmitStatus(const engine::SstvStatusClass& status) {
        transmitDisplay_.show(transmitStatus_.UpdateTransmitStatus(status));
    }

    void clear() {
        udp.clear();
        sdr.clear();
        ptt.clear();
        events.clear();
    }

private:
    SoundBreaks outputBreaks_{SoundBreaks::Side::Output};
    transmit::TransmitStatus transmitStatus_;
    transmit::TransmitStatusDisplay transmitDisplay_;
};

// What the main window's opening does with the engine and the receive controls, for a window that
// has not done it itself: the status snapshot and spectrum buffer, sound input, the mode menus, the
// device menus, the bitmaps and the stored settings, in the opening's order.
inline void openLikeTheProgram(Window1& w, App& app) {
    ReceivePanel& r = w.station().receivePanel();
    receive::ReceiveState& st = r.state();
    if (st.sstvStatus) {
        return; // the window's own opening has run
    }
    st.open(app.engine());
    receive::SoundDevices& sound = w.station().receiveCore().sound();
    sound.ForceStartSoundInput();
    const std::int64_t count = app.engine().BuildSoundDeviceList();
    r.decode().BuildSstvModesList();
    w.station().transmitPanel().ListTransmitModes(st.sstvStatus->modeNames());
    sound.listDevices(count);
    app.engine().SetSstvBitmap(app.receiveBitmap().row0(), app.receiveBitmap().bytesPerRow(),
                               app.receiveBitmap().bytesPerPixel());
    app.engine().SetSstvTransmitBitmap(app.transmitBitmap().row0(), app.transmitBitmap().bytesPerRow(),
                                       app.transmitBitmap().bytesPerPixel());
    ControlValue::setChecked(w.CheckBoxResetSkewNewImage, app.settings().receive.prefsResetSkewNewImage);
    ControlValue::setChecked(w.AutoSkewCheckBox, app.settings().receive.prefsAutoSkew);
    r.tuning().SetAutoSkew(app.settings().receive.prefsAutoSkew);
    ControlValue::setChecked(w.AutoOffsetCheckBox, app.settings().receive.prefsAutoOffset);
    r.tuning().SetAutoOffset(app.settings().receive.prefsAutoOffset);
    ControlValue::setChecked(w.AutoSaveCheckBox, app.settings().images.prefsAutoSave);
    r.tuning().SetThreshold(double(app.settings().receive.prefsDefaultThreshold));
    r.tuning().SetThresholdSlider(double(app.settings().receive.prefsDefaultThreshold));
    r.tuning().SetSkew(app.settings().receive.prefsDefaultSkew);
    r.tuning().SetSkewSlider(app.settings().receive.prefsDefaultSkew);
    r.tuning().SetOffset(app.settings().receive.prefsDefaultOffset);
    r.tuning().SetOffsetSlider(app.settings().receive.prefsDefaultOffset);
    ControlValue::setRow(w.SstvModePopupMenu, int(app.settings().receive.prefsLastSstvMode));
    ControlValue::setRow(w.SstvModeTransmitPopupMenu, int(app.settings().transmit.prefsLastSstvTransmitMode));
    ControlValue::setChecked(w.AutoModeCheckBox, app.settings().receive.prefsAutoMode);
    ControlValue::setChecked(w.AutoReceiveCheckBox, app.settings().receive.prefsAutoReceive);
    r.modes().SetDontDecodeModes();
    ControlValue::setValue(w.OutputVolumeSlider, int(app.settings().receive.prefsOutputVolume * 1000));
}

// The station on an engine library: the application object and a main window opened on it, with the
// other subsystems recorded. Its poll timer is stopped; tests tick by hand.
class OpenStation {
public:
    // setUp runs on the settings before the window opens.
    explicit OpenStation(const std::string& engineLibrary, const std::function<void(App&)>& setUp = {})
        : app_(argc(), argv(), paths(engineLibrary)) {
        app_.settings().images.prefsSaveDirectory =
            folder_.path(); // an existing folder: the opening need not warn
        if (setUp) {
            setUp(app_);
        }
        openWindow();
    }

    App& app() { return app_; }
    Window1& window() { return *window_; }
    ::Station& station() { return window_->station(); }
    ReceivePanel& receive() { return station().receivePanel(); }
    ImagesPanel& images() { return station().imagesPanel(); }
    TransmitPanel& transmit() { return station().transmitPanel(); }
    receive::ReceiveState& state() { return receive().state(); }
    engine::SstvStatusClass& status() { return *state().sstvStatus; }
    // One poll tick, as the window's Timer1 runs it.
    void tick() { station().Timer1_Action(); }
    RecordingNeighbours& neighbours() { return *neighbours_; }

    // Closes the main window and opens a new one, as the Windows menu does; the settings stay.
    void reopenWindow() {
        window_.reset();
        openWindow();
    }

private:
    App::Paths paths(const std::string& engineLibrary) {
        App::Paths p;
        p.engineLibrary = QString::fromStdString(engineLibrary);
        p.prefs.besideProgram = QDir(folder_.path()).filePath(QStringLiteral("bin/Orvik SSTV Prefs"));
        p.prefs.userConfig = QDir(folder_.path()).filePath(QStringLiteral("config/Orvik SSTV Prefs"));
        p.resourcesFolder = QDir(folder_.path()).filePath(QStringLiteral("Resources"));
        p.statusDestination = test_support::loopbackStatusDestination; // never a broadcast
        return p;
    }

    void openWindow() {
        window_ = App::instance()->makeMainWindow();
        window_->Timer1->stop();
        openLikeTheProgram(*window_, app_);
        auto neighbours =
            std::make_unique<RecordingNeighbours>(window_->station().transmitPanel().controls());
        neighbours_ = neighbours.get();
        window_->station().receivePanel().context().useNeighbours(std::move(neighbours));
    }

    QTemporaryDir folder_;
    App app_;
    std::unique_ptr<Window1> window_;
    RecordingNeighbours* neighbours_ = nullptr;
};

// The station on the scriptable test engine, which the test sets up before the window opens. The
// engine's call log starts with the calls of the window's opening.
class TestStation {
public:
    explicit TestStation(const std::function<void(testengine::TestEngineControl&)>& engineSetUp = {},
                         const std::function<void(App&)>& setUp = {})
        : engine_(prepared(engineSetUp)), station_(engine_.path(), setUp) {}

    testengine::TestEngineControl& engine() { return engine_; }
    App& app() { return station_.app(); }
    Window1& window() { return station_.window(); }
    ::Station& station() { return station_.station(); }
    ReceivePanel& receive() { return station_.receive(); }
    ImagesPanel& images() { return station_.images(); }
    TransmitPanel& transmit() { return station_.transmit(); }
    receive::ReceiveState& state() { return station_.state(); }
    engine::SstvStatusClass& status() { return station_.status(); }
    void tick() { station_.tick(); }
    RecordingNeighbours& neighbours() { return station_.neighbours(); }
    void reopenWindow() { station_.reopenWindow(); }

    // Sets the engine's decode state and runs one UpdateStatus and the transmit side's steps after
    // it, as the station's poll does.
    void tickInState(std::uint32_t state) {
        engine_.setStatusU32(SSTV_STATUS_DECODE_STATE, state);
        receive().status().UpdateStatus();
        neighbours().UpdateTransmitStatus(status());
    }

    // The doubles the engine received through one entry, in order.
    std::vector<double> doublesSentTo(const std::string& entry) const {
        std::vector<double> values;
        for (const std::string& call : engine_.callsTo(entry)) {
            values.push_back(std::strtod(call.c_str() + entry.size() + 1, nullptr));
        }
        return values;
    }

private:
    static testengine::TestEngineControl&
    prepared(const std::function<void(testengine::TestEngineControl&)>& engineSetUp) {
        static testengine::TestEngineControl control; // one handle for the whole run
        control.reset();
        if (engineSetUp) {
            engineSetUp(control);
        }
        return control;
    }

    testengine::TestEngineControl& engine_;
    OpenStation station_;
};

// A few modes of the engine's kind, for the test engine.
inline void addStandardModes(testengine::TestEngineControl& e) {
    e.addMode(44, 256, 446.446, 320, "Martin M1"); // 0
    e.addMode(36, 256, 446.446, 320, "Martin M3"); // 1 (doubled lines)
    e.addMode(60, 256, 428.22, 320, "Scottie S1"); // 2
    e.addMode(8, 240, 150.0, 320, "Robot 36");     // 3
    e.addMode(120, 256, 300.0, 320, "Line Test");  // 4: a line time of 300 ms
}

// The first two columns of a list window's rows, as shown.
inline QList<QStringList> shownRows(const QTreeWidget& list) {
    QList<QStringList> rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        rows << QStringList{list.topLevelItem(i)->text(0), list.topLevelItem(i)->text(1)};
    }
    return rows;
}

} // namespace receive_test
