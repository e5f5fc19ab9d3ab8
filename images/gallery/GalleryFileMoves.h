// Moving and copying a gallery picture's file into another folder under its own name. A file of
// that name already there is never replaced: the move or copy fails and says so, and both files
// stay as they were.
#pragma once

#include <QFileInfo>
#include <QString>

namespace images {

struct FileMoveOutcome {
    bool done = false;
    QString failure; // why not, for the user; empty when done
};

FileMoveOutcome moveFileInto(const QFileInfo& file, const QFileInfo& folder);
FileMoveOutcome copyFileInto(const QFileInfo& file, const QFileInfo& folder);

} // namespace images
