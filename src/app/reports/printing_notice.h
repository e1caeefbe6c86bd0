#pragma once
// The "PRINTING" notice: a small window shown while a printout is being built, closed when the
// notice goes out of scope.

#include <QWidget>

namespace ridgeline {

class PrintingNotice : public QWidget {
    Q_OBJECT

public:
    explicit PrintingNotice(QWidget* parent = nullptr);
    ~PrintingNotice() override;
};

}  // namespace ridgeline
