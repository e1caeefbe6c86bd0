#pragma once
// "Raw ASCII Output": whether a text file of the raw lift is written for every measured lobe, and
// how (centred on the lobe or from the rotary zero, the linear offset or the raw linear readings,
// the line format). The offset box shows the display unit and holds inches.

#include <QDialog>

#include "measure/output/raw_data_writer.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace ridgeline {

class RawOutputDialog : public QDialog {
    Q_OBJECT

  public:
    RawOutputDialog(const RawOutputSettings& settings, bool metric, QWidget* parent = nullptr);

    QCheckBox* CreateFiles() const { return m_create; }
    QCheckBox* CenterLobe() const { return m_center; }
    QCheckBox* UseRawLinear() const { return m_rawLinear; }
    QLineEdit* OffsetBox() const { return m_offsetBox; }
    QComboBox* FormatList() const { return m_format; }
    // The settings on screen (the offset as the box's rule leaves it).
    RawOutputSettings Settings() const;

    // Shows the dialog on `settings`; true and the new settings on OK, false (nothing changed) on
    // Cancel.
    static bool Edit(RawOutputSettings& settings, bool metric, QWidget* parent);

  private:
    void LeaveOffset();

    bool m_metric;
    double m_offset;  // inches
    QCheckBox* m_create = nullptr;
    QCheckBox* m_center = nullptr;
    QCheckBox* m_rawLinear = nullptr;
    QLineEdit* m_offsetBox = nullptr;
    QComboBox* m_format = nullptr;
};

}  // namespace ridgeline
