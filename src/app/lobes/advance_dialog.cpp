/*
 * Builds the modal Advance/Retard dialog: two radio buttons for the direction, a box for the size
 * in crank degrees, and four extent options. The stored amount is split into direction and size
 * for display by SplitAdvance, and JoinAdvance puts them back together when Choice reads the
 * screen. LeaveAmount parses the box with the checked direction when editing ends, and it is also
 * handed to the OK/Cancel helper. GetAdvance runs the dialog and writes back to the caller's
 * choice only on acceptance.
 */
#include "app/lobes/advance_dialog.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/frame/ok_cancel_buttons.h"
#include "util/user_interface.h"

namespace ridgeline {

AdvanceDialog::AdvanceDialog(const AdvanceChoice& choice, const QString& lobeName, UserInterface& ui, QWidget* parent)
    : QDialog(parent), m_ui(ui) {
    setObjectName(QStringLiteral("frmAdvance"));
    setWindowTitle(QStringLiteral("Advance/Retard: ") + lobeName);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // Splits the stored amount into the direction that picks the radio button to check and the
    // size the box shows.
    const AdvanceDirection start = SplitAdvance(choice.Amount);
    auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
    auto* directionLayout = new QVBoxLayout(direction);
    m_advance = new QRadioButton(QStringLiteral("A&dvance: the lobes open earlier (move left on the graph)"), direction);
    m_retard = new QRadioButton(QStringLiteral("&Retard: the lobes open later (move right on the graph)"), direction);
    directionLayout->addWidget(m_advance);
    directionLayout->addWidget(m_retard);
    (start.Advance ? m_advance : m_retard)->setChecked(true);
    layout->addWidget(direction);
    auto* form = new QFormLayout;
    m_amount = new QLineEdit(QString::fromStdString(FormatAdvanceAmount(start.Size)), this);
    m_amount->setMaximumWidth(100);
    connect(m_amount, &QLineEdit::editingFinished, this, &AdvanceDialog::LeaveAmount);
    form->addRow(QStringLiteral("&Amount, crank degrees"), m_amount);
    layout->addLayout(form);
    auto* frame = new QGroupBox(this);
    auto* frameLayout = new QVBoxLayout(frame);
    m_extents = new QButtonGroup(this);
    int id = 0;
    // Button ids run 0 to 3 in the order of these labels, so casting choice.Extent to int below
    // picks its button, and Choice casts checkedId back.
    for (const char* text : {"This Lobe Only", "This Cylinder Only", "This Camshaft Only", "Entire Engine"}) {
        auto* option = new QRadioButton(QString::fromLatin1(text), frame);
        m_extents->addButton(option, id++);
        frameLayout->addWidget(option);
    }
    m_extents->button(static_cast<int>(choice.Extent))->setChecked(true);
    layout->addWidget(frame);
    AddOkCancel(this, layout, [this] { LeaveAmount(); });
    m_amount->setFocus();
    // Queued on a zero timer so the selection runs from the event loop once the dialog is up, and
    // typing then replaces the whole amount.
    QTimer::singleShot(0, m_amount, &QLineEdit::selectAll);
}

void AdvanceDialog::LeaveAmount() {
    bool clamped = false;
    // The parse takes the current direction and returns one, so the radio buttons are set again
    // from its result; clamped reports that the text had to be limited.
    const AdvanceDirection d = AdvanceSizeFromText(m_amount->text().toStdString(), m_advance->isChecked(), clamped);
    if (clamped) m_ui.Beep();
    (d.Advance ? m_advance : m_retard)->setChecked(true);
    m_amount->setText(QString::fromStdString(FormatAdvanceAmount(d.Size)));
}

AdvanceChoice AdvanceDialog::Choice() const {
    bool clamped = false;
    AdvanceChoice c;
    // Goes through the same parse as LeaveAmount, so text not yet normalised still gives the value
    // the box would settle to; the clamp flag is not used here.
    c.Amount = JoinAdvance(AdvanceSizeFromText(m_amount->text().toStdString(), m_advance->isChecked(), clamped));
    // checkedId is -1 when no option is checked, and max turns that into extent 0, the first
    // option.
    c.Extent = static_cast<AdvanceExtent>(std::max(0, m_extents->checkedId()));
    return c;
}

bool AdvanceDialog::GetAdvance(AdvanceChoice& choice, const QString& lobeName, UserInterface& ui, QWidget* parent) {
    AdvanceDialog dialog(choice, lobeName, ui, parent);
    // On Cancel the caller's choice is left as it was.
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = dialog.Choice();
    return true;
}

}  // namespace ridgeline
