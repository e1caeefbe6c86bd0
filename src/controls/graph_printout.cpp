/*
 * Lays out and paints a printed graph over one or more pages. Layout measures the header by
 * running PaintHeader without painting, places the plot one line below it, and splits the
 * flattened legend lines into a count for page 0 and a count for each later page. PageCount and
 * PaintPage both rebuild that layout from the same painter and page rectangle, so they agree on
 * which legend lines fall on which page. Print opens a painter on the device and paints the pages
 * in turn, starting a new device page before each page after the first. GraphLegendLayout::Parse
 * turns the window's string-list layout into placed captions.
 */
#include "controls/graph_printout.h"

#include <QDate>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "controls/fixed_font.h"
#include "controls/graph_renderer.h"

namespace ridgeline {

namespace {

constexpr double kPlotShare = 0.55;  // of the page height, on the first page

// Greedy word wrap. Any of CRLF, CR or LF ends a paragraph, and each paragraph always yields at
// least one line, so blank paragraphs stay as blank lines. A word longer than `columns` is not
// split and sits alone on its line. With columns 10, "aa bbb cccc dd" gives "aa bbb"; adding
// "cccc" would make 6 + 1 + 4 = 11, so the result ends with "cccc dd".
QStringList WrapText(const QString& text, int columns) {
    QStringList out;
    for (const QString& paragraph : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
                out << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        out << line;
    }
    while (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    return out;
}

}  // namespace

int GraphLegendLayout::TextColumn() const {
    // A first caption at column 0 or below still counts as column 1, so entry text never starts
    // left of the page edge.
    return Captions.empty() ? 1 : std::max(Captions.front().Column, 1);
}

GraphLegendLayout GraphLegendLayout::Parse(const QStringList& layout) {
    GraphLegendLayout out;
    if (layout.isEmpty()) return out;
    // Element 0 is only a minimum. A negative or non-numeric value gives 0, because toInt returns
    // 0 when the text is not a number.
    out.CaptionLines = std::max(layout.at(0).trimmed().toInt(), 0);
    // The loop walks triples starting at index 1. Any line below 1 skips its triple, including the
    // "-1" opener and non-numbers. "-2" ends parsing. For
    // {"2","-1","0","","1","5","Lobe","3","20","Lift","-2"} the result is captions (1,5,"Lobe")
    // and (3,20,"Lift"), with CaptionLines = max(2, 3) = 3.
    for (qsizetype i = 1; i < layout.size(); i += 3) {
        const int line = layout.at(i).trimmed().toInt();
        if (line == -2) break;
        if (line < 1) continue;
        GraphLegendCaption c;
        c.Line = line;
        // A truncated final triple still makes a caption, using column 1 and empty text.
        c.Column = i + 1 < layout.size() ? std::max(layout.at(i + 1).trimmed().toInt(), 1) : 1;
        c.Text = i + 2 < layout.size() ? layout.at(i + 2) : QString();
        out.Captions.push_back(c);
        out.CaptionLines = std::max(out.CaptionLines, line);
    }
    return out;
}

GraphPrintout::GraphPrintout(const GraphView& view, std::vector<GraphCurve> curves,
                             std::vector<GraphLegendEntry> legend)
    : m_view(view), m_curves(std::move(curves)), m_legend(std::move(legend)) {
    // Paper is white whatever the screen's background.
    m_view.BackColor = Qt::white;
}

QFont GraphPrintout::TextFont() { return FixedPitchFont(8.5); }

// Flattens the entries into printable rows. Only an entry's first row carries its index, so the
// sample stroke is drawn once per entry. An entry with no lines still takes one blank row, so its
// stroke still shows.
std::vector<GraphPrintout::LegendLine> GraphPrintout::LegendLines() const {
    std::vector<LegendLine> lines;
    for (std::size_t e = 0; e < m_legend.size(); ++e) {
        bool first = true;
        for (const QString& text : m_legend[e].Lines) {
            lines.push_back({text, first ? static_cast<int>(e) : -1});
            first = false;
        }
        if (m_legend[e].Lines.isEmpty()) lines.push_back({QString(), static_cast<int>(e)});
    }
    return lines;
}

// All heights are in the device's units, taken from the fixed font measured on the painter's
// device.
GraphPrintout::PageLayout GraphPrintout::Layout(QPainter& p, const QRectF& page) const {
    PageLayout l;
    const QFontMetricsF fm(TextFont(), p.device());
    l.lineHeight = fm.lineSpacing();
    l.charWidth = fm.horizontalAdvance(QLatin1Char('M'));
    // A null rectangle makes PaintHeader only measure.
    const double headerHeight = PaintHeader(p, QRectF(), l.lineHeight);
    const double plotTop = page.top() + headerHeight + l.lineHeight;
    // The plot takes 55% of the page but never less than ten text lines. It is then cut at the
    // page bottom.
    const double plotHeight = std::max(page.height() * kPlotShare, l.lineHeight * 10);
    l.plot = QRectF(page.left(), plotTop, page.width(), std::min(plotHeight, page.bottom() - plotTop));
    const int captionLines = m_layout.CaptionLines;
    l.legendTop = l.plot.bottom() + l.lineHeight;
    // Example with the page top at 0: height 1000, lineHeight 20, header 60. The plot spans 80 to
    // 630, the legend starts at 650, and two caption lines leave (1000 − 650 − 40) / 20 = 15 rows
    // on page 0.
    const double firstSpace = page.bottom() - l.legendTop - captionLines * l.lineHeight;
    l.firstPageLines = std::max(static_cast<int>(std::floor(firstSpace / l.lineHeight)), 0);
    const double otherSpace = page.height() - captionLines * l.lineHeight;
    // Later pages keep at least one row, so PageCount never divides by zero and always makes
    // progress.
    l.otherPageLines = std::max(static_cast<int>(std::floor(otherSpace / l.lineHeight)), 1);
    return l;
}

int GraphPrintout::PageCount(QPainter& p, const QRectF& page) const {
    const PageLayout l = Layout(p, page);
    const int lines = static_cast<int>(LegendLines().size());
    if (lines <= l.firstPageLines) return 1;
    const int rest = lines - l.firstPageLines;
    // Ceiling division of the rows left after page 0. With 80 rows, 15 on page 0 and 48 per later
    // page: 1 + (65 + 47) / 48 = 3 pages.
    return 1 + (rest + l.otherPageLines - 1) / l.otherPageLines;
}

// Heading lines centred, the title with the date, then the comment. With an empty `page` only
// measures; returns the height used.
double GraphPrintout::PaintHeader(QPainter& p, const QRectF& page, double lineHeight) const {
    // Measuring and painting share one code path, so the measured height follows the same steps as
    // the painted one.
    const bool paint = !page.isNull();
    const QFont text = TextFont();
    QFont titleFont = text;
    titleFont.setBold(true);
    titleFont.setPointSizeF(text.pointSizeF() * 1.4);
    const QFontMetricsF titleMetrics(titleFont, p.device());
    const QFontMetricsF fm(text, p.device());
    double y = paint ? page.top() : 0;
    p.save();
    p.setPen(Qt::black);
    p.setFont(text);
    for (const QString& line : m_headingLines) {
        if (paint) p.drawText(QRectF(page.left(), y, page.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineHeight;
    }
    if (!m_title.isEmpty()) {
        if (paint) {
            p.setFont(titleFont);
            p.drawText(QRectF(page.left(), y, page.width(), titleMetrics.lineSpacing()),
                       Qt::AlignHCenter | Qt::AlignTop, m_title);
            p.setFont(text);
            // The date shares the title's row, right-aligned in the text font, while the title is
            // centred in bold.
            p.drawText(QRectF(page.left(), y, page.width(), titleMetrics.lineSpacing()), Qt::AlignRight | Qt::AlignBottom,
                       QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")));
        }
        y += titleMetrics.lineSpacing();
    }
    if (!m_comments.trimmed().isEmpty()) {
        // When measuring, 80 columns are assumed. When painting, the column count is the number of
        // 'M' widths that fit the page. Either way it is at least 20.
        const double columns = paint ? page.width() / fm.horizontalAdvance(QLatin1Char('M')) : 80;
        for (const QString& line : WrapText(m_comments, std::max(static_cast<int>(columns), 20))) {
            if (paint) p.drawText(QPointF(page.left(), y + fm.ascent()), line);
            y += lineHeight;
        }
    }
    p.restore();
    // The returned height is relative to the header's start, so measuring and painting give
    // comparable values.
    return y - (paint ? page.top() : 0);
}

void GraphPrintout::PaintLegend(QPainter& p, const QRectF& page, const PageLayout& l, double top, int first,
                                int count) const {
    const QFont font = TextFont();
    const QFontMetricsF fm(font, p.device());
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    // Columns are 1-based character cells of the fixed-pitch font, with column 1 at the page's
    // left edge.
    auto columnX = [&](int column) { return page.left() + (column - 1) * l.charWidth; };
    for (const GraphLegendCaption& c : m_layout.Captions) {
        p.drawText(QPointF(columnX(c.Column), top + (c.Line - 1) * l.lineHeight + fm.ascent()), c.Text);
    }
    // Entry rows start under the caption lines. Captions are drawn again on every page this is
    // called for.
    double y = top + m_layout.CaptionLines * l.lineHeight;
    const std::vector<LegendLine> lines = LegendLines();
    const int textColumn = m_layout.TextColumn();
    // Pen widths are scaled like the renderer's, so the legend samples match the plot's curve
    // widths on dense printers.
    const double penScale = std::max(1.0, p.device()->logicalDpiX() / 96.0);
    // Stopping at the list's end lets the last page ask for a full page of rows.
    for (int i = first; i < first + count && i < static_cast<int>(lines.size()); ++i, y += l.lineHeight) {
        const LegendLine& line = lines[static_cast<std::size_t>(i)];
        // A sample stroke is drawn only on an entry's first row, and only when at least two
        // columns precede the text. It spans columns 1 to textColumn − 1; with textColumn 8 and a
        // char width of 6, that is left to left + 36, with the text at left + 42.
        if (line.entry >= 0 && textColumn > 2) {
            const GraphLegendEntry& e = m_legend[static_cast<std::size_t>(line.entry)];
            p.setPen(GraphRenderer::StrokePen(e.Color, penScale * (m_view.ThickLines ? 2 : 1), e.LineStyle));
            const double mid = y + l.lineHeight / 2;
            p.drawLine(QPointF(columnX(1), mid), QPointF(columnX(textColumn - 1), mid));
            p.setPen(Qt::black);
        }
        p.drawText(QPointF(columnX(textColumn), y + fm.ascent()), line.text);
    }
    p.restore();
}

void GraphPrintout::PaintPage(QPainter& p, const QRectF& page, int index) const {
    const PageLayout l = Layout(p, page);
    if (index == 0) {
        PaintHeader(p, page, l.lineHeight);
        GraphRenderer renderer(m_view, l.plot, TextFont(), p.device());
        renderer.PaintAll(p, m_curves);
        PaintLegend(p, page, l, l.legendTop, 0, l.firstPageLines);
        return;
    }
    // Page index 2 with 15 rows on page 0 and 48 per later page starts at row 15 + 48 = 63.
    const int first = l.firstPageLines + (index - 1) * l.otherPageLines;
    PaintLegend(p, page, l, page.top(), first, l.otherPageLines);
}

bool GraphPrintout::Print(QPagedPaintDevice& device) const {
    QPainter p;
    if (!p.begin(&device)) return false;
    // The page rectangle is the device's full paintable size, in device pixels from the origin.
    const QRectF page(QPointF(0, 0), QSizeF(device.width(), device.height()));
    const int pages = PageCount(p, page);
    for (int i = 0; i < pages; ++i) {
        // The first page already exists once begin succeeds, so newPage is called only between
        // pages.
        if (i > 0) device.newPage();
        PaintPage(p, page, i);
    }
    // The result of end() reports whether painting and output succeeded.
    return p.end();
}

}  // namespace ridgeline
