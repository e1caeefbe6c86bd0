/*
 * Connects the core's file-name checks (ridgeline::GetFileName) to Qt. Each entry point first
 * works out a start name from the folders given to SetStartFolders. It then picks a dialog
 * function with Chooser and passes both to the core, which calls that function. Two function-local
 * statics hold the shared state: the test override and the start folders. Until SetStartFolders
 * has been called, StartName returns the proposed name unchanged. The platform dialog is a
 * QFileDialog set up from the FileNameKind; it returns the first selected path, or nothing on
 * cancel.
 */
#include "app/frame/file_name_dialog.h"

#include "app/frame/ask_file_name.h"
#include "app/frame/latin_text.h"
#include "app/frame/qt_user_interface.h"

#include <QFileDialog>
#include <QFileInfo>

#include "program/dialog_start.h"

namespace ridgeline {

namespace {

// Empty until SetDialogOverride stores a function; Chooser treats an empty function as no
// override.
FileDialogFunction& Override() {
    static FileDialogFunction dialog;
    return dialog;
}

struct StartFolders {
    std::optional<DataFolders> Folders;
    std::string Program;
};

// Folders stays nullopt until SetStartFolders, and StartName checks it.
StartFolders& Starts() {
    static StartFolders starts;
    return starts;
}

std::optional<std::string> RunQtDialog(QWidget* parent, const FileNameKind& kind, const std::string& start) {
    QFileDialog dialog(parent, Latin(kind.Title));
    // Folder kinds use `start` as the directory exactly as given and skip the filters, suffix and
    // preselection below.
    if (kind.Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly, true);
        dialog.setDirectory(Latin(start));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().constFirst().toStdString();
    }
    dialog.setAcceptMode(kind.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(kind.MustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // The checks of the core ask about overwriting, read-only files and missing files themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The extension is lower-cased, for example "LBF" becomes "lbf", and the dialog adds it to a
    // typed name that has no suffix.
    dialog.setDefaultSuffix(Latin(kind.DefaultExt).toLower());
    dialog.setNameFilter(FileNameDialog::QtFilter(kind));
    const QFileInfo info(Latin(start));
    if (!start.empty()) {
        dialog.setDirectory(info.absolutePath());
        if (!info.fileName().contains(QLatin1Char('*'))) dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst().toStdString();
}

}  // namespace

// Replaces each description's own "(...)" part with both letter cases of the pattern. For example,
// "Lobe Files (*.lbf)" with "*.lbf" gives "Lobe Files (*.lbf *.LBF)". "*.*" becomes "*". A "(" at
// position 0 leaves the description whole.
QString FileNameDialog::QtFilter(const FileNameKind& kind) {
    QStringList parts;
    for (const FileFilter& f : kind.Filters) {
        const QString pattern = Latin(f.Pattern);
        QString desc = Latin(f.Description);
        const int open = desc.indexOf(QLatin1Char('('));
        if (open > 0) desc = desc.left(open).trimmed();
        QString patterns = pattern == QStringLiteral("*.*") ? QStringLiteral("*")
                                                            : pattern.toLower() + QLatin1Char(' ') + pattern.toUpper();
        parts << QStringLiteral("%1 (%2)").arg(desc, patterns);
    }
    return parts.join(QStringLiteral(";;"));
}

void FileNameDialog::SetStartFolders(const DataFolders& folders, const std::string& programFolder) {
    // Sets the folders and the program folder together.
    Starts() = {folders, programFolder};
}

std::string FileNameDialog::StartName(int kind, const std::string& proposed) {
    const StartFolders& s = Starts();
    return s.Folders ? DialogStartPath(kind, proposed, *s.Folders, s.Program) : proposed;
}

void FileNameDialog::SetDialogOverride(FileDialogFunction dialog) { Override() = std::move(dialog); }

// The override, when set, wins over `parent`; otherwise the lambda keeps `parent` for each dialog
// the core opens.
FileDialogFunction FileNameDialog::Chooser(QWidget* parent) {
    if (Override()) return Override();
    return [parent](const FileNameKind& k, const std::string& start) { return RunQtDialog(parent, k, start); };
}

std::optional<QString> FileNameDialog::GetFileName(QWidget* parent, int kind, const QString& proposed, UserInterface& ui) {
    const std::optional<std::string> chosen = ridgeline::GetFileName(kind, StartName(kind, proposed.toStdString()), Chooser(parent), ui);
    if (!chosen) return std::nullopt;
    return QString::fromStdString(*chosen);
}

// The QtUserInterface lives only for this call, so every question or warning appears as a message
// box over `parent`.
std::optional<QString> FileNameDialog::GetFileName(QWidget* parent, int kind, const QString& proposed) {
    QtUserInterface ui(parent);
    return GetFileName(parent, kind, proposed, ui);
}

// Takes the same path as FileNameDialog::GetFileName, with std::string in and out.
std::optional<std::string> AskFileName(QWidget* parent, int kind, const std::string& proposed, UserInterface& ui) {
    return ridgeline::GetFileName(kind, FileNameDialog::StartName(kind, proposed), FileNameDialog::Chooser(parent), ui);
}

}  // namespace ridgeline
