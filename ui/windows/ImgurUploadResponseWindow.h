// "Imgur Image URL": shows the link of an image uploaded to the image host. A new window for each
// upload; the upload fills TextField1.
#pragma once

#include "WindowFrames.h"

class QLineEdit;
class QPushButton;

class ImgurUploadResponseWindow : public SmallWindow {
    Q_OBJECT
public:
    explicit ImgurUploadResponseWindow(QWidget* parent = nullptr);

    // Shows the window, then sets its field to the link.
    void showLink(const QString& link);

    QLineEdit* TextField1;
    QPushButton* PushButton1;

    // "OK" closes the window.
    void PushButton1_Action();
};
