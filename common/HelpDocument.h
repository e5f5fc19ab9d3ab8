// The help document "documentation.pdf" that travels with the program, and
// the copy of it that the desktop's PDF viewer opens.
#pragma once

#include <QByteArray>
#include <QString>

class HelpDocument {
public:
    // resourcesFolder holds documentation.pdf.
    explicit HelpDocument(QString resourcesFolder);

    // The folder "Resources" beside the folder that holds the executable.
    static QString resourcesFolderOf(const QString& executableFolder);

    // The document's bytes, read on the first call only; empty when that
    // read failed (it is not tried again during the run).
    QByteArray documentation();

    // Writes the document afresh as "docssstv.pdf" into the user's own
    // temporary folder, replacing any earlier copy, and returns its path.
    // Returns an empty path, with the reason in *error, when the document is
    // missing or the copy cannot be written.
    QString writeTemporaryCopy(QString* error);

    // A folder under the system's temporary folder that belongs to this user
    // alone (mode 0700), so no other user can plant or read the copy.
    // Empty, with the reason in *error, when it cannot be had.
    static QString userTemporaryFolder(QString* error);

private:
    QString resourcesFolder_;
    QByteArray cache_;
    bool readAttempted_ = false;
};
