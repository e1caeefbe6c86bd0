#pragma once
// "Printout Comments": asks for the comment printed at the end of a report or under a graph.

#include <QDialog>
#include <optional>

class QPlainTextEdit;

namespace ridgeline {

class CommentsDialog : public QDialog {
    Q_OBJECT

public:
    explicit CommentsDialog(const QString& text, QWidget* parent = nullptr);
    QPlainTextEdit* TextBox() const { return m_text; }
    QString Text() const;

    // The comment typed (starting at `text`), or nothing when the user cancelled.
    static std::optional<QString> GetAnnotation(QWidget* parent, const QString& text);

private:
    QPlainTextEdit* m_text = nullptr;
};

}  // namespace ridgeline
