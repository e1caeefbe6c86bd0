#pragma once
// LobeMapModel: everything the camshaft diagram control does except drawing. It keeps its own copy
// of one ShaftDef in display order (reversed when Flipped), the highlighted position, the scroll
// offset and the mode switches, lays the control out and decides, cell by cell, which picture and
// label texts are shown. The Qt control (LobeMapControl) owns one and paints what Cells() holds.
//
// Numbering: positions count from 1, in display order inside the model. Callers always use the
// unflipped numbering (slot 1 = front of the engine); HighlitedLobe, HiliteChange and Shaft convert.
// Cells count from 0, left to right; position p is drawn in cell p + Offset - 1.
//
// Layout numbers are twips (1/1440 inch); the control converts them at a fixed 15 twips per pixel.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "setup/shaft_def.h"

namespace ridgeline {

class SettingsStore;

// The strip of pictures: 61 cells in one row. Index 60 is the empty cell.
inline constexpr int kLobePictureCount = 61;
inline constexpr int kEmptyLobePicture = 60;
// The control is never drawn lower than this, twips.
inline constexpr int kLobeMapMinHeight = 2770;

// Sizes of the control's parts that the layout depends on, twips.
struct LobeMapMetrics {
    int CellWidth = 345;         // one picture of the strip
    int CellHeight = 1125;
    int LabelHeight = 420;       // the two-line label under a picture
    int OrderLabelHeight = 240;  // the measuring-order label above a picture
    int ScrollBarHeight = 255;
    int FrontLabelWidth = 1800;
};

// Where Refresh puts everything, twips from the control's top left.
struct LobeMapLayout {
    int Width = 0;
    int Height = 0;           // the control's height, raised to kLobeMapMinHeight
    int E = 0;                // (Height - kLobeMapMinHeight) / 2: the spare height above the rows
    int TopRowTop = 0;        // front label, shaft name caption, measuring-order caption
    int PictureTop = 0;
    int LabelTop = 0;
    int OrderLabelTop = 0;
    int VisibleCount = 1;
    int FirstCellLeft = 0;
    int CellWidth = 0;
    int ScrollBarLeft = 0;
    int ScrollBarTop = 0;
    int ScrollBarWidth = 0;
    // Edit mode only: the buttons, the "Name" caption and the name box share the top row.
    bool EditRowVisible = false;
    int DeleteLeft = 0;
    int InsertLeft = 0;
    int NameCaptionLeft = 0;
    int NameBoxLeft = 0;
    // The shaft name as a caption on the top row (outside edit mode).
    bool NameCaptionOnTopRow = false;
    int ShaftCaptionLeft = 0;
    int ShaftCaptionWidth = 1200;
    int FrontLabelLeft = 0;

