#include "diagram/lobe_map_model.h"

#include <algorithm>
#include <cmath>

#include "util/settings_store.h"

namespace ridgeline {

namespace {

// Picture column of each kind within a group of five; -1 for a kind without a picture.
int KindPicture(int kind) {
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
            return {letter, std::to_string(slot.Cylinder) + ValveLetterText(slot.ValveLetter)};
        }
        default: return {"", ""};
    }
}

// Properties are stored as 32-bit values; Booleans as -1 (True) and 0, as the forms always kept them.
int ReadInt(const SettingsStore& store, std::string_view keyPath, std::string_view name, int defaultValue) {
    const RegistryValue v = ReadRegistry(store, keyPath, name, std::int32_t{defaultValue});
    if (const auto* i = std::get_if<std::int32_t>(&v)) return *i;
    return defaultValue;
}

bool ReadBool(const SettingsStore& store, std::string_view keyPath, std::string_view name, bool defaultValue) {
    return ReadInt(store, keyPath, name, defaultValue ? -1 : 0) != 0;
}

void WriteBool(SettingsStore& store, std::string_view keyPath, std::string_view name, bool value) {
    WriteRegistryLong(store, keyPath, name, value ? -1 : 0);
}

int ClampPosition(int p) { return std::clamp(p, 1, kSlotsPerShaft); }

}  // namespace

int LobePictureIndex(const LobeSlot& slot, bool shownHighlighted, bool first, bool last) {
    const int kind = KindPicture(slot.Kind);
    if (kind < 0) return kEmptyLobePicture;
    int index = kind + (slot.Measured ? 5 : 0) + (shownHighlighted ? 0 : 10);
    if (first) {
        index += 20;
    } else if (last) {
        index += 40;
    }
    return index;
}

std::string LobeCellLabel(const LobeSlot& slot) {
    if (slot.Kind == 0) return " ";
    const auto [top, bottom] = LabelParts(slot);
    return bottom.empty() ? top : top + "\n" + bottom;
}

std::string LobeOneLineLabel(const LobeSlot& slot) {
    const auto [top, bottom] = LabelParts(slot);
    return top + bottom;
}

std::string LobeOrderText(const LobeSlot& slot) {
    return slot.MeasureOrder >= 1 ? std::to_string(slot.MeasureOrder) : std::string();
}

LobeMapLayout ComputeLobeMapLayout(int widthTwips, int heightTwips, bool editLobes, const LobeMapMetrics& metrics) {
    LobeMapLayout l;
    l.Width = widthTwips;
    l.Height = std::max(heightTwips, kLobeMapMinHeight);
    l.E = (l.Height - kLobeMapMinHeight) / 2;
    l.PictureTop = l.E + 504;
    l.TopRowTop = l.E + 48;
    l.CellWidth = std::max(metrics.CellWidth, 1);
    const int fit = static_cast<int>(std::floor(static_cast<double>(widthTwips - 150) / l.CellWidth));
    l.VisibleCount = std::clamp(fit, 1, kSlotsPerShaft);
    l.FirstCellLeft = (widthTwips - l.VisibleCount * l.CellWidth) / 2;
    l.LabelTop = l.PictureTop + metrics.CellHeight;
    l.OrderLabelTop = l.PictureTop - static_cast<int>(std::lround(0.8 * metrics.OrderLabelHeight));

    l.ScrollBarLeft = l.FirstCellLeft;
    l.ScrollBarWidth = l.VisibleCount * l.CellWidth;
    const int lowest = l.Height - static_cast<int>(std::lround(1.2 * metrics.ScrollBarHeight));
    l.ScrollBarTop = std::min(l.LabelTop + 510, lowest);

    l.EditRowVisible = editLobes;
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
    RecountUsed();
    m_cells.resize(static_cast<std::size_t>(m_visibleCount) + 1);
}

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
    std::reverse(shaft.Lobes.begin(), shaft.Lobes.begin() + usedCount);
}

int LobeMapModel::ToCallerNumber(int displayPos) const {
    if (m_flipped && displayPos >= 1 && displayPos <= m_usedCount) return m_usedCount - displayPos + 1;
    return displayPos;
}

void LobeMapModel::BindShaft(const ShaftDef& passedShaft) {
    const int callerHL = HighlitedLobe();
    m_shaft = passedShaft;
    RecountUsed();
    if (m_flipped) ReverseUsed(m_shaft, m_usedCount);
    m_hlLobe = ClampPosition(FromCallerNumber(callerHL));
    m_offset = 0;
}

ShaftDef LobeMapModel::Shaft() const {
    ShaftDef copy = m_shaft;
    if (m_flipped) ReverseUsed(copy, CountUsed(copy));
    return copy;
}

void LobeMapModel::SetFlipped(bool on) {
    if (on == m_flipped) return;
    RecountUsed();
    ReverseUsed(m_shaft, m_usedCount);
    if (m_hlLobe <= m_usedCount) m_hlLobe = m_usedCount - m_hlLobe + 1;
    m_flipped = on;
}

std::string_view LobeMapModel::FrontLabel() const {
    return m_flipped ? "Front of Engine ->" : "<- Front of Engine";
}

void LobeMapModel::SetBlinkHighlight(bool on) {
    m_blinkHighlight = on;
    m_blinkPhase = false;
}

