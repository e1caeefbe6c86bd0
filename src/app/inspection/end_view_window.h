#pragma once
// The end view window: a camshaft seen from its front, every lobe at the angle it is ground, the
// journals with their runout, the keyway, a degree scale and the sense of rotation, with the
// shaft's phasing table beside it. Drawn from the core's EndView model with the same
// geometry the command line's SVG uses; saved as PNG, SVG or PDF.

#include <QWidget>

#include "inspect/end_view.h"

class QPainter;
class QTableWidget;

namespace ridgeline {

// Paints the view into a square of `size` units at the painter's origin.
void PaintEndView(QPainter& painter, const EndView& view, double size);

class EndViewWindow : public QWidget {
    Q_OBJECT
  public:
    explicit EndViewWindow(EndView view, QWidget* parent = nullptr);

    const EndView& View() const { return m_view; }
    // Writes the picture: a name ending in .svg gives SVG (the core's writer), .pdf a PDF page,
    // anything else a raster in the format its ending names (PNG by default). False on failure.
    bool SavePicture(const QString& fileName) const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void SaveAs();
    EndView m_view;
    QTableWidget* m_phasing = nullptr;
};

}  // namespace ridgeline
