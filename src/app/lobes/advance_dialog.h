#pragma once
// "Advance / Retard": which way (Advance or Retard), how far in crank degrees, and which lobes move
// with the highlighted one.
// The command itself (file checks, the file and the open lobes) is the core's AdvanceRetardCommand.

#include <QDialog>

#include "convert/advance.h"

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace ridgeline {

class UserInterface;

class AdvanceDialog : public QDialog {
    Q_OBJECT

public:
    AdvanceDialog(const AdvanceChoice& choice, const QString& lobeName, UserInterface& ui, QWidget* parent = nullptr);

    // The size in crank degrees (never negative); the direction is AdvanceButton or RetardButton.
    QLineEdit* AmountBox() const { return m_amount; }
    QRadioButton* AdvanceButton() const { return m_advance; }
    QRadioButton* RetardButton() const { return m_retard; }
    QButtonGroup* Extents() const { return m_extents; }
    // The choice on screen (the amount as the box's rule leaves it).
    AdvanceChoice Choice() const;

    // Shows the dialog on `choice`; true and the new choice on OK.
    static bool GetAdvance(AdvanceChoice& choice, const QString& lobeName, UserInterface& ui, QWidget* parent);

private:
    void LeaveAmount();

    UserInterface& m_ui;
    QLineEdit* m_amount = nullptr;
    QRadioButton* m_advance = nullptr;
    QRadioButton* m_retard = nullptr;
    QButtonGroup* m_extents = nullptr;
};

}  // namespace ridgeline