    int CellLeft(int cell) const { return FirstCellLeft + cell * CellWidth; }
};

// Full layout of a control of the given size (twips). Pure: the same input gives the same numbers.
LobeMapLayout ComputeLobeMapLayout(int widthTwips, int heightTwips, bool editLobes, const LobeMapMetrics& metrics);

// The scroll bar's settings in offsets: the bar is shown only when Needed. Offsets run from
// MinOffset (last used position in the last visible cell) to 0 (position 1 in cell 0).
struct LobeMapScrollRange {
    bool Needed = false;
    int MinOffset = 0;
    int MaxOffset = 0;
    int SmallChange = 1;
    int LargeChange = 1;
};

// What one cell shows. Position 0 is a cell that shows no position (the spare cell).
struct LobeCellView {
    int Position = 0;
    int Picture = kEmptyLobePicture;
    std::string Label;      // two lines joined by '\n'; empty for an unused position
    bool Inverted = false;  // label white on black: the highlighted position shown highlighted
    std::string OrderText;  // measuring order, "" when none
};

// The edit box's modes: which row it sits over and how many characters it takes.
enum class LobeEditBoxMode { Hidden, Order, Designation };

// The inner parts of the control that can hold the focus, as FocusPart numbers them.
inline constexpr int kFocusNone = 0;
inline constexpr int kFocusDelete = 1;
inline constexpr int kFocusInsert = 2;
inline constexpr int kFocusName = 3;
inline constexpr int kFocusEdit = 4;

// Where the keyboard focus goes after a key, a click or a command, as the model decides it; the
// control moves the real focus. Stay: nothing can take it (the control is disabled).
enum class LobeFocusTarget { Stay, DeleteButton, InsertButton, NameBox, EditBox, LeaveForward, LeaveBackward };

// Keys in the edit box that move the highlight without leaving the control.
enum class LobeNavigationKey { Left, Right, Home, End };

// Where the edit box goes, twips; MaxLength in characters.
struct LobeEditBoxPlacement {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int MaxLength = 1;
};

// Picture index of a position: kind (intake 0, exhaust 1, journal 2, keyway 3, F lobe 4), plus 5
// when measured, plus 10 unless shown highlighted, plus 20 for position 1, else plus 40 for the last
// used position. Unknown kinds show the empty picture.
int LobePictureIndex(const LobeSlot& slot, bool shownHighlighted, bool first, bool last);
// The label under a picture: "I" over "1a", "E" over "2", "F" over "3", "J", "Key"; " " for an
// empty position. The lines are joined by '\n'.
std::string LobeCellLabel(const LobeSlot& slot);
// The same text on one line as the edit box shows it: "I1a", "E2", "J", "Key"; "" when empty.
std::string LobeOneLineLabel(const LobeSlot& slot);
// The measuring order as the order label shows it: "3"; "" when not in the order.
std::string LobeOrderText(const LobeSlot& slot);

class LobeMapModel {
public:
    using HiliteChangeHandler = std::function<void(int newHL)>;

    LobeMapModel();

    // Raised with the highlighted position in the caller's numbering whenever the highlight moves.
    void SetHiliteChange(HiliteChangeHandler handler) { m_hiliteChange = std::move(handler); }

    // Copies the shaft (reversed when Flipped) and scrolls to the start. The highlighted position
    // keeps its number in the caller's numbering. Call Refresh or RedrawRow afterwards.
    void BindShaft(const ShaftDef& passedShaft);
    // A copy in the caller's numbering, with whatever is typed in the edit box or the name box and
    // not yet committed applied to it (the model itself is left as it is; see CommitEdit).
    ShaftDef Shaft() const;
    // The copy in display order, for drawing and editing.
    const ShaftDef& ShaftCopy() const { return m_shaft; }
    ShaftDef& ShaftCopy() { return m_shaft; }

    int HighlitedLobe() const { return ToCallerNumber(m_hlLobe); }
    void SetHighlitedLobe(int lobe) { MoveLobeHLAndMakeVisible(FromCallerNumber(lobe)); }
    int HLLobe() const { return m_hlLobe; }
    int Offset() const { return m_offset; }
    int VisibleCount() const { return m_visibleCount; }
    int UsedCount() const { return m_usedCount; }
    int LobeUsedCount() const { return m_usedCount; }

    // Between the two numberings: p' = UsedCount - p + 1 when Flipped for 1 <= p <= UsedCount.
    // Positions beyond the used ones are not reversed, so they keep their number.
    int ToCallerNumber(int displayPos) const;
    int FromCallerNumber(int callerPos) const { return ToCallerNumber(callerPos); }

    bool UseHighlight() const { return m_useHighlight; }
    void SetUseHighlight(bool on) { m_useHighlight = on; }
    bool BlinkHighlight() const { return m_blinkHighlight; }
    // Turning blinking off (or on) starts from the highlighted phase.
    void SetBlinkHighlight(bool on);
    int BlinkDelay() const { return m_blinkDelay; }
    void SetBlinkDelay(int ms) { m_blinkDelay = ms; }
    bool BlinkPhase() const { return m_blinkPhase; }
    // The blink timer runs only with a highlight that blinks and a period to blink with.
    bool BlinkTimerRuns() const { return m_useHighlight && m_blinkHighlight && m_blinkDelay > 0; }
    bool UseTestOrder() const { return m_useTestOrder; }
    void SetUseTestOrder(bool on);
    bool EditLobes() const { return m_editLobes; }
    // Edit mode and measuring-order mode exclude each other: edit mode wins.
    void SetEditLobes(bool on);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool Flipped() const { return m_flipped; }
    // Reverses the used positions in place when the value changes; the highlight moves with its
    // position. Call RedrawRow afterwards.
    void SetFlipped(bool on);
    bool TabRightToLeft() const { return m_tabRightToLeft; }
    void SetTabRightToLeft(bool on) { m_tabRightToLeft = on; }
    // Which inner part has the focus: 0 none, 1 "Delete Lobe", 2 "Insert Lobe", 3 shaft name, 4 edit box.
    int FocusPart() const { return m_focusPart; }
    void SetFocusPart(int part) { m_focusPart = part; }
    std::string_view FrontLabel() const;

