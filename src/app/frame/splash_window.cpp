/*
 * Builds a frameless splash window with the program's name, a one-line description, the version
 * label and a sunken status line. The window is sized to its content and centred on the primary
 * screen's free area. SetStatus writes the start-up's progress and paints it at once, so the text
 * shows even while start-up work keeps the event loop busy.
 */
#include "app/frame/splash_window.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>

namespace ridgeline {

SplashWindow::SplashWindow(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    // The inner margins sit inside the 2-pixel box frame; the outer layout has none, so the frame
    // touches the window's edge.
    layout->setContentsMargins(28, 22, 28, 16);

    auto* name = new QLabel(QStringLiteral("Ridgeline"), frame);
    QFont big = name->font();
    big.setPointSize(26);
    big.setBold(true);
    name->setFont(big);
    auto* what = new QLabel(QStringLiteral("Camshaft measuring and analysis workstation"), frame);
    m_version = new QLabel(ProgramVersionText(), frame);
    m_version->setObjectName(QStringLiteral("lblVersion"));
    m_status = new QLabel(frame);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setFrameShape(QFrame::Panel);
    m_status->setFrameShadow(QFrame::Sunken);
    // The minimum width keeps longer status texts, such as a loading path, from being cut at the
    // window's first size.
    m_status->setMinimumWidth(360);

    layout->addWidget(name);
    layout->addWidget(what);
    layout->addWidget(m_version);
    layout->addSpacing(18);
    layout->addWidget(m_status);
    // The size must be final before centring, because the move uses rect().
    adjustSize();
    if (const QScreen* screen = QApplication::primaryScreen()) {
        // Moving by the difference of the centres puts the window's middle on the screen's,
        // whatever its size.
        move(screen->availableGeometry().center() - rect().center());
    }
}

QString SplashWindow::VersionText(int major, int minor, int revision) {
    // The minor number is padded to two digits with '0': 2, 6 gives "version 2.06", and 2, 12
    // gives "version 2.12".
    QString text = QStringLiteral("version %1.%2").arg(major).arg(minor, 2, 10, QLatin1Char('0'));
    // Revisions 1 to 26 add 'a' to 'z'; 2 gives 'a' + 1 = 'b'. A revision of 0, below 0 or above
    // 26 adds no letter.
    if (revision > 0 && revision <= 26) text += QChar(QLatin1Char('a').unicode() + revision - 1);
    return text;
}

// RIDGELINE_VERSION is pasted next to the literal at compile time, so the build must define it as
// a string literal.
QString SplashWindow::ProgramVersionText() {
    // The same number as ridgeline-cli and the packages print: the build's project version.
    return QStringLiteral("version " RIDGELINE_VERSION);
}

QString SplashWindow::Status() const { return m_status->text(); }

void SplashWindow::SetStatus(const QString& text) {
    m_status->setText(text);
    // repaint() paints at once instead of queuing an update, which a busy start-up might not
    // process for a long time.
    m_status->repaint();
    // Pending non-input events run so the window keeps drawing. Clicks and keys are left queued,
    // so the user cannot act during start-up.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ridgeline
