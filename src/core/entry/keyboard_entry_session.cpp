#include "entry/keyboard_entry_session.h"

#include <algorithm>

#include "convert/converted_lobe.h"
#include "convert/lobe_edits.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "lobe/measurement_helpers.h"
#include "setup/setup_rules.h"
#include "storage/lobe_data_file.h"
#include "util/file_names.h"
#include "util/numbers.h"
#include "util/text.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline {
namespace {

constexpr int kDirtyLift = 1;
constexpr int kDirtyDescription = 2;

bool HasNotes(const CamLobe& lobe) { return lobe.Header.Notes.find_first_not_of(std::string(" \r\n\0", 4)) != std::string::npos; }

// What OK changes on the lobe and puts back when the write fails.
struct LiftBackup {
    CurveGrid Raw;
    std::int16_t Open = 0;
    std::int16_t Close = 0;
    float Runout = 0;
    std::string PathFile;

    static LiftBackup Of(const CamLobe& lobe) {
        return {lobe.Raw(), lobe.RawOpenDeg, lobe.RawCloseDeg, lobe.BCRunout, lobe.PathFile};
    }
    void RestoreTo(CamLobe& lobe) const {
        lobe.Raw() = Raw;
        lobe.RawOpenDeg = Open;
        lobe.RawCloseDeg = Close;
        lobe.BCRunout = Runout;
        lobe.PathFile = PathFile;
    }
};

}  // namespace

std::string ProposedNewCamFile(const KeyboardEntrySettings& settings) {
    std::string name = settings.NewCamFile;
    if (!settings.IncrementName || name.empty()) return name;
    return FreshFileName(AdvanceFileName(name));
}

KeyboardEntrySession::KeyboardEntrySession(Workspace& lobes, int row, bool newLobe)
    : m_lobes(&lobes), m_row(row), m_newLobe(newLobe) {}

KeyboardEntrySession KeyboardEntrySession::ForNewLobe(Workspace& lobes) {
    const int highlighted = lobes.Highlighted();
    lobes.AddLobe(CamLobe{});
    KeyboardEntrySession session(lobes, lobes.Count(), true);
    session.m_highlightedBefore = highlighted;
    return session;
}

std::optional<KeyboardEntrySession> KeyboardEntrySession::ForLobe(Workspace& lobes, int row) {
    if (!lobes.IsValidRow(row)) return std::nullopt;
    KeyboardEntrySession session(lobes, row, false);
    CurveGrid lifts;
    for (int d = kGridMin; d <= kGridMax; ++d)
        lifts[d] = static_cast<float>(ToDisplay(lobes.Lobe(row).CamDataValue(kRawLift, d)));
    session.m_table = KeyboardEntryTable(lifts);
    session.m_opened = session.m_table;
    return session;
}

void KeyboardEntrySession::SetBaseCircleRadius(double inches) {
    if (!m_newLobe || !m_lobes->IsValidRow(m_row)) return;
    CamLobe& lobe = m_lobes->Lobe(m_row);
    const auto radius = static_cast<float>(std::max(0.0, inches));
    lobe.ValveTrain.BaseCircleRadius = radius;
    lobe.MeasurementBaseCircleRadius = radius;
}

double KeyboardEntrySession::BaseCircleRadius() const {
    return m_lobes->IsValidRow(m_row) ? m_lobes->Lobe(m_row).MeasurementBaseCircleRadius : 0.0;
}

bool KeyboardEntrySession::Cancel(UserInterface& ui) {
    if (Changed() && ui.Ask(kAbandonChanges, "", MsgIcon::Question, false) != Answer::Yes) return false;
    Close();
    return true;
}

void KeyboardEntrySession::Close() {
    if (!m_newLobe) return;
    if (m_lobes->IsValidRow(m_row)) m_lobes->CloseLobe(m_row);
    // The placeholder took the highlight; the next edit command must find the lobe the user picked.
    if (m_lobes->IsValidRow(m_highlightedBefore)) m_lobes->SetHighlighted(m_highlightedBefore);
    m_newLobe = false;
}

KeyboardEntrySession::Stored KeyboardEntrySession::Recentre(const CurveGrid& displayLifts, int runoutMethod) {
    Stored s;
    s.Peak = kGridMin;  // the first greatest, scanning upward
    for (int i = kGridMin + 1; i < kGridMax; ++i)
        if (displayLifts[i] > displayLifts[s.Peak]) s.Peak = i;
    for (int i = kGridMin; i < kGridMax; ++i)
        s.Lift[NormAngle(i - s.Peak)] = static_cast<float>(FromDisplay(displayLifts[i]));
    s.Lift[kGridMax] = s.Lift[kGridMin];
    s.Open = EventExtent(s.Lift, kGridMin, -1);
    s.Close = EventExtent(s.Lift, kGridMax - 1, +1);
    // The base circle's largest lift counts from 0: a base circle entirely below 0 has no runout.
    s.Runout = std::max(0.0f, BaseCircleRunout(s.Lift, s.Open, s.Close, runoutMethod));
    return s;
}

