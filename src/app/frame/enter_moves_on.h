#pragma once
// Enter in a dialog moves on to the next box, as the program's entry boxes always have, instead of
// pressing the dialog's default button (QDialog and QDialogButtonBox make OK the default, so the
// first Enter would close the dialog with the rest of the boxes untyped). That holds on every kind
// of box: entry boxes, lists, radio buttons and check boxes. On a push button Enter presses that
// button; Ctrl+Enter accepts the dialog from anywhere. The box has already stored what was typed
// when the key reaches the dialog. Boxes should not move the focus on Enter themselves: the key
// reaches the dialog as well, and the focus would move twice.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QPushButton>

namespace ridgeline {

class EnterMovesOn : public QObject {
  public:
    // Installs itself on `dialog` (and is owned by it).
    static void Install(QDialog* dialog) { dialog->installEventFilter(new EnterMovesOn(dialog)); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        auto* dialog = static_cast<QDialog*>(watched);
        QWidget* focus = dialog->focusWidget();
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::ControlModifier) {
            // The box being typed in stores its text as it loses the focus, before OK looks at it.
            if (focus) focus->clearFocus();
            Accept(dialog);
            return true;
        }
        if (mods != Qt::NoModifier) return false;
        if (auto* button = qobject_cast<QPushButton*>(focus)) {
            button->click();
            return true;
        }
        if (!focus) return false;
        // As Tab would: the box's own focus-out handling runs as for any other move.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
        return true;
    }

  private:
    explicit EnterMovesOn(QDialog* dialog) : QObject(dialog) {}

    // The dialog's own OK: its default button, else its button box's OK, else accept().
    static void Accept(QDialog* dialog) {
        for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
            if (b->isDefault() && b->isVisible() && b->isEnabled()) {
                b->click();
                return;
            }
        }
        for (QDialogButtonBox* box : dialog->findChildren<QDialogButtonBox*>()) {
            for (QAbstractButton* b : box->buttons()) {
                if (box->buttonRole(b) == QDialogButtonBox::AcceptRole && b->isVisible() && b->isEnabled()) {
                    b->click();
                    return;
                }
            }
        }
        dialog->accept();
    }
};

}  // namespace ridgeline
