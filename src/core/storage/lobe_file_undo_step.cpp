/*
 * Keeps one edit of a lobe data file undoable by holding the file's bytes from before and after
 * the edit. Before reads the file as the edit will find it, and TakeAfter records what the edit
 * left. Undo and Redo both go through Replace, which first checks that the file still holds the
 * state the step expects, and only then writes the other state atomically.
 */
#include "storage/lobe_file_undo_step.h"

#include <utility>

#include "util/file_io.h"
#include "util/file_names.h"

namespace ridgeline {

std::optional<LobeFileUndoStep> LobeFileUndoStep::Before(const std::string& path) {
    auto bytes = ReadWholeFile(NativePath(path));
    if (!bytes) return std::nullopt;
    return LobeFileUndoStep(path, std::move(*bytes));
}

LobeFileUndoStep::LobeFileUndoStep(std::string path, std::vector<std::uint8_t> before)
    : m_path(std::move(path)), m_before(std::move(before)) {}

bool LobeFileUndoStep::TakeAfter() {
    auto bytes = ReadWholeFile(NativePath(m_path));
    // Bytes equal to m_before mean the edit changed nothing, so no step is kept and m_after stays
    // empty.
    if (!bytes || *bytes == m_before) return false;
    m_after = std::move(*bytes);
    return true;
}

UndoOutcome LobeFileUndoStep::Undo() const {
    return Replace(m_after, m_before, "undo");
}

UndoOutcome LobeFileUndoStep::Redo() const {
    return Replace(m_before, m_after, "redo");
}

UndoOutcome LobeFileUndoStep::Replace(const std::vector<std::uint8_t>& expected,
                                      const std::vector<std::uint8_t>& wanted,
                                      const std::string& verb) const {
    const std::string native = NativePath(m_path);
    const std::string cannot = "Can not " + verb + ": the lobe data file " + m_path;
    const auto now = ReadWholeFile(native);
    if (!now) return {false, cannot + " was not found."};
    // A byte-for-byte comparison with the expected state keeps an undo from overwriting changes
    // made by anything else since.
    if (*now != expected) return {false, cannot + " was changed since this edit."};
    if (!WriteFileAtomically(native, wanted)) return {false, cannot + " could not be written."};
    return {true, {}};
}

}  // namespace ridgeline
