/*
 * A modal dialog whose multi-line box starts with the given comment text. GetAnnotation runs it
 * and returns the edited text on Print, or nothing on Cancel.
 */
#include "app/reports/comments_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/fixed_font.h"

namespace ridgeline {

CommentsDialog::CommentsDialog(const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAnnotate"));
    setWindowTitle(QStringLiteral("Printout Comments"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter Comments for this Printout"), this));
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("txtComment"));
    m_text->setFont(FixedPitchFont(10.8));
    m_text->setPlainText(text);
    m_text->setMinimumSize(480, 160);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* print = buttons->addButton(QStringLiteral("Print"), QDialogButtonBox::AcceptRole);
    print->setDefault(true);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    m_text->setFocus();
}

QString CommentsDialog::Text() const { return m_text->toPlainText(); }

// The dialog lives on the stack, so its text is read after exec() returns and before it is
// destroyed. Any close other than Print counts as cancelled.
std::optional<QString> CommentsDialog::GetAnnotation(QWidget* parent, const QString& text) {
    CommentsDialog dialog(text, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Text();
}

}  // namespace ridgeline
