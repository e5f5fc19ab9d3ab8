// The picture the next transmission or WAV export sends, and how its sources become it: a picture
// handed whole (the editor's, the opening's test pattern), a file (the transmit gallery's, the File
// menu's, one dropped on the view) and a dropped or pasted picture.
//
// Files and dropped or pasted pictures are read and converted on a worker (pictures::PictureLoader):
// the window stays responsive while a large picture is decoded, the picture changes when it is
// ready, and a newer source (another file, a paste, the editor's picture) wins over one still being
// read. It needs no window: the station owns it, the editor's and the transmit gallery's ports hand
// it their pictures, sending reads it, and the "Transmit" page's view shows it.
#pragma once

#include "common/PictureLoader.h"
#include "transmit/TransmitImageNeighbours.h"

#include <QImage>
#include <QString>

namespace transmit {

class TransmitImage {
public:
    // How a source's picture becomes the picture to transmit: its transparency kept (a dropped or
    // pasted picture, a file handed by the gallery), or opaque on white (a file the user loaded).
    enum class Transparency { Kept, OnWhite };

    TransmitImage() = default;
    TransmitImage(const TransmitImage&) = delete;
    TransmitImage& operator=(const TransmitImage&) = delete;

    // The page's view, told of each change and failure; none (nullptr) before it is made and after
    // it goes. It must not be destroyed while set.
    void useNeighbours(TransmitImageNeighbours* neighbours) { neighbours_ = neighbours; }

    // The picture the next transmission sends, at its own size.
    const QImage& imageToTransmit() const { return image_; }
    // Replaces the picture whole; a picture still being read for it no longer lands.
    void setImageToTransmit(const QImage& image);
    // The picture in the file (a JPEG or PNG file by its contents, its transparency kept) becomes the
    // picture to transmit once it has been read; a file that gives none is reported and changes
    // nothing.
    void loadImageToTransmit(const QString& path);
    // Reads the source on the worker; its picture becomes the picture to transmit unless a newer
    // source came first. A failure is reported naming the file (a picture in hand has none to name).
    void request(const pictures::PictureSource& source, Transparency transparency, const QString& file);

    // The reading of files and pictures; tests wait on it.
    const pictures::PictureLoader& loads() const { return loads_; }

private:
    void show(const QImage& image);

    TransmitImageNeighbours* neighbours_ = nullptr;
    QImage image_;
    pictures::PictureLoader loads_{pictures::PictureLoader::Newer::Supersedes};
};

} // namespace transmit
