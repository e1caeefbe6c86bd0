/*
 * Draws the lobe map widget and wires its Qt parts to m_model, which holds the state and rules.
 * Positions and sizes live in twips on the model side and are converted with Px and Twips at the
 * widget edge. Every cell picture is prerendered into m_strip when the widget is built. Refresh
 * asks the model for a layout and places the child widgets. UpdateChildren copies the model's
 * state into the scroll bar, buttons and boxes, then repaints. Keys and focus changes of the parts
 * arrive through an event filter and the application's focusChanged signal. They become model
 * calls, and ApplyFocus carries out the LobeFocusTarget each one returns.
 */
#include "lobemap/lobe_map_control.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <cmath>

namespace ridgeline {

namespace {

// Px rounds to the nearest pixel, while Twips multiplies exactly, so Twips(Px(t)) can differ from
// t by up to half a pixel's worth of twips.
int Px(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / LobeMapControl::kTwipsPerPixel)); }
int Twips(int px) { return px * LobeMapControl::kTwipsPerPixel; }

// Shaft names and designations are single-byte (Latin-1) texts, as the setup file holds them: one
// character is one byte both ways, so the name's 12-byte limit never cuts a character in half.
// (The program has the same pair in app/latin_text.h; this library shares nothing with it but ShaftDef.)
QString FromLatin(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}
std::string ToLatin(const QString& s) {
    const QByteArray bytes = s.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

constexpr int kButtonWidthTwips = 1500;
constexpr int kNameBoxWidthTwips = 1300;
constexpr int kRowHeightTwips = 300;

// Fill of each lobe kind's outline: intake, exhaust, journal, keyway, F lobe.
const QColor kKindFill[] = {QColor(120, 170, 225), QColor(225, 140, 110), QColor(200, 200, 200),
                            QColor(90, 90, 90), QColor(170, 200, 130)};

// Side view of the shaft through the cell's middle; an end position stops at a shaft-end stroke.
void DrawShaft(QPainter& p, const QRectF& r, int end) {
    // End 1 pulls the left edge in 2 px and draws a 16 px stroke there; end 2 does the same on the
    // right. End 0 runs to one pixel past the right edge so that neighbouring cells join into one
    // shaft.
    const double mid = r.center().y();
    double left = r.left(), right = r.right() + 1;
    if (end == 1) left = r.left() + 2;
    if (end == 2) right = r.right() - 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(215, 215, 215));
    p.drawRect(QRectF(left, mid - 4, right - left, 8));
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(QPointF(left, mid - 4), QPointF(right, mid - 4));
    p.drawLine(QPointF(left, mid + 4), QPointF(right, mid + 4));
    if (end == 1) p.drawLine(QPointF(left, mid - 8), QPointF(left, mid + 8));
    if (end == 2) p.drawLine(QPointF(right, mid - 8), QPointF(right, mid + 8));
}

// A cam lobe seen along the shaft: base circle below, nose above.
QPainterPath LobeOutline(const QRectF& r) {
    // The base circle is centred 6 px below the cell's middle, with a radius of half the width
    // less 2. The nose is a 3 px circle 12 px below the top, joined to the base circle's sides by
    // a trapezoid. The union gives one outline, so the fill has no inner edges.
    const QPointF base(r.center().x(), r.center().y() + 6);
    const double baseRadius = r.width() / 2 - 2;
    QPainterPath path;
    path.addEllipse(base, baseRadius, baseRadius);
    QPainterPath nose;
    const QPointF tip(base.x(), r.top() + 12);
    nose.addEllipse(tip, 3, 3);
    nose.addPolygon(QPolygonF({QPointF(base.x() - baseRadius, base.y()), QPointF(tip.x() - 3, tip.y()),
                               QPointF(tip.x() + 3, tip.y()), QPointF(base.x() + baseRadius, base.y())}));
    return path.united(nose).simplified();
}

void DrawKind(QPainter& p, const QRectF& r, int kind) {
    p.setPen(QPen(Qt::black, 1));
    // The kind indexes kKindFill, so it must be 0..4; MakePicture passes rest % 5.
    p.setBrush(kKindFill[kind]);
    const QPointF c = r.center();
    switch (kind) {
        case 2:  // a round journal
            p.drawEllipse(c, r.width() / 2 - 2, r.width() / 2 - 2);
            break;
        case 3:  // the keyway: a notch on the shaft
            p.drawRect(QRectF(c.x() - 3, c.y() - 10, 6, 6));
            break;
        default:
            p.drawPath(LobeOutline(r));
            if (kind == 4) {  // an F lobe is hatched so it reads apart from intake and exhaust
                // The outline is drawn a second time with a hatch brush over the solid fill, so
                // the kind's colour shows between the lines.
                p.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
                p.drawPath(LobeOutline(r));
            }
    }
}

