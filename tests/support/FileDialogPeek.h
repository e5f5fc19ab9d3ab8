// What a real file dialog lists at first sight: the next modal file dialog to open is turned to a
// folder, read once that folder has loaded under the dialog's first filter, and cancelled. Works
// with Qt's own dialog, which is what the offscreen and Xvfb platforms give.
#pragma once

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

struct FileDialogSight {
    QString filter;    // the filter the dialog showed
    QStringList names; // the entries it listed, sorted
};

// Runs open(), which is to show a modal file dialog, and returns what that dialog listed in folder.
inline FileDialogSight peekAtNextFileDialog(const QString& folder, const std::function<void()>& open) {
    FileDialogSight sight;
    const QString wanted = QDir(folder).canonicalPath();
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return; // not shown yet
        }
        poll.stop();
        auto* model = dialog->findChild<QFileSystemModel*>();
        // A dialog that opens in the folder has loaded it before it could be watched.
        if (model == nullptr || dialog->directory().canonicalPath() == wanted) {
            sight.filter = QStringLiteral("(the dialog could not be watched)");
            dialog->reject();
            return;
        }
        const auto readIfWanted = [&sight, dialog, model, wanted](const QString& loaded) {
            if (dialog == nullptr || QDir(loaded).canonicalPath() != wanted) {
                return;
            }
            const QModelIndex root = model->index(wanted);
            for (int row = 0; row < model->rowCount(root); ++row) {
                sight.names << model->index(row, 0, root).data().toString();
            }
            sight.names.sort();
            sight.filter = dialog->selectedNameFilter();
            // The next dialog opens where this one was last; elsewhere, it can be watched loading.
            dialog->setDirectory(QDir::rootPath());
            dialog->reject();
        };
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, readIfWanted);
        dialog->setDirectory(wanted);
    });
    poll.start();
    open();
    return sight;
}
