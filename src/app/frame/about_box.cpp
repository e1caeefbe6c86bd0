/*
 * Builds the About dialog in code. It shows the product name in a larger bold font, a one-line
 * description, the version text taken from SplashWindow, and a button box with OK and "System
 * Info...". OK accepts the dialog. System Info only opens a message box.
 */
#include "app/frame/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/splash_window.h"

namespace ridgeline {

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Ridgeline"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("Ridgeline"), this);
    QFont big = name->font();
    // Six points above the label's own font size, so the name stays in proportion to the platform
    // font.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("Camshaft measuring and analysis workstation"), this));
    auto* version = new QLabel(SplashWindow::ProgramVersionText(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    layout->addWidget(version);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // ActionRole keeps this button from accepting or rejecting the dialog, so clicking it leaves
    // the About box open.
    QPushButton* info = buttons->addButton(QStringLiteral("&System Info..."), QDialogButtonBox::ActionRole);
    // No system-information program is registered on this platform.
    connect(info, &QPushButton::clicked, this, [this] {
        QMessageBox::information(this, QStringLiteral("About Ridgeline"), QStringLiteral("System Information Is Unavailable At This Time"));
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace ridgeline
