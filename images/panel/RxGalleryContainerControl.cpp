#include "RxGalleryContainerControl.h"

#include "app/core/DiagnosticLog.h"
#include "images/ImageFiles.h"

#include <QDir>

RxGalleryContainerControl::RxGalleryContainerControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

std::optional<QImage> RxGalleryContainerControl::TryToOpenImageFile(const std::optional<QFileInfo>& file) {
    std::optional<QImage> picture;
    try {
        picture = images::TryToOpenImageFile(file);
    } catch (const images::ImageReadError& error) {
        WriteToSyslogWindow(QString::fromStdString(error.what()));
        return std::nullopt;
    }
    if (picture) {
        imageFileToDisplay = *file;
        WriteToSyslogWindow(QStringLiteral("set imageFileToDisplay ") +
                            QDir::toNativeSeparators(file->filePath()));
    }
    return picture;
}

std::optional<QImage> RxGalleryContainerControl::CreateThumbnail(const QImage& picture,
                                                                 const QString& fileName) const {
    return images::CreateThumbnail(picture, fileName);
}

// Until the gallery list work fills it in, a saved image reaches the gallery at its next load.
void RxGalleryContainerControl::AddNewFile(const QFileInfo&) {}
