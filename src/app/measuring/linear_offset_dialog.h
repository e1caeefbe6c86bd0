#pragma once
// "Linear Encoder Offset": the distance from the camshaft's centre to where the linear encoder was
// zeroed, and whether the base circle radius is worked out from it. The box shows the display
// unit and holds inches.

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace ridgeline {

class LinearOffsetDialog : public QDialog {
    Q_OBJECT

  public:
    LinearOffsetDialog(bool use, double inches, bool metric, QWidget* parent = nullptr);

    QCheckBox* UseBox() const { return m_use; }
    QLineEdit* OffsetBox() const { return m_offsetBox; }
    bool Use() const;
    double Inches() const { return m_offset; }

    // Shows the dialog; true and the new values on OK, false (nothing changed) on Cancel.
    static bool Edit(bool& use, double& inches, bool metric, QWidget* parent);

  private:
    void LeaveOffset();

    bool m_metric;
    double m_offset;  // inches
    QCheckBox* m_use = nullptr;
    QLineEdit* m_offsetBox = nullptr;
};

}  // namespace ridgeline
