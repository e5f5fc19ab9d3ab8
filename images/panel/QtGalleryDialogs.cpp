/*
 * Builds each dialog on the stack over the active window, blocks in exec() until the user answers,
 * and turns the answer into a plain value for the caller.
 */
#include "images/panel/QtGalleryDialogs.h"

#include "widgets/WarningBox.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace images {

std::optional<QFileInfo> QtGalleryDialogs::chooseFolder(const FolderDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.title);
    dialog.setFileMode(QFileDialog::Directory);
    // Qt's own dialog is needed for the prompt: a native one would not show a label added to the
    // widget's layout.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    if (request.initialFolder) {
        dialog.setDirectory(request.initialFolder->absoluteFilePath());
    }
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        auto* prompt = new QLabel(request.prompt, &dialog); // owned by the dialog
        prompt->setWordWrap(true);
        // rowCount() is read before the label goes in, so it names the first free row: with rows 0
        // to 3 in use the prompt lands in row 4, across all columns.
        grid->addWidget(prompt, grid->rowCount(), 0, 1, grid->columnCount());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return QFileInfo(dialog.selectedFiles().constFirst());
}

bool QtGalleryDialogs::confirm(const QString& question) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QString());
    box.setText(question);
    box.setIcon(QMessageBox::NoIcon);
    QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    box.exec();
    // Escape or closing the box counts as Cancel, so it gives false.
    return box.clickedButton() == ok;
}

void QtGalleryDialogs::showProblem(const QString& text, const QString& details) {
    openWarningBox(QApplication::activeWindow(), text, details);
}

} // namespace images
