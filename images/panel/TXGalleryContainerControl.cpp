#include "TXGalleryContainerControl.h"

#include "images/ImageFiles.h"

#include <QMessageBox>

TXGalleryContainerControl::TXGalleryContainerControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

std::optional<QImage> TXGalleryContainerControl::TryToOpenImageFile(const std::optional<QFileInfo>& file) {
    try {
        return images::TryToOpenImageFile(file);
    } catch (const images::ImageReadError& error) {
        QMessageBox box(QMessageBox::Warning, QString(), QStringLiteral("oops"), QMessageBox::Ok, window());
        box.setInformativeText(QString::fromStdString(error.what()));
        box.exec();
        return std::nullopt;
    }
}

std::optional<QImage> TXGalleryContainerControl::CreateThumbnail(const QImage& picture,
                                                                 const QString& fileName) const {
    return images::CreateThumbnail(picture, fileName);
}
