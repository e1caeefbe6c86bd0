#pragma once
// The program's file-name dialog on Qt: the platform's file dialog shown for one of the core's file
// kinds, again and again until the chosen file passes the core's checks or the user cancels.

#include <QString>
#include <optional>

#include "util/data_folders.h"
#include "workspace/file_name_request.h"

class QWidget;

namespace ridgeline {

class UserInterface;

class FileNameDialog {
public:
    // The chosen path, or nothing when the user cancelled.
    static std::optional<QString> GetFileName(QWidget* parent, int kind, const QString& proposed, UserInterface& ui);
    // The same for windows that have no user interface of the session at hand: questions and
    // warnings are message boxes over `parent`.
    static std::optional<QString> GetFileName(QWidget* parent, int kind, const QString& proposed = QString());

    // The dialog function the core's file-name checks call: the override when one is set, else the
    // platform's dialog over `parent`.
    static FileDialogFunction Chooser(QWidget* parent);

    // From now on a dialog of each kind starts in `folders`' folder of that kind unless the proposed
    // file lies in a folder that is there (program/dialog_start.h). The main window sets it.
    static void SetStartFolders(const DataFolders& folders, const std::string& programFolder);
    // The name a dialog of `kind` starts with for `proposed`.
    static std::string StartName(int kind, const std::string& proposed);

    // Replaces the platform's dialog (tests script the user's choices); an empty function restores it.
    static void SetDialogOverride(FileDialogFunction dialog);

    // The Qt filter text of a kind ("Text Files (*.txt *.TXT);;All Files (*)"): both letter cases,
    // since file names on this platform are case-sensitive and files come from other systems.
    static QString QtFilter(const FileNameKind& kind);
};

}  // namespace ridgeline
