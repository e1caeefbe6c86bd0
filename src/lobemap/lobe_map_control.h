#pragma once
// LobeMapControl: the camshaft diagram. One camshaft as a row of picture cells, slot 1 at the front
// of the engine, with a two-line label under each cell, the measuring order above it in
// measuring-order mode, a highlighted (optionally blinking) position, a scroll bar when the shaft
// does not fit and, in edit mode, "Delete Lobe", "Insert Lobe" and the shaft name.
//
// All behaviour lives in the core's LobeMapModel; this widget lays out its children from the
// model's layout (twips, converted at a fixed 15 twips per pixel) and paints the model's cells.
// Editing: one small edit box sits over the highlighted cell (order numbers in measuring-order
// mode, designations such as I1a, E2, F3, J, Key in edit mode). Keys, text and focus changes of
// the inner parts are passed to the model, which answers where the focus goes next. The control
// itself is one tab stop; its inner parts are reached by Tab only through the model's rules.
// Positions in this interface are in the caller's numbering (unflipped), as HiliteChange reports.
// The control never reads or writes files: it works on its own copy of the bound shaft.

#include <QImage>
#include <QWidget>
#include <array>
#include <string_view>

#include "diagram/lobe_map_model.h"

class QFocusEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;

namespace ridgeline {

class LobeMapControl : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTwipsPerPixel = 15;
    // One picture of the strip, pixels.
    static constexpr int kCellWidthPx = 23;
    static constexpr int kCellHeightPx = 75;

    explicit LobeMapControl(QWidget* parent = nullptr);
    ~LobeMapControl() override;

    bool TabRightToLeft() const { return m_model.TabRightToLeft(); }
    void SetTabRightToLeft(bool on) { m_model.SetTabRightToLeft(on); }
    int HighlitedLobe() const { return m_model.HighlitedLobe(); }
    void SetHighlitedLobe(int lobe);
    int LobeUsedCount() const { return m_model.LobeUsedCount(); }
    int BlinkDelay() const { return m_model.BlinkDelay(); }
    void SetBlinkDelay(int ms);
    // The control's own Enabled switch: clicks, scroll bar and the edit parts follow it; the row
    // is still drawn normally.
    bool Enabled() const { return m_model.Enabled(); }
    void SetEnabled(bool on);
    void SetEnabledState();
    bool Flipped() const { return m_model.Flipped(); }
    void SetFlipped(bool on);
    // Copies the shaft; call Refresh afterwards.
    void BindShaft(const ShaftDef& passedShaft) { m_model.BindShaft(passedShaft); }
    // The shaft in the caller's numbering. The non-const form first commits what is typed in the
    // edit box and the name box (and shows it); the const form returns the same shaft without
    // touching the display.
    ShaftDef Shaft();
    ShaftDef Shaft() const { return m_model.Shaft(); }
    bool UseTestOrder() const { return m_model.UseTestOrder(); }
    void SetUseTestOrder(bool on);
    bool EditLobes() const { return m_model.EditLobes(); }
    void SetEditLobes(bool on);
    bool UseHighlight() const { return m_model.UseHighlight(); }
    void SetUseHighlight(bool on);
    bool BlinkHighlight() const { return m_model.BlinkHighlight(); }
    void SetBlinkHighlight(bool on);

    void SetFocusOnLobes();
    // Focus to "Delete Lobe" (1), "Insert Lobe" (2), the name box (3) or the positions (4), the
    // first of them from `intFocusToDo` on that can take it; 0 goes to the positions.
    void MoveFocus(int intFocusToDo);
    // The edit box: filled from the highlighted position, taking / losing the focus (losing it
    // commits what was typed).
    QString GetEditValue() const { return QString::fromStdString(m_model.GetEditValue()); }
    void EditGetFocus();
    void EditLostFocus();
    void PositionTheEditBlank();
    // "Insert Lobe" and "Delete Lobe" as the buttons do them; false when not allowed now.
    bool InsertLobe();
    bool DeleteLobe();
    // Full layout for the current size, then the row is redrawn.
    void Refresh();
    void SetInsDelStates();
    // Positions below are in display order, as the model keeps them.
    void ShowLobe(int lobeNo);
    void MoveLobeHLto(int newHL);
    void MoveLobeHLAndMakeVisible(int newHL);
    void RaiseMoveEvent() { m_model.RaiseMoveEvent(); }

    // The persisted properties of the form that holds the control.
    void ReadProperties(const SettingsStore& store, std::string_view keyPath);
    void WriteProperties(SettingsStore& store, std::string_view keyPath) const;

    const LobeMapModel& Model() const { return m_model; }
    bool BlinkTimerActive() const;
    // Where cell `cell` draws its picture and its label, pixels.
    QRect PictureRect(int cell) const;
    QRect LabelRect(int cell) const;
    // One picture of the strip (0..60) as the cells draw it.
    const QImage& LobePicture(int index) const { return m_strip.at(static_cast<std::size_t>(index)); }

    QSize sizeHint() const override;

signals:
    // The highlighted position changed; newHL in the caller's numbering.
    void HiliteChange(int newHL);
    // The keyboard focus came into the control (to any of its parts) / went out of it. A host
    // that must know which diagram the operator is in listens here: after a click on a cell the
    // focus is in the edit box, not on the control itself.
    void FocusEntered();
    void FocusLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int PartOf(const QObject* widget) const;
    bool HandleKey(QObject* watched, const QKeyEvent* key);
    void OnPartFocusIn(QObject* watched, const QFocusEvent* event);
    void OnPartFocusOut(QObject* watched, const QFocusEvent* event);
    void OnFocusChanged(QWidget* old, QWidget* now);
    bool Contains(const QWidget* widget) const;
    void ApplyFocus(LobeFocusTarget target);
    void LeaveFocus(bool forward);
    void SyncEditBox();
    void RedrawRow();
    void UpdateChildren();
    void SyncBlinkTimer();
    void OnBlinkTick();
    void OnScroll(int value);
    LobeMapMetrics Metrics() const;
    QRect OrderRect(int cell) const;
    void PaintCell(QPainter& painter, int cell, const LobeCellView& view) const;
    void PaintTopRow(QPainter& painter) const;

    LobeMapModel m_model;
    LobeMapLayout m_layout;
    std::array<QImage, kLobePictureCount> m_strip;
    QScrollBar* m_scrollBar = nullptr;
    QTimer* m_blinkTimer = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_insertButton = nullptr;
    QLabel* m_nameCaption = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_editBox = nullptr;
};

}  // namespace ridgeline
