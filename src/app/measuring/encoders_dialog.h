#pragma once
// "Encoders": the encoder choices of the front end in use. The counter card's resolutions and
// rotary direction, or the "Linear Encoder" and "Rotary Encoder" lists of the USB box and the
// serial board, whose entries depend on the board version (EncodersForm).

#include <QDialog>

#include "measure/session/encoders_form.h"

class QButtonGroup;
class QVBoxLayout;

namespace ridgeline {

class EncodersDialog : public QDialog {
    Q_OBJECT

  public:
    EncodersDialog(const EncodersForm& form, QWidget* parent = nullptr);

    // Card: "cardLinear", "cardRotary", "cardDirection" (button 0 the first choice). Box and
    // board: "linear", "rotary" (button ids are the positions in the form's lists).
    QButtonGroup* Group(const QString& name) const;
    // The form with the choices on screen.
    EncodersForm Form() const;

    // Shows the dialog on `form`; true and the choices made on OK, false on Cancel.
    static bool Edit(EncodersForm& form, QWidget* parent);

  private:
    QButtonGroup* AddGroup(QVBoxLayout* layout, const QString& name, std::string_view caption,
                           const std::vector<std::string_view>& texts, int checked);

    EncodersForm m_form;
};

}  // namespace ridgeline
