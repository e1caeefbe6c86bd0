/*
 * Shows the encoder choices as groups of radio buttons. For the counter card there are three fixed
 * groups of two choices each; otherwise there are groups for the form's linear and rotary lists.
 * Each group is found again by its object name. Form() copies the form the dialog was built with
 * and writes the checked ids into it. Edit runs the dialog modally and replaces the caller's form
 * only on OK.
 */
#include "app/measuring/encoders_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/frame/latin_text.h"

namespace ridgeline {
namespace {

// Keeps the order of the choices, so a button's id equals its choice's index in the form's list.
std::vector<std::string_view> Texts(const std::vector<EncoderChoice>& choices) {
    std::vector<std::string_view> texts;
    for (const EncoderChoice& c : choices) texts.push_back(c.Text);
    return texts;
}

}  // namespace

EncodersDialog::EncodersDialog(const EncodersForm& form, QWidget* parent) : QDialog(parent), m_form(form) {
    setObjectName(QStringLiteral("frmEncoders"));
    setWindowTitle(Latin(kEncodersTitle));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    if (form.IsCard()) {
        AddGroup(layout, QStringLiteral("cardLinear"), kCardLinearResCaption,
                 {kCardLinearMicron, kCardLinearTenthMicron}, form.CardLinearMicron() ? 0 : 1);
        AddGroup(layout, QStringLiteral("cardRotary"), kCardRotaryResCaption,
                 {kCardRotaryTenthDegree, kCardRotaryQuarterTenth}, form.CardRotaryTenthDegree() ? 0 : 1);
        AddGroup(layout, QStringLiteral("cardDirection"), kCardDirectionCaption, {kCardForward, kCardReverse},
                 form.CardReverse() ? 1 : 0);
    } else {
        AddGroup(layout, QStringLiteral("linear"), kLinearEncoderCaption, Texts(form.LinearChoices()),
                 form.LinearIndex());
        AddGroup(layout, QStringLiteral("rotary"), kRotaryEncoderCaption, Texts(form.RotaryChoices()),
                 form.RotaryIndex());
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// A frame of option buttons; `checked` -1 leaves them all clear (a stored code this board does
// not offer, kept unless another is chosen).
QButtonGroup* EncodersDialog::AddGroup(QVBoxLayout* layout, const QString& name, std::string_view caption,
                                       const std::vector<std::string_view>& texts, int checked) {
    auto* frame = new QGroupBox(Latin(caption), this);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* group = new QButtonGroup(this);
    group->setObjectName(name);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        auto* option = new QRadioButton(Latin(texts[i]), frame);
        group->addButton(option, static_cast<int>(i));
        frameLayout->addWidget(option);
    }
    // button() gives null for an id with no button, so -1 or any index past the list leaves every
    // button clear.
    if (QAbstractButton* b = group->button(checked)) b->setChecked(true);
    layout->addWidget(frame);
    return group;
}

QButtonGroup* EncodersDialog::Group(const QString& name) const {
    // Looks the group up by object name among the dialog's children; AddGroup parents each group
    // to the dialog.
    return findChild<QButtonGroup*>(name);
}

EncodersForm EncodersDialog::Form() const {
    EncodersForm form = m_form;
    if (form.IsCard()) {
        // For the card groups one button is always checked, because the constructor checks button
        // 0 or 1.
        form.SetCardLinearMicron(Group(QStringLiteral("cardLinear"))->checkedId() == 0);
        form.SetCardRotaryTenthDegree(Group(QStringLiteral("cardRotary"))->checkedId() == 0);
        form.SetCardReverse(Group(QStringLiteral("cardDirection"))->checkedId() == 1);
    } else {
        // checkedId is -1 when no button in the group is checked, and that -1 is passed on as it
        // is.
        form.SelectLinear(Group(QStringLiteral("linear"))->checkedId());
        form.SelectRotary(Group(QStringLiteral("rotary"))->checkedId());
    }
    return form;
}

bool EncodersDialog::Edit(EncodersForm& form, QWidget* parent) {
    EncodersDialog dialog(form, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's form is replaced only after OK; on Cancel it is left as passed.
    form = dialog.Form();
    return true;
}

}  // namespace ridgeline
