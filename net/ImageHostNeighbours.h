// What the image-host upload needs of the other subsystems: the received picture saved to its file,
// the program's temporary folder, and the window that shows a link. The station provides it; tests
// put a recorder in its place.
#pragma once

#include <QFileInfo>
#include <QString>

namespace net {

class ImageHostNeighbours {
public:
    virtual ~ImageHostNeighbours() = default;

    // The program's per-user temporary folder (made when missing, open to no one else); empty when
    // none can be made.
    virtual QString temporaryFolder() const = 0;
    // Saves the current received picture to the file as the received-image saves do (JPEG at the
    // quality field's value by the name, replacing the file, then the FTP / SFTP upload step); true
    // only when the file was written now.
    virtual bool SaveCurrentSstvImage(const QFileInfo& file, const QString& informationText) = 0;
    // A new window showing the link ("Imgur Image URL"), beside any still open.
    virtual void showLinkWindow(const QString& link) = 0;
};

} // namespace net
