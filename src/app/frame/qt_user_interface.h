#pragma once
// The user interface of the core on Qt: modal message boxes, beeps, and progress shown on a status
// line (the splash window's while the program starts).

#include <QPointer>
#include <functional>

#include "util/user_interface.h"

class QWidget;

namespace ridgeline {

class QtUserInterface : public UserInterface {
public:
    explicit QtUserInterface(QWidget* parent = nullptr) : m_parent(parent) {}

    void SetParent(QWidget* parent) { m_parent = parent; }
    // Where progress texts go (empty: nowhere).
    void SetProgressSink(std::function<void(const QString&)> sink) { m_progress = std::move(sink); }

    void Message(std::string_view text, std::string_view title, MsgIcon icon) override;
    // Yes/No with No the default, or Yes/No/Cancel with Cancel the default.
    Answer Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) override;
    void Beep() override;
    bool Progress(std::string_view what, int done, int total) override;

private:
    QPointer<QWidget> m_parent;
    std::function<void(const QString&)> m_progress;
};

}  // namespace ridgeline
