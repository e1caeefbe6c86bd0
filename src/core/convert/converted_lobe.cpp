/*
 * Builds the fixed setup and valve trains that converters write with their lobes, writes one
 * converted lobe, and adds notes to a finished lobe data file. WriteFileNotes needs the lobe to be
 * in the file already, so a converter writes the lobe first and the notes after. The remaining
 * helpers derive the destination name beside a source and ask before replacing an existing file.
 */
#include "convert/converted_lobe.h"

#include <algorithm>

#include "lobe/cam_lobe.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/user_interface.h"

namespace ridgeline {

MeasurementSetup ConverterSetup(std::string_view name, std::int16_t testLocation, int firstKind) {
    MeasurementSetup setup;
    setup.Name = std::string(name);
    setup.TestLocation = testLocation;
    setup.CamCount = 1;
    setup.CylinderCount = 1;
    setup.IntakeValves = 1;
    setup.ExhaustValves = 1;
    setup.RockerRatio[0] = 1.0f;  // valve A intake
    setup.RockerRatio[1] = 1.0f;  // valve A exhaust
    const auto intake = static_cast<std::int16_t>(SlotKind::Intake);
    const auto exhaust = static_cast<std::int16_t>(SlotKind::Exhaust);
    LobeSlot& first = setup.Shaft(1).Slot(1);
    LobeSlot& second = setup.Shaft(1).Slot(2);
    // Any firstKind other than intake puts exhaust in slot 1 and intake in slot 2.
    first.Kind = firstKind == intake ? intake : exhaust;
    second.Kind = firstKind == intake ? exhaust : intake;
    first.Cylinder = second.Cylinder = 1;
    setup.FiringOrder[0] = 1;
    setup.CylinderMap[0] = 1;
    return setup;
}

std::array<ValveTrainAdj, 2> ConverterValveTrains(float baseCircleRadius) {
    std::array<ValveTrainAdj, 2> valveTrains{};
    // A negative radius is stored as 0, the value for unknown.
    for (ValveTrainAdj& vt : valveTrains) vt.BaseCircleRadius = std::max(0.0f, baseCircleRadius);
    return valveTrains;
}

int WriteConvertedLobe(const std::string& path, const MeasurementSetup& setup,
                       const std::array<ValveTrainAdj, 2>& valveTrains, const ConvertedLobe& lobe) {
    CamLobe carrier;  // carries the description fields that the file write takes from a lobe
    carrier.OLFShift = lobe.OLFShift;
    carrier.CenterlineMethod = lobe.CenterlineMethod;
    carrier.PlotColor = lobe.PlotColor;
    // Positive lobe numbers take the intake record; zero and negative ones take the exhaust
    // record.
    carrier.ValveTrain = lobe.Entry.LobeNumber > 0 ? valveTrains[0] : valveTrains[1];
    return C2DataWrite(carrier, path, setup, valveTrains, lobe.Lift, lobe.Entry, kWriteCurrentVersion);
}

int WriteFileNotes(const std::string& path, int shaft, int lobeNumber, const std::string& notes,
                   const AnalysisSettings& settings) {
    CamLobe lobe;
    if (const int flag = C2DataRead(lobe, path, shaft, lobeNumber, settings); flag != kLbfOk) return flag;
    // Reading derives the curves, which recomputes the flank ends; the update must write back the
    // contents entry exactly as stored.
    LbfImage head;
    if (const int flag = C2HeadRead(path, head); flag != kLbfOk) return flag;
    const int i = head.Find(shaft, lobeNumber);
    // A negative index means the lobe is not in the file's contents.
    if (i < 0) return kLbfFailed;
    // Puts the stored entry values back over the ones derived while reading, before the update
    // writes them.
    ApplyEntry(head.Entries[static_cast<std::size_t>(i)], lobe);
    lobe.Header.Notes = notes;
    // Pads with spaces, or cuts, to the fixed notes length.
    lobe.Header.Notes.resize(kNotesLength, ' ');
    return C2UpdateFileW(lobe, 2);
}

std::string LbfBesideSource(const std::string& source) {
    const PathParts parts = SplitPathFromFileName(source);
    // The first dot decides: "A.B.S96" gives "A.LBF".
    const std::size_t dot = parts.Name.find('.');
    if (dot == std::string::npos) return {};
    return parts.Folder + parts.Name.substr(0, dot + 1) + "LBF";
}

bool MayOverwrite(const std::string& path, UserInterface& ui) {
    if (!FileExists(NativePath(path))) return true;
    ui.Beep();
    // Only an explicit Yes lets the conversion go on.
    return ui.Ask("Over-write existing file?", "", MsgIcon::Question, false) == Answer::Yes;
}

std::string FileNameOf(const std::string& path) { return SplitPathFromFileName(path).Name; }

}  // namespace ridgeline
