// Small file services shared by the subsystems: turning a stored path into a
// file or folder item, and moving a file to the user's Trash.
#pragma once

#include <QFileInfo>
#include <QString>
#include <optional>

// A file item for a stored native path, or none when the text is shorter
// than 3 characters or the path is refused (not absolute, or holding a NUL).
// Never touches the file system: callers test existence themselves, and the
// item does not cache, so each test sees the disk as it is then.
std::optional<QFileInfo> TryToOpenNativePath(const QString& path);

// The folder at a stored native path when it is one now; none otherwise.
std::optional<QFileInfo> existingFolder(const QString& nativePath);

// Moves the file into the platform's Trash (the freedesktop Trash on Linux),
// where the user can restore it; a file is never deleted for good. Nothing
// happens for none or a file that does not exist (true). When the move
// fails the file stays where it is and the result is false, with the reason
// in *error and in the diagnostic log.
bool MoveFileToTrash(const std::optional<QFileInfo>& file, QString* error = nullptr);
