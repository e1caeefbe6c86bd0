#pragma once
// The program's undo history of lobe data file edits (list values, lobe editor, advance/retard,
// keyboard entry, saving a lobe's changes): a QUndoStack of byte-exact file steps, kept within the
// core's undo limits by dropping the oldest steps. After an undo or redo it tells which file was put
// back so that the open lobes of that file can be read again; a refused one is reported to the user.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "storage/undo_limits.h"

class QUndoCommand;
class QUndoStack;

namespace ridgeline {

class LobeFileUndoStep;
class UserInterface;
struct UndoOutcome;

class LobeFileUndo : public QObject {
    Q_OBJECT

public:
    explicit LobeFileUndo(UserInterface& ui, QObject* parent = nullptr);

    QUndoStack* Stack() const { return m_stack; }
    void SetLimits(const UndoLimits& limits) { m_limits = limits; }

    // Runs `edit`; when it changed the lobe data file at `path`, the change becomes the undo step
    // `what` (the Edit menu shows "Undo " + what). An empty path or a file the edit creates gives none.
    void Record(const QString& what, const std::string& path, const std::function<void()>& edit);

signals:
    // An undo or redo put the lobe data file at `path` back.
    void FileRestored(const QString& path);

private:
    void Push(const QString& what, std::shared_ptr<const LobeFileUndoStep> step);
    // A step the stack owns once pushed; already done, so its first redo writes nothing.
    QUndoCommand* MakeCommand(const QString& what, std::shared_ptr<const LobeFileUndoStep> step);
    void KeepWithinLimits();
    void Reported(const UndoOutcome& outcome, const std::string& path);

    UserInterface& m_ui;
    QUndoStack* m_stack;
    UndoLimits m_limits;
};

}  // namespace ridgeline
