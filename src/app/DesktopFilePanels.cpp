/*
 * Shows Qt's file dialogs for three kinds of request: files to open, a save location and a folder.
 * Each call builds a dialog on the stack over parent_. The shared prepare step sets the title,
 * application modality, accept label and start folder. The call then sets the mode and filter its
 * request asks for and runs the dialog with exec. A cancelled dialog gives an empty list or no
 * value, and nothing is kept between calls.
 */
#include "app/DesktopFilePanels.h"

#include <QFileDialog>

namespace norvo::app {

namespace {

// "Files (*.mov *.mp4)" for the given extensions; empty for any file.
QString nameFilter(const QStringList& fileTypes) {
    // With no file types there is no filter, and the callers then leave the dialog showing every
    // file.
    if (fileTypes.isEmpty()) return {};
    QStringList patterns;
    for (const QString& type : fileTypes)
        patterns << QStringLiteral("*.") + type;
    // Example: types {"mov", "mp4"} become "*.mov *.mp4", so the filter reads "Files (*.mov
    // *.mp4)" before translation.
    return QObject::tr("Files (%1)").arg(patterns.join(QLatin1Char(' ')));
}

void prepare(QFileDialog& dialog, const QString& title, const QString& prompt, const QString& directory) {
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::ApplicationModal);
    // An empty prompt or directory keeps Qt's own accept label or start folder.
    if (!prompt.isEmpty()) dialog.setLabelText(QFileDialog::Accept, prompt);
    if (!directory.isEmpty()) dialog.setDirectory(directory);
}

} // namespace

std::vector<QString> DesktopFilePanels::chooseFilesToOpen(const editor::OpenPanelRequest& request) {
    QFileDialog dialog(parent_);
    prepare(dialog, request.title, request.prompt, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                       : QFileDialog::ExistingFile);
    if (const QString filter = nameFilter(request.fileTypes); !filter.isEmpty()) dialog.setNameFilter(filter);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    // Copies Qt's list into the vector the port returns, in the dialog's order.
    return {files.begin(), files.end()};
}

std::optional<QString> DesktopFilePanels::chooseSaveLocation(const editor::SavePanelRequest& request) {
    QFileDialog dialog(parent_);
    prepare(dialog, request.title, request.prompt, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (const QString filter = nameFilter(request.fileTypes); !filter.isEmpty()) dialog.setNameFilter(filter);
    // A typed name without an extension gets the first listed type; for example, "clip" with types
    // {"mp4"} is saved as "clip.mp4".
    if (!request.fileTypes.isEmpty()) dialog.setDefaultSuffix(request.fileTypes.front());
    dialog.selectFile(request.suggestedName);
    // An accepted dialog with nothing selected still counts as no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> DesktopFilePanels::chooseFolder(const editor::FolderPanelRequest& request) {
    QFileDialog dialog(parent_);
    prepare(dialog, request.title, request.prompt, request.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // The dialog is set read-only exactly when the request does not allow creating folders.
    dialog.setOption(QFileDialog::ReadOnly, !request.canCreateFolders);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().front();
}

} // namespace norvo::app