void DrawMeasuredMark(QPainter& p, const QRectF& r) {
    p.setPen(QPen(QColor(0, 120, 0), 2));
    const double y = r.bottom() - 6;
    p.drawPolyline(QPolygonF({QPointF(r.center().x() - 5, y - 3), QPointF(r.center().x() - 1, y + 1),
                              QPointF(r.center().x() + 6, y - 6)}));
}

// Picture `index` of the strip: see LobePictureIndex for how the index is built.
QImage MakePicture(int index) {
    QImage image(LobeMapControl::kCellWidthPx, LobeMapControl::kCellHeightPx, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The empty picture is tested before any decoding and stays fully transparent.
    if (index == kEmptyLobePicture) return image;
    image.fill(Qt::white);
    // The index is end*20 + (0 highlighted, 10 not) + (5 if measured) + kind. Example: 27 gives
    // end 1 and rest 7. Since 7 < 10 the cell is highlighted, 7 % 10 >= 5 makes it measured, and 7
    // % 5 = 2 makes it a journal.
    const int end = index / 20;  // 0 middle, 1 first, 2 last position
    const int rest = index % 20;
    const bool highlighted = rest < 10;
    const bool measured = rest % 10 >= 5;
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0, 0, image.width() - 1, image.height() - 1);
    DrawShaft(p, r, end);
    DrawKind(p, r, rest % 5);
    if (measured) DrawMeasuredMark(p, r);
    p.end();
    // The highlight inverts the finished picture, white background included.
    if (highlighted) image.invertPixels();
    return image;
}

}  // namespace

LobeMapControl::LobeMapControl(QWidget* parent) : QWidget(parent) {
    // Every picture is built once here, so painting only copies images.
    for (int i = 0; i < kLobePictureCount; ++i) m_strip[static_cast<std::size_t>(i)] = MakePicture(i);
    setMinimumHeight(Px(kLobeMapMinHeight) + 1);
    // Labels are fixed pitch and small enough that "Key" fits a cell.
    QFont labelFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    labelFont.setPointSize(8);
    setFont(labelFont);

    // Hidden until the model's scroll range says it is needed (see UpdateChildren).
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &LobeMapControl::OnScroll);
    m_blinkTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, &LobeMapControl::OnBlinkTick);

    m_deleteButton = new QPushButton(QStringLiteral("Delete Lobe"), this);
    m_insertButton = new QPushButton(QStringLiteral("Insert Lobe"), this);
    m_nameCaption = new QLabel(QStringLiteral("Name"), this);
    m_nameBox = new QLineEdit(this);
    m_nameBox->setObjectName(QStringLiteral("shaftName"));
    m_nameBox->setMaxLength(12);
    m_deleteButton->setObjectName(QStringLiteral("deleteLobe"));
    m_insertButton->setObjectName(QStringLiteral("insertLobe"));
    for (QWidget* w : {static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_insertButton),
                       static_cast<QWidget*>(m_nameCaption), static_cast<QWidget*>(m_nameBox)}) {
        w->hide();
    }

    // Out of sight (but able to take the focus) outside the two edit modes, so the arrows and Tab
    // still move the highlight in the measuring window.
    m_editBox = new QLineEdit(this);
    m_editBox->setObjectName(QStringLiteral("lobeEdit"));
    m_editBox->setFrame(false);
    m_editBox->setTextMargins(0, 0, 0, 0);
    // A top at -1000 twips puts the box above the widget and out of sight. SyncEditBox later moves
    // it over the highlighted cell.
    m_editBox->setGeometry(0, Px(-1000), kCellWidthPx, Px(kRowHeightTwips));

    // The control is one tab stop; its parts take the focus by click or by the model's rules.
    setFocusPolicy(Qt::TabFocus);
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    for (QWidget* w : {static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_insertButton),
                       static_cast<QWidget*>(m_nameBox), static_cast<QWidget*>(m_editBox)}) {
        w->setFocusPolicy(Qt::ClickFocus);
        // The filter lets this control see each part's keys and focus changes before the part
        // does.
        w->installEventFilter(this);
    }
    // textEdited fires only for typing, not for setText, so UpdateChildren writing the model's
    // text back does not loop into the model again.
    connect(m_editBox, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetEditText(ToLatin(text)); });
    connect(m_nameBox, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.SetNameText(ToLatin(text)); });
    connect(m_insertButton, &QPushButton::clicked, this, &LobeMapControl::InsertLobe);
    connect(m_deleteButton, &QPushButton::clicked, this, &LobeMapControl::DeleteLobe);
    // Watches focus across the whole application, so the control notices itself being entered or
    // left as a whole rather than part by part.
    connect(qApp, &QApplication::focusChanged, this, &LobeMapControl::OnFocusChanged);

    // The model's highlight changes reach listeners as the HiliteChange signal.
    m_model.SetHiliteChange([this](int newHL) { emit HiliteChange(newHL); });
    Refresh();
}

