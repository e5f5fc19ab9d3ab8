// Image files as the galleries and the save see them: which names are PNG or JPEG, opening a file as a
// picture, and the gallery thumbnail.
//
// TryToOpenImageFile and CreateThumbnail are the one implementation behind the gallery loader's, the
// received gallery view's and the transmit gallery's methods of those names; each of them keeps its
// own handling of a file that cannot be read (ImageReadError).
#pragma once

#include "common/PictureCodecs.h"
#include "common/PictureFiles.h"

#include <QFileInfo>
#include <QImage>
#include <QString>
#include <optional>
#include <stdexcept>
#include <stop_token>

namespace images {

// A file that exists but could not be read (no permission, gone while it was read, an input/output
// error). Damaged contents are no error: they give no picture.
class ImageReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The picture in the file, or none: for no file, a missing file, a name that is neither PNG nor JPEG
// (the file is then not read), a file too large, or contents the reader chosen by the name refuses.
// Throws ImageReadError when the file exists but cannot be read. Never creates or changes a file.
std::optional<QImage> TryToOpenImageFile(const std::optional<QFileInfo>& file);

// A picture file read whole: the picture as TryToOpenImageFile opens it, with the file's format and
// bytes, which carry the same picture to another program without encoding it again.
struct ImageFileContents {
    pictures::PictureFormat format;
    QByteArray bytes;
    QImage picture;
};
// None as TryToOpenImageFile gives none (and throws as it does), and once stop is asked for.
std::optional<ImageFileContents> openImageFileWhole(const std::optional<QFileInfo>& file,
                                                    const std::stop_token& stop = {});

// The picture in the file as TryToOpenImageFile opens it (same files, same failures), but reduced
// to the smallest of 1/8, 1/4 and 1/2 that still gives a thumbnail its full height (a JPEG file
// through libjpeg's scaled decoding, a PNG file averaged down as it is read, unless interlaced); with the
// file's full size, from which the thumbnail takes its width.
std::optional<pictures::ScaledPicture> openImageFileForThumbnail(const std::optional<QFileInfo>& file);

// The same, reduced only as far as still gives at least minLines lines (a preview's height); none
// too once stop is asked for (the decoding is cut short between rows).
std::optional<pictures::ScaledPicture> openImageFileForHeight(const std::optional<QFileInfo>& file,
                                                              int minLines, const std::stop_token& stop = {});

// The most memory reading the file for its thumbnail may take, for a reading budget: its bytes and
// what its decoding takes by its header (pictures::decodingBytes): a PNG file's whole picture at 4
// bytes a pixel, a JPEG file's reduced picture and libjpeg's working memory, which for a progressive
// file is up to 6 bytes a pixel. Reads the file's first 64 KB, or a JPEG file whole when its header
// runs past them.
qint64 thumbnailReadingBytes(const QFileInfo& file);

// Gallery thumbnails are this many pixels high.
inline constexpr int kThumbnailHeight = 128;
// ... and at least 1 and at most this many pixels wide: a picture more than 8 times wider than high
// is squeezed to this width, one more than 128 times taller than wide is widened to 1 pixel, rather
// than making a thumbnail of thousands of pixels or of none.
inline constexpr int kMaxThumbnailWidth = 8 * kThumbnailHeight;

// The thumbnail width for a w x h picture: trunc(w x 128 / h) within the bounds above; none for a
// picture without pixels.
std::optional<int> thumbnailWidth(int width, int height);

// A new 32-bit picture kThumbnailHeight high of thumbnailWidth, the picture drawn into it scaled to
// w x 128 / h by 128 (the fraction of the last column falls outside), or squeezed into it when the
// width was bounded; white where the picture is transparent. None for a picture without pixels. The
// file name does not change the result.
std::optional<QImage> CreateThumbnail(const QImage& picture, const QString& fileName);

// The same thumbnail for a picture that may have been decoded smaller than fullSize: its width is
// that of a fullSize picture.
std::optional<QImage> thumbnailOf(const QImage& picture, QSize fullSize);

} // namespace images
