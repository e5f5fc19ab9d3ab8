/*
 * Asks for a start offset and decodes one audio file from it. The caller names the file through
 * init, opening fills the field from storedSeconds_, and OK takes the field over, decodes and
 * closes. storedSeconds_ refers to the caller's own number, which must outlive this window.
 */
#include "WindowOffsetSeconds.h"

#include "common/Guard.h"
#include "receive/panel/OffsetSecondsForm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

WindowOffsetSeconds::WindowOffsetSeconds(double& storedSeconds,
                                         std::function<void(const QString& file, double seconds)> decode,
                                         QWidget* parent)
    : SmallWindow(QStringLiteral("Offset Seconds"), QSize(234, 103), Frame::ResizableAllButtons, parent),
      Label1(new QLabel(QStringLiteral("Offset:"))), TextField1(new QLineEdit),
      Label2(new QLabel(QStringLiteral("seconds"))), PushButton1(new QPushButton(QStringLiteral("OK"))),
      storedSeconds_(storedSeconds), decode_(std::move(decode)) {
    setObjectName(QStringLiteral("WindowOffsetSeconds"));
    // Input to the program's other windows is blocked until this one closes.
    setWindowModality(Qt::ApplicationModal);
    Label1->setObjectName(QStringLiteral("Label1"));
    content()->place(Label1, QRect(20, 20, 48, 20));
    TextField1->setObjectName(QStringLiteral("TextField1"));
    content()->place(TextField1, QRect(80, 20, 60, 22));
    Label2->setObjectName(QStringLiteral("Label2"));
    content()->place(Label2, QRect(152, 20, 100, 20));
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    content()->place(PushButton1, QRect(72, 63, 80, 20));
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        guard::run(QStringLiteral("in WindowOffsetSeconds::PushButton1_Action"),
                   [this] { PushButton1_Action(); });
    });
}

void WindowOffsetSeconds::Event_Open() {
    receive::showStartOffset(*TextField1, storedSeconds_);
}

// Must be called before OK is pressed, or decode_ receives an empty file name. A later call
// replaces the file.
void WindowOffsetSeconds::init(const QString& file) {
    audioFile_ = file;
}

void WindowOffsetSeconds::PushButton1_Action() {
    // The field is taken over first because decode_ is given storedSeconds_, not the text. An
    // exception from either call skips close(), so the window stays open.
    receive::startOffsetAccepted(*TextField1, storedSeconds_);
    decode_(audioFile_, storedSeconds_);
    close();
}
