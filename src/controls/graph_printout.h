#pragma once
// The printed graph: heading lines, the title, the comment, the plot and its legend, laid out on
// pages of any paged device (a printer, a PDF writer) or painted page by page onto a painter (tests).
//
// Legend layout: a string list as the graph window builds it. Element 0 is the number of caption
// lines; then triples (line, column, caption): line "-1" opens the caption list, "-2" closes it, a
// line of 1 or more places the caption on that caption line at that character column (1-based,
// fixed-pitch font). Each legend entry is one or more text lines written from the column of the
// first caption; the columns before it hold a sample of the entry's line (its colour and line
// style). Legend entries that do not fit on the first page go on the next ones,
// under the caption lines again.

#include <QFont>
#include <QStringList>
#include <vector>

#include "controls/graph_view.h"

class QPainter;
class QPagedPaintDevice;

namespace ridgeline {

struct GraphLegendEntry {
    QStringList Lines;
    QColor Color;
    int LineStyle = 0;  // as GraphRenderer::DashPattern
};

struct GraphLegendCaption {
    int Line = 1;
    int Column = 1;
    QString Text;
};

struct GraphLegendLayout {
    int CaptionLines = 0;
    std::vector<GraphLegendCaption> Captions;
    // Column of the first caption: where entry texts start (1 when there are no captions).
    int TextColumn() const;
    static GraphLegendLayout Parse(const QStringList& layout);
};

class GraphPrintout {
public:
    GraphPrintout(const GraphView& view, std::vector<GraphCurve> curves, std::vector<GraphLegendEntry> legend);

    void SetHeadingLines(const QStringList& lines) { m_headingLines = lines; }
    void SetLegendLayout(const QStringList& layout) { m_layout = GraphLegendLayout::Parse(layout); }
    void SetTitle(const QString& title) { m_title = title; }
    void SetComments(const QString& comments) { m_comments = comments; }

    // Pages needed for a page of this size on the painter's device.
    int PageCount(QPainter& p, const QRectF& page) const;
    // Paints page `index` (0-based) of the printout into `page`.
    void PaintPage(QPainter& p, const QRectF& page, int index) const;
    // Prints every page; false when the device could not be painted on.
    bool Print(QPagedPaintDevice& device) const;

    // The fonts: fixed pitch for headings, legend and comments; the title in bold.
    static QFont TextFont();

private:
    struct LegendLine {
        QString text;
        int entry = -1;  // index into m_legend when the line starts an entry
    };
    struct PageLayout {
        double lineHeight = 0;
        double charWidth = 0;
        QRectF plot;              // page 0 only
        double legendTop = 0;     // page 0: below the plot; other pages: at the top
        int firstPageLines = 0;   // legend lines that fit on page 0
        int otherPageLines = 0;   // legend lines per following page
    };

    std::vector<LegendLine> LegendLines() const;
    PageLayout Layout(QPainter& p, const QRectF& page) const;
    double PaintHeader(QPainter& p, const QRectF& page, double lineHeight) const;
    void PaintLegend(QPainter& p, const QRectF& page, const PageLayout& layout, double top, int first,
                     int count) const;

    GraphView m_view;
    std::vector<GraphCurve> m_curves;
    std::vector<GraphLegendEntry> m_legend;
    QStringList m_headingLines;
    GraphLegendLayout m_layout;
    QString m_title;
    QString m_comments;
};

}  // namespace ridgeline