LobeMapControl::~LobeMapControl() {
    // The children go after this part of the object: focus changes while they are deleted must
    // not reach a model that no longer exists.
    disconnect(qApp, nullptr, this, nullptr);
}

QSize LobeMapControl::sizeHint() const { return QSize(600, minimumHeight()); }

// Hands the model pixel sizes, taken from the font and the scroll bar, converted to twips. The
// cell label takes two text lines and the order label one.
LobeMapMetrics LobeMapControl::Metrics() const {
    const QFontMetrics fm(font());
    LobeMapMetrics m;
    m.CellWidth = Twips(kCellWidthPx);
    m.CellHeight = Twips(kCellHeightPx);
    m.LabelHeight = Twips(2 * fm.height());
    m.OrderLabelHeight = Twips(fm.height());
    m.ScrollBarHeight = Twips(m_scrollBar->sizeHint().height());
    m.FrontLabelWidth = Twips(fm.horizontalAdvance(QString::fromUtf8(m_model.FrontLabel().data(),
                                                                      static_cast<int>(m_model.FrontLabel().size()))));
    return m;
}

void LobeMapControl::Refresh() {
    // The layout is recomputed for the current size. The four top-row parts then share its row top
    // and a height of kRowHeightTwips.
    m_layout = m_model.Refresh(Twips(width()), Twips(height()), Metrics());
    const int rowTop = Px(m_layout.TopRowTop);
    const int rowHeight = Px(kRowHeightTwips);
    m_deleteButton->setGeometry(Px(m_layout.DeleteLeft), rowTop, Px(kButtonWidthTwips), rowHeight);
    m_insertButton->setGeometry(Px(m_layout.InsertLeft), rowTop, Px(kButtonWidthTwips), rowHeight);
    m_nameCaption->setGeometry(Px(m_layout.NameCaptionLeft), rowTop, Px(600), rowHeight);
    m_nameBox->setGeometry(Px(m_layout.NameBoxLeft), rowTop, Px(kNameBoxWidthTwips), rowHeight);
    m_scrollBar->setGeometry(Px(m_layout.ScrollBarLeft), Px(m_layout.ScrollBarTop), Px(m_layout.ScrollBarWidth),
                             m_scrollBar->sizeHint().height());
    UpdateChildren();
}

void LobeMapControl::RedrawRow() {
    m_model.RedrawRow();
    UpdateChildren();
}

// Scroll bar, edit-mode parts and enabled states from the model, then a repaint.
void LobeMapControl::UpdateChildren() {
    const LobeMapScrollRange range = m_model.ScrollRange();
    {
        // The bar counts to the right from 0 while the offset counts down from 0.
        const QSignalBlocker block(m_scrollBar);
        // Example: a MinOffset of -400 gives a range of 0..400, and an offset of -150 shows as
        // value 150. When no scrolling is needed the range collapses to 0..0.
        m_scrollBar->setRange(0, range.Needed ? -range.MinOffset : 0);
        m_scrollBar->setSingleStep(range.SmallChange);
        m_scrollBar->setPageStep(range.LargeChange);
        m_scrollBar->setValue(-m_model.Offset());
    }
    m_scrollBar->setVisible(range.Needed);
    m_scrollBar->setEnabled(m_model.Enabled());

    const bool edit = m_model.EditLobes();
    for (QWidget* w : {static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_insertButton),
                       static_cast<QWidget*>(m_nameCaption), static_cast<QWidget*>(m_nameBox)}) {
        w->setVisible(edit);
    }
    m_deleteButton->setEnabled(m_model.DeleteEnabled());
    m_insertButton->setEnabled(m_model.InsertEnabled());
    m_nameBox->setEnabled(m_model.Enabled());
    const QString name = FromLatin(m_model.NameText());
    // Set only when different, so the cursor and selection of a box being typed in are not reset.
    if (m_nameBox->text() != name) m_nameBox->setText(name);
    SyncEditBox();
    update();
}

