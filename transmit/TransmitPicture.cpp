#include "transmit/TransmitPicture.h"

#include "images/ImageCodecs.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <cmath>

namespace transmit {

std::optional<QImage> copyWithTransparency(const QImage& source) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0) {
        return std::nullopt;
    }
    // The alpha channel of a picture that has one is its mask; any other picture becomes opaque.
    return source.convertToFormat(QImage::Format_ARGB32);
}

std::optional<QImage> opaqueOnWhite(const QImage& decoded) {
    if (decoded.isNull() || decoded.width() <= 0 || decoded.height() <= 0) {
        return std::nullopt;
    }
    QImage opaque(decoded.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, decoded);
    return opaque;
}

QImage fittedToMode(const QImage& image, int width, int height) {
    QImage fitted(width, height, QImage::Format_RGB32);
    // White is what shows through the transparent parts of a dropped or pasted picture.
    fitted.fill(Qt::white);
    if (!image.isNull() && !fitted.isNull()) {
        QPainter painter(&fitted);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, width, height), image);
    }
    return fitted;
}

QSize shownSize(QSize imageSize, QSize viewSize) {
    if (imageSize.width() <= 0 || imageSize.height() <= 0) {
        return {};
    }
    const double ratioHeight = double(viewSize.height()) / imageSize.height();
    const double ratioWidth = double(viewSize.width()) / imageSize.width();
    const double ratio = ratioHeight > ratioWidth ? ratioWidth : ratioHeight;
    return QSize(int(std::trunc(imageSize.width() * ratio)), int(std::trunc(imageSize.height() * ratio)));
}

PictureFileKind pictureFileKind(const QString& fileName) {
    const QString extension = fileName.section(QLatin1Char('.'), -1).toLower();
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) {
        return PictureFileKind::Jpeg;
    }
    if (extension == QLatin1String("png")) {
        return PictureFileKind::Png;
    }
    return PictureFileKind::Other;
}

std::optional<QImage> readPictureFile(const QString& path, QString* problem) {
    const auto fail = [problem](const QString& why) -> std::optional<QImage> {
        if (problem != nullptr) {
            *problem = why;
        }
        return std::nullopt;
    };
    const PictureFileKind kind = pictureFileKind(QFileInfo(path).fileName());
    if (kind == PictureFileKind::Other) {
        return fail(QStringLiteral("Only JPEG files (.jpg, .jpeg) and PNG files (.png) can be loaded."));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return fail(file.errorString());
    }
    const std::optional<QImage> picture =
        kind == PictureFileKind::Jpeg ? images::decodeJpeg(bytes) : images::decodePng(bytes);
    if (!picture || picture->isNull()) {
        return fail(kind == PictureFileKind::Jpeg
                        ? QStringLiteral("The file is not a readable JPEG picture.")
                        : QStringLiteral("The file is not a readable PNG picture."));
    }
    return picture;
}

} // namespace transmit
