#pragma once
// "Quick Report": the by-lobe report of the lobe just measured, shown beside the measuring window.

#include <QWidget>

class QPlainTextEdit;

namespace ridgeline {

class QuickReportWindow : public QWidget {
    Q_OBJECT

public:
    explicit QuickReportWindow(QWidget* parent = nullptr);
    void ShowQuikReport(const QString& text);
    QPlainTextEdit* TextBox() const { return m_text; }

private:
    QPlainTextEdit* m_text = nullptr;
};

}  // namespace ridgeline
