/*
 * Model behind the lobe-map control. It holds its own copy of the shaft, the highlighted position,
 * the scroll offset, the mode flags and the text of the edit and name boxes, and it produces cell
 * views and a layout for a view to draw. When flipped, the used positions are stored reversed;
 * Shaft() and the caller-number conversions undo this. Typed text waits in m_editText against
 * m_editBaseline until CommitEdit applies it, and most actions commit first so text lands on the
 * position and mode it was typed in. Focus methods return a LobeFocusTarget that tells the view
 * where focus goes.
 */
#include "diagram/lobe_map_model.h"

#include <algorithm>
#include <cmath>

#include "diagram/lobe_designation.h"
#include "util/settings_store.h"

namespace ridgeline {

namespace {

// Picture column of each kind within a group of five; -1 for a kind without a picture.
int KindPicture(int kind) {
    // Kinds without a picture, such as an empty slot, give -1.
    switch (static_cast<SlotKind>(kind)) {
        case SlotKind::Intake: return 0;
        case SlotKind::Exhaust: return 1;
        case SlotKind::Journal: return 2;
        case SlotKind::Keyway:
        case SlotKind::KeywayExhaust: return 3;
        case SlotKind::FLobe: return 4;
        default: return -1;
    }
}

// Letter 1 gives "a" and 3 gives "c"; 0 and out-of-range values give no letter.
std::string ValveLetterText(int letter) {
    return letter >= 1 && letter <= 3 ? std::string(1, static_cast<char>('a' + letter - 1)) : std::string();
}

// The two parts of a label: the kind's letters and, for lobes, cylinder and valve letter.
std::pair<std::string, std::string> LabelParts(const LobeSlot& slot) {
    switch (static_cast<SlotKind>(slot.Kind)) {
        case SlotKind::Journal: return {"J", ""};
        case SlotKind::Keyway:
        case SlotKind::KeywayExhaust: return {"Key", ""};
        case SlotKind::Intake:
        case SlotKind::Exhaust:
        case SlotKind::FLobe: {
            const char* letter = slot.Kind == 2 ? "I" : slot.Kind == 3 ? "E" : "F";
            // An exhaust of cylinder 2 with letter 2 gives {"E", "2b"}.
            return {letter, std::to_string(slot.Cylinder) + ValveLetterText(slot.ValveLetter)};
        }
        default: return {"", ""};
    }
}

// Properties are stored as 32-bit values; Booleans as -1 (True) and 0, as the forms always kept them.
int ReadInt(const SettingsStore& store, std::string_view keyPath, std::string_view name, int defaultValue) {
    // A stored value that is not a 32-bit integer falls back to the default.
    const RegistryValue v = ReadRegistry(store, keyPath, name, std::int32_t{defaultValue});
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    return defaultValue;
}

bool ReadBool(const SettingsStore& store, std::string_view keyPath, std::string_view name, bool defaultValue) {
    // Any non-zero value reads as true, not only -1.
    return ReadInt(store, keyPath, name, defaultValue ? -1 : 0) != 0;
}

void WriteBool(SettingsStore& store, std::string_view keyPath, std::string_view name, bool value) {
    WriteRegistryLong(store, keyPath, name, value ? -1 : 0);
}

int ClampPosition(int p) { return std::clamp(p, 1, kSlotsPerShaft); }

// The shaft name as the name box commits it: leading blanks dropped, 12 characters kept.
std::string NameFromText(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    // Only spaces are dropped, not tabs. "  ABCDEFGHIJKLMN" becomes "ABCDEFGHIJKL".
    return std::string(text.substr(0, 12));
}

}  // namespace

int LobePictureIndex(const LobeSlot& slot, bool shownHighlighted, bool first, bool last) {
    // Pictures lie in groups of five: +5 for measured, +10 when not highlighted, +20 for the first
    // position or +40 for the last.
    const int kind = KindPicture(slot.Kind);
    if (kind < 0) return kEmptyLobePicture;
    // A measured exhaust that is not highlighted and is the last position gets 1 + 5 + 10 + 40 =
    // 56.
    int index = kind + (slot.Measured ? 5 : 0) + (shownHighlighted ? 0 : 10);
    // A one-position shaft is both first and last; first wins.
    if (first) {
        index += 20;
    } else if (last) {
        index += 40;
    }
    return index;
}

std::string LobeCellLabel(const LobeSlot& slot) {
    // Empty slots get a single blank.
    if (slot.Kind == 0) return " ";
    const auto [top, bottom] = LabelParts(slot);
    // Lobes get two lines, such as "E\n2b"; a journal is just "J".
    return bottom.empty() ? top : top + "\n" + bottom;
}

std::string LobeOneLineLabel(const LobeSlot& slot) {
    const auto [top, bottom] = LabelParts(slot);
    return top + bottom;
}

std::string LobeOrderText(const LobeSlot& slot) {
    // Order 0 means "not in the order" and shows nothing.
    return slot.MeasureOrder >= 1 ? std::to_string(slot.MeasureOrder) : std::string();
}

LobeMapLayout ComputeLobeMapLayout(int widthTwips, int heightTwips, bool editLobes, const LobeMapMetrics& metrics) {
    LobeMapLayout l;
    l.Width = widthTwips;
    l.Height = std::max(heightTwips, kLobeMapMinHeight);
    // E is half of the height above the minimum, so the content stays vertically centred in a
    // taller control.
    l.E = (l.Height - kLobeMapMinHeight) / 2;
    l.PictureTop = l.E + 504;
    l.TopRowTop = l.E + 48;
    // A cell width of at least 1 keeps the division below from dividing by zero.
    l.CellWidth = std::max(metrics.CellWidth, 1);
    // Width 3150 with 500-twip cells fits floor(3000 / 500) = 6 cells. The row then starts at
    // (3150 - 3000) / 2 = 75, which centres it.
    const int fit = static_cast<int>(std::floor(static_cast<double>(widthTwips - 150) / l.CellWidth));
    l.VisibleCount = std::clamp(fit, 1, kSlotsPerShaft);
    l.FirstCellLeft = (widthTwips - l.VisibleCount * l.CellWidth) / 2;
    l.LabelTop = l.PictureTop + metrics.CellHeight;
    l.OrderLabelTop = l.PictureTop - static_cast<int>(std::lround(0.8 * metrics.OrderLabelHeight));

    l.ScrollBarLeft = l.FirstCellLeft;
    l.ScrollBarWidth = l.VisibleCount * l.CellWidth;
    const int lowest = l.Height - static_cast<int>(std::lround(1.2 * metrics.ScrollBarHeight));
    // The scroll bar sits 510 twips below the labels but never lower than 1.2 bar heights above
    // the bottom.
    l.ScrollBarTop = std::min(l.LabelTop + 510, lowest);

    l.EditRowVisible = editLobes;
    // The delete button, insert button and name caption are fixed twip offsets from the horizontal
    // centre.
    l.DeleteLeft = widthTwips / 2 - 2556;
    l.InsertLeft = l.DeleteLeft + 1560;
    l.NameCaptionLeft = l.InsertLeft + 1620;
    l.NameBoxLeft = l.NameCaptionLeft + 600;
    l.NameCaptionOnTopRow = !editLobes;
    l.ShaftCaptionLeft = widthTwips - 1340;
    l.FrontLabelLeft = editLobes ? 100 : (widthTwips - metrics.FrontLabelWidth) / 2;
    return l;
}

LobeMapModel::LobeMapModel() {
    // RecountUsed guarantees at least one used position. The cell array is sized as RedrawRow
    // sizes it, with one cell more than the visible count.
    RecountUsed();
    m_cells.resize(static_cast<std::size_t>(m_visibleCount) + 1);
}

// Counts only the leading run of non-empty slots. I, E, empty, J gives 2, so positions after a gap
// are not part of the shaft.
int LobeMapModel::CountUsed(const ShaftDef& shaft) {
    int n = 0;
    while (n < kSlotsPerShaft && shaft.Lobes[static_cast<std::size_t>(n)].Kind != 0) ++n;
    return n;
}

void LobeMapModel::RecountUsed() {
    m_usedCount = CountUsed(m_shaft);
    if (m_usedCount == 0) {
        // A shaft always has something to highlight and to insert before.
        // Recounted so that positions after it, if any, stay part of the shaft on every later count.
        m_shaft.Slot(1).Kind = static_cast<std::int16_t>(SlotKind::Journal);
        m_usedCount = CountUsed(m_shaft);
    }
}

void LobeMapModel::ReverseUsed(ShaftDef& shaft, int usedCount) {
    // Only the used positions are reversed, so empty slots stay at the end.
    std::reverse(shaft.Lobes.begin(), shaft.Lobes.begin() + usedCount);
}

int LobeMapModel::ToCallerNumber(int displayPos) const {
    // With 6 used positions, display position 2 is caller number 5. Numbers outside 1..used pass
    // through unchanged.
    if (m_flipped && displayPos >= 1 && displayPos <= m_usedCount) return m_usedCount - displayPos + 1;
    return displayPos;
}

void LobeMapModel::BindShaft(const ShaftDef& passedShaft) {
    // The highlight is read in caller numbering before the new shaft replaces the old, then mapped
    // back into display numbering of the new shaft.
    const int callerHL = HighlitedLobe();
    m_shaft = passedShaft;
    RecountUsed();
    if (m_flipped) ReverseUsed(m_shaft, m_usedCount);
    m_hlLobe = ClampPosition(FromCallerNumber(callerHL));
    m_offset = 0;
    // Whatever was typed belonged to the shaft that was bound before.
    m_nameText = m_shaft.Name;
    RefillEdit();
}

ShaftDef LobeMapModel::Shaft() const {
    // Works on a copy with any uncommitted edit and name applied, so the caller sees what was
    // typed without the model committing it. The used count is recounted because the edit may have
    // changed it.
    ShaftDef copy = m_shaft;
    if (m_editText != m_editBaseline) ApplyEdit(copy, m_editText);
    if (m_nameText != m_shaft.Name) copy.Name = NameFromText(m_nameText);
    if (m_flipped) ReverseUsed(copy, CountUsed(copy));
    return copy;
}

void LobeMapModel::SetFlipped(bool on) {
    if (on == m_flipped) return;
    // The commit comes before the reversal so the text goes to the position it was typed on.
    CommitEdit();
    RecountUsed();
    ReverseUsed(m_shaft, m_usedCount);
    // With 5 used positions, highlight 2 becomes 4. A highlight beyond the used ones is left
    // alone.
    if (m_hlLobe <= m_usedCount) m_hlLobe = m_usedCount - m_hlLobe + 1;
    m_flipped = on;
    RefillEdit();
}

std::string_view LobeMapModel::FrontLabel() const {
    return m_flipped ? "Front of Engine ->" : "<- Front of Engine";
}

void LobeMapModel::SetBlinkHighlight(bool on) {
    m_blinkHighlight = on;
    // A new blink setting starts from the shown phase.
    m_blinkPhase = false;
}

void LobeMapModel::SetUseTestOrder(bool on) {
    // Typed text belongs to the mode it was typed in.
    CommitEdit();
    m_useTestOrder = on;
    RefillEdit();
}

void LobeMapModel::SetEditLobes(bool on) {
    CommitEdit();
    m_editLobes = on;
    // Order mode takes precedence in EditBoxMode, so it is turned off for designations to become
    // editable.
    if (on) m_useTestOrder = false;
    RefillEdit();
}

void LobeMapModel::SetEnabled(bool on) {
    // Measuring starts: an order number being typed is kept, as when the box loses the focus.
    if (!on) CommitEdit();
    m_enabled = on;
    // The insert and delete states depend on m_enabled, so they are refreshed with it.
    SetInsDelStates();
}

void LobeMapModel::SetInsDelStates() {
    // A disabled control (measuring, piston stop) must not change the shaft.
    m_deleteEnabled = m_enabled && m_usedCount > 1;
    m_insertEnabled = m_enabled && m_usedCount < kSlotsPerShaft;
}

LobeMapLayout LobeMapModel::Refresh(int widthTwips, int heightTwips, const LobeMapMetrics& metrics) {
    const LobeMapLayout layout = ComputeLobeMapLayout(widthTwips, heightTwips, m_editLobes, metrics);
    // The visible count is taken from the new layout before the row is redrawn, since both the
    // offset range and the cells depend on it.
    m_visibleCount = layout.VisibleCount;
    RedrawRow();
    // A narrower control may have pushed the highlighted position out of view.
    if (m_useHighlight) KeepHighlightInView();
    return layout;
}

void LobeMapModel::KeepHighlightInView() {
    // Only a used position that is out of view moves the row.
    if (!IsUsed(m_hlLobe) || CellOf(m_hlLobe) >= 0) return;
    // Visible 4, highlight 7, offset 0 gives cell 6, out of view on the right; the offset becomes
    // 4 - 7 = -3, so position 7 lands in cell 3, the last one.
    m_offset = m_hlLobe + m_offset - 1 < 0 ? 1 - m_hlLobe : m_visibleCount - m_hlLobe;
    RedrawRow();
}

LobeMapScrollRange LobeMapModel::ScrollRange() const {
    LobeMapScrollRange r;
    r.Needed = m_visibleCount < m_usedCount;
    if (!r.Needed) return r;
    // MinOffset puts the last used position in the last cell; 0 puts position 1 in the first.
    r.MinOffset = m_visibleCount - m_usedCount;
    r.MaxOffset = 0;
    // A page scrolls by two cells fewer than are visible, so neighbouring pages overlap, and by at
    // least 1.
    r.LargeChange = m_visibleCount < 3 ? 1 : m_visibleCount - 2;
    return r;
}

void LobeMapModel::RedrawRow() {
    RecountUsed();
    SetInsDelStates();
    const LobeMapScrollRange range = ScrollRange();
    if (range.Needed) {
        m_offset = std::clamp(m_offset, range.MinOffset, range.MaxOffset);
    } else {
        // When all positions fit, the row is centred: 8 visible and 5 used give offset 1, so
        // position 1 shows in the second cell.
        m_offset = (m_visibleCount - m_usedCount) / 2;
    }
    // Every cell is reset first, so cells past the shaft's end show blank.
    m_cells.assign(static_cast<std::size_t>(m_visibleCount) + 1, LobeCellView{});
    for (int cell = 0; cell < m_visibleCount; ++cell) ShowLobe(cell - m_offset + 1);
}

void LobeMapModel::SetScrollOffset(int offset) {
    const LobeMapScrollRange range = ScrollRange();
    // When nothing needs scrolling the requested offset is ignored, and RedrawRow recentres.
    m_offset = range.Needed ? std::clamp(offset, range.MinOffset, range.MaxOffset) : m_offset;
    RedrawRow();
}

int LobeMapModel::CellOf(int lobeNo) const {
    // A cell number is the position plus the offset, less 1; -1 means out of view.
    const int cell = lobeNo + m_offset - 1;
    return cell >= 0 && cell < m_visibleCount ? cell : -1;
}

bool LobeMapModel::IsUsed(int lobeNo) const {
    return lobeNo >= 1 && lobeNo <= m_usedCount && m_shaft.Slot(lobeNo).Kind != 0;
}

LobeCellView LobeMapModel::ViewOf(int lobeNo) {
    LobeCellView v;
    v.Position = lobeNo;
    // Unused positions give a view holding only the position number.
    if (!IsUsed(lobeNo)) return v;
    const LobeSlot& slot = m_shaft.Slot(lobeNo);
    bool highlighted = lobeNo == m_hlLobe && m_useHighlight;
    // While the blink timer runs, each view of the highlighted cell flips the phase, so successive
    // redraws alternate between highlighted and plain.
    if (highlighted && BlinkTimerRuns()) {
        m_blinkPhase = !m_blinkPhase;
        highlighted = m_blinkPhase;
    }
    v.Picture = LobePictureIndex(slot, highlighted, lobeNo == 1, lobeNo == m_usedCount);
    v.Label = LobeCellLabel(slot);
    v.Inverted = highlighted;
    v.OrderText = LobeOrderText(slot);
    return v;
}

void LobeMapModel::ShowLobe(int lobeNo) {
    const int cell = CellOf(lobeNo);
    if (cell < 0) return;
    m_cells[static_cast<std::size_t>(cell)] = ViewOf(lobeNo);
}

LobeEditBoxMode LobeMapModel::EditBoxMode() const {
    if (m_useTestOrder) return LobeEditBoxMode::Order;
    if (m_editLobes) return LobeEditBoxMode::Designation;
    return LobeEditBoxMode::Hidden;
}

int LobeMapModel::EditBoxMaxLength() const {
    switch (EditBoxMode()) {
        // Two digits for an order number and four characters for a designation such as "I16b".
        case LobeEditBoxMode::Order: return 2;
        case LobeEditBoxMode::Designation: return 4;
        default: return 1;
    }
}

LobeEditBoxPlacement LobeMapModel::EditBoxPlacement(const LobeMapLayout& layout,
                                                   const LobeMapMetrics& metrics) const {
    LobeEditBoxPlacement p;
    const int cell = CellOf(m_hlLobe);
    // A highlight that is out of view puts the box far to the right, outside the control.
    p.Left = cell >= 0 ? layout.CellLeft(cell) : layout.Width + 20000;
    p.Width = layout.CellWidth;
    p.MaxLength = EditBoxMaxLength();
    switch (EditBoxMode()) {
        case LobeEditBoxMode::Order:
            p.Top = layout.OrderLabelTop;
            p.Height = 300;
            break;
        case LobeEditBoxMode::Designation:
            p.Top = layout.LabelTop;
            p.Height = metrics.LabelHeight;
            break;
        default:
            // Hidden mode places the box above the control.
            p.Top = -1000;
            p.Height = 300;
    }
    return p;
}

void LobeMapModel::RaiseMoveEvent() const {
    // Listeners get the caller's numbering, not the flipped display position.
    if (m_hiliteChange) m_hiliteChange(HighlitedLobe());
}

void LobeMapModel::MoveLobeHLto(int newHL) {
    // Typed text belongs to the position it was typed on.
    CommitEdit();
    newHL = ClampPosition(newHL);
    const int oldHL = m_hlLobe;
    m_hlLobe = newHL;
    // The old cell is redrawn to drop its highlight, and the event fires only when the position
    // changes.
    if (oldHL != newHL) {
        ShowLobe(oldHL);
        m_blinkPhase = false;  // a new highlight shows at once, not on the next tick
    }
    ShowLobe(newHL);
    RefillEdit();
    if (oldHL != newHL) RaiseMoveEvent();
}

void LobeMapModel::MoveLobeHLAndMakeVisible(int newHL) {
    CommitEdit();
    newHL = ClampPosition(newHL);
    // A position already in view needs no scrolling.
    if (CellOf(newHL) >= 0) {
        MoveLobeHLto(newHL);
        return;
    }
    // Scroll just far enough: to the left edge from the left, to the right edge from the right.
    m_offset = newHL + m_offset - 1 < 0 ? 1 - newHL : m_visibleCount - newHL;
    const int oldHL = m_hlLobe;
    m_hlLobe = newHL;
    RedrawRow();
    RefillEdit();
    if (oldHL != newHL) RaiseMoveEvent();
}

bool LobeMapModel::ClickCell(int cell) {
    // Returns false when the control is disabled, the cell is outside the row or the position is
    // unused, and the highlight then stays where it is.
    if (!m_enabled || cell < 0 || cell >= m_visibleCount) return false;
    const int lobeNo = cell - m_offset + 1;
    if (!IsUsed(lobeNo)) return false;
    MoveLobeHLto(lobeNo);
    return true;
}

// ---- editing -------------------------------------------------------------------------------

std::string LobeMapModel::GetEditValue() const {
    // Designations are padded to four characters, so a journal shows "J   ". Order mode shows "0"
    // for a position outside the order.
    const LobeSlot& slot = m_shaft.Slot(ClampPosition(m_hlLobe));
    switch (EditBoxMode()) {
        case LobeEditBoxMode::Order: return std::to_string(slot.MeasureOrder);
        case LobeEditBoxMode::Designation: {
            std::string text = LobeOneLineLabel(slot);
            if (text.size() < 4) text.resize(4, ' ');
            return text;
        }
        default: return " ";
    }
}

bool LobeMapModel::EditAcceptsChar(char c) const {
    // Order mode takes only digits and Backspace; designation mode takes every character.
    const bool digitOrBackspace = (c >= '0' && c <= '9') || c == '\b';
    return digitOrBackspace || EditBoxMode() == LobeEditBoxMode::Designation;
}

// Text and baseline are made equal, so CommitEdit does nothing until the user changes the text.
void LobeMapModel::RefillEdit() { m_editText = m_editBaseline = GetEditValue(); }

void LobeMapModel::EditGetFocus() {
    m_focusPart = kFocusEdit;
    RefillEdit();
}

// Const and applied to the given shaft, so Shaft() can preview an edit on a copy. It returns the
// text the box shows afterwards.
std::string LobeMapModel::ApplyEdit(ShaftDef& shaft, std::string_view text) const {
    LobeSlot& slot = shaft.Slot(ClampPosition(m_hlLobe));
    switch (EditBoxMode()) {
        case LobeEditBoxMode::Order: {
            // Order numbers are not checked for duplicates: the operator renumbers one at a time.
            const int order = ReadOrderNumber(TrimBlanks(text));
            slot.MeasureOrder = static_cast<std::int16_t>(order);
            // Order 0 clears the box to two blanks; any other order shows the trimmed text.
            return order == 0 ? std::string("  ") : std::string(TrimBlanks(text));
        }
        case LobeEditBoxMode::Designation: ApplyDesignation(slot, text); return std::string(text);
        default: return std::string(text);
    }
}

bool LobeMapModel::CommitEdit() {
    // Returns false when nothing was typed since the last fill.
    if (m_editText == m_editBaseline) return false;
    m_editText = m_editBaseline = ApplyEdit(m_shaft, m_editText);
    // A designation may end the shaft here or continue it: the whole row is recounted at once,
    // so Tab, Insert and Delete see the shaft as it now is.
    if (EditBoxMode() == LobeEditBoxMode::Designation) {
        RedrawRow();
    } else {
        // An order number changes only its own cell.
        ShowLobe(m_hlLobe);
    }
    return true;
}

void LobeMapModel::NameLostFocus() {
    // The name is committed only here, and Shaft() previews it until then.
    m_shaft.Name = NameFromText(m_nameText);
    m_nameText = m_shaft.Name;
}

bool LobeMapModel::InsertLobe() {
    CommitEdit();
    if (!m_enabled || m_usedCount >= kSlotsPerShaft) return false;
    // Beyond the end of the shaft the journal goes right after its last position, never after a gap
    // that would hide it.
    const int at = std::min(m_hlLobe, m_usedCount + 1);
    auto& lobes = m_shaft.Lobes;
    // Slots from `at` on move one place right; the last slot of the shaft drops off.
    std::move_backward(lobes.begin() + (at - 1), lobes.end() - 1, lobes.end());
    m_shaft.Slot(at) = LobeSlot{};
    m_shaft.Slot(at).Kind = static_cast<std::int16_t>(SlotKind::Journal);
    m_hlLobe = at;
    AfterInsertOrDelete();
    return true;
}

bool LobeMapModel::DeleteLobe() {
    CommitEdit();
    if (!m_enabled || m_usedCount <= 1) return false;
    const bool wasLast = m_hlLobe == m_usedCount;
    auto& lobes = m_shaft.Lobes;
    // Slots after the highlight move one place left and the last slot is emptied. The highlight
    // then shows the following position, or steps back when it was on the last one.
    std::move(lobes.begin() + m_hlLobe, lobes.end(), lobes.begin() + (m_hlLobe - 1));
    lobes.back() = LobeSlot{};
    if (wasLast) --m_hlLobe;
    AfterInsertOrDelete();
    return true;
}

void LobeMapModel::AfterInsertOrDelete() {
    // The row is recounted first so that keeping the highlight in view, refilling the box and the
    // event all see the changed shaft.
    RedrawRow();
    KeepHighlightInView();
    EditGetFocus();
    RaiseMoveEvent();
}

// ---- focus ---------------------------------------------------------------------------------

bool LobeMapModel::PartCanTakeFocus(int part) const {
    // Delete, Insert and the name box take focus only in edit mode while the control is enabled.
    if (!m_editLobes || !m_enabled) return false;
    switch (part) {
        case kFocusDelete: return m_deleteEnabled;
        case kFocusInsert: return m_insertEnabled;
        case kFocusName: return true;
        default: return false;
    }
}

LobeFocusTarget LobeMapModel::TakeFocus(int part) {
    m_focusPart = part;
    switch (part) {
        case kFocusDelete: return LobeFocusTarget::DeleteButton;
        case kFocusInsert: return LobeFocusTarget::InsertButton;
        default: return LobeFocusTarget::NameBox;
    }
}

std::optional<LobeFocusTarget> LobeMapModel::FirstOf(std::initializer_list<int> parts) {
    for (int part : parts) {
        if (PartCanTakeFocus(part)) return TakeFocus(part);
    }
    return std::nullopt;
}

LobeFocusTarget LobeMapModel::MoveFocus(int focusToDo) {
    // Any number is brought into 0..4, so -1 becomes 4. The parts from focusToDo up to the edit
    // box are tried in order, and the first one able to take focus gets it.
    focusToDo = ((focusToDo % 5) + 5) % 5;
    if (focusToDo == kFocusNone) {
        SetInsDelStates();
        return SetFocusOnLobes();
    }
    for (int part = focusToDo; part < kFocusEdit; ++part) {
        if (PartCanTakeFocus(part)) return TakeFocus(part);
    }
    return SetFocusOnLobes();
}

LobeFocusTarget LobeMapModel::FocusEditBox() {
    if (!m_enabled) return LobeFocusTarget::Stay;
    EditGetFocus();
    return LobeFocusTarget::EditBox;
}

LobeFocusTarget LobeMapModel::SetFocusOnLobes() { return FocusPosition(m_hlLobe); }

LobeFocusTarget LobeMapModel::FocusPosition(int lobeNo) {
    MoveLobeHLAndMakeVisible(lobeNo);
    return FocusEditBox();
}

LobeFocusTarget LobeMapModel::EnterByTab(bool backwards) {
    SetInsDelStates();
    // A disabled control lets the focus pass on instead of holding it where nothing answers.
    if (!m_enabled) return backwards ? LobeFocusTarget::LeaveBackward : LobeFocusTarget::LeaveForward;
    // Entering backwards, or with right-to-left tabbing, lands on the last used position.
    if (backwards || m_tabRightToLeft) return FocusPosition(m_usedCount);
    return MoveFocus(kFocusDelete);
}

LobeFocusTarget LobeMapModel::TabFrom(bool forward) {
    const LobeFocusTarget out = forward ? LobeFocusTarget::LeaveForward : LobeFocusTarget::LeaveBackward;
    if (!m_enabled) return out;
    // The inner parts in tab order: "Delete Lobe", "Insert Lobe", the name box, the positions
    // (entered at position 1, where the operator starts typing a shaft).
    std::optional<LobeFocusTarget> next;
    switch (m_focusPart) {
        // Backward from Delete leaves the control. Forward from any inner part with no next part
        // able to take focus falls through to position 1.
        case kFocusDelete: next = forward ? FirstOf({kFocusInsert, kFocusName}) : std::optional(out); break;
        case kFocusInsert: next = forward ? FirstOf({kFocusName}) : FirstOf({kFocusDelete}).value_or(out); break;
        case kFocusName:
            if (!forward) next = FirstOf({kFocusInsert, kFocusDelete}).value_or(out);
            break;
        case kFocusEdit: return EditTab(forward);
        // With no part focused, Tab enters the control as if coming from outside.
        default: return EnterByTab(!forward);
    }
    return next ? *next : FocusPosition(1);
}

LobeFocusTarget LobeMapModel::EditTab(bool forward) {
    CommitEdit();
    if (forward) {
        // Tab from the last used position leaves the control.
        if (m_hlLobe >= m_usedCount) return LobeFocusTarget::LeaveForward;
        return FocusPosition(m_hlLobe + 1);
    }
    if (m_hlLobe <= 1) {
        // Outside edit mode nothing sits before the positions: Shift+Tab leaves the control rather
        // than coming back to position 1 for ever.
        return m_editLobes ? MoveFocus(kFocusName) : LobeFocusTarget::LeaveBackward;
    }
    // The minimum pulls a highlight that lies beyond the used positions back to the last one.
    return FocusPosition(std::min(m_hlLobe - 1, m_usedCount));
}

LobeFocusTarget LobeMapModel::Navigate(LobeNavigationKey key) {
    CommitEdit();
    int target = m_hlLobe;
    switch (key) {
        // Left from beyond the end goes to the last used position. The final clamp keeps every
        // target within 1..used.
        case LobeNavigationKey::Left: target = std::min(m_hlLobe - 1, m_usedCount); break;
        case LobeNavigationKey::Right: target = m_hlLobe + 1; break;
        case LobeNavigationKey::Home: target = 1; break;
        case LobeNavigationKey::End: target = m_usedCount; break;
    }
    return FocusPosition(std::clamp(target, 1, m_usedCount));
}

void LobeMapModel::LeaveControl() {
    CommitEdit();
    // The name box commits its text only when it held the focus.
    if (m_focusPart == kFocusName) NameLostFocus();
    DisableInsDel();
    m_focusPart = kFocusNone;
}

void LobeMapModel::ReadProperties(const SettingsStore& store, std::string_view keyPath) {
    // The strip always has 61 columns and Offset starts at 0, whatever was written.
    m_clipRows = ReadInt(store, keyPath, "LobeClipRows", 1);
    m_hlLobe = ClampPosition(ReadInt(store, keyPath, "intHLLobe", 1));
    m_blinkDelay = ReadInt(store, keyPath, "BlinkDelay", 430);
    m_useHighlight = ReadBool(store, keyPath, "blnShowHLLobe", false);
    m_useTestOrder = ReadBool(store, keyPath, "blnUseTestOrder", false);
    m_editLobes = ReadBool(store, keyPath, "blnEditLobes", false);
    m_blinkHighlight = ReadBool(store, keyPath, "blnHLBlinkOn", false);
    // The stored count is only a start; the next RedrawRow recounts it from the shaft.
    m_usedCount = std::clamp(ReadInt(store, keyPath, "intLastLobe", 1), 1, kSlotsPerShaft);
    m_enabled = ReadBool(store, keyPath, "Enabled", true);
    m_flipped = ReadBool(store, keyPath, "Flipped", false);
    m_offset = 0;
    RefillEdit();  // the mode may have changed what the box shows
}

void LobeMapModel::WriteProperties(SettingsStore& store, std::string_view keyPath) const {
    // The column count and the offset are written but not read back by ReadProperties.
    WriteRegistryLong(store, keyPath, "LobeClipCols", kLobePictureCount);
    WriteRegistryLong(store, keyPath, "LobeClipRows", m_clipRows);
    WriteRegistryLong(store, keyPath, "intHLLobe", m_hlLobe);
    WriteRegistryLong(store, keyPath, "intLobeOffset", m_offset);
    WriteRegistryLong(store, keyPath, "BlinkDelay", m_blinkDelay);
    WriteBool(store, keyPath, "blnShowHLLobe", m_useHighlight);
    WriteBool(store, keyPath, "blnUseTestOrder", m_useTestOrder);
    WriteBool(store, keyPath, "blnEditLobes", m_editLobes);
    WriteBool(store, keyPath, "blnHLBlinkOn", m_blinkHighlight);
    WriteRegistryLong(store, keyPath, "intLastLobe", m_usedCount);
    WriteBool(store, keyPath, "Enabled", m_enabled);
    WriteBool(store, keyPath, "Flipped", m_flipped);
}

}  // namespace ridgeline
