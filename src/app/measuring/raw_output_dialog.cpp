/*
 * Builds the modal raw-output dialog from a RawOutputSettings and reads the edited settings back
 * out of its widgets. The three check boxes and the format list keep their state in the widgets
 * until Settings() collects it. The offset is different: it lives in m_offset, in inches, and the
 * box only shows it. LeaveOffset runs the typed text through OffsetAfterEntry and rewrites the
 * box, both when editing finishes and from the OK/Cancel handler. Edit runs the dialog and copies
 * the result into the caller's settings, keeping the caller's folder.
 */
#include "app/measuring/raw_output_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/frame/latin_text.h"
#include "app/frame/ok_cancel_buttons.h"
#include "measure/session/offset_entry.h"

namespace ridgeline {
RawOutputDialog::RawOutputDialog(const RawOutputSettings& settings, bool metric, QWidget* parent)
    : QDialog(parent), m_metric(metric), m_offset(settings.Offset) {
    setObjectName(QStringLiteral("frmRawOutput"));
    setWindowTitle(Latin(kRawOutputTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto check = [this, layout](const QString& name, const QString& text, bool on) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(name);
        box->setChecked(on);
        layout->addWidget(box);
        return box;
    };
    m_create = check(QStringLiteral("chkCreateFiles"), QStringLiteral("Create Files"), settings.Enabled);
    m_center = check(QStringLiteral("chkCenterLobe"), QStringLiteral("Center Lobe"), settings.CenterLobe);
    m_rawLinear =
        check(QStringLiteral("chkUseRawLinear"), QStringLiteral("Use Raw Linear"), settings.UseRawLinear);

    auto* form = new QFormLayout;
    m_offsetBox = new QLineEdit(QString::fromStdString(FormatRawOffset(m_offset, m_metric)), this);
    m_offsetBox->setObjectName(QStringLiteral("txtOffset"));
    m_offsetBox->setMaximumWidth(100);
    // The box starts disabled when raw linear readings are already chosen, matching what the
    // toggle connection below does later.
    m_offsetBox->setEnabled(!settings.UseRawLinear);
    connect(m_offsetBox, &QLineEdit::editingFinished, this, &RawOutputDialog::LeaveOffset);
    // The raw readings carry no offset: the box rests while they are listed.
    connect(m_rawLinear, &QCheckBox::toggled, m_offsetBox, [this](bool on) { m_offsetBox->setEnabled(!on); });
    form->addRow(QStringLiteral("Linear Offset"), m_offsetBox);
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cboFormat"));
    for (std::string_view name : kRawFormatNames) m_format->addItem(Latin(name));
    // The stored format goes through EffectiveRawFormat before it picks a row. Settings() stores
    // the row index back as the format.
    m_format->setCurrentIndex(EffectiveRawFormat(settings.Format));
    form->addRow(QStringLiteral("Format"), m_format);
    layout->addLayout(form);

    // LeaveOffset is handed to AddOkCancel, so text typed into the box without leaving it still
    // passes through the offset rule before Settings() is read.
    AddOkCancel(this, layout, [this] { LeaveOffset(); });
}

void RawOutputDialog::LeaveOffset() {
    // The unit and the previous m_offset go in together with the text. Rewriting the box from the
    // result means that after each entry it shows the stored inches, formatted in the display
    // unit.
    m_offset = OffsetAfterEntry(OffsetBox::RawOutput, m_offsetBox->text().toStdString(), m_offset, m_metric);
    m_offsetBox->setText(QString::fromStdString(FormatRawOffset(m_offset, m_metric)));
}

RawOutputSettings RawOutputDialog::Settings() const {
    return RawOutputSettings{.Enabled = m_create->isChecked(),
                             .CenterLobe = m_center->isChecked(),
                             .Offset = m_offset,
                             .Format = m_format->currentIndex(),
                             .UseRawLinear = m_rawLinear->isChecked()};
}

bool RawOutputDialog::Edit(RawOutputSettings& settings, bool metric, QWidget* parent) {
    RawOutputDialog dialog(settings, metric, parent);
    // On Cancel the caller's settings are left untouched.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Settings() builds a fresh struct, so without this copy the folder would come back as that
    // struct's default.
    const std::string folder = settings.Folder;  // not the dialog's to change
    settings = dialog.Settings();
    settings.Folder = folder;
    return true;
}

}  // namespace ridgeline