void LobeMapModel::SetEditLobes(bool on) {
    m_editLobes = on;
    if (on) m_useTestOrder = false;
}

void LobeMapModel::SetEnabled(bool on) {
    m_enabled = on;
    SetInsDelStates();
}

void LobeMapModel::SetInsDelStates() {
    // A disabled control (measuring, piston stop) must not change the shaft.
    m_deleteEnabled = m_enabled && m_usedCount > 1;
    m_insertEnabled = m_enabled && m_usedCount < kSlotsPerShaft;
}

LobeMapLayout LobeMapModel::Refresh(int widthTwips, int heightTwips, const LobeMapMetrics& metrics) {
    const LobeMapLayout layout = ComputeLobeMapLayout(widthTwips, heightTwips, m_editLobes, metrics);
    m_visibleCount = layout.VisibleCount;
    RedrawRow();
    // A narrower control may have pushed the highlighted position out of view.
    if (m_useHighlight && IsUsed(m_hlLobe) && CellOf(m_hlLobe) < 0) {
        m_offset = m_hlLobe + m_offset - 1 < 0 ? 1 - m_hlLobe : m_visibleCount - m_hlLobe;
        RedrawRow();
    }
    return layout;
}

LobeMapScrollRange LobeMapModel::ScrollRange() const {
    LobeMapScrollRange r;
    r.Needed = m_visibleCount < m_usedCount;
    if (!r.Needed) return r;
    r.MinOffset = m_visibleCount - m_usedCount;
    r.MaxOffset = 0;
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
        m_offset = (m_visibleCount - m_usedCount) / 2;
    }
    m_cells.assign(static_cast<std::size_t>(m_visibleCount) + 1, LobeCellView{});
    for (int cell = 0; cell < m_visibleCount; ++cell) ShowLobe(cell - m_offset + 1);
}

void LobeMapModel::SetScrollOffset(int offset) {
    const LobeMapScrollRange range = ScrollRange();
    m_offset = range.Needed ? std::clamp(offset, range.MinOffset, range.MaxOffset) : m_offset;
    RedrawRow();
}

int LobeMapModel::CellOf(int lobeNo) const {
    const int cell = lobeNo + m_offset - 1;
    return cell >= 0 && cell < m_visibleCount ? cell : -1;
}

bool LobeMapModel::IsUsed(int lobeNo) const {
    return lobeNo >= 1 && lobeNo <= m_usedCount && m_shaft.Slot(lobeNo).Kind != 0;
}

LobeCellView LobeMapModel::ViewOf(int lobeNo) {
    LobeCellView v;
    v.Position = lobeNo;
    if (!IsUsed(lobeNo)) return v;
    const LobeSlot& slot = m_shaft.Slot(lobeNo);
    bool highlighted = lobeNo == m_hlLobe && m_useHighlight;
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
        case LobeEditBoxMode::Order: return 2;
        case LobeEditBoxMode::Designation: return 4;
        default: return 1;
    }
}

LobeEditBoxPlacement LobeMapModel::EditBoxPlacement(const LobeMapLayout& layout,
                                                   const LobeMapMetrics& metrics) const {
    LobeEditBoxPlacement p;
    const int cell = CellOf(m_hlLobe);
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
            p.Top = -1000;
            p.Height = 300;
    }
    return p;
}

void LobeMapModel::RaiseMoveEvent() const {
    if (m_hiliteChange) m_hiliteChange(HighlitedLobe());
}

void LobeMapModel::MoveLobeHLto(int newHL) {
    newHL = ClampPosition(newHL);
    const int oldHL = m_hlLobe;
    m_hlLobe = newHL;
    if (oldHL != newHL) {
        ShowLobe(oldHL);
        m_blinkPhase = false;  // a new highlight shows at once, not on the next tick
    }
    ShowLobe(newHL);
    if (oldHL != newHL) RaiseMoveEvent();
}

void LobeMapModel::MoveLobeHLAndMakeVisible(int newHL) {
    newHL = ClampPosition(newHL);
    if (CellOf(newHL) >= 0) {
        MoveLobeHLto(newHL);
        return;
    }
    // Scroll just far enough: to the left edge from the left, to the right edge from the right.
    m_offset = newHL + m_offset - 1 < 0 ? 1 - newHL : m_visibleCount - newHL;
    const int oldHL = m_hlLobe;
    m_hlLobe = newHL;
    RedrawRow();
    if (oldHL != newHL) RaiseMoveEvent();
}

bool LobeMapModel::ClickCell(int cell) {
    if (!m_enabled || cell < 0 || cell >= m_visibleCount) return false;
    const int lobeNo = cell - m_offset + 1;
    if (!IsUsed(lobeNo)) return false;
    MoveLobeHLto(lobeNo);
    return true;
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
    m_usedCount = std::clamp(ReadInt(store, keyPath, "intLastLobe", 1), 1, kSlotsPerShaft);
    m_enabled = ReadBool(store, keyPath, "Enabled", true);
    m_flipped = ReadBool(store, keyPath, "Flipped", false);
    m_offset = 0;
}

void LobeMapModel::WriteProperties(SettingsStore& store, std::string_view keyPath) const {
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
