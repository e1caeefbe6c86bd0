#pragma once
// The base circle radius box of the windows that make lobes from bare lift tables (keyboard entry,
// the file converters): such a table carries no base circle, and without one a lobe's pressure
// angle and radius of curvature mean nothing. It starts at the current setup's radius and shows
// the display unit.

#include <QLineEdit>

namespace ridgeline {

class AppSession;

class BaseCircleBox : public QLineEdit {
    Q_OBJECT

public:
    explicit BaseCircleBox(AppSession& session, QWidget* parent = nullptr);

    // The radius in inches; text that is no number, or a negative one, is 0 (none).
    double Inches() const;
    void SetInches(double inches);
    // The current setup's radius: its intake valve train's, else its exhaust's.
    static double SetupRadius(AppSession& session);
};

}  // namespace ridgeline
