// ridgeline-cli measure --simulate: a whole measuring session on the simulated stand, the way an
// operator runs it: linear zero on a base circle, TDC by the piston-stop procedure, then every
// slot in measuring order, each stored in the lobe data file.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/cli_command.h"
#include "lobe/cam_lobe.h"
#include "measure/session/measuring_session.h"
#include "lobe/measurement_helpers.h"
#include "setup/setup_file.h"
#include "setup/setup_rules.h"
#include "measure/sim/profile_mount.h"
#include "measure/sim/simulated_rig.h"
#include "storage/lobe_data_file.h"
#include "util/error_trace.h"
#include "util/numbers.h"
#include "util/user_interface.h"
#include "workspace/workspace.h"

namespace ridgeline::cli {
namespace {

// A run, or a step of the piston-stop procedure, that has not ended after this much stand time is
// given up. A run turns the shaft a revolution or two: at most about 20 s at the card's and the
// box's speed, two seconds on the serial board's faster stand.
constexpr auto kRunTimeLimit = std::chrono::seconds(60);
constexpr auto kStepTimeLimit = std::chrono::seconds(5);
constexpr auto kTickTime = std::chrono::milliseconds(2);
// Cam degrees a second. The serial board runs in real time over a pseudo-terminal, so its shaft
// turns a revolution a second and a whole session takes seconds; the card and the box run in
// virtual time at a speed an operator's motor turns.
constexpr double kStandSpeed = 36;
constexpr double kRealTimeStandSpeed = 360;

// Messages are kept: a refused run ends the command with the last one.
class MeasureUi : public UserInterface {
public:
    void Message(std::string_view text, std::string_view, MsgIcon) override { messages.emplace_back(text); }
    Answer Ask(std::string_view text, std::string_view, MsgIcon, bool) override {
        messages.emplace_back(text);
        return Answer::No;
    }
    std::vector<std::string> messages;
};

class MeasureView : public MeasuringView {
public:
    MeasureView(std::string file, std::ostream& err) : m_file(std::move(file)), m_err(err) {}
    std::optional<std::string> AskLobeFile(const std::string&) override { return m_file; }
    void ShowVanishing(std::string_view text) override { m_err << text << '\n'; }

private:
    std::string m_file;
    std::ostream& m_err;
};

std::string Number(double v) { return SignificantText(v, 9); }

bool ParseFront(std::string_view text, FrontEnd& front) {
    if (text == "card") front = FrontEnd::CounterCard;
    else if (text == "serial") front = FrontEnd::SerialBoard;
    else if (text == "usb") front = FrontEnd::UsbBox;
    else return false;
    return true;
}

// The slots to measure: those with a measuring order, in that order; else every slot.
std::vector<SlotRef> SlotsToMeasure(const MeasurementSetup& setup) {
    std::vector<std::pair<int, SlotRef>> ordered;
    std::vector<SlotRef> all;
    for (int shaft = 1; shaft <= ShaftsInUse(setup); ++shaft) {
        const ShaftDef& def = setup.Shaft(shaft);
        for (int slot = 1; slot <= SlotsInUse(def); ++slot) {
            all.push_back({shaft, slot});
            if (def.Slot(slot).MeasureOrder > 0) ordered.emplace_back(def.Slot(slot).MeasureOrder, SlotRef{shaft, slot});
        }
    }
    if (ordered.empty()) return all;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SlotRef> out;
    for (const auto& o : ordered) out.push_back(o.second);
    return out;
}

class SimulatedSession {
public:
    SimulatedSession(SimulatedRig& rig, MeasuringSession& session) : m_rig(rig), m_session(session) {}

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) Tick();
    }
    void Tick() {
        m_session.Tick();
        m_rig.Wait(kTickTime);
    }
    // Runs the loop until `done` holds or `limit` of stand time has passed. False on the limit.
    bool TickUntil(const std::function<bool()>& done, Clock::Duration limit) {
        Clock& clock = m_rig.StandClock();
        const Clock::Duration start = clock.Now();
        while (!done()) {
            if (clock.Now() - start >= limit) return false;
            Tick();
        }
        return true;
    }