// The edit box over the highlighted cell, with the model's text; white while it has the focus.
void LobeMapControl::SyncEditBox() {
    // The model places the box over the highlighted cell and gives its length limit and text.
    const LobeEditBoxPlacement p = m_model.EditBoxPlacement(m_layout, Metrics());
    m_editBox->setGeometry(Px(p.Left), Px(p.Top), Px(p.Width), Px(p.Height));
    // Setting the length again would drop the selection the operator types over.
    if (m_editBox->maxLength() != p.MaxLength) m_editBox->setMaxLength(p.MaxLength);
    const QString text = FromLatin(m_model.EditText());
    if (m_editBox->text() != text) m_editBox->setText(text);
    m_editBox->setEnabled(m_model.Enabled());
    QPalette pal = m_editBox->palette();
    // White while focused; otherwise the window colour, so the box blends with the cell beneath
    // it.
    pal.setColor(QPalette::Base, m_editBox->hasFocus() ? QColor(Qt::white) : palette().color(QPalette::Window));
    m_editBox->setPalette(pal);
}

// Negative delays become 0. The timer is started only when inactive, because start() on a running
// QTimer restarts it and would push the next tick back.
void LobeMapControl::SyncBlinkTimer() {
    m_blinkTimer->setInterval(std::max(m_model.BlinkDelay(), 0));
    if (!m_model.BlinkTimerRuns()) {
        m_blinkTimer->stop();
    } else if (!m_blinkTimer->isActive()) {
        m_blinkTimer->start();
    }
}

bool LobeMapControl::BlinkTimerActive() const { return m_blinkTimer->isActive(); }

void LobeMapControl::OnBlinkTick() {
    // Each tick hands the highlighted lobe to the model's ShowLobe and repaints.
    m_model.ShowLobe(m_model.HLLobe());
    update();
}

void LobeMapControl::OnScroll(int value) {
    // The bar's value is negated back into the model's offset, the reverse of UpdateChildren.
    m_model.SetScrollOffset(-value);
    UpdateChildren();
}

void LobeMapControl::SetHighlitedLobe(int lobe) {
    m_model.SetHighlitedLobe(lobe);
    UpdateChildren();
}

void LobeMapControl::SetBlinkDelay(int ms) {
    m_model.SetBlinkDelay(ms);
    SyncBlinkTimer();
}

void LobeMapControl::SetEnabled(bool on) {
    m_model.SetEnabled(on);
    SetEnabledState();
}

void LobeMapControl::SetEnabledState() {
    m_model.SetInsDelStates();
    UpdateChildren();
}

void LobeMapControl::SetFlipped(bool on) {
    if (on == m_model.Flipped()) return;
    m_model.SetFlipped(on);
    Refresh();  // the front label moves with its new text
}

void LobeMapControl::SetUseTestOrder(bool on) {
    if (on == m_model.UseTestOrder()) return;
    m_model.SetUseTestOrder(on);
    RedrawRow();
}

void LobeMapControl::SetEditLobes(bool on) {
    if (on == m_model.EditLobes()) return;
    m_model.SetEditLobes(on);
    Refresh();  // the edit row and the front label change places
}

void LobeMapControl::SetUseHighlight(bool on) {
    if (on == m_model.UseHighlight()) return;
    m_model.SetUseHighlight(on);
    SyncBlinkTimer();
    RedrawRow();
}

void LobeMapControl::SetBlinkHighlight(bool on) {
    m_model.SetBlinkHighlight(on);
    // Stopping first makes SyncBlinkTimer start afresh with the new setting. When highlighting is
    // on but the timer does not run, the lobe is shown once, steady.
    m_blinkTimer->stop();
    SyncBlinkTimer();
    if (m_model.UseHighlight() && !m_model.BlinkTimerRuns()) ShowLobe(m_model.HLLobe());
}

