/*
 * Edits the linear encoder offset and whether to use it. The box shows the offset formatted in the
 * display unit, while m_offset keeps inches. Each finished edit runs LeaveOffset, which turns the
 * typed text into a new offset through OffsetAfterEntry and rewrites the box. The same step is
 * handed to the OK/Cancel buttons.
 */
#include "app/measuring/linear_offset_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/frame/latin_text.h"
#include "app/frame/ok_cancel_buttons.h"
#include "measure/session/offset_entry.h"

namespace ridgeline {
LinearOffsetDialog::LinearOffsetDialog(bool use, double inches, bool metric, QWidget* parent)
    : QDialog(parent), m_metric(metric), m_offset(inches) {
    setObjectName(QStringLiteral("frmLinearOffset"));
    setWindowTitle(Latin(kLinearOffsetTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_use = new QCheckBox(Latin(kUseLinearOffsetText), this);
    m_use->setObjectName(QStringLiteral("chkUseLinearOffset"));
    m_use->setChecked(use);
    layout->addWidget(m_use);
    auto* form = new QFormLayout;
    // The box starts with the stored inches formatted for metric or imperial display.
    m_offsetBox = new QLineEdit(QString::fromStdString(FormatLinearOffset(m_offset, m_metric)), this);
    m_offsetBox->setObjectName(QStringLiteral("txtLinearOffset"));
    m_offsetBox->setMaximumWidth(100);
    connect(m_offsetBox, &QLineEdit::editingFinished, this, &LinearOffsetDialog::LeaveOffset);
    form->addRow(Latin(kLinearOffsetCaption), m_offsetBox);
    layout->addLayout(form);
    for (std::string_view text : kLinearOffsetExplanation) {
        auto* label = new QLabel(Latin(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    AddOkCancel(this, layout, [this] { LeaveOffset(); });
}

bool LinearOffsetDialog::Use() const {
    return m_use->isChecked();
}

void LinearOffsetDialog::LeaveOffset() {
    // The entry is read with the previous inches and the unit. The box is then rewritten from the
    // result, so it shows the value that is held.
    m_offset =
        OffsetAfterEntry(OffsetBox::LinearEncoder, m_offsetBox->text().toStdString(), m_offset, m_metric);
    m_offsetBox->setText(QString::fromStdString(FormatLinearOffset(m_offset, m_metric)));
}

bool LinearOffsetDialog::Edit(bool& use, double& inches, bool metric, QWidget* parent) {
    LinearOffsetDialog dialog(use, inches, metric, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The values are written back only after OK; Cancel leaves use and inches as the caller passed
    // them.
    use = dialog.Use();
    inches = dialog.Inches();
    return true;
}

}  // namespace ridgeline
