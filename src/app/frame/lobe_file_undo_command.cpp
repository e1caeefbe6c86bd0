#include "app/frame/lobe_file_undo_command.h"

#include <utility>

namespace ridgeline {

LobeFileUndoCommand::LobeFileUndoCommand(const QString& text, std::shared_ptr<const LobeFileUndoStep> step,
                                         Report report)
    : QUndoCommand(text), m_step(std::move(step)), m_report(std::move(report)) {}

void LobeFileUndoCommand::undo() {
    Finish(m_step->Undo());
}

void LobeFileUndoCommand::redo() {
    if (std::exchange(m_alreadyDone, false)) return;
    Finish(m_step->Redo());
}

void LobeFileUndoCommand::Finish(const UndoOutcome& outcome) {
    // A refused step can never succeed again: the stack drops it instead of moving past it.
    if (!outcome.Ok) setObsolete(true);
    m_report(outcome, m_step->Path());
}

}  // namespace ridgeline