    // Recounts UsedCount; a shaft without a used position gets a journal at position 1.
    void RecountUsed();
    // "Delete Lobe" and "Insert Lobe": set from UsedCount when Enabled, both off otherwise.
    void SetInsDelStates();
    void DisableInsDel() { m_insertEnabled = m_deleteEnabled = false; }
    bool InsertEnabled() const { return m_insertEnabled; }
    bool DeleteEnabled() const { return m_deleteEnabled; }

    // Lays the control out for its size and redraws the row; returns the layout.
    LobeMapLayout Refresh(int widthTwips, int heightTwips, const LobeMapMetrics& metrics = {});
    // Recounts, centres or clamps the offset and redraws every visible cell.
    void RedrawRow();
    // Redraws one position (display order); nothing when its cell is not visible. A blinking
    // highlight changes phase at every call for the highlighted position.
    void ShowLobe(int lobeNo);
    // What each cell shows: VisibleCount cells plus the spare cell after them.
    const std::vector<LobeCellView>& Cells() const { return m_cells; }
    // The cell a position is drawn in, or -1 when it is not visible.
    int CellOf(int lobeNo) const;
    LobeMapScrollRange ScrollRange() const;
    // Scrolling through the bar: the offset is kept within ScrollRange, then the row is redrawn.
    void SetScrollOffset(int offset);
    LobeEditBoxMode EditBoxMode() const;
    int EditBoxMaxLength() const;
    // Over the highlighted cell (out of sight beyond the right edge when that cell is not visible):
    // on the order row in measuring-order mode, on the label row in edit mode, above the control
    // otherwise.
    LobeEditBoxPlacement EditBoxPlacement(const LobeMapLayout& layout, const LobeMapMetrics& metrics) const;

    // Moves the highlight without scrolling; raises HiliteChange when the position changed.
    void MoveLobeHLto(int newHL);
    // Moves the highlight and scrolls it to the nearer edge when it is not visible.
    void MoveLobeHLAndMakeVisible(int newHL);
    void RaiseMoveEvent() const;
    // A click on cell `cell`: moves the highlight there when Enabled and the cell shows a used
    // position. Returns whether it did.
    bool ClickCell(int cell);

    // ---- editing (edit mode and measuring-order mode) ----
    // What the edit box shows for the highlighted position: its order number in measuring-order
    // mode, its one-line label padded to 4 characters in edit mode, " " otherwise.
    std::string GetEditValue() const;
    // The edit box's current text. The control passes every change the operator makes.
    const std::string& EditText() const { return m_editText; }
    void SetEditText(std::string text) { m_editText = std::move(text); }
    // Keys typed into the box: digits and Backspace always, any character in edit mode.
    bool EditAcceptsChar(char c) const;
    // Fills the box from the highlighted position (the control puts it over that cell); whatever
    // was typed and not committed is dropped. Every move of the highlight does this.
    void PositionTheEditBlank() { RefillEdit(); }
    // The box took the focus: FocusPart 4, refilled from the highlighted position.
    void EditGetFocus();
    // The box lost the focus (or the shaft is read, or a click moves the highlight): commits.
    void EditLostFocus() { CommitEdit(); }
    // Applies the box's text to the highlighted position when the operator changed it since it
    // was filled, so that passing over a position never rewrites it. Returns whether it did.
    bool CommitEdit();

