// Answers the receive page's dialogs instead of a user: the audio file chosen (an empty path is a
// cancelled dialog) and the files the "Offset Seconds" window was asked for. Colours, and the
// offset window itself when a test wants the real one, go to the dialogs it replaced.
//
//     AnsweringReceiveDialogs& answers = AnsweringReceiveDialogs::install(station.receivePanel().context());
//     answers.audioFile = path;
#pragma once

#include "receive/ReceiveDialogs.h"
#include "receive/panel/ReceiveContext.h"

#include <QStringList>
#include <memory>

namespace test_support {

class AnsweringReceiveDialogs final : public receive::ReceiveDialogs {
public:
    // Puts the answers in the context's place; the context owns them.
    static AnsweringReceiveDialogs& install(receive::ReceiveContext& context) {
        auto answers = std::make_unique<AnsweringReceiveDialogs>();
        AnsweringReceiveDialogs& installed = *answers;
        installed.replaced_ = context.replaceDialogs(std::move(answers));
        return installed;
    }

    QString audioFile;
    QStringList offsetsAsked;
    bool openOffsetWindow = false; // the real "Offset Seconds" window opens as well

    std::optional<QString> chooseAudioFile() override {
        return audioFile.isEmpty() ? std::nullopt : std::optional<QString>(audioFile);
    }
    void askStartOffset(const QString& file) override {
        offsetsAsked << file;
        if (openOffsetWindow) {
            replaced_->askStartOffset(file);
        }
    }
    std::optional<QColor> chooseColour(const QColor& start, const QString& prompt) override {
        return replaced_->chooseColour(start, prompt);
    }

private:
    std::unique_ptr<receive::ReceiveDialogs> replaced_;
};

} // namespace test_support
