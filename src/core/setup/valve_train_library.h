#pragma once
// The valve-train library: stored valve trains from which both adjustment records of a setup can be
// loaded. It is an SQLite file (LBF_Trains.sqlite in the data root) with one table "VT", read-only
// while the program runs; `vtlib add` and `vtlib import` of the command-line tool fill it.
//
// Table VT (empty fields read as the default shown):
// | field                      | type    | default | goes to                                  |
// | RecNo                      | integer | -1      | key                                      |
// | Description                | text    | ""      | list                                     |
// | Type                       | integer | 0       | AdjustType of both records               |
// | MFollowerRad               | real    | 0.375   | MeasFollowerRadius of both records       |
// | I_/E_BCRadius              | real    | 0.5     | BaseCircleRadius                         |
// | I_/E_VTFollowerRad         | real    | 0.438   | VTRollerRadius (K)                       |
// | I_/E_PadRadius             | real    | 2.4     | PadRadius (A)                            |
// | I_/E_PadCenterToPivot      | real    | 2       | PivotToFollower (B)                      |
// | I_/E_CamCenterToPivot      | real    | 1.5     | PivotToCam (C)                           |
// | I_/E_TipRadius             | real    | 0.25    | TipRadius (F)                            |
// | I_/E_TipCenterToPivot      | real    | 2.2     | PivotToTip (D)                           |
// | I_/E_TipContactToPivot     | real    | 2.3     | PivotToStem (E)                          |
// | I_/E_RotationsSame         | boolean | true    | RotationsSame                            |
// | IntakePivotLeads           | boolean | true    | IntakeLeadsExhaust of both records       |
// | PivotToPivotAngle          | real    | 0       | PivotOffsetAngle of both records         |

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "setup/valve_train_adj.h"

namespace ridgeline {

inline constexpr const char* kValveTrainLibraryName = "LBF_Trains.sqlite";
// The legacy library's password, kept as a setting (value name "VTLibraryPassword") with this default.
inline constexpr const char* kDefaultVTLibraryPassword = "QWm#lotus";

struct ValveTrainLibraryRow {
    std::string Description;
    std::string TypeName;
    std::int32_t RecNo = -1;
};

// The rows for the library dialog in Description order, or the single placeholder row
// "** LIBRARY IS MISSING **" / "** LIBRARY IS EMPTY **" with RecNo -1.
std::vector<ValveTrainLibraryRow> ListValveTrainLibrary(const std::string& path);

// Reads row `recNo` into the intake record; the exhaust record is a copy with the exhaust fields.
// False (records unchanged) when the library or the row is missing.
bool FindChosenVT(const std::string& path, std::int32_t recNo, std::array<ValveTrainAdj, 2>& out);

// One library row as field name -> text value; fields not given stay empty (NULL).
using ValveTrainFields = std::map<std::string, std::string>;
// The field names in table order.
const std::vector<std::string>& ValveTrainFieldNames();

// Adds a row (creating the file and table when needed). Returns an empty text or the error.
std::string AddValveTrain(const std::string& path, const ValveTrainFields& fields);

// Imports the "VT" table of a legacy .mdb library through mdbtools' mdb-export. Returns an empty
// text on success (with `imported` rows), else what went wrong.
std::string ImportValveTrainMdb(const std::string& mdbPath, const std::string& path, int& imported);

}  // namespace ridgeline
