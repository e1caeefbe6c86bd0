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
#include "support/engine_setup.h"
#include "support/scratch_dir.h"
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

// The setup in use of a session test: `setup`, stored as `dir`/SETUP.CDF, measured with a flat
// follower on a half-inch base circle.
inline CurrentSetup SessionSetup(const MeasurementSetup& setup, const std::filesystem::path& dir) {
    CurrentSetup current;
    current.Setup = setup;
    current.Path = (dir / "SETUP.CDF").string();
    for (auto& vt : current.ValveTrains) {
        vt.MeasFollowerRadius = -0.375f;
        vt.BaseCircleRadius = 0.5f;
    }
    return current;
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
        : current(SessionSetup(setup, dir)),
          rig(std::move(shaft), front, WithDefaults(stand, setup), enc, ui, line) {
        file = (dir / "TEST.LBF").string();
        view.files = {file};
        session = std::make_unique<MeasuringSession>(&rig.Device(), current, settings, "OLD.LBF", ws, ui, view);
        session->Open();
        session->Tick();  // asks for the lobe data file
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

    testing::ScratchDir scratch;  // removed last, after the session and the stand
    const std::filesystem::path dir = scratch.Root();
    ScriptedUi ui;
    ScriptedView view;
    Workspace ws;
    CurrentSetup current;
    std::string file;
    SimulatedRig rig;
    std::unique_ptr<MeasuringSession> session;
};

}  // namespace ridgeline::test