bool KeyboardEntrySession::WriteNewLobe(CamLobe& lobe, const Stored& stored) {
    const bool exhaust = lobe.CamCenterLine < 0;
    const int firstKind = static_cast<int>(exhaust ? SlotKind::Exhaust : SlotKind::Intake);
    const MeasurementSetup setup = ConverterSetup("via keyboard ", kFromKeyboard, firstKind);
    ContentsEntry entry;
    entry.ShaftNumber = 1;
    entry.LobeNumber = static_cast<std::int16_t>(exhaust ? -1 : 1);
    entry.MeasuredCL = lobe.CamCenterLine / 2;
    entry.BCRunout = stored.Runout;
    // What "Details" gave the placeholder is the lobe's; a placeholder never given a rocker ratio
    // has the plain 1.0.
    entry.RockerRatio = lobe.RockerRatio > 0 ? lobe.RockerRatio : 1.0f;
    entry.Lash = lobe.Lash;
    entry.RawOpenDeg = static_cast<std::int16_t>(stored.Open);
    entry.RawCloseDeg = static_cast<std::int16_t>(stored.Close);
    CamLobe carrier;
    carrier.CenterlineMethod = lobe.CenterlineMethod;
    carrier.PlotColor = NextPlotColor();
    // The valve train as the window and "Details" left it, with the base circle the user gave.
    carrier.ValveTrain = lobe.ValveTrain;
    carrier.ValveTrain.BaseCircleRadius = static_cast<float>(lobe.MeasurementBaseCircleRadius);
    carrier.MeasurementBaseCircleRadius = lobe.MeasurementBaseCircleRadius;
    carrier.MeasurementFollowerRadius = lobe.MeasurementFollowerRadius;
    int flag = kLbfOk;
    if (FileExists(NativePath(lobe.PathFile))) {
        // A file that holds other lobes keeps its own camshaft definition: one keyed lobe is put
        // into it (replacing a lobe of the same number) as a lobe edit would be.
        entry.CamCenterLine = 2 * entry.MeasuredCL;
        ApplyEntry(entry, carrier);
        carrier.Raw() = stored.Lift;
        flag = C2DataWrite(carrier, lobe.PathFile);
    } else {
        flag = C2DataWrite(carrier, lobe.PathFile, setup, {carrier.ValveTrain, carrier.ValveTrain}, stored.Lift, entry,
                           kWriteCurrentVersion);
    }
    if (flag != kLbfOk || C2MakeChangable(lobe.PathFile) != kLbfOk) return false;

    // The placeholder gives way to the lobe as the file holds it.
    CamLobe placeholder = lobe;
    m_lobes->CloseLobe(m_row);
    if (m_lobes->LoadLBFFile(placeholder.PathFile, 1, entry.LobeNumber) != kLbfOk) {
        DataCalc(placeholder, m_lobes->Settings());
        m_lobes->AddLobe(std::move(placeholder));
        m_row = m_lobes->Count();
        return true;
    }
    m_row = m_lobes->Count();
    // The file's header is written from the setup, so notes typed in "Details" go in afterwards; a
    // file that holds other lobes keeps its notes unless the user typed some.
    CamLobe& loaded = m_lobes->Lobe(m_row);
    if (HasNotes(placeholder)) {
        loaded.Header.Notes = placeholder.Header.Notes;
        if (C2UpdateFileW(loaded, kDirtyDescription) != kLbfOk) loaded.Dirty = std::max(loaded.Dirty, kDirtyDescription);
    }
    return true;
}

bool KeyboardEntrySession::SaveExistingLobe(CamLobe& lobe, bool autoSave) {
    if (autoSave && !EndsWithNoCase(lobe.PathFile, ".CSV")) {
        if (C2UpdateFileW(lobe, kDirtyLift) != kLbfOk) return false;
    } else {
        lobe.Dirty = std::max(lobe.Dirty, kDirtyLift);
    }
    DataCalc(lobe, m_lobes->Settings());
    m_lobes->RecalcDeviations(m_row);
    return true;
}

KeyboardOkResult KeyboardEntrySession::Ok(KeyboardEntrySettings& settings, const FileNameAsker& askFileName,
                                          UserInterface& ui) {
    if (const RespaceResult r = m_table.Respace(1); !r.Ok) {
        ui.Message(r.Message, "", MsgIcon::Critical);
        return KeyboardOkResult::StayOpen;
    }
    CamLobe& lobe = m_lobes->Lobe(m_row);
    const std::string previousNewCamFile = settings.NewCamFile;
    const LiftBackup backup = LiftBackup::Of(lobe);
    if (m_newLobe) {
        const std::optional<std::string> chosen = askFileName(ProposedNewCamFile(settings));
        if (!chosen) return KeyboardOkResult::StayOpen;
        // The dialog lets the user pick a file that holds other lobes.
        if (!MayOverwrite(*chosen, ui)) return KeyboardOkResult::StayOpen;
        settings.NewCamFile = *chosen;
        lobe.PathFile = *chosen;
    }
    CurveGrid lifts;
    for (int d = kGridMin; d <= kGridMax; ++d) lifts[d] = m_table.At(d).Lift;
    const Stored stored = Recentre(lifts, m_lobes->Settings().RunoutMethod);
    ReplaceRawLift(lobe, stored.Lift, stored.Open, stored.Close, stored.Runout);

    const bool written = m_newLobe ? WriteNewLobe(lobe, stored) : SaveExistingLobe(lobe, settings.AutoSave);
    if (!written) {
        backup.RestoreTo(lobe);
        DataCalc(lobe, m_lobes->Settings());
        ui.Message(kKeyboardWriteError, "", MsgIcon::Critical);
        settings.NewCamFile = previousNewCamFile;
        return KeyboardOkResult::StayOpen;
    }
    m_newLobe = false;
    return KeyboardOkResult::Closed;
}

}  // namespace ridgeline
