/*
 * Shows an upload's link in a line edit with an OK button below it. The uploader calls showLink(),
 * and the button only closes the window. The field isn't made read-only, so its text can be edited
 * as well as selected and copied.
 */
#include "ImgurUploadResponseWindow.h"

#include "common/Guard.h"

#include <QLineEdit>
#include <QPushButton>

ImgurUploadResponseWindow::ImgurUploadResponseWindow(QWidget* parent)
    : SmallWindow(QStringLiteral("Imgur Image URL"), QSize(600, 103), Frame::FixedCloseOnly, parent),
      TextField1(new QLineEdit), PushButton1(new QPushButton(QStringLiteral("OK"))) {
    setObjectName(QStringLiteral("ImgurUploadResponseWindow"));
    TextField1->setObjectName(QStringLiteral("TextField1"));
    content()->place(TextField1, QRect(20, 20, 560, 23));
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setDefault(true);
    content()->place(PushButton1, QRect(260, 63, 80, 20));
    connect(PushButton1, &QPushButton::clicked, this, [this] {
        guard::run(QStringLiteral("in ImgurUploadResponseWindow::PushButton1_Action"),
                   [this] { PushButton1_Action(); });
    });
}

void ImgurUploadResponseWindow::PushButton1_Action() {
    close();
}

void ImgurUploadResponseWindow::showLink(const QString& link) {
    show();
    // setText() replaces the whole text and clears the field's undo history, so Undo can't bring
    // back what stood there before.
    TextField1->setText(link);
}
