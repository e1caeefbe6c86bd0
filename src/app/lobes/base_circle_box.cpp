/*
 * A line edit that shows a base circle radius in display units and gives it back in inches. It
 * starts from the session setup's radius, and it rewrites its own text through Inches and
 * SetInches when editing ends, so text that is no number or is negative ends up as 0.
 */
#include "app/lobes/base_circle_box.h"

#include <algorithm>

#include "program/app_session.h"
#include "util/numbers.h"

namespace ridgeline {

BaseCircleBox::BaseCircleBox(AppSession& session, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("txtBaseCircle"));
    setMaximumWidth(100);
    setToolTip(QStringLiteral("Base circle radius of the cam, in %1; 0 if not known (then pressure angle and "
                              "radius of curvature are not shown)")
                   .arg(IsMetricDisplay() ? QStringLiteral("mm") : QStringLiteral("in")));
    SetInches(SetupRadius(session));
    connect(this, &QLineEdit::editingFinished, this, [this] { SetInches(Inches()); });
}

double BaseCircleBox::Inches() const { return std::max(0.0, FromDisplay(SafeDouble(text().toStdString()))); }

void BaseCircleBox::SetInches(double inches) {
    setText(QString::fromStdString(DisplayText(std::max(0.0, inches), 1, 4)));
}

double BaseCircleBox::SetupRadius(AppSession& session) {
    const ValveTrainPair& pair = session.SetupValveTrain();
    const double intake = pair[0].BaseCircleRadius;
    // The intake radius wins when it is above 0; otherwise the exhaust radius is used, floored at
    // 0. For example, intake 0 and exhaust 0.75 give 0.75.
    return intake > 0 ? intake : std::max(0.0, static_cast<double>(pair[1].BaseCircleRadius));
}

}  // namespace ridgeline
