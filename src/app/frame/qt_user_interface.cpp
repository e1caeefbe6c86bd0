/*
 * Shows the core's messages and questions as modal Qt message boxes over the parent widget. The
 * core's icon kinds are turned into Qt's, and its CR or CR LF line ends become LF before display.
 * Progress texts go to the sink when one is set.
 */
#include "app/frame/qt_user_interface.h"

#include <QApplication>
#include <QMessageBox>

#include "app/frame/latin_text.h"

namespace ridgeline {

namespace {

// MsgIcon::None, and any value the switch does not list, falls through to NoIcon.
QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Information: return QMessageBox::Information;
        case MsgIcon::Warning: return QMessageBox::Warning;
        case MsgIcon::Critical: return QMessageBox::Critical;
        case MsgIcon::Question: return QMessageBox::Question;
        case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Texts from the core use CR or CR LF line ends, and may name a path.
QString FromCore(std::string_view text) {
    QString s = MessageText(text);
    // CR LF is replaced first, or each pair would become two line ends: "A\r\nB\rC" gives
    // "A\nB\nC".
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

}  // namespace

void QtUserInterface::Message(std::string_view text, std::string_view title, MsgIcon icon) {
    QMessageBox box(ToQt(icon), FromCore(title), FromCore(text), QMessageBox::Ok, m_parent);
    box.exec();
}

Answer QtUserInterface::Ask(std::string_view text, std::string_view title, MsgIcon icon, bool withCancel) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel) buttons |= QMessageBox::Cancel;
    QMessageBox box(ToQt(icon), FromCore(title), FromCore(text), buttons, m_parent);
    // The default is the answer that changes nothing.
    box.setDefaultButton(withCancel ? QMessageBox::Cancel : QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes: return Answer::Yes;
        case QMessageBox::No: return Answer::No;
        // Any other result, such as closing the box, counts as Cancel, or as No when Cancel was
        // not offered.
        default: return withCancel ? Answer::Cancel : Answer::No;
    }
}

void QtUserInterface::Beep() { QApplication::beep(); }

bool QtUserInterface::Progress(std::string_view what, int, int) {
    if (m_progress) m_progress(FromCore(what));
    // The counts are ignored and the result is always true, so the caller's work is never stopped
    // from here.
    return true;
}

}  // namespace ridgeline
