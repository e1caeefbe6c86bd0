/*
 * Checks a valve-train record's rocker geometry, and on the setup dialog's OK asks whether to keep
 * editing when the chosen adjustment cannot be made. ValveTrainCheck returns the first failing
 * rule's message; ConfirmValveTrainsOnOk shows it for each record through UserInterface and turns
 * the answer into going on or stopping.
 */
#include "setup/valve_train_check.h"

#include <array>
#include <cmath>

#include "util/user_interface.h"

namespace ridgeline {

std::string VT_TypeName(int code) {
    static constexpr std::array<const char*, 6> kNames = {
        "No Adjustment", "Different Size Follower",       "End Pivot",
        "Center Pivot",  "End Pivot & Knife Follower", "Center Pivot & Knife Follower"};
    // Negative and too-large codes get the placeholder rather than an index outside the six names.
    if (code < 0 || code > 5) return "** INVALID DATA **";
    return kNames[static_cast<std::size_t>(code)];
}

std::string ValveTrainCheck(const ValveTrainAdj& vt) {
    const double g = vt.BaseCircleRadius, a = vt.PadRadius, b = vt.PivotToFollower, c = vt.PivotToCam;
    const double d = vt.PivotToTip, e = vt.PivotToStem, f = vt.TipRadius;
    // Comparisons are written so that NaN dimensions fail them too.
    if (!(g > 0)) return "Base Circle Radius must be greater than 0";
    const std::array<std::pair<double, const char*>, 5> positive = {{{a, "A"}, {b, "B"}, {c, "C"}, {d, "D"}, {e, "E"}}};
    for (const auto& [value, letter] : positive)
        if (!(value > 0)) return std::string("Dimension ") + letter + " must be greater than 0";
    // r, base circle plus pad radius, closes a triangle with sides C and B; x is the cosine of its
    // angle between C and B. With the library defaults g 0.5, a 2.4, c 1.5, b 2: r 2.9, x = (2.25
    // + 4 - 8.41) / 6 = -0.36, a valid cosine.
    const double r = g + a;
    const double x = (c * c + b * b - r * r) / (2 * c * b);
    // The second test also refuses x = 1, where the triangle is flat and the sine is 0.
    if (!(x >= -1 && x <= 1) || !(std::sin(std::acos(x)) * b / r > 0))
        return "Entries for Dimensions B, C, and G create an impossible geomtry";
    // A tip radius of 0 makes this a division by zero: the geometry is refused like any other
    // impossible one rather than computed with an infinite value.
    const double y = (d * d + f * f - e * e) / (2 * d * f);
    // With the defaults d 2.2, f 0.25, e 2.3: y = (4.84 + 0.0625 - 5.29) / 1.1 ≈ -0.35, inside
    // -1..1.
    if (!(y >= -1 && y <= 1)) return "Entries for Dimensions D, E, and F create an impossible geomtry";
    return "";
}

bool ConfirmValveTrainsOnOk(const std::array<ValveTrainAdj, 2>& vts, UserInterface& ui) {
    // Only the intake record's AdjustType chooses the checks; type 1 needs just positive base
    // circles, and types 0 or outside 2..5 pass with no question.
    const int type = vts[0].AdjustType;
    if (type == 1) {
        if (vts[0].BaseCircleRadius <= 0 || vts[1].BaseCircleRadius <= 0) {
            Answer a = ui.Ask("You have a bad entry for base circle radius.\r\nValve Train adjustments can not be made."
                              "\r\n\r\nContinue editing?",
                              "Warning", MsgIcon::Warning, false);
            // Yes means continue editing, so it returns false; any other answer goes on saving.
            return a != Answer::Yes;
        }
        return true;
    }
    if (type < 2 || type > 5) return true;
    const char* kinds[2] = {"Intake", "Exhaust"};
    for (std::size_t i = 0; i < 2; ++i) {
        std::string m = ValveTrainCheck(vts[i]);
        if (m.empty()) continue;
        Answer a = ui.Ask(m + "\r\n" + kinds[i] + " Valve Train adjustments can not be made.\r\n\r\nContinue editing this lobe?",
                          "Warning", MsgIcon::Warning, false);
        // Intake is asked first; answering No to it still goes on to check and ask about exhaust.
        if (a == Answer::Yes) return false;
    }
    return true;
}

}  // namespace ridgeline
