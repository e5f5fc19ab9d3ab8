// The gallery's dialogs as the user sees them: Qt's folder dialog (its own, so that it can carry
// the prompt under the folder view), a question with "OK" and Cancel, and a warning message. Each
// is modal to the window in front.
#pragma once

#include "images/GalleryDialogs.h"

namespace images {

class QtGalleryDialogs final : public GalleryDialogs {
public:
    std::optional<QFileInfo> chooseFolder(const FolderDialogRequest& request) override;
    bool confirm(const QString& question) override;
    void showProblem(const QString& text, const QString& details) override;
};

} // namespace images
