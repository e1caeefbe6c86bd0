#pragma once
// The lift table of keyboard entry: (lift, angle) entries indexed first..last, lifts in the display
// unit, angles in cam degrees. The sheet shows one row per index from first to last - 1 (row r is
// index first + r - 1); the last index is hidden (with a spacing that divides 180 it is the wrap
// point one revolution after the first). Index arithmetic wraps with the period last - first.

#include <string>
#include <string_view>
#include <vector>

#include "lobe/curve_grid.h"

namespace ridgeline {

struct KeyEntry {
    float Lift = 0;
    float Angle = 0;
    bool operator==(const KeyEntry&) const = default;
};

inline constexpr int kMinSpacing = 1;
inline constexpr int kMaxSpacing = 60;
inline constexpr const char* kAnglesNotAscending = "Angles must be in ascending order";

// The outcome of a respacing: ok, or the refusal to show.
struct RespaceResult {
    bool Ok = true;
    int FailedRow = 0;    // 1-based row whose next angle is not greater (0: none)
    std::string Message;  // the text to show (error icon)
};

// What leaving the "Angle Spacing" box does.
enum class SpacingBoxResult { Unchanged, Respaced, RefusedRange, RefusedTable };

class KeyboardEntryTable {
public:
    // 361 entries -180..180 at 1 degree: the given lifts (display unit), angle = index.
    explicit KeyboardEntryTable(const CurveGrid& lifts = CurveGrid{});

    int First() const { return m_first; }
    int Last() const { return m_last; }
    int Spacing() const { return m_spacing; }
    int RowCount() const { return m_last - m_first; }
    bool operator==(const KeyboardEntryTable&) const = default;

    // Entry of index i, wrapped with the period last - first.
    const KeyEntry& At(int index) const;
    KeyEntry& At(int index);
    // Sheet rows, 1-based.
    const KeyEntry& Row(int row) const { return At(m_first + row - 1); }
    void SetLift(int row, float lift) { At(m_first + row - 1).Lift = lift; }
    void SetAngle(int row, float angle) { At(m_first + row - 1).Angle = angle; }

    // The rows' angles must ascend: the first row whose next row's angle is not greater, else 0.
    int FirstNotAscendingRow() const;
    // Lift at whole degrees -180..180 by the table's second-difference interpolation; passes
    // through every entry at its own angle. The caller checks the angles first.
    CurveGrid OneDegreeLifts() const;
    // Respacing to p degrees (1..60); p = 1 is what OK and mirroring use. Refused, with nothing
    // changed, when the angles do not ascend or when the spacing's outermost entries (n x p, n =
    // 180 / p rounded) would lie beyond 180 degrees.
    RespaceResult Respace(int spacing);
    // The "Angle Spacing" box on leaving it with `text`.
    SpacingBoxResult EnterSpacing(std::string_view text, RespaceResult& result);

    // Mirrors about the peak row (the first greatest lift). Without fixed spacing the table is
    // first respaced to 1 degree (and the refusal returned).
    RespaceResult MirrorOpenToClose(bool fixedSpacing) { return Mirror(fixedSpacing, true); }
    RespaceResult MirrorCloseToOpen(bool fixedSpacing) { return Mirror(fixedSpacing, false); }
    int PeakRow() const;

    // Row commands on the current row; false (the window beeps) when refused.
    bool InsertAngle(int row);
    bool DeleteAngle(int row);
    bool Insert(int row);
    bool Delete(int row);

    // Slope of lift over angle for each shown row and the wrap entry (for the graph's VEL scale).
    std::vector<KeyEntry> Slopes() const;
    // The row the graph cursor snaps to for a cursor at `angle`.
    int RowNearestAngle(double angle) const;

private:
    RespaceResult Mirror(bool fixedSpacing, bool openToClose);
    std::size_t Slot(int index) const;

    int m_first = -180;
    int m_last = 180;
    int m_spacing = 1;
    std::vector<KeyEntry> m_entries;  // index first .. last
};

// The refusal text of a spacing whose table would reach past 180 degrees.
std::string SpacingTooWideMessage(int spacing);

}  // namespace ridgeline
