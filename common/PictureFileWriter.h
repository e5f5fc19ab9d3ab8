// Writing a picture to a PNG or JPEG file, chosen by the file's name, with the outcome told: a save
// that did not happen is never taken for one that did.
#pragma once

#include "common/PictureFiles.h"

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <cstdint>

namespace pictures {

// What happens when the file exists already.
enum class ExistingFile {
    Keep,    // the write fails and the file stays as it was
    Replace, // the file is replaced whole, never left half-written
};

struct WriteOutcome {
    bool written = false;
    QString failure; // why nothing was written, when it was not
};

// The JPEG quality of the stored setting (the number the quality field held), brought into 0..100.
int jpegQualityOf(std::int64_t stored);
// The JPEG quality in a text as the quality field holds it: the number the text begins with,
// truncated toward zero (0 when it begins with none), brought into 0..100.
int jpegQualityOfText(const QString& text);

// Writes the picture as PNG when the lower-cased name ends in "png", as JPEG at the quality when it
// ends in "jpg" or "jpeg", and nothing otherwise (a failure). A failed write leaves no partial file
// behind.
WriteOutcome writeImageFile(const QImage& picture, const QFileInfo& file, int jpegQuality,
                            ExistingFile existing);

} // namespace pictures
