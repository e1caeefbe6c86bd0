/*
 * Shows one camshaft's EndView model as a picture and a phasing table. PaintEndView draws the
 * whole picture from the model with the core's EndViewScale geometry. The window's paintEvent
 * calls it on screen into the space the fixed-width phasing panel leaves, and SavePicture calls it
 * again for PDF and raster files. Every drawn position comes from the scale that ScaleEndView
 * derives for the requested size, so one model gives the same layout at any size.
 */
#include "app/inspection/end_view_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/file_name_dialog.h"
#include "setup/lobe_id.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

constexpr int kPictureSize = 600;
// Also subtracted in paintEvent so that the picture never runs under the panel.
constexpr int kPhasingWidth = 250;  // the phasing panel beside the picture

// Unpacks a 0xRRGGBB integer into its three channels, for example 0x336699 gives red 0x33, green
// 0x66 and blue 0x99; any bits above the lowest 24 are masked away.
QColor ToColour(unsigned rgb) {
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

QPointF Place(const EndViewScale& s, double radius, double angle) {
    const EndViewPoint p = EndViewPlace(s, radius, angle);
    return {p.X, p.Y};
}

}  // namespace

// Draws in this order: the title and datum, the degree ticks, the rotation arrow, the base circle,
// the journals, the keyway and then the lobes, so the lobe outlines lie on top. The save and
// restore pair hands the caller's painter back with its pen, font and hints unchanged.
void PaintEndView(QPainter& painter, const EndView& view, double size) {
    const EndViewScale s = ScaleEndView(view, size);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, size, size), Qt::white);
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(8, 18), QString::fromStdString(view.Title));
    font.setPixelSize(12);
    painter.setFont(font);
    const QPointF centre(s.Centre, s.Centre);
    const auto centred = [&](QPointF at, const QString& text) {
        // The 80 by 16 box runs from 12 above `at` to 4 below it, and the text is bottom-aligned,
        // so each label sits centred over the point a little above it.
        const QRectF box(at.x() - 40, at.y() - 12, 80, 16);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    };

    if (!view.Datum.empty()) painter.drawText(QPointF(8, 34), QString::fromStdString(view.Datum));
    painter.setPen(QColor(0x77, 0x77, 0x77));
    for (const EndViewTick& t : EndViewTicks(view, s)) {
        painter.drawLine(QPointF(t.Inner.X, t.Inner.Y), QPointF(t.Outer.X, t.Outer.Y));
        if (!t.Label.empty()) centred(QPointF(t.LabelAt.X, t.LabelAt.Y + 4), QString::fromStdString(t.Label));
    }
    const std::vector<EndViewPoint> arc = EndViewRotationArrow(view, s);
    QPainterPath arrow;
    for (std::size_t i = 0; i < arc.size(); ++i)
        i == 0 ? arrow.moveTo(arc[i].X, arc[i].Y) : arrow.lineTo(arc[i].X, arc[i].Y);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawPath(arrow);
    // The three points returned form a triangle that is filled solid at the end of the arc.
    const auto head = EndViewArrowHead(arc);
    QPainterPath tip;
    tip.moveTo(head[0].X, head[0].Y);
    tip.lineTo(head[1].X, head[1].Y);
    tip.lineTo(head[2].X, head[2].Y);
    tip.closeSubpath();
    painter.fillPath(tip, Qt::black);

    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine));
    const double base = view.BaseCircleRadius * s.PixelsPerInch;
    painter.drawEllipse(centre, base, base);
    for (std::size_t i = 0; i < view.Journals.size(); ++i) {
        const EndViewJournal& j = view.Journals[i];
        const double r = s.JournalRadius(i) * s.PixelsPerInch;
        // The stroke width is the runout magnified and then converted to pixels, with a floor of 1
        // pixel so that a journal with zero runout still shows.
        const double band = std::max(1.0, j.Runout * s.RunoutMagnification * s.PixelsPerInch);
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55, 128), band));
        // A stroked pen is centred on its path, so the radius grows by half the band to keep the
        // band's inner edge on the journal radius.
        painter.drawEllipse(centre, r + band / 2, r + band / 2);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        const EndViewPoint tag = EndViewJournalTag(s, i);
        QFont small = painter.font();
        small.setPixelSize(10);
        // Tags use a 10-pixel font, and the 12-pixel `font` is put back straight after so the
        // legend and later labels are unaffected.
        painter.setFont(small);
        centred(QPointF(tag.X, tag.Y), QString::fromStdString(j.Label));
        painter.setFont(font);
        const EndViewPoint legend = EndViewJournalLegend(s, i, view.Journals.size());
        painter.drawText(QPointF(legend.X, legend.Y), QString::fromStdString(EndViewJournalText(j)));
    }
    if (view.HasKeyway) {
        // The key marks the outermost journal, taken as the last in the list, or sits at 1.05
        // times the outer radius when there are no journals.
        const double r =
            (view.Journals.empty() ? s.OuterRadius * 1.05 : s.JournalRadius(view.Journals.size() - 1)) *
            s.PixelsPerInch;
        const QPointF tip(s.Centre, s.Centre - r);
        QPainterPath key;
        // The triangle's base lies 14 pixels above the tip and its point touches the circle at the
        // top of the picture.
        key.moveTo(tip + QPointF(-8, -14));
        key.lineTo(tip + QPointF(8, -14));
        key.lineTo(tip);
        key.closeSubpath();
        painter.fillPath(key, Qt::black);
        painter.setPen(Qt::black);
        centred(tip + QPointF(26, -4), QStringLiteral("KEY"));
    }
    for (std::size_t i = 0; i < view.Lobes.size(); ++i) {
        const EndViewLobe& l = view.Lobes[i];
        const QColor colour = ToColour(EndViewColour(i));
        QPainterPath outline;
        // One sample per degree, 0 to 359, so each Radius array must hold at least 360 values.
        for (int k = 0; k < 360; ++k) {
            const QPointF p = Place(s, l.Radius[static_cast<std::size_t>(k)], k);
            if (k == 0)
                outline.moveTo(p);
            else
                outline.lineTo(p);
        }
        outline.closeSubpath();
        painter.setPen(QPen(colour, 1.5));
        painter.drawPath(outline);
        // The label goes 0.06 beyond the lobe's largest radius, along the lobe's own angle.
        const double nose = *std::max_element(l.Radius.begin(), l.Radius.end());
        centred(Place(s, nose + 0.06, l.Angle), QString::fromStdString(l.Label));
    }
    painter.restore();
}