    // Linear zero with the follower on a base circle, then TDC by the piston stops.
    bool ZeroAndFindTdc(const MeasurementSetup& setup) {
        m_rig.PrepareSlot(1, 1);
        m_session.LinearZeroClick();
        Ticks(2);
        const bool onCrank = setup.RotaryOnCrank != 0;
        const bool engineCamshaft = !onCrank && DeviceSetupInfo::From(setup, false).IsEngine();
        const auto [a, b] = SimulatedRig::PistonStopAngles(onCrank, engineCamshaft);
        m_session.PistonStopClick();
        Ticks(2);
        m_rig.TurnForwardTo(a);
        StopPressed();
        m_rig.TurnForwardTo(b);
        StopPressed();
        TickUntil([this] { return m_session.PistonStopStep() == 0; }, kStepTimeLimit);
        return m_session.RotaryLocked();
    }

    // The message of a run that was refused or did not end; nullopt once the slot is stored.
    std::optional<std::string> Measure(SlotRef slot, const MeasureUi& ui) {
        m_session.ShaftClick(slot.Shaft);
        m_session.HiliteChange(slot.Slot);
        m_rig.PrepareSlot(slot.Shaft, slot.Slot);
        m_session.MeasureButton();
        const std::size_t before = ui.messages.size();
        Tick();
        m_rig.RunMotor(true);
        const bool ended = TickUntil([this] { return m_session.State() == MeasureState::Idle; }, kRunTimeLimit);
        m_rig.RunMotor(false);
        const std::string name = std::to_string(slot.Shaft) + ':' + std::to_string(slot.Slot);
        if (!ended) {
            m_session.ClearClick();
            TickUntil([this] { return m_session.State() == MeasureState::Idle; }, kStepTimeLimit);
            return "slot " + name + ": the run did not end within " + std::to_string(kRunTimeLimit.count()) +
                   " s of stand time";
        }
        if (m_session.Setup().Shaft(slot.Shaft).Slot(slot.Slot).Measured) return std::nullopt;
        return ui.messages.size() > before ? ui.messages.back() : "slot " + name + " was not measured";
    }

private:
    // The card is clicked on screen; the board and the box have their own button, which the
    // session sees on a later pass: the procedure moves on by two steps per press.
    void StopPressed() {
        if (m_rig.Front() == FrontEnd::CounterCard) {
            m_session.PistonStopClick();
            return;
        }
        const int step = m_session.PistonStopStep();
        m_rig.PressDevicePistonStop();
        TickUntil(
            [this, step] {
                const int now = m_session.PistonStopStep();
                return now != step && now != step + 1;
            },
            kStepTimeLimit);
    }

    SimulatedRig& m_rig;
    MeasuringSession& m_session;
};

std::string StoredLine(const MeasuringSession& session, const Workspace& ws, const LbfImage& head, SlotRef ref) {
    const LobeSlot& slot = session.Data().Setup.Shaft(ref.Shaft).Slot(ref.Slot);
    std::string line = std::to_string(ref.Shaft) + ':' + std::to_string(ref.Slot) + '\t' + LobeIDString(slot) + '\t';
    const auto kind = static_cast<SlotKind>(slot.Kind);
    if (kind == SlotKind::Keyway)
        return line + "0\t" + Number(head.Header.PerShaft[static_cast<std::size_t>(ref.Shaft - 1)]) + "\t0";
    const int number = SlotLobeNumber(slot);
    if (kind == SlotKind::Journal) {
        const auto& profile = session.Data().Journals.Profile(slot.Cylinder);
        const auto [lo, hi] = std::minmax_element(profile.begin(), profile.end());
        return line + std::to_string(number) + "\t0\t" + Number(RoundTo4Decimals(*hi - *lo));
    }
    for (const CamLobe& lobe : ws.Lobes())
        if (lobe.PathFile == session.LobeFile() && lobe.ShaftNumber == ref.Shaft && lobe.LobeNumber == number)
            return line + std::to_string(number) + '\t' + Number(lobe.MeasuredCL) + '\t' + Number(lobe.BCRunout);
    return line + std::to_string(number) + "\t\t";
}

int Refused(CliContext& ctx, const std::string& message) {
    ctx.Err << message << '\n';
    return kExitFileError;
}

