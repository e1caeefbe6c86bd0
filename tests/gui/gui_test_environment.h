#pragma once
// What the program's widget tests share: a user interface that answers from a script and records
// what the program said, and a data root with the sample lobe files, a settings store and, on
// request, a project, from which the main window starts as main() starts it.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "app/frame/main_window.h"
#include "app/frame/qt_settings_store.h"
#include "util/user_interface.h"
#include "program/app_session.h"

namespace ridgeline::gui_test {

// Answers questions from a script and records what the program said.
class ScriptedUi : public UserInterface {
public:
    void Message(std::string_view text, std::string_view, MsgIcon) override { messages.emplace_back(text); }
    Answer Ask(std::string_view text, std::string_view, MsgIcon, bool withCancel) override {
        questions.emplace_back(text);
        if (answers.empty()) return withCancel ? Answer::Cancel : Answer::No;
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    void Beep() override { ++beeps; }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    std::deque<Answer> answers;
    int beeps = 0;
};

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A data root with the sample lobe files, a settings store and, on request, a project.
class Environment {
public:
    Environment() {
        root = dir.filePath(QStringLiteral("data")) + QLatin1Char('/');
        QProcess cli;
        cli.start(QStringLiteral(RIDGELINE_CLI), {QStringLiteral("make-samples"), root});
        cli.waitForFinished(60000);
        store = std::make_unique<QtSettingsStore>(dir.filePath(QStringLiteral("settings.ini")));
    }

    QString Prj(const QString& name) const { return root + QStringLiteral("PRJ/") + name; }
    QString SampleFile() const { return root + QStringLiteral("LBF/SAMPLE.LBF"); }

    // A project with lobes I1, E1, I2, E2 of the sample file; lobes 1 to 3 tagged, lobe 2 the
    // reference; C LIFT and V LIFT tagged.
    QString WriteProject(const QString& name = QStringLiteral("TEST.PRJ")) const {
        QString text = QStringLiteral("[IDENTIFICATION]\r\nPurpose=Ridgeline Project File\r\n"
                                      "[CURVE LIST DATA]\r\nC LIFT Tag=-1\r\nV LIFT Tag=-1\r\n"
                                      "[LOADED DATA]\r\nLobes Loaded=4\r\n");
        const int lobes[] = {1, -1, 2, -2};
        for (int n = 1; n <= 4; ++n) {
            text += QStringLiteral("Lobe %1 File=%2\r\nLobe %1 Shaft=1\r\nLobe %1 Lobe=%3\r\nLobe %1 Tag=%4\r\n")
                        .arg(n)
                        .arg(SampleFile())
                        .arg(lobes[n - 1])
                        .arg(n <= 3 ? QStringLiteral("-1") : QStringLiteral("0"));
        }
        text += QStringLiteral("Lobe 2Ref=-1\r\n");
        QFile f(Prj(name));
        f.open(QIODevice::WriteOnly);
        f.write(text.toLatin1());
        return Prj(name);
    }

    // Starts the program's window as main() does (without the splash).
    MainWindow& Start() {
        session = std::make_unique<AppSession>(*store, ui, dir.filePath(QStringLiteral("prog")).toStdString() + "/",
                                               root.toStdString());
        window = std::make_unique<MainWindow>(*session);
        window->LoadWindow();
        window->show();
        return *window;
    }

    QTemporaryDir dir;
    QString root;
    std::unique_ptr<QtSettingsStore> store;
    ScriptedUi ui;
    std::unique_ptr<AppSession> session;
    std::unique_ptr<MainWindow> window;
};

}  // namespace ridgeline::gui_test