EndViewWindow::EndViewWindow(EndView view, QWidget* parent) : QWidget(parent), m_view(std::move(view)) {
    setWindowTitle(QStringLiteral("End View - %1").arg(QString::fromStdString(m_view.Title)));
    setMinimumSize(720, 460);
    auto* columns = new QHBoxLayout(this);
    columns->addStretch(1);  // the picture is painted here
    auto* panel = new QWidget(this);
    panel->setFixedWidth(kPhasingWidth);
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    // The phasing beside the picture: every lobe's angle from the datum, its nominal and error.
    m_phasing = new QTableWidget(this);
    m_phasing->setObjectName(QStringLiteral("phasingTable"));
    m_phasing->setColumnCount(4);
    m_phasing->setHorizontalHeaderLabels(
        {QStringLiteral("Lobe"), QStringLiteral("Angle"), QStringLiteral("Nominal"), QStringLiteral("Error")});
    m_phasing->setToolTip(QStringLiteral("Each lobe's angle from the datum, the angle the setup implies and the "
                                         "difference, in cam degrees"));
    side->addWidget(new QLabel(QStringLiteral("Phasing (cam degrees)"), panel));
    m_phasing->verticalHeader()->hide();
    m_phasing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const PhasingLobe& l : m_view.Phasing.Lobes) {
        const int row = m_phasing->rowCount();
        m_phasing->insertRow(row);
        m_phasing->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(CNo2LobeIDString(l.LobeNumber))));
        int column = 1;
        // The same format is used for all three numeric columns: two decimals, right-aligned so
        // that the decimal points line up.
        for (double v : {l.Angle, l.Nominal, l.Error}) {
            auto* item = new QTableWidgetItem(QString::number(v, 'f', 2));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_phasing->setItem(row, column++, item);
        }
    }
    m_phasing->resizeColumnsToContents();
    side->addWidget(m_phasing, 1);
    QStringList separations;
    for (const PhasingSeparation& s : m_view.Phasing.Separations)
        separations << QStringLiteral("cyl %1: %2").arg(s.Cylinder).arg(s.Lsa, 0, 'f', 2);
    // The two-argument arg fills %1 and %2 in a single pass, and the spread then fills %3.
    auto* summary = new QLabel(
        QStringLiteral("%1\nLobe separation (cam deg): %2\nSpread of the errors: %3 cam deg")
            .arg(QString::fromStdString(m_view.Datum),
                 separations.isEmpty() ? QStringLiteral("no pairs") : separations.join(QStringLiteral(", ")))
            .arg(m_view.Phasing.Spread, 0, 'f', 2),
        this);
    summary->setObjectName(QStringLiteral("phasingSummary"));
    summary->setWordWrap(true);
    side->addWidget(summary);
    auto* save = new QPushButton(QStringLiteral("Save &Picture..."), this);
    save->setObjectName(QStringLiteral("savePicture"));
    side->addWidget(save, 0, Qt::AlignRight);
    columns->addWidget(panel);
    connect(save, &QPushButton::clicked, this, &EndViewWindow::SaveAs);
}

void EndViewWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The picture takes what the phasing panel leaves.
    const double room = width() - kPhasingWidth - 24;
    // Never smaller than 100, even when the window is narrower than the panel.
    const double size = std::max(100.0, std::min(room, height() - 8.0));
    painter.translate((room - size) / 2, (height() - size) / 2);
    PaintEndView(painter, m_view, size);
}

bool EndViewWindow::SavePicture(const QString& fileName) const {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QStringLiteral(".svg")))
        return WriteFileAtomically(fileName.toStdString(), EndViewSvg(m_view, kPictureSize));
    if (lower.endsWith(QStringLiteral(".pdf"))) {
        QPdfWriter pdf(fileName);
        pdf.setResolution(96);
        // One square page kPictureSize points on a side, with margins removed so the picture
        // starts at the page origin.
        pdf.setPageSize(QPageSize(QSizeF(kPictureSize, kPictureSize), QPageSize::Point, QString(),
                                  QPageSize::ExactMatch));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter;
        if (!painter.begin(&pdf)) return false;
        PaintEndView(painter, m_view, kPictureSize);
        return painter.end();
    }
    QImage image(kPictureSize, kPictureSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        PaintEndView(painter, m_view, kPictureSize);
    }
    const bool named = lower.endsWith(QStringLiteral(".png")) || lower.endsWith(QStringLiteral(".bmp")) ||
                       lower.endsWith(QStringLiteral(".jpg"));
    // With one of the listed endings Qt picks the format from the name; any other ending is
    // written as PNG under the given name.
    return image.save(fileName, named ? nullptr : "PNG");
}

void EndViewWindow::SaveAs() {
    // A cancelled dialog returns no name, and then nothing is written.
    if (const std::optional<QString> name = FileNameDialog::GetFileName(this, kFileEndView)) SavePicture(*name);
}

}  // namespace ridgeline