int RunMeasure(CliContext& ctx) {
    auto& args = ctx.Args;
    if (!args.Has("--simulate")) return UsageError(ctx, "measure needs --simulate (no measuring hardware here)");
    const std::string setupPath = args.Value("--setup"), profile = args.Value("--profile"), out = args.Value("--out");
    if (setupPath.empty() || profile.empty() || out.empty())
        return UsageError(ctx, "measure needs --setup SETUP.CDF, --profile PROFILE.LBF and --out OUT.LBF");
    FrontEnd front = FrontEnd::CounterCard;
    if (!ParseFront(args.Value("--front", "card"), front)) return UsageError(ctx, "--front is card, serial or usb");
    const double noise = SafeDouble(args.Value("--noise", "0"));
    const int gaps = SafeLong(args.Value("--gaps", "0"));
    const double runout = SafeDouble(args.Value("--runout", "0"));

    CurrentSetup current;
    current.Setup = DefaultMeasurementSetup();
    current.Path = setupPath;
    if (CdfRW(setupPath, kCdfRead, current.Setup, current.ValveTrains))
        return FileError(ctx, -1, "cannot read measurement setup file " + setupPath);
    VirtualCamshaft shaft = VirtualCamshaft::FromSetup(current.Setup);
    const MountResult mount = MountProfiles(shaft, current.Setup, profile, runout);
    if (mount.Flag != 0)
        return FileError(ctx, mount.Flag, std::string(LbfErrorText(mount.Flag)) + ": " + profile + " " + mount.Missing);

    StandOptions stand;
    stand.RotaryOnCrank = current.Setup.RotaryOnCrank != 0;
    // The serial board on its pseudo-terminal runs in real time.
    const SerialLine line = front == FrontEnd::SerialBoard ? SerialLine::PseudoTerminal : SerialLine::Memory;
    stand.CamDegPerSecond = line == SerialLine::PseudoTerminal ? kRealTimeStandSpeed : kStandSpeed;
    stand.Reverse = args.Has("--reverse");
    stand.LinearReversed = (current.Setup.MotionFlags & 0x0001) != 0;
    stand.NoiseInches = noise;
    stand.GapCount = gaps;
    MeasureUi ui;
    std::unique_ptr<SimulatedRig> rigHolder;
    try {
        rigHolder = std::make_unique<SimulatedRig>(std::move(shaft), front, stand, EncoderSettings{}, ui, line);
    } catch (const RidgelineError& e) {
        return FileError(ctx, e.Number(), "no pseudo-terminal for the simulated serial board: " + e.Description());
    }
    SimulatedRig& rig = *rigHolder;

    SessionSettings settings;
    settings.Measure.Analysis = ctx.Settings;
    Workspace ws;
    ws.SetSettings(ctx.Settings);
    MeasureView view(out, ctx.Err);
    MeasuringSession session(&rig.Device(), current, settings, out, ws, ui, view);
    session.Open();
    SimulatedSession driver(rig, session);
    driver.Tick();  // the lobe data file
    if (!rig.Device().IsReady())
        return Refused(ctx, ui.messages.empty() ? "the measuring device is not ready" : ui.messages.back());
    if (!driver.ZeroAndFindTdc(current.Setup)) return Refused(ctx, "TDC was not found");

    std::vector<SlotRef> stored;
    for (const SlotRef& ref : SlotsToMeasure(current.Setup)) {
        if (const auto refused = driver.Measure(ref, ui)) {
            session.Close();
            return Refused(ctx, *refused);
        }
        stored.push_back(ref);
    }
    session.Close();
    LbfImage head;
    C2HeadRead(out, head, true);
    for (const SlotRef& ref : stored) ctx.Out << StoredLine(session, ws, head, ref) << '\n';
    return kExitOk;
}

const CommandRegistrar kMeasure{
    {"measure",
     "--simulate --setup SETUP.CDF --profile PROFILE.LBF --out OUT.LBF [--front card|serial|usb] [--noise INCH] "
     "[--gaps N] [--reverse] [--runout INCH]",
     "measures every slot of the setup on the simulated stand carrying the lobes of PROFILE.LBF; one line per "
     "stored slot: SHAFT:SLOT, id, lobe number, measured centerline (keyway: its angle), runout",
     {"--simulate", "--reverse"},
     RunMeasure}};

}  // namespace
}  // namespace ridgeline::cli
