#pragma once
// A measuring session on the simulated stand, driven as an operator would: zero, find TDC, put the
// follower on a slot and press MEASURE, then let the loop run until the run is over.

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "lobe/cam_lobe.h"
#include "lobe/lobe_timing.h"
#include "measure/session/measuring_session.h"
#include "measure/sim/simulated_rig.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"
#include "support/device_test_support.h"
#include "support/scripted_ui.h"

namespace ridgeline::test {

using ScriptedUi = testing::ScriptedUi;

class ScriptedView : public MeasuringView {
public:
    std::optional<std::string> AskLobeFile(const std::string& suggested) override {
        suggestions.push_back(suggested);
        if (files.empty()) return std::nullopt;
        std::string f = files.front();
        files.erase(files.begin());
        return f;
    }
    void ShowVanishing(std::string_view text) override { vanishing.emplace_back(text); }
    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    void AfterMeasuring(int action, SlotRef slot, bool journal) override {
        actions.push_back(action);
        (void)slot, (void)journal;
    }
    void ShowQuickReport(std::string_view text) override { quickReports.emplace_back(text); }
    void Yield() override {
        if (onYield) onYield();
    }

    std::vector<std::string> files, suggestions, vanishing, shown, quickReports;
    std::vector<int> actions;
    std::function<void()> onYield;  // runs on every pass of the session's loop
};

// A symmetric lobe: `peak` inch at raw angle 0, on the base circle beyond +-halfWidth degrees.
inline CurveGrid Symmetric(double peak, double halfWidth) { return SymmetricLobe(peak, halfWidth); }

// The largest difference between a stored lobe's raw lift and the profile it was measured from
// (the stand's base circle is round, so the two should agree everywhere).
inline double WorstLiftError(const CamLobe& lobe, const CurveGrid& profile) {
    double worst = 0;
    for (int d = kGridMin; d < kGridMax; ++d)
        worst = std::max(worst, static_cast<double>(std::fabs(lobe.Raw()[d] - profile[d])));
    return worst;
}

// An engine (test location 1), cylinders 1..3 on one shaft:
// 1 journal, 2 I3b, 3 E3b, 4 journal, 5 keyway, 6 F1, 7 journal (slot numbers).
inline MeasurementSetup EngineSetup() {
    MeasurementSetup s;
    s.Name = "Session test";
    s.TestLocation = kEngine;
    s.CamCount = 1;
    s.CylinderCount = 3;
    s.CylinderMap = {1, 2, 3};
    s.CrankAngles = {0, 240, 480};
    s.Lash = {0.010f, 0.012f, 0.014f, 0.016f, 0, 0};
    s.RockerRatio = {1.5f, 1.6f, 1.7f, 1.8f, 1, 1};
    auto& shaft = s.Shaft(1);
    shaft.Name = "MAIN";
    shaft.Slot(1) = MakeLobeSlot(SlotKind::Journal);
    shaft.Slot(2) = MakeLobeSlot(SlotKind::Intake, 3, 2);
    shaft.Slot(3) = MakeLobeSlot(SlotKind::Exhaust, 3, 2);
    shaft.Slot(4) = MakeLobeSlot(SlotKind::Journal);
    shaft.Slot(5) = MakeLobeSlot(SlotKind::Keyway);
    shaft.Slot(6) = MakeLobeSlot(SlotKind::FLobe, 1);
    shaft.Slot(7) = MakeLobeSlot(SlotKind::Journal);
    return s;
}

struct Mount {
    int slot;
    double measuredCl;  // what measuring should give back
    double peak, halfWidth;
};

// Lobes mounted so that measuring gives back `measuredCl`.
inline VirtualCamshaft MountedCamshaft(const MeasurementSetup& setup, const std::vector<Mount>& mounts,
                                       double keyAngle = 0) {
    VirtualCamshaft v = VirtualCamshaft::FromSetup(setup);
    for (const auto& m : mounts)
        v.SetLobe(1, m.slot, Symmetric(m.peak, m.halfWidth),
                  m.measuredCl - MeasuredAdjForCL(setup, setup.Shaft(1).Slot(m.slot)));
    v.SetKeyway(1, 5, keyAngle);
    return v;
}

inline std::vector<Mount> EngineMounts() { return {{2, 40, 0.3, 100}, {3, -70, 0.25, 90}, {6, 100, 0.2, 80}}; }

class Harness {
public:
    Harness(const MeasurementSetup& setup, VirtualCamshaft shaft, FrontEnd front, StandOptions stand = {},
            EncoderSettings enc = {}, SessionSettings settings = {}, SerialLine line = SerialLine::Memory)
        : dir(std::filesystem::temp_directory_path() /
              ("ridgeline-session-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
          rig(std::move(shaft), front, WithDefaults(stand, setup), enc, ui, line) {
        std::filesystem::create_directories(dir);
        current.Setup = setup;
        current.Path = (dir / "SETUP.CDF").string();
        for (auto& vt : current.ValveTrains) {
            vt.MeasFollowerRadius = -0.375f;
            vt.BaseCircleRadius = 0.5f;
        }
        file = (dir / "TEST.LBF").string();
        view.files = {file};
        session = std::make_unique<MeasuringSession>(&rig.Device(), current, settings, "OLD.LBF", ws, ui, view);
        session->Open();
        session->Tick();  // asks for the lobe data file
    }
    ~Harness() {
        session.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    static StandOptions WithDefaults(StandOptions s, const MeasurementSetup& setup) {
        s.RotaryOnCrank = setup.RotaryOnCrank != 0;
        return s;
    }

    // Runs the loop until the session is idle again (or `limit` passes).
    void RunToIdle(int limit = 200000) {
        for (int i = 0; i < limit; ++i) {
            session->Tick();
            rig.Clock().Advance(std::chrono::milliseconds(2));
            if (session->State() == MeasureState::Idle && session->PistonStopStep() == 0) break;
        }
        rig.RunMotor(false);
    }

    // Linear zero on the base circle, rotary zero at cam angle 0.
    void Zero() {
        rig.PrepareSlot(1, 2);
        session->LinearZeroClick();
        rig.Stand().TurnTo(std::ceil(rig.Stand().CamAngle() / 360) * 360);
        session->RotaryZeroClick();
    }

    // Highlights the slot and measures it.
    ProcessOutcome Measure(int slot) {
        session->HiliteChange(slot);
        rig.PrepareSlot(1, slot);
        session->MeasureButton();
        session->Tick();  // MeasureClick
        rig.RunMotor(true);
        RunToIdle();
        return session->LastOutcome();
    }

    const CamLobe* Loaded(int lobeNumber) const {
        for (const CamLobe& l : ws.Lobes())
            if (l.LobeNumber == lobeNumber && l.PathFile == file) return &l;
        return nullptr;
    }

    std::filesystem::path dir;
    ScriptedUi ui;
    ScriptedView view;
    Workspace ws;
    CurrentSetup current;
    std::string file;
    SimulatedRig rig;
    std::unique_ptr<MeasuringSession> session;
};

}  // namespace ridgeline::test
