/*
 * A frameless tool window reading PRINTING. It shows itself centred on its parent as soon as it is
 * built and hides in its destructor, so its lifetime brackets the printing work.
 */
#include "app/reports/printing_notice.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace ridgeline {

PrintingNotice::PrintingNotice(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmPrinting"));
    auto* label = new QLabel(QStringLiteral("PRINTING"), this);
    QFont f = label->font();
    f.setPointSize(18);
    f.setBold(true);
    label->setFont(f);
    label->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 18, 30, 18);
    layout->addWidget(label);
    setAttribute(Qt::WA_ShowWithoutActivating);
    adjustSize();
    if (parent) move(parent->mapToGlobal(parent->rect().center()) - rect().center());
    show();
    // Paints the notice now, because the printing that follows blocks the event loop. User input
    // is not processed here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

PrintingNotice::~PrintingNotice() { hide(); }

}  // namespace ridgeline