void LobeMapControl::SetFocusOnLobes() { ApplyFocus(m_model.SetFocusOnLobes()); }

void LobeMapControl::MoveFocus(int intFocusToDo) { ApplyFocus(m_model.MoveFocus(intFocusToDo)); }

void LobeMapControl::EditGetFocus() {
    m_model.EditGetFocus();
    ApplyFocus(LobeFocusTarget::EditBox);
}

void LobeMapControl::EditLostFocus() {
    m_model.EditLostFocus();
    UpdateChildren();
}

void LobeMapControl::PositionTheEditBlank() {
    m_model.PositionTheEditBlank();
    UpdateChildren();
}

bool LobeMapControl::InsertLobe() {
    // A refused insert or delete leaves the focus where it is. A done one moves it to the edit box
    // with its text selected.
    if (!m_model.InsertLobe()) return false;
    ApplyFocus(LobeFocusTarget::EditBox);
    return true;
}

bool LobeMapControl::DeleteLobe() {
    if (!m_model.DeleteLobe()) return false;
    ApplyFocus(LobeFocusTarget::EditBox);
    return true;
}

ShaftDef LobeMapControl::Shaft() {
    // Any text pending in the edit box is committed first, so the returned shaft holds what is
    // typed even while the box still has the focus.
    m_model.CommitEdit();
    UpdateChildren();
    return m_model.Shaft();
}

void LobeMapControl::SetInsDelStates() {
    m_model.SetInsDelStates();
    UpdateChildren();
}

void LobeMapControl::ShowLobe(int lobeNo) {
    m_model.ShowLobe(lobeNo);
    update();
}

void LobeMapControl::MoveLobeHLto(int newHL) {
    m_model.MoveLobeHLto(newHL);
    UpdateChildren();
}

void LobeMapControl::MoveLobeHLAndMakeVisible(int newHL) {
    m_model.MoveLobeHLAndMakeVisible(newHL);
    UpdateChildren();
}

void LobeMapControl::ReadProperties(const SettingsStore& store, std::string_view keyPath) {
    m_model.ReadProperties(store, keyPath);
    SyncBlinkTimer();
    Refresh();
}

void LobeMapControl::WriteProperties(SettingsStore& store, std::string_view keyPath) const {
    m_model.WriteProperties(store, keyPath);
}

QRect LobeMapControl::PictureRect(int cell) const {
    // Cells are numbered from the first visible one; the layout gives each cell's left edge in
    // twips.
    return QRect(Px(m_layout.CellLeft(cell)), Px(m_layout.PictureTop), kCellWidthPx, kCellHeightPx);
}

QRect LobeMapControl::LabelRect(int cell) const {
    const QRect pic = PictureRect(cell);
    // Two text lines directly under the picture, matching the LabelHeight given in Metrics.
    return QRect(pic.left(), pic.bottom() + 1, kCellWidthPx, 2 * fontMetrics().height());
}

QRect LobeMapControl::OrderRect(int cell) const {
    const int h = fontMetrics().height();
    return QRect(PictureRect(cell).left(), Px(m_layout.OrderLabelTop), kCellWidthPx, h);
}

void LobeMapControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Refresh();
}

void LobeMapControl::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Redraws the row and resumes the blink timer when the widget is shown again. closeEvent stops
    // that timer.
    RedrawRow();
    SyncBlinkTimer();
}

void LobeMapControl::closeEvent(QCloseEvent* event) {
    m_blinkTimer->stop();
    QWidget::closeEvent(event);
}

void LobeMapControl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Only the visible cells are hit-tested, on both picture and label. A click on a cell returns
    // here and never reaches the background handling or the base class.
    for (int cell = 0; cell < m_model.VisibleCount(); ++cell) {
        if (!PictureRect(cell).contains(pos) && !LabelRect(cell).contains(pos)) continue;
        if (m_model.ClickCell(cell)) ApplyFocus(m_model.FocusEditBox());
        return;
    }
    // Only a left click on the background goes to the model; every background click still reaches
    // QWidget.
    if (event->button() == Qt::LeftButton) ApplyFocus(m_model.ClickBackground());
    QWidget::mousePressEvent(event);
}

// ---- focus and keys --------------------------------------------------------------------------

