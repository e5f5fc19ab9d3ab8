// The entries of a folder in the order the galleries use everywhere: by name, letter case aside
// (names equal but for case in code-point order). The file system's own order is that of the
// directory's storage, which looks random to the user and would move the categories' positions
// and the 100-entry cut from one listing to the next.
#pragma once

#include <QFileInfo>
#include <QFileInfoList>

namespace images {

// Every entry of the folder, subfolders and hidden entries too, in name order; empty when the
// folder cannot be listed. The items hold what the listing saw; a caller that tests a file again
// later asks the disk itself.
QFileInfoList folderEntriesByName(const QFileInfo& folder);

} // namespace images
