/*
 * Holds the keyboard lift table as entries whose indices wrap around the revolution, and carries
 * out the sheet's commands on it. Slot maps any index onto the stored vector with the period last
 * - first, so row scans, mirroring and the interpolation walk can step past either end. Respace
 * rebuilds the entries from OneDegreeLifts and checks that the angles ascend before it
 * interpolates. InsertAngle and DeleteAngle change the number of rows, while Insert and Delete
 * shift lifts over a fixed number of entries.
 */
#include "entry/keyboard_entry_table.h"

#include <algorithm>
#include <cmath>

#include "util/numbers.h"

namespace ridgeline {
namespace {

// InsertAngle refuses at this many rows and DeleteAngle at kMinRows, so a table keeps 5 to 360
// rows.
constexpr int kMaxRows = 360;
constexpr int kMinRows = 5;

// One point of the interpolation walk with its step and differences.
struct WalkPoint {
    double Angle = 0;
    double Lift = 0;
    double H = 1;
    double D1 = 0;
    double D2 = 0;
};

// Entries on each side of 0, rounded half to even: p = 40 gives 4.5, which rounds to 4, and p = 7
// gives 26, where 26 x 7 = 182 makes Respace refuse.
int SpacingEntries(int spacing) { return static_cast<int>(RoundHalfEven(180.0 / spacing)); }

}  // namespace

std::string SpacingTooWideMessage(int spacing) {
    return "An angle spacing of " + std::to_string(spacing) +
           " places table angles beyond 180 degrees. Choose a spacing that fits the revolution.";
}

KeyboardEntryTable::KeyboardEntryTable(const CurveGrid& lifts) {
    m_entries.resize(361);
    for (int i = kGridMin; i <= kGridMax; ++i) m_entries[static_cast<std::size_t>(i - kGridMin)] = {lifts[i], static_cast<float>(i)};
}

std::size_t KeyboardEntryTable::Slot(int index) const {
    // Inside first..last the slot is direct, so the hidden last entry stays reachable. Outside it
    // wraps: with -180..180, index 181 maps to slot 1, which is index -179.
    if (index >= m_first && index <= m_last) return static_cast<std::size_t>(index - m_first);
    const int period = RowCount();
    return static_cast<std::size_t>(((index - m_first) % period + period) % period);
}

const KeyEntry& KeyboardEntryTable::At(int index) const { return m_entries[Slot(index)]; }
KeyEntry& KeyboardEntryTable::At(int index) { return m_entries[Slot(index)]; }

int KeyboardEntryTable::FirstNotAscendingRow() const {
    for (int row = 1; row < RowCount(); ++row)
        if (!(Row(row + 1).Angle > Row(row).Angle)) return row;
    return 0;
}

CurveGrid KeyboardEntryTable::OneDegreeLifts() const {
    // The walk starts at the last shown row one revolution back. When the hidden last entry stops
    // short of +180 (a spacing that does not divide 180) the walk goes on to the first row one
    // revolution on, so that no degree is left without a lift.
    std::vector<WalkPoint> pts;
    // The last shown row, moved a revolution back, leads the walk.
    const KeyEntry& before = At(m_last - 1);
    pts.push_back({before.Angle - 360.0, before.Lift});
    for (int i = m_first; i <= m_last; ++i) pts.push_back({At(i).Angle, At(i).Lift});
    // Marks the hidden last entry before any wrap point is added; the look-ahead below stops
    // there.
    const std::size_t lastIndex = pts.size() - 1;
    if (pts.back().Angle < kGridMax) pts.push_back({At(m_first).Angle + 360.0, At(m_first).Lift});
    for (std::size_t j = 1; j < pts.size(); ++j) {
        pts[j].H = pts[j].Angle - pts[j - 1].Angle;
        pts[j].D1 = (pts[j].Lift - pts[j - 1].Lift) / pts[j].H;
    }
    // That row a revolution back has the same incoming slope as the last shown row.
    pts[0].D1 = pts[lastIndex - 1].D1;  // the entry before the first is the last shown row
    for (std::size_t j = 1; j < pts.size(); ++j) pts[j].D2 = (pts[j].D1 - pts[j - 1].D1) / pts[j].H;

    CurveGrid out;
    for (std::size_t k = 1; k < pts.size(); ++k) {
        const WalkPoint& prev = pts[k - 1];
        const WalkPoint& p = pts[k];
        // Each whole degree strictly after prev and up to p is filled by this segment and clipped
        // to -180..180.
        const int from = std::max(kGridMin, static_cast<int>(std::floor(prev.Angle)) + 1);
        const int to = std::min(kGridMax, static_cast<int>(std::floor(p.Angle)));
        for (int l = from; l <= to; ++l) {
            const double d = l - prev.Angle;
            // Past the segment's middle, the next point's second difference shapes the curve,
            // except in the last real segment.
            const double s2 = d / p.H > 0.5 && k < lastIndex ? pts[k + 1].D2 : p.D2;
            // At d = H the bracket reduces to D1, giving p.Lift exactly. For prev 0 at 0 deg and p
            // 2 at 2 deg (D1 = 1, H = 2), degree 1 gets 1 - D2.
            out[l] = static_cast<float>(prev.Lift + d * (p.D1 + 2 * s2 * (d / p.H - 1)));
        }
    }
    // +180 is the same cam position as -180.
    out[kGridMax] = out[kGridMin];
    return out;
}

RespaceResult KeyboardEntryTable::Respace(int spacing) {
    if (const int row = FirstNotAscendingRow(); row != 0) return {false, row, kAnglesNotAscending};
    const int n = SpacingEntries(spacing);
    // Checked before anything is assigned, so a refused table stays as it was.
    if (spacing < kMinSpacing || spacing > kMaxSpacing || n * spacing > kGridMax)
        return {false, 0, SpacingTooWideMessage(spacing)};
    // Taken before the entries are replaced, since the interpolation reads them.
    const CurveGrid lifts = OneDegreeLifts();
    // For p = 10: n = 18, giving 37 entries from -180 to 180 and 36 rows. Since n x p is at most
    // 180, lifts[m * spacing] stays in range.
    m_entries.assign(static_cast<std::size_t>(2 * n + 1), KeyEntry{});
    m_first = -n;
    m_last = n;
    m_spacing = spacing;
    for (int m = -n; m <= n; ++m) At(m) = {lifts[m * spacing], static_cast<float>(m * spacing)};
    return {};
}

SpacingBoxResult KeyboardEntryTable::EnterSpacing(std::string_view text, RespaceResult& result) {
    const double value = SafeDouble(text);
    // The raw value is range-checked before rounding, so 0.7 is refused rather than rounded to 1.
    if (value < kMinSpacing || value > kMaxSpacing) return SpacingBoxResult::RefusedRange;
    const int spacing = static_cast<int>(RoundHalfEven(value));
    if (spacing == m_spacing) return SpacingBoxResult::Unchanged;
    result = Respace(spacing);
    return result.Ok ? SpacingBoxResult::Respaced : SpacingBoxResult::RefusedTable;
}

int KeyboardEntryTable::PeakRow() const {
    // Strict > keeps the first of equal peaks.
    int peak = 1;
    for (int row = 2; row <= RowCount(); ++row)
        if (Row(row).Lift > Row(peak).Lift) peak = row;
    return peak;
}

RespaceResult KeyboardEntryTable::Mirror(bool fixedSpacing, bool openToClose) {
    if (!fixedSpacing) {
        if (RespaceResult r = Respace(1); !r.Ok) return r;
    }
    // Rows wrap around the revolution; the hidden last entry is not a row.
    const int rows = RowCount();
    // Row r sits at m_entries slot r - 1, and rowEntry wraps with the row count, so the hidden
    // last entry is never written.
    const int peak = PeakRow() - 1;
    auto rowEntry = [&](int offset) -> KeyEntry& {
        return m_entries[static_cast<std::size_t>(((peak + offset) % rows + rows) % rows)];
    };
    // At 1-degree spacing j runs to 180, where both offsets land on the same slot.
    for (int j = 1; j <= m_last; ++j) {
        if (openToClose)
            rowEntry(j).Lift = rowEntry(-j).Lift;
        else
            rowEntry(-j).Lift = rowEntry(j).Lift;
    }
    return {};
}

bool KeyboardEntryTable::InsertAngle(int row) {
    if (RowCount() >= kMaxRows || row < 1 || row > RowCount()) return false;
    const auto at = m_entries.begin() + (row - 1);
    m_entries.insert(at, *at);
    ++m_last;
    return true;
}

bool KeyboardEntryTable::DeleteAngle(int row) {
    if (RowCount() <= kMinRows || row < 1 || row > RowCount()) return false;
    m_entries.erase(m_entries.begin() + (row - 1));
    --m_last;
    return true;
}

bool KeyboardEntryTable::Insert(int row) {
    const int current = m_first + row - 1;
    if (row < 1 || current >= m_last) return false;
    const float step = At(current + 1).Angle - At(current).Angle;
    // From the row on, lifts move one index later: the row keeps its lift, so it shows twice, and
    // the last index's lift is dropped.
    for (int i = m_last; i > current; --i) At(i).Lift = At(i - 1).Lift;
    // Angles after the row are relaid at the row's own step.
    for (int i = current + 1; i <= m_last; ++i) At(i).Angle = At(i - 1).Angle + step;
    return true;
}

bool KeyboardEntryTable::Delete(int row) {
    const int current = m_first + row - 1;
    if (row < 1 || current >= m_last) return false;
    const float step = At(current + 1).Angle - At(current).Angle;
    for (int i = current; i < m_last; ++i) {
        At(i).Lift = At(i + 1).Lift;
        At(i).Angle = At(i + 1).Angle - step;
    }
    At(m_last).Lift = 0;
    // The emptied last entry continues the spacing of the two entries before it.
    At(m_last).Angle = 2 * At(m_last - 1).Angle - At(m_last - 2).Angle;
    return true;
}

std::vector<KeyEntry> KeyboardEntryTable::Slopes() const {
    std::vector<KeyEntry> slopes;
    const int rows = RowCount();
    for (int row = 1; row <= rows; ++row) {
        // Neighbours wrap, and the angle shifts by 360 keep the span positive at the first and
        // last rows.
        const KeyEntry& prev = Row(row == 1 ? rows : row - 1);
        const KeyEntry& next = Row(row == rows ? 1 : row + 1);
        const double prevAngle = prev.Angle - (row == 1 ? 360.0 : 0.0);
        const double nextAngle = next.Angle + (row == rows ? 360.0 : 0.0);
        double span = nextAngle - prevAngle;
        // Equal neighbour angles would divide by zero.
        if (span == 0) span = 1;
        slopes.push_back({static_cast<float>((next.Lift - prev.Lift) / span), Row(row).Angle});
    }
    // The wrap entry repeats the first slope a revolution on.
    slopes.push_back({slopes.front().Lift, slopes.front().Angle + 360});
    return slopes;
}

int KeyboardEntryTable::RowNearestAngle(double angle) const {
    const int rows = RowCount();
    int found = 1;
    while (found <= rows && Row(found).Angle < angle) ++found;
    // Past every row it snaps to the last row, and before the first row to row 1. Otherwise the
    // nearer neighbour wins, and a tie goes to the later row.
    if (found > rows) return rows;
    if (found == 1) return 1;
    const double above = Row(found).Angle - angle;
    const double below = angle - Row(found - 1).Angle;
    return below < above ? found - 1 : found;
}

}  // namespace ridgeline