bool LobeMapControl::Contains(const QWidget* widget) const {
    // Also true for any descendant, so focus moving between the control's own parts never counts
    // as leaving it.
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

int LobeMapControl::PartOf(const QObject* widget) const {
    if (widget == m_deleteButton) return kFocusDelete;
    if (widget == m_insertButton) return kFocusInsert;
    if (widget == m_nameBox) return kFocusName;
    if (widget == m_editBox) return kFocusEdit;
    return kFocusNone;
}

void LobeMapControl::ApplyFocus(LobeFocusTarget target) {
    // Children are updated first, so a target that just became visible or enabled can take the
    // focus.
    UpdateChildren();
    const auto focus = [](QWidget* w) {
        if (!w->hasFocus()) w->setFocus(Qt::TabFocusReason);
    };
    switch (target) {
        case LobeFocusTarget::DeleteButton: focus(m_deleteButton); break;
        case LobeFocusTarget::InsertButton: focus(m_insertButton); break;
        case LobeFocusTarget::NameBox: focus(m_nameBox); break;
        case LobeFocusTarget::EditBox:
            focus(m_editBox);
            SyncEditBox();
            // The whole text is selected, so typing replaces the cell's entry.
            m_editBox->selectAll();
            break;
        case LobeFocusTarget::LeaveForward: LeaveFocus(true); break;
        case LobeFocusTarget::LeaveBackward: LeaveFocus(false); break;
        case LobeFocusTarget::Stay: break;
    }
}

// The next (or previous) widget of the window that takes the focus by Tab, outside this control.
void LobeMapControl::LeaveFocus(bool forward) {
    QWidget* w = this;
    // Walks the focus chain and skips this control's own parts and other windows until it finds a
    // visible, enabled tab stop. The guard bounds the walk if the chain never returns here.
    for (int guard = 0; guard < 10000; ++guard) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (w == nullptr || w == this) break;
        if (isAncestorOf(w) || w->window() != window()) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
    // Alone in its window the control goes round: in again from the side the Tab came from.
    if (!m_model.Enabled()) return;
    m_model.LeaveControl();
    ApplyFocus(m_model.EnterByTab(!forward));
}

void LobeMapControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // These reasons are left alone: window activation and popups give back an earlier focus, and
    // clicks are handled in mousePressEvent.
    switch (event->reason()) {
        case Qt::ActiveWindowFocusReason:
        case Qt::PopupFocusReason:
        case Qt::MouseFocusReason: return;
        default: break;
    }
    // Tab into the control, or the host giving it the focus: the model picks the inner part.
    ApplyFocus(m_model.EnterByTab(event->reason() == Qt::BacktabFocusReason));
}

void LobeMapControl::OnFocusChanged(QWidget* old, QWidget* now) {
    // A window losing activation (now null) is not the operator leaving the control.
    if (Contains(old) && now != nullptr && !Contains(now)) {
        // The model hears of the leave or entry and the parts are updated before the signals go
        // out, so listeners see the new state.
        m_model.LeaveControl();
        UpdateChildren();
        emit FocusLeft();
    } else if (!Contains(old) && Contains(now)) {
        m_model.EnterControl();
        UpdateChildren();
        emit FocusEntered();
    }
}

