#pragma once
// The splash window shown while the program starts: the program's name, its version text and a
// status line that shows the start-up's progress ("READING PROJECT FILE", "LOADING:  ...").

#include <QString>
#include <QWidget>

class QLabel;

namespace ridgeline {

class SplashWindow : public QWidget {
    Q_OBJECT

public:
    explicit SplashWindow(QWidget* parent = nullptr);

    // "version " + major + "." + minor as two digits + a letter for a revision above 0
    // (1 = "a", 2 = "b", ...): 2, 6, 0 gives "version 2.06"; 2, 6, 2 gives "version 2.06b".
    static QString VersionText(int major, int minor, int revision);
    // The version text of this build.
    static QString ProgramVersionText();

    QString Status() const;
    // Shows the text on the status line and repaints at once.
    void SetStatus(const QString& text);

private:
    QLabel* m_version = nullptr;
    QLabel* m_status = nullptr;
};

}  // namespace ridgeline
