#include "lobemap/lobe_map_control.h"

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

int Px(int twips) { return static_cast<int>(std::lround(static_cast<double>(twips) / LobeMapControl::kTwipsPerPixel)); }
int Twips(int px) { return px * LobeMapControl::kTwipsPerPixel; }

constexpr int kButtonWidthTwips = 1500;
constexpr int kNameBoxWidthTwips = 1300;
constexpr int kRowHeightTwips = 300;

// Fill of each lobe kind's outline: intake, exhaust, journal, keyway, F lobe.
const QColor kKindFill[] = {QColor(120, 170, 225), QColor(225, 140, 110), QColor(200, 200, 200),
                            QColor(90, 90, 90), QColor(170, 200, 130)};

// Side view of the shaft through the cell's middle; an end position stops at a shaft-end stroke.
void DrawShaft(QPainter& p, const QRectF& r, int end) {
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
    if (index == kEmptyLobePicture) return image;
    image.fill(Qt::white);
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
    if (highlighted) image.invertPixels();
    return image;
}

}  // namespace

LobeMapControl::LobeMapControl(QWidget* parent) : QWidget(parent) {
    for (int i = 0; i < kLobePictureCount; ++i) m_strip[static_cast<std::size_t>(i)] = MakePicture(i);
    setMinimumHeight(Px(kLobeMapMinHeight) + 1);
    // Labels are fixed pitch and small enough that "Key" fits a cell.
    QFont labelFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    labelFont.setPointSize(8);
    setFont(labelFont);

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &LobeMapControl::OnScroll);
    m_blinkTimer = new QTimer(this);
    connect(m_blinkTimer, &QTimer::timeout, this, &LobeMapControl::OnBlinkTick);

    m_deleteButton = new QPushButton(QStringLiteral("Delete Lobe"), this);
    m_insertButton = new QPushButton(QStringLiteral("Insert Lobe"), this);
    m_nameCaption = new QLabel(QStringLiteral("Name"), this);
    m_nameBox = new QLineEdit(this);
    m_nameBox->setMaxLength(12);
    m_nameBox->setReadOnly(true);
    for (QWidget* w : {static_cast<QWidget*>(m_deleteButton), static_cast<QWidget*>(m_insertButton),
                       static_cast<QWidget*>(m_nameCaption), static_cast<QWidget*>(m_nameBox)}) {
        w->hide();
    }

    m_model.SetHiliteChange([this](int newHL) { emit HiliteChange(newHL); });
    Refresh();
}

LobeMapControl::~LobeMapControl() = default;

QSize LobeMapControl::sizeHint() const { return QSize(600, minimumHeight()); }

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
    m_nameBox->setText(QString::fromStdString(m_model.ShaftCopy().Name));
    update();
}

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
    m_model.ShowLobe(m_model.HLLobe());
    update();
}

void LobeMapControl::OnScroll(int value) {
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
    m_blinkTimer->stop();
    SyncBlinkTimer();
    if (m_model.UseHighlight() && !m_model.BlinkTimerRuns()) ShowLobe(m_model.HLLobe());
}

void LobeMapControl::SetFocusOnLobes() { MoveLobeHLAndMakeVisible(m_model.HLLobe()); }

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
    update();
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
    return QRect(Px(m_layout.CellLeft(cell)), Px(m_layout.PictureTop), kCellWidthPx, kCellHeightPx);
}

QRect LobeMapControl::LabelRect(int cell) const {
    const QRect pic = PictureRect(cell);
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
    RedrawRow();
    SyncBlinkTimer();
}

void LobeMapControl::closeEvent(QCloseEvent* event) {
    m_blinkTimer->stop();
    QWidget::closeEvent(event);
}

void LobeMapControl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    for (int cell = 0; cell < m_model.VisibleCount(); ++cell) {
        if (!PictureRect(cell).contains(pos) && !LabelRect(cell).contains(pos)) continue;
        if (m_model.ClickCell(cell)) update();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LobeMapControl::PaintCell(QPainter& painter, int cell, const LobeCellView& view) const {
    const QRect pic = PictureRect(cell);
    painter.drawImage(pic.topLeft(), LobePicture(view.Picture));
    const QRect label = LabelRect(cell);
    if (view.Inverted) painter.fillRect(label, Qt::black);
    painter.setPen(view.Inverted ? Qt::white : Qt::black);
    painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(view.Label));
    // Outside measuring-order mode the order labels are there but invisible.
    if (m_model.UseTestOrder() && !view.OrderText.empty()) {
        painter.setPen(Qt::black);
        painter.drawText(OrderRect(cell), Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip,
                         QString::fromStdString(view.OrderText));
    }
}

void LobeMapControl::PaintTopRow(QPainter& painter) const {
    const QFontMetrics fm(font());
    const int top = Px(m_layout.TopRowTop);
    const QRect row(0, top, width(), Px(kRowHeightTwips));
    painter.setPen(palette().color(QPalette::WindowText));
    const QString front = QString::fromUtf8(m_model.FrontLabel().data(), static_cast<int>(m_model.FrontLabel().size()));
    painter.drawText(QRect(Px(m_layout.FrontLabelLeft), top, fm.horizontalAdvance(front) + 2, row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, front);
    if (m_layout.NameCaptionOnTopRow) {
        painter.drawText(QRect(Px(m_layout.ShaftCaptionLeft), top, Px(m_layout.ShaftCaptionWidth), row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(m_model.ShaftCopy().Name));
    }
}

void LobeMapControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    PaintTopRow(painter);
    const auto& cells = m_model.Cells();
    for (std::size_t cell = 0; cell < cells.size(); ++cell) PaintCell(painter, static_cast<int>(cell), cells[cell]);
}

}  // namespace ridgeline