bool LobeMapControl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            // Only keys can be swallowed here. Focus events are merely observed and always passed
            // on.
            if (HandleKey(watched, static_cast<QKeyEvent*>(event))) return true;
            break;
        case QEvent::FocusIn: OnPartFocusIn(watched, static_cast<QFocusEvent*>(event)); break;
        case QEvent::FocusOut: OnPartFocusOut(watched, static_cast<QFocusEvent*>(event)); break;
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool LobeMapControl::HandleKey(QObject* watched, const QKeyEvent* key) {
    // Ctrl and Alt combinations pass through untouched. A true return swallows the key before the
    // part sees it.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    const int part = PartOf(watched);
    const bool editBox = part == kFocusEdit;
    const bool textBox = editBox || part == kFocusName;
    const auto tab = [&](bool forward) {
        // The model learns which part the Tab came from before it chooses where to go.
        m_model.SetFocusPart(part);
        ApplyFocus(m_model.TabFrom(forward));
        return true;
    };
    const auto go = [&](LobeNavigationKey k) {
        ApplyFocus(m_model.Navigate(k));
        return true;
    };
    switch (key->key()) {
        case Qt::Key_Tab: return tab(!(key->modifiers() & Qt::ShiftModifier));
        case Qt::Key_Backtab: return tab(false);
        case Qt::Key_Return:
        // In the name or edit box, Enter moves on like Tab. On a button it returns false, so the
        // button gets it.
        case Qt::Key_Enter: return textBox && tab(true);  // Enter acts as Tab
        case Qt::Key_Left: return editBox && go(LobeNavigationKey::Left);
        case Qt::Key_Right: return editBox && go(LobeNavigationKey::Right);
        case Qt::Key_Home: return editBox && go(LobeNavigationKey::Home);
        case Qt::Key_End: return editBox && go(LobeNavigationKey::End);
        default: break;
    }
    if (!editBox || key->text().isEmpty()) return false;
    // Control characters (Backspace, Delete) edit the box; printable ones are filtered by mode.
    const char16_t c = key->text().at(0).unicode();
    if (c < 0x20 || c == 0x7f) return false;
    // Printable ASCII goes to the model's per-mode check. Any character above 0x7f is allowed only
    // in Designation mode. Returning true for a refused character keeps it out of the box.
    const bool accepted = c < 0x80 ? m_model.EditAcceptsChar(static_cast<char>(c))
                                   : m_model.EditBoxMode() == LobeEditBoxMode::Designation;
    return !accepted;
}

void LobeMapControl::OnPartFocusIn(QObject* watched, const QFocusEvent* event) {
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    const int part = PartOf(watched);
    // The model hears only when the focused part actually changes; the edit and name boxes have
    // their own entry calls.
    if (m_model.FocusPart() != part) {
        if (part == kFocusEdit) {
            m_model.EditGetFocus();
        } else if (part == kFocusName) {
            m_model.NameGotFocus();
        } else {
            m_model.SetFocusPart(part);
        }
    }
    UpdateChildren();
}

void LobeMapControl::OnPartFocusOut(QObject* watched, const QFocusEvent* event) {
    // Activation and popup changes are ignored here as well, so switching windows does not end an
    // edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    const int part = PartOf(watched);
    if (part == kFocusEdit) m_model.EditLostFocus();
    if (part == kFocusName) m_model.NameLostFocus();
    UpdateChildren();
}

void LobeMapControl::PaintCell(QPainter& painter, int cell, const LobeCellView& view) const {
    const QRect pic = PictureRect(cell);
    painter.drawImage(pic.topLeft(), LobePicture(view.Picture));
    const QRect label = LabelRect(cell);
    // A highlighted cell shows its label white on black, matching the inverted picture.
    if (view.Inverted) painter.fillRect(label, Qt::black);
    painter.setPen(view.Inverted ? Qt::white : Qt::black);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, FromLatin(view.Label));
    // Outside measuring-order mode the order labels are there but invisible.
    if (m_model.UseTestOrder() && !view.OrderText.empty()) {
        painter.setPen(Qt::black);
        painter.drawText(OrderRect(cell), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                         FromLatin(view.OrderText));
    }
}

void LobeMapControl::PaintTopRow(QPainter& painter) const {
    const QFontMetrics fm(font());
    const int top = Px(m_layout.TopRowTop);
    const QRect row(0, top, width(), Px(kRowHeightTwips));
    painter.setPen(palette().color(QPalette::WindowText));
    const QString front = QString::fromUtf8(m_model.FrontLabel().data(), static_cast<int>(m_model.FrontLabel().size()));
    // The rectangle is as wide as the text plus 2 px.
    painter.drawText(QRect(Px(m_layout.FrontLabelLeft), top, fm.horizontalAdvance(front) + 2, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, front);
    // The layout decides whether the shaft name appears as plain text on the top row.
    if (m_layout.NameCaptionOnTopRow) {
        painter.drawText(
            QRect(Px(m_layout.ShaftCaptionLeft), top, Px(m_layout.ShaftCaptionWidth), row.height()),
            Qt::AlignLeft | Qt::AlignVCenter, FromLatin(m_model.ShaftCopy().Name));
    }
}

void LobeMapControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    PaintTopRow(painter);
    const auto& cells = m_model.Cells();
    // Each cell view from the model is painted at the position matching its index.
    for (std::size_t cell = 0; cell < cells.size(); ++cell) PaintCell(painter, static_cast<int>(cell), cells[cell]);
}

}  // namespace ridgeline
