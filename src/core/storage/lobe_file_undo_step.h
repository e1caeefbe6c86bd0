#pragma once
// One undoable change of a lobe data file: the file's exact bytes before an edit and the bytes the
// edit left. Undo puts the "before" bytes back, redo the "after" bytes, each crash-safely (temporary
// file and rename) and only while the file still holds what the step left there: a file that was
// changed by anything else since, or that is gone, is refused with a message and left untouched.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ridgeline {

// What putting a file back came to; `Message` is the text to show when it was refused.
struct UndoOutcome {
    bool Ok = false;
    std::string Message;
};

class LobeFileUndoStep {
public:
    // The file as an edit is about to find it; nullopt when it cannot be read (an edit that creates
    // the file has nothing to put back).
    static std::optional<LobeFileUndoStep> Before(const std::string& path);

    // Takes the bytes the edit left. False when the file cannot be read or the edit left it as it
    // was: there is then no step to keep.
    bool TakeAfter();

    // The file back to the bytes before the edit; refused unless it holds the bytes after it.
    UndoOutcome Undo() const;
    // The file back to the bytes after the edit; refused unless it holds the bytes before it.
    UndoOutcome Redo() const;

    const std::string& Path() const { return m_path; }
    // Memory the step keeps (both copies of the file).
    std::size_t HeldBytes() const { return m_before.size() + m_after.size(); }

private:
    LobeFileUndoStep(std::string path, std::vector<std::uint8_t> before);
    UndoOutcome Replace(const std::vector<std::uint8_t>& expected, const std::vector<std::uint8_t>& wanted,
                        const std::string& verb) const;

    std::string m_path;
    std::vector<std::uint8_t> m_before;
    std::vector<std::uint8_t> m_after;
};

}  // namespace ridgeline
