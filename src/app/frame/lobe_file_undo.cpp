#include "app/frame/lobe_file_undo.h"

#include <QUndoStack>
#include <optional>
#include <utility>
#include <vector>

#include "app/frame/latin_text.h"
#include "app/frame/lobe_file_undo_command.h"
#include "storage/lobe_file_undo_step.h"
#include "util/user_interface.h"

namespace ridgeline {

LobeFileUndo::LobeFileUndo(UserInterface& ui, QObject* parent)
    : QObject(parent), m_ui(ui), m_stack(new QUndoStack(this)) {}

void LobeFileUndo::Record(const QString& what, const std::string& path, const std::function<void()>& edit) {
    std::optional<LobeFileUndoStep> step;
    if (!path.empty()) step = LobeFileUndoStep::Before(path);
    edit();
    if (step && step->TakeAfter()) Push(what, std::make_shared<const LobeFileUndoStep>(std::move(*step)));
}

void LobeFileUndo::Push(const QString& what, std::shared_ptr<const LobeFileUndoStep> step) {
    m_stack->push(MakeCommand(what, std::move(step)));
    KeepWithinLimits();
}

QUndoCommand* LobeFileUndo::MakeCommand(const QString& what, std::shared_ptr<const LobeFileUndoStep> step) {
    return new LobeFileUndoCommand(
        what, std::move(step),
        [this](const UndoOutcome& outcome, const std::string& path) { Reported(outcome, path); });
}

// QUndoStack drops its oldest commands only by a step count fixed while it is empty. Right after a
// push every command on it is done, so the kept steps can simply be pushed again onto a cleared
// stack, without touching a file.
void LobeFileUndo::KeepWithinLimits() {
    std::vector<std::size_t> sizes;
    std::vector<std::pair<QString, std::shared_ptr<const LobeFileUndoStep>>> steps;
    for (int i = 0; i < m_stack->count(); ++i) {
        const auto* command = static_cast<const LobeFileUndoCommand*>(m_stack->command(i));
        sizes.push_back(command->Step()->HeldBytes());
        steps.emplace_back(command->text(), command->Step());
    }
    const std::size_t drop = OldestStepsOverLimits(sizes, m_limits);
    if (drop == 0) return;
    m_stack->clear();
    for (std::size_t i = drop; i < steps.size(); ++i)
        m_stack->push(MakeCommand(steps[i].first, steps[i].second));
}

void LobeFileUndo::Reported(const UndoOutcome& outcome, const std::string& path) {
    if (outcome.Ok) {
        emit FileRestored(PathText(path));
    } else {
        m_ui.Message(outcome.Message, "Warning", MsgIcon::Warning);
    }
}

}  // namespace ridgeline
