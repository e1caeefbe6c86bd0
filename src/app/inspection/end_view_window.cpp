#include "app/inspection/end_view_window.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame/file_name_dialog.h"
#include "util/file_io.h"

namespace ridgeline {
namespace {

constexpr int kPictureSize = 600;

QColor ToColour(unsigned rgb) {
    return QColor((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
}

QPointF Place(const EndViewScale& s, double radius, double angle) {
    const EndViewPoint p = EndViewPlace(s, radius, angle);
    return {p.X, p.Y};
}

}  // namespace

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
        const QRectF box(at.x() - 40, at.y() - 12, 80, 16);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, text);
    };

    painter.setPen(QPen(QColor(0x99, 0x99, 0x99), 1, Qt::DashLine));
    const double base = view.BaseCircleRadius * s.PixelsPerInch;
    painter.drawEllipse(centre, base, base);
    for (std::size_t i = 0; i < view.Journals.size(); ++i) {
        const EndViewJournal& j = view.Journals[i];
        const double r = s.JournalRadius(i) * s.PixelsPerInch;
        const double band = std::max(1.0, j.Runout * s.RunoutMagnification * s.PixelsPerInch);
        painter.setPen(QPen(QColor(0x55, 0x55, 0x55, 128), band));
        painter.drawEllipse(centre, r + band / 2, r + band / 2);
        painter.setPen(QColor(0x33, 0x33, 0x33));
        centred(Place(s, s.JournalRadius(i) + 0.02, 180 + 12.0 * static_cast<double>(i)),
                QStringLiteral("%1 %2").arg(QString::fromStdString(j.Label)).arg(j.Runout, 0, 'f', 4));
    }
    if (view.HasKeyway) {
        const double r =
            (view.Journals.empty() ? s.OuterRadius * 1.05 : s.JournalRadius(view.Journals.size() - 1)) *
            s.PixelsPerInch;
        const QPointF tip(s.Centre, s.Centre - r);
        QPainterPath key;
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
        const double nose = *std::max_element(l.Radius.begin(), l.Radius.end());
        centred(Place(s, nose + 0.06, l.Angle), QString::fromStdString(l.Label));
    }
    painter.restore();
}

EndViewWindow::EndViewWindow(EndView view, QWidget* parent) : QWidget(parent), m_view(std::move(view)) {
    setWindowTitle(QStringLiteral("End View - %1").arg(QString::fromStdString(m_view.Title)));
    setMinimumSize(320, 340);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* save = new QPushButton(QStringLiteral("Save &Picture..."), this);
    save->setObjectName(QStringLiteral("savePicture"));
    layout->addWidget(save, 0, Qt::AlignRight);
    connect(save, &QPushButton::clicked, this, &EndViewWindow::SaveAs);
}

void EndViewWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const double size = std::min(width(), height() - 36);
    painter.translate((width() - size) / 2, 0);
    PaintEndView(painter, m_view, size);
}

bool EndViewWindow::SavePicture(const QString& fileName) const {
    const QString lower = fileName.toLower();
    if (lower.endsWith(QStringLiteral(".svg")))
        return WriteFileAtomically(fileName.toStdString(), EndViewSvg(m_view, kPictureSize));
    if (lower.endsWith(QStringLiteral(".pdf"))) {
        QPdfWriter pdf(fileName);
        pdf.setResolution(96);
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
    return image.save(fileName, named ? nullptr : "PNG");
}

void EndViewWindow::SaveAs() {
    if (const std::optional<QString> name = FileNameDialog::GetFileName(this, kFileEndView)) SavePicture(*name);
}

}  // namespace ridgeline
