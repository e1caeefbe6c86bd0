#pragma once
// "Advance / Retard": the amount in crank degrees and which lobes move with the highlighted one.
// The command itself (file checks, the file and the open lobes) is the core's AdvanceRetardCommand.

#include <QDialog>

#include "convert/advance.h"

class QButtonGroup;
class QLineEdit;

namespace ridgeline {

class UserInterface;

class AdvanceDialog : public QDialog {
    Q_OBJECT

public:
    AdvanceDialog(const AdvanceChoice& choice, const QString& lobeName, UserInterface& ui, QWidget* parent = nullptr);

    QLineEdit* AmountBox() const { return m_amount; }
    QButtonGroup* Extents() const { return m_extents; }
    // The choice on screen (the amount as the box's rule leaves it).
    AdvanceChoice Choice() const;

    // Shows the dialog on `choice`; true and the new choice on OK.
    static bool GetAdvance(AdvanceChoice& choice, const QString& lobeName, UserInterface& ui, QWidget* parent);

private:
    void LeaveAmount();

    UserInterface& m_ui;
    QLineEdit* m_amount = nullptr;
    QButtonGroup* m_extents = nullptr;
};

}  // namespace ridgeline
