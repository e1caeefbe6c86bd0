#pragma once
// Files handed to the program on its command line, or dropped on its main window, open as the menus
// would open them: a project becomes the project in use (after the save question), a setup file is
// loaded as "&Load Measurement Setup" loads it, every lobe of a lobe data file opens, and foreign
// lift files wait in the conversion dialog, chosen. What each file is, and the order, are the
// core's (workspace/given_files.h).

#include <QObject>
#include <QStringList>

namespace ridgeline {

class MainWindow;

class GivenFilesOpener : public QObject {
    Q_OBJECT

public:
    // A child of `window`; from now on the window takes dropped files.
    explicit GivenFilesOpener(MainWindow& window);

    // Opens the files (relative paths are taken from the current folder).
    void Open(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& m_window;
};

}  // namespace ridgeline