    // The shaft-name box: its text as typed; committed (leading blanks dropped, 12 characters
    // kept) when it loses the focus.
    const std::string& NameText() const { return m_nameText; }
    void SetNameText(std::string text) { m_nameText = std::move(text); }
    void NameGotFocus() { m_focusPart = kFocusName; }
    void NameLostFocus();

    // "Insert Lobe": a journal before the highlighted position. "Delete Lobe": removes it. Both
    // commit an open edit first, redraw, give the edit box the focus and raise HiliteChange;
    // they return false (and change nothing) when the command is not allowed.
    bool InsertLobe();
    bool DeleteLobe();

    // ---- focus inside the control ----
    // Tries "Delete Lobe" (1), "Insert Lobe" (2), the name box (3), the positions (4) from
    // `focusToDo` on; 0 updates the insert/delete states and goes to the positions.
    LobeFocusTarget MoveFocus(int focusToDo);
    // Scrolls the highlighted position into view; the edit box takes the focus when Enabled.
    LobeFocusTarget SetFocusOnLobes();
    // Focus arrives from outside by Tab (backwards: by Shift+Tab, which, like TabRightToLeft,
    // starts at the last used position).
    LobeFocusTarget EnterByTab(bool backwards);
    // Tab (forward) or Shift+Tab from the part that has the focus; Enter in the edit box and the
    // name box is a Tab.
    LobeFocusTarget TabFrom(bool forward);
    // Arrows, Home and End in the edit box: commit, then move the highlight among the used
    // positions; the box keeps the focus.
    LobeFocusTarget Navigate(LobeNavigationKey key);
    // A click on the control's background: back to the part that had the focus.
    LobeFocusTarget ClickBackground() { return MoveFocus(m_focusPart); }
    // After a click on a cell (ClickCell returned true): the edit box takes the focus.
    LobeFocusTarget FocusEditBox();
    // The focus enters the control / leaves it: leaving commits, disables "Insert Lobe" and
    // "Delete Lobe" and clears FocusPart.
    void EnterControl() { SetInsDelStates(); }
    void LeaveControl();

    // The persisted properties of the form that holds the control, under `keyPath`.
    void ReadProperties(const SettingsStore& store, std::string_view keyPath);
    void WriteProperties(SettingsStore& store, std::string_view keyPath) const;

private:
    bool IsUsed(int lobeNo) const;
    // Applies `text` as the edit box's commit to the highlighted position of `shaft`; returns what
    // the box shows afterwards.
    std::string ApplyEdit(ShaftDef& shaft, std::string_view text) const;
    void RefillEdit();
    void KeepHighlightInView();
    bool PartCanTakeFocus(int part) const;
    LobeFocusTarget TakeFocus(int part);
    // The first of `parts` that can take the focus, given it.
    std::optional<LobeFocusTarget> FirstOf(std::initializer_list<int> parts);
    LobeFocusTarget FocusPosition(int lobeNo);
    LobeFocusTarget EditTab(bool forward);
    void AfterInsertOrDelete();
    LobeCellView ViewOf(int lobeNo);
    static void ReverseUsed(ShaftDef& shaft, int usedCount);
    static int CountUsed(const ShaftDef& shaft);

    ShaftDef m_shaft;
    int m_hlLobe = 1;
    int m_offset = 0;
    int m_visibleCount = 1;
    int m_usedCount = 1;
    int m_clipRows = 1;
    bool m_useHighlight = false;
    bool m_blinkHighlight = false;
    bool m_useTestOrder = false;
    bool m_editLobes = false;
    bool m_enabled = true;
    bool m_flipped = false;
    bool m_tabRightToLeft = false;
    int m_blinkDelay = 430;
    bool m_blinkPhase = false;
    int m_focusPart = 0;
    bool m_insertEnabled = false;
    bool m_deleteEnabled = false;
    std::vector<LobeCellView> m_cells;
    std::string m_editText = " ";
    std::string m_editBaseline = " ";  // what the box was filled with; unchanged text is no edit
    std::string m_nameText;
    HiliteChangeHandler m_hiliteChange;
};

}  // namespace ridgeline
