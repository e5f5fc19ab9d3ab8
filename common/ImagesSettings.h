// The settings the images subsystem owns: saving the received picture and the three folders of the
// galleries. Only the images subsystem reads and changes them; the station reads the save folder to
// warn at the opening when it cannot be used.
#pragma once

#include <QString>

struct ImagesSettings {
    bool prefsAutoSave = false;
    QString prefsSaveDirectory;
    qint64 prefsSaveFormat = 0; // 0 JPEG, any other value PNG
    qint64 prefsJpegQuality = 100;
    bool prefsAddInfoUnderSavedImage = false;

    QString prefsTransmitImageDirectory;
    QString prefsCategoriesDirectory;
    bool prefsAutoSwitchGalleryReceive = false;

    bool operator==(const ImagesSettings&) const = default;
};
