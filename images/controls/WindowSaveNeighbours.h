// What saving needs, as the main window, the application object and the other subsystems' handlers
// provide it.
#pragma once

#include "images/SaveNeighbours.h"

class Window1;

namespace images {

class WindowSaveNeighbours : public SaveNeighbours {
public:
    explicit WindowSaveNeighbours(Window1& window) : window_(window) {}

    const AppSettings& settings() const override;
    std::optional<QSize> currentImageSize() const override;
    QImage receiveBitmap() const override;
    QString modeName() const override;
    double figureOfMerit() const override;
    QString jpegQualityText() const override;
    double takeImageStartTimestamp() override;
    void SetUTCOffset() override;
    void DoFtpUpload(const QFileInfo& file) override;
    void AddNewFile(const QFileInfo& file) override;
    void SendUdpStatusMessage(const QString& text) override;
    // A manual save shows a message box; an automatic one puts the reason in the Receive page's note
    // line (IgnoredVisLabel, cleared when the next picture begins), as no one may be there to answer
    // a dialog.
    void reportSaveFailure(SaveTrigger trigger, const QFileInfo& file, const QString& reason) override;
    void WriteToSyslogWindow(const QString& line) override;

private:
    Window1& window_;
};

} // namespace images
