#pragma once
// "About Ridgeline": the product name and its version.

#include <QDialog>

namespace ridgeline {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);
};

}  // namespace ridgeline
