#pragma once
// One keyboard entry of a lobe's lift table, new or existing, without its window: the table it
// edits, and what OK, Cancel and closing do to the lobe, its file and the open lobes.

#include <functional>
#include <optional>
#include <string>

#include "entry/keyboard_entry_table.h"
#include "util/user_interface.h"

namespace ridgeline {

class CamLobe;
class Workspace;

inline constexpr const char* kKeyboardWriteError = "Error while writing data to file";

// The settings keyboard entry reads and (for "New Cam File") updates.
struct KeyboardEntrySettings {
    std::string NewCamFile;      // "New Cam File": the file a new lobe is proposed into
    bool IncrementName = false;  // "Increment name of new data files"
    bool AutoSave = false;       // "Auto-Save Changes to Lobes"
};

enum class KeyboardOkResult { Closed, StayOpen };

class KeyboardEntrySession {
public:
    // "New Cam via Keyboard Data Entry": a placeholder lobe is appended to the open lobes for the
    // time the window is open; every lift 0.
    static KeyboardEntrySession ForNewLobe(Workspace& lobes);
    // The highlighted lobe's raw lift in the display unit. Nothing when the row names no open lobe
    // (the command beeps).
    static std::optional<KeyboardEntrySession> ForLobe(Workspace& lobes, int row);

    KeyboardEntryTable& Table() { return m_table; }
    const KeyboardEntryTable& Table() const { return m_table; }
    int LobeIndex() const { return m_row; }
    bool IsNewLobe() const { return m_newLobe; }
    // The sheet's current row at opening: the 0-degree row.
    static constexpr int kOpeningRow = 181;

    // OK: respace to 1 degree, name a new lobe's file, re-centre on the peak, ends and runout, then
    // write. Failures are shown and keep the window open, the lobe's previous lift restored.
    KeyboardOkResult Ok(KeyboardEntrySettings& settings, const FileNameAsker& askFileName, UserInterface& ui);
    // Cancel or the close box: a new lobe's placeholder leaves the open lobes and the highlight goes
    // back to the row it was on.
    void Close();
    // A new lobe's base circle radius (inches), which the window asks for: lift tables carry none,
    // and pressure angle and radius of curvature need it. "Details" may change it again.
    void SetBaseCircleRadius(double inches);
    double BaseCircleRadius() const;
    // True when the table differs from the one the window opened with.
    bool Changed() const { return !(m_table == m_opened); }
    // Escape, Cancel or the close box: a changed table is only dropped after "Abandon Changes?"
    // (Yes/No); then Close. False when the user keeps the window.
    bool Cancel(UserInterface& ui);

    // The re-centred raw lift (inches) of a 1-degree table of lifts in the display unit, its peak
    // degree, ends and runout (by the runout method), as OK gives them to the lobe.
    struct Stored {
        CurveGrid Lift;
        int Peak = 0;
        int Open = 0;
        int Close = 0;
        float Runout = 0;
    };
    static Stored Recentre(const CurveGrid& displayLifts, int runoutMethod);

private:
    KeyboardEntrySession(Workspace& lobes, int row, bool newLobe);
    bool WriteNewLobe(CamLobe& lobe, const Stored& stored);
    bool SaveExistingLobe(CamLobe& lobe, bool autoSave);

    Workspace* m_lobes;
    int m_row;
    bool m_newLobe;
    int m_highlightedBefore = 0;
    KeyboardEntryTable m_table;
    KeyboardEntryTable m_opened;
};

// The file name proposed for a new lobe: "New Cam File", stepped on to a name no file has when
// "Increment name of new data files" is on.
std::string ProposedNewCamFile(const KeyboardEntrySettings& settings);

}  // namespace ridgeline
