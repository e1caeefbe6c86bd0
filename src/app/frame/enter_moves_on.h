#pragma once
// Enter in an entry box of a dialog moves on to the next box, as the program's entry boxes always
// have, instead of pressing the dialog's default button (QDialog and QDialogButtonBox make OK the
// default, so the first Enter would close the dialog with the rest of the boxes untyped). The box
// has already stored what was typed when the key reaches the dialog. On a button, Enter still
// presses it.

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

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
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* dialog = static_cast<QDialog*>(watched);
        QWidget* focus = dialog->focusWidget();
        if (!qobject_cast<QLineEdit*>(focus) && !qobject_cast<QAbstractSpinBox*>(focus) &&
            !qobject_cast<QComboBox*>(focus))
            return false;
        // As Tab would: the box's own focus-out handling runs as for any other move.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focus, &tab);
        return true;
    }

  private:
    explicit EnterMovesOn(QDialog* dialog) : QObject(dialog) {}
};

}  // namespace ridgeline
