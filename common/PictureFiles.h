// Picture files as every part of the station reads them: which names are JPEG or PNG, the bytes of a
// file read within a bound, and the picture in a file the user chose. The codecs themselves are in
// PictureCodecs; the galleries' own rules for the files they list are in images/ImageFiles.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>
#include <stop_token>

namespace pictures {

enum class PictureFormat { None, Jpeg, Png };

// The open dialogs' one filter for the picture files the station reads: JPEG and PNG side by side,
// so neither hides behind a second filter.
inline constexpr char kPictureFilesFilter[] = "Pictures (*.jpg *.jpeg *.png)";
// The file types (MIME names) of those files, for the canvases that take dropped files.
inline const QStringList kPictureFileTypes = {QStringLiteral("image/jpeg"), QStringLiteral("image/png")};

// A chosen file's format by the lower-cased last "."-separated field of its name (the whole name
// when it has no "."): "jpg" or "jpeg" JPEG, "png" PNG, anything else none.
PictureFormat pictureFormatOfExtension(const QString& fileName);

// A listed file's format by how its lower-cased name ends, no dot needed: "png" PNG, "jpg" or "jpeg"
// JPEG, anything else none. The galleries list and save by this rule.
PictureFormat pictureFormatOfNameEnding(const QString& name);

// Files larger than this are not read: no picture the station handles needs so many bytes.
inline constexpr qint64 kMaxPictureFileBytes = qint64(256) * 1024 * 1024;

// What an open file holds, but never more than kMaxPictureFileBytes + 1 bytes, so that a caller can
// tell a file too large (or one that grew past the bound since it was listed). listedSize is the
// size the caller expects; the buffer starts there and grows only if the file did. None when the
// read fails (the reason is in file.errorString()).
std::optional<QByteArray> readBounded(QFile& file, qint64 listedSize);

// The picture in bytes of the given format (a PNG's alpha channel kept), or none when they are not
// a whole picture of that format, the format is none, or stop was asked for (looked at row by row).
std::optional<QImage> decodePicture(PictureFormat format, const QByteArray& bytes,
                                    const std::stop_token& stop = {});

// How a file's format is told: by the extension of its name (a file chosen in a dialog), or by the
// first bytes it holds (a dropped file, which the drag already took for a JPEG or PNG picture).
enum class FormatBy { Extension, Contents };

// The format the bytes begin as: the PNG signature, or the start of a JPEG file; none otherwise.
PictureFormat pictureFormatOfContents(const QByteArray& bytes);

struct PictureReading {
    std::optional<QImage> picture; // a PNG's alpha channel kept
    QString failure;               // why there is none, in plain words
};

// The picture in the file at path, read by the format its extension or its contents give. None,
// with the reason, when the file is of neither format, cannot be read or is too large, declares a
// picture beyond the decoders' limits ("The picture is too large: W x H pixels", told from its header
// before any pixel is decoded), or its bytes are not a whole picture of that format. None too once
// stop is asked for: the decoding is cut short between rows (kPictureReadingStopped).
PictureReading readPictureFile(const QString& path, FormatBy by = FormatBy::Extension,
                               const std::stop_token& stop = {});

// The picture in bytes of a JPEG or PNG file of the given format, judged as readPictureFile judges a
// file's bytes.
PictureReading readPictureBytes(const QByteArray& bytes, PictureFormat format,
                                const std::stop_token& stop = {});

// Why a reading cut short gives no picture.
inline constexpr char kPictureReadingStopped[] = "The reading of the picture was stopped.";

// The size a picture file's header declares (declaredPictureSize of its first 64 KB), or none when
// the file cannot be read or its header is not within those bytes. Nothing is decoded.
std::optional<QSize> declaredPictureSizeOfFile(const QString& path);

// What decoding the picture file at path to minLines lines takes besides its bytes (decodingBytes of
// its first 64 KB, or of the whole file when a JPEG file's header runs past them); none when the
// file cannot be read or the decoders would refuse its header.
std::optional<qint64> decodingBytesOfFile(const QString& path, int minLines);

// "The picture is too large: W x H pixels".
QString pictureTooLarge(QSize size);

// The name for a picture saved in the given format: as typed when it already ends in that format's
// extension (".jpg" or ".jpeg", ".png", in any case), else with ".jpg" or ".png" added, since the
// writer chooses the format by the name.
QString withPictureExtension(const QString& path, PictureFormat format);

} // namespace pictures
