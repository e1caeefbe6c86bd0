#pragma once
// One step of the program's undo stack: a lobe data file edit that undo puts back and redo does
// again, through the core's byte-exact record. The edit itself is already done when the step is
// pushed, so the stack's first redo writes nothing. A step that the core refuses (the file changed
// outside, or is gone) makes itself obsolete, and the stack drops it.

#include <QUndoCommand>
#include <functional>
#include <memory>
#include <string>

#include "storage/lobe_file_undo_step.h"

namespace ridgeline {

class LobeFileUndoCommand : public QUndoCommand {
public:
    // Told the outcome of every undo and redo that touched the file.
    using Report = std::function<void(const UndoOutcome& outcome, const std::string& path)>;

    LobeFileUndoCommand(const QString& text, std::shared_ptr<const LobeFileUndoStep> step, Report report);

    void undo() override;
    void redo() override;

    const std::shared_ptr<const LobeFileUndoStep>& Step() const { return m_step; }

private:
    void Finish(const UndoOutcome& outcome);

    std::shared_ptr<const LobeFileUndoStep> m_step;
    Report m_report;
    bool m_alreadyDone = true;
};

}  // namespace ridgeline
