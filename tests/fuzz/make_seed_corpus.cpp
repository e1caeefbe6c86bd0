// Writes the seed corpus of the fuzz targets: make_seed_corpus FOLDER (normally tests/fuzz/corpus).
// Every seed is a valid input made by the program's own writers and the test fixtures: lobe data
// files from the lobe file writer, setups from the setup codec, project and tolerance files from
// their writers, the foreign text files from the exporters and fixture builders, and the device
// byte streams recorded from the simulated board and box answering the front ends. Each seed must
// pass its target's first checks (SeedProblem) before it is written; the replay test keeps it so.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "convert/text_export.h"
#include "inspect/tolerance_band.h"
#include "inspect/tolerance_file.h"
#include "lobe/cam_lobe.h"
#include "measure/device/serial_board_device.h"
#include "measure/device/usb_box_device.h"
#include "measure/sim/board_emulator.h"
#include "measure/sim/box_emulator.h"
#include "measure/sim/manual_clock.h"
#include "measure/sim/memory_byte_pipe.h"
#include "measure/sim/stream_port_opener.h"
#include "seed_checks.h"
#include "setup/setup_file.h"
#include "storage/ini_sections.h"
#include "storage/lobe_data_file.h"
#include "storage/project_file.h"
#include "support/convert_test_support.h"
#include "support/device_test_support.h"
#include "support/engine_setup.h"
#include "support/foreign_test_files.h"
#include "support/lbf_test_files.h"
#include "support/lobe_fixtures.h"
#include "support/scratch_dir.h"
#include "support/shaft_test_files.h"

namespace {

using namespace ridgeline;
using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using Seeds = std::map<std::string, Bytes>;  // file name -> contents

// Copies the characters of the text unchanged as bytes.
Bytes BytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Reads the whole file in binary. A file that cannot be opened gives an empty vector.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- Files ---------------------------------------------------------------------------------------

// A four-cylinder shaft file of two lobes from the lobe file writer, in the current version.
std::string WriteTwoLobeFile(const testing::ScratchDir& dir) {
    const std::string path = dir.Path("SEED.LBF");
    const std::vector<testing::ShaftFileLobe> lobes = {
        {1, 1, 108, testing::CosineBump(0.40, 110), 0.0004f, 0},
        {1, -1, -112, testing::CosineBump(0.38, 105), 0.0002f, 0},
    };
    // A nonzero result is a failure; the exception ends main with status 1.
    if (WriteShaftFile(path, testing::FourCylinderEngine(), lobes, {0.0f}) != 0) throw std::runtime_error("lobe file write");
    return path;
}

// The current version is read from the written file. Versions 3 and 6 are built by the fixture,
// named for example "version3_two_lobes.LBF".
Seeds LbfSeeds(const std::string& twoLobes) {
    Seeds s;
    s["current_two_lobes.LBF"] = ReadBytes(twoLobes);
    // Earlier versions, which the reader still opens and upgrades.
    for (int version : {3, 6}) {
        testing::TestFile spec;
        spec.Version = version;
        spec.Notes = "SEED VERSION " + std::to_string(version);
        spec.Lobes = {testing::MakeLobe(1, 1, 1), testing::MakeLobe(1, -1, 2)};
        s["version" + std::to_string(version) + "_two_lobes.LBF"] = testing::BuildLbf(spec);
    }
    return s;
}

Seeds SetupSeeds() {
    ValveTrainPair rockers{};
    testing::SetWorkableRocker(rockers[0]);
    testing::SetWorkableRocker(rockers[1]);
    // Changing the second rocker's pad radius keeps the two valve-train entries different in the
    // rocker seed.
    rockers[1].PadRadius = 0.55f;
    Seeds s;
    s["four_cylinder_engine.SET"] = EncodeSetupFile(testing::FourCylinderEngine(), ValveTrainPair{});
    s["two_shaft_engine_rockers.SET"] = EncodeSetupFile(test::EngineSetup(2), rockers);
    s["bench_v8_two_cams.SET"] = EncodeSetupFile(testing::MakeSetup(2), ValveTrainPair{});
    return s;
}

// The same three-lobe list is written twice: under a Unix root with '.' and under a drive root
// with ','. Defaults are applied against each root before writing.
Seeds ProjectSeeds() {
    Seeds s;
    ProjectLobeList lobes(3);
    lobes[0] = {"/data/RidgelineApp/LBF/SEED.LBF", 1, 1, 0x0000FF, 2, true, true, 0};
    lobes[1] = {"/data/RidgelineApp/LBF/SEED.LBF", 1, -1, 0x00FF00, 1, false, false, 0};
    lobes[2] = {"/data/RidgelineApp/CSV/dyno run.CSV", 0, 0, 0xFF0000, 0, true, false, 6000};
    for (const auto& [name, root, separator] : {std::tuple{"unix_root.INI", "/data/RidgelineApp/", '.'},
                                                std::tuple{"drive_root_comma.INI", "D:\\RidgelineApp\\", ','}}) {
        ProjectFileOptions options;
        options.DataRoot = root;
        options.DecimalSeparator = separator;
        ProjectSettings settings;
        ApplyProjectKeyDefaults(settings, options.DataRoot);
        IniFile file;
        WriteProjectSettings(file, settings, lobes, options);
        s[name] = BytesOf(file.Text());
    }
    return s;
}

Seeds ToleranceSeeds() {
    ToleranceBand band = DefaultToleranceBand();
    ToleranceBand angles;
    // A band with an angle zone and a lift-percent zone plus a phase limit, written in inches,
    // alongside the default band in both units.
    angles.Zones = {{ZoneKind::Angle, -20, 20, 0.002, -0.002}, {ZoneKind::LiftPercent, 0, 5, 0.0005, -0.0005}};
    angles.PhaseLimit = 0.25;
    Seeds s;
    s["default_inches.TOL"] = BytesOf(FormatToleranceText(band, false));
    s["default_mm.TOL"] = BytesOf(FormatToleranceText(band, true));
    s["angle_and_lift_zones.TOL"] = BytesOf(FormatToleranceText(angles, false));
    return s;
}

// The Doctor Doctor and S96 exports of the lobes of the two-lobe file, read back through the reader.
Seeds DrDrSeeds(const std::string& twoLobes) {
    CamLobe intake, exhaust;
    // Taking the lobes back through C2DataRead makes the exports use what the reader produces; a
    // failed read throws.
    if (C2DataRead(intake, twoLobes, 1, 1) != kLbfOk || C2DataRead(exhaust, twoLobes, 1, -1) != kLbfOk)
        throw std::runtime_error("lobe file read");
    Seeds s;
    s["both.C1"] = BytesOf(DrDrExportText(&intake, &exhaust, {}));
    // A null intake gives an export of the exhaust alone.
    s["exhaust.EXC"] = BytesOf(DrDrExportText(nullptr, &exhaust, {}));
    s["intake.S96"] = BytesOf(S96ExportText(intake, false));
    s["exhaust_at198.S96"] = BytesOf(S96ExportText(exhaust, true));
    return s;
}

Seeds ContourSeeds() {
    using convert_testing::ContourSpec;
    Seeds s;
    // Four versions, one of them in long form. All of them carry the same speed centerline and
    // stored lobe centers.
    for (const auto& [name, version, longForm] :
         {std::tuple{"short_v121.P1", 1.21f, false}, std::tuple{"short_v102.P2", 1.02f, false},
          std::tuple{"long_v10022.P3", 100.22f, true}, std::tuple{"short_v123.P4", 1.23f, false}}) {
        ContourSpec spec;
        spec.Version = version;
        spec.LongForm = longForm;
        spec.SpeedCl = 53.5f;
        spec.StoredIntake = 106.25f;
        spec.StoredExhaust = -111.5f;
        s[name] = convert_testing::BuildContour(spec);
    }
    return s;
}

Seeds QuillonSeeds() {
    using convert_testing::Lines;
    using convert_testing::Value;
    Seeds s;
    s["lines361.txt"] = BytesOf(Lines(361, [](int t) { return Value(testing::LobeLift(t, 250, 0.35, 70, 50)); }));
    // The 365-line seed has "9.0" in place of the lift on its first line.
    s["lines365.txt"] =
        BytesOf(Lines(365, [](int t) { return t == 0 ? std::string("9.0") : Value(testing::LobeLift(t, 100, 0.4, 60, 60)); }));
    return s;
}

Seeds SpintronSeeds() {
    Seeds s;
    s["two_speeds_step2.CSV"] = BytesOf(convert_testing::SpintronText());
    // A second CSV with step 4 and three speed columns, beside the default text.
    s["three_speeds_step4.CSV"] = BytesOf(convert_testing::SpintronText(4, "Degree,3000,4000,5000,"));
    return s;
}

// An angle file naming intake and exhaust lobes of four cylinders with offsets, radii and runouts.
std::string TracerAngleText() {
    std::string text;
    for (int cylinder = 1; cylinder <= 4; ++cylinder)
        for (const char* kind : {"I", "E"}) {
            // Intake takes slot 3c−1 and exhaust takes slot 3c. For example, cylinder 2 intake
            // writes "5 x 180 140.000 y z 0.620 0.0010 2 I" with CRLF.
            const int slot = 3 * cylinder - (kind[0] == 'I' ? 1 : 0);
            char line[96];
            std::snprintf(line, sizeof line, "%d x %d %.3f y z %.3f %.4f %d %s\r\n", slot, 90 * cylinder,
                          kind[0] == 'I' ? 140.0 : 20.0, 0.6 + 0.01 * cylinder, 0.0005 * cylinder, cylinder, kind);
            text += line;
        }
    return text;
}

Seeds TracerSeeds() {
    using convert_testing::LobeFile;
    Seeds s;
    // Per their file names, one lobe file has 360 points at one degree in inches and the other 720
    // points at half a degree in metric.
    s["inch_one_degree.S01"] = BytesOf(LobeFile("0.750 INCH NORMAL-CW", 360, 1));
    s["metric_half_degree.S02"] = BytesOf(LobeFile("19.05 REVERSE-CCW METRIC", 720, 0.5, 40, 2.54, 10.16));
    s["four_cylinders.ANG"] = BytesOf(TracerAngleText());
    return s;
}

// ---- Serial board --------------------------------------------------------------------------------

// The host's side of the line, keeping every byte the front end reads.
class RecordingStream : public ByteStream {
public:
    RecordingStream(ByteStream& inner, Bytes& log) : m_inner(inner), m_log(log) {}
    bool IsOpen() const override { return m_inner.IsOpen(); }
    std::size_t BytesWaiting() override { return m_inner.BytesWaiting(); }
    // Logs only the n bytes actually read, not the whole buffer. Bytes dropped by DiscardInput
    // never reach the log, so the log is exactly what the front end consumed.
    std::size_t Read(std::span<std::uint8_t> out) override {
        const std::size_t n = m_inner.Read(out);
        m_log.insert(m_log.end(), out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n));
        return n;
    }
    bool Write(std::span<const std::uint8_t> bytes) override { return m_inner.Write(bytes); }
    void DiscardInput() override { m_inner.DiscardInput(); }
    void Close() override { m_inner.Close(); }

private:
    ByteStream& m_inner;
    Bytes& m_log;
};

// One recorded board session: the version string the emulated board answers, the rotary encoder
// setting and whether the rotary sits on the crank.
struct SerialCase {
    const char* name;
    const char* versionReply;
    std::int16_t rotaryEncoder;
    bool onCrank;
};

// The fuzz target's first four bytes: decoder version, scale (factor index and DualRev), chunk,
// encoders. The chunk byte 0 makes its simulated port show one byte at a time, so that the front
// end reads the recorded replies at the places it read them here.
Bytes SerialSettingsBytes(const DeviceState& state, const EncoderSettings& settings) {
    static const double kFactors[] = {0.4, 1, 4, 5};
    // If no factor matches the scale exactly, index 1 (factor 1) is kept.
    std::uint8_t factor = 1;
    for (std::uint8_t i = 0; i < 4; ++i)
        if (kFactors[i] == state.Scale.F) factor = i;
    // Builds the inverse of the target's header: for example, F = 4 with DualRev gives byte 1 =
    // 2|4 = 6. The linear encoder goes into bit 3 to match (data[3] >> 3) & 1.
    return {static_cast<std::uint8_t>(state.HardwareVersion), static_cast<std::uint8_t>(factor | (state.Scale.DualRev ? 4 : 0)), 0,
            static_cast<std::uint8_t>(settings.RotaryEncoder | (settings.LinearEncoder << 3))};
}

// A session in the order the fuzz target drives it: version query, remote set-up, three idle
// updates (each answered by a remote button), then a run of about a third of a revolution. Gives
// the whole session and the run alone (first sample and words).
std::pair<Bytes, Bytes> RecordSerialSession(const SerialCase& c) {
    ManualClock clock;
    StandOptions standOptions;
    standOptions.RotaryOnCrank = c.onCrank;
    SimulatedStand stand(test::SmallCamshaft(), standOptions, clock);
    MemoryBytePipe pipe;
    BoardEmulatorOptions boardOptions;
    boardOptions.VersionReply = c.versionReply;
    BoardEmulator board(stand, pipe.Board(), clock, boardOptions);
    // The host stream calls board.Pump through the callback, so the emulated board runs as the
    // host uses the line.
    PumpingByteStream host(pipe.Host(), [&] { board.Pump(); });
    Bytes log;
    RecordingStream recorder(host, log);
    StreamPortOpener opener(recorder, 1);
    test::RecordingUi ui;
    EncoderSettings settings;
    settings.RotaryEncoder = c.rotaryEncoder;

    SerialBoardDevice dev(opener, 1, settings, ui, clock);
    if (!dev.Open()) throw std::runtime_error("board open");
    const DeviceSetupInfo info{1, c.onCrank, false};
    dev.AdjustSettingsForHardwareVersion(info);
    dev.InitRemote(info);
    // Each idle update is preceded by a button press, so it has a reply to read.
    for (RemoteButton button : {RemoteButton::RotaryZero, RemoteButton::LinearZero, RemoteButton::Clear}) {
        board.PressButton(button);
        dev.IdleUpdate();
    }
    stand.PlaceFollower(1, 2);
    dev.SendMeasureCommand(false);
    // The measure command's leftovers are discarded before runStart is taken, so the run seed
    // starts with what StartMeasure reads.
    dev.DiscardInput();
    const std::size_t runStart = log.size();
    dev.StartMeasure();
    stand.SetMotor(true);
    RunSample first;
    SampleStatus st = SampleStatus::Waiting;
    // At most 100 tries of 10 ms of clock each; a run with no Ok first sample throws.
    for (int i = 0; i < 100 && st == SampleStatus::Waiting; ++i) {
        clock.Advance(10ms);
        st = dev.ReadFirstSample(first);
    }
    if (st != SampleStatus::Ok) throw std::runtime_error("board first sample");
    std::vector<RunSample> samples;
    // At most 60 reads of 50 ms each.
    for (int i = 0; i < 60 && st == SampleStatus::Ok; ++i) {
        clock.Advance(50ms);
        st = dev.ReadSamples(samples);
    }
    dev.StopMeasure();
    stand.SetMotor(false);
    dev.Close();

    // The header is built after the session, so it carries the hardware version and scale the
    // front end settled on.
    const Bytes head = SerialSettingsBytes(dev.State(), dev.Settings());
    Bytes session = head, run = head;
    session.insert(session.end(), log.begin(), log.end());
    // The run seed is the same header followed by the log from runStart on.
    run.insert(run.end(), log.begin() + static_cast<std::ptrdiff_t>(runStart), log.end());
    return {session, run};
}

// Each case gives two seeds, for example "v1_session.bin" and "v1_run.bin".
Seeds SerialSeeds() {
    const SerialCase cases[] = {
        {"v4_stand", "G1d", 0, false},
        {"v4_crank_dualrev_fine", "G1d", 3, true},
        {"v2_economy", "E8x", 2, false},
        {"v1", "E3x", 0, false},
    };
    Seeds s;
    for (const SerialCase& c : cases) {
        auto [session, run] = RecordSerialSession(c);
        s[std::string(c.name) + "_session.bin"] = session;
        s[std::string(c.name) + "_run.bin"] = run;
    }
    return s;
}

// ---- USB box -------------------------------------------------------------------------------------

// The channel to the emulated box, keeping every report the front end reads.
class RecordingChannel : public HidChannel {
public:
    RecordingChannel(HidChannel& inner, std::vector<HidReport>& log) : m_inner(inner), m_log(log) {}
    bool Open(std::uint16_t vendorId, std::uint16_t productId) override { return m_inner.Open(vendorId, productId); }
    bool IsOpen() const override { return m_inner.IsOpen(); }
    bool Write(const HidReport& report) override { return m_inner.Write(report); }
    // Only reports from Ok reads are logged. Timeouts add nothing, matching FuzzChannel, which
    // times out once its reports run out.
    HidReadResult Read(HidReport& report, int timeoutMs) override {
        const HidReadResult r = m_inner.Read(report, timeoutMs);
        if (r == HidReadResult::Ok) m_log.push_back(report);
        return r;
    }
    void Close() override { m_inner.Close(); }

private:
    HidChannel& m_inner;
    std::vector<HidReport>& m_log;
};

// The fuzz target's two settings bytes (encoders; test location, crank, metric), then every
// report the front end read, in the order the fuzz target asks: two idle updates, a short run and
// the standard-lobe upload.
Bytes RecordUsbSession(std::uint8_t encoders, std::uint8_t place) {
    ManualClock clock;
    EncoderSettings settings;
    // The two bytes are decoded exactly as the fuzz target decodes them, so the seed's header
    // reproduces these settings.
    settings.RotaryEncoder = static_cast<std::int16_t>(encoders % 5);
    settings.LinearEncoder = static_cast<std::int16_t>((encoders >> 3) & 1);
    const DeviceSetupInfo info{static_cast<std::int16_t>(place % 6), (place & 8) != 0, (place & 16) != 0};
    StandOptions standOptions;
    standOptions.RotaryOnCrank = info.RotaryOnCrank;
    SimulatedStand stand(test::SmallCamshaft(), standOptions, clock);
    BoxEmulator box(stand, clock);
    UsbBoxIds ids;
    EmulatedHidChannel channel(box, clock, ids.VendorId, ids.ProductId);
    std::vector<HidReport> log;
    RecordingChannel recorder(channel, log);

    UsbBoxDevice dev(recorder, ids, settings);
    dev.AdjustSettingsForHardwareVersion(info);
    for (int i = 0; i < 2; ++i) dev.IdleUpdate();
    stand.PlaceFollower(1, 2);
    // A failed start or an upload other than kUploadDone throws, so only complete sessions become
    // seeds.
    if (!dev.StartMeasure()) throw std::runtime_error("box start");
    stand.SetMotor(true);
    clock.Advance(20ms);
    RunSample first;
    SampleStatus st = dev.ReadFirstSample(first);
    std::vector<RunSample> out;
    for (int i = 0; i < 8 && (st == SampleStatus::Ok || st == SampleStatus::Waiting); ++i) {
        clock.Advance(20ms);
        st = dev.ReadSamples(out);
    }
    dev.StopMeasure();
    stand.SetMotor(false);
    CurveGrid lift;
    // Uses the same ramp as the fuzz target, so the replayed upload reads replies to the same
    // requests.
    for (int d = kGridMin; d <= kGridMax; ++d) lift[d] = static_cast<float>(d) / 100.0f;
    if (dev.UploadStandardLobe(lift) != kUploadDone) throw std::runtime_error("box upload");
    dev.Close();

    Bytes seed = {encoders, place};
    // The reports are appended back to back; the target splits them again at kHidReportSize from
    // offset 2.
    for (const HidReport& r : log) seed.insert(seed.end(), r.begin(), r.end());
    return seed;
}

Seeds UsbSeeds() {
    Seeds s;
    s["stand_standard_encoder.bin"] = RecordUsbSession(0, 0);
    s["engine_on_crank_fine_linear.bin"] = RecordUsbSession(3 | 8, 1 | 8);
    // Place 4|16 = 20 gives location 2 with the metric flag set.
    s["engine_metric.bin"] = RecordUsbSession(1, 4 | 16);
    return s;
}

}  // namespace

// Returns exit status 2 for bad usage, 1 for any bad seed or exception, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    try {
        // The scratch directory holds the two-lobe file that the LBF and Doctor Doctor seeds read;
        // it lasts through the try block.
        const testing::ScratchDir dir;
        const std::string twoLobes = WriteTwoLobeFile(dir);
        const std::map<std::string, Seeds> corpus = {
            {"contour", ContourSeeds()},     {"drdr", DrDrSeeds(twoLobes)},   {"lbf", LbfSeeds(twoLobes)},
            {"project_file", ProjectSeeds()}, {"quillon", QuillonSeeds()},     {"serial_stream", SerialSeeds()},
            {"setup_file", SetupSeeds()},    {"spintron", SpintronSeeds()},   {"tolerance", ToleranceSeeds()},
            {"tracer", TracerSeeds()},       {"usb_reports", UsbSeeds()},
        };
        int bad = 0;
        // Targets come from FuzzTargetNames, not from the map. A named target with no seeds counts
        // as bad, and map entries for unnamed targets are never written.
        for (const std::string& target : fuzzing::FuzzTargetNames()) {
            const auto seeds = corpus.find(target);
            if (seeds == corpus.end()) {
                std::fprintf(stderr, "no seeds for %s\n", target.c_str());
                ++bad;
                continue;
            }
            const std::filesystem::path folder = root / target;
            std::filesystem::create_directories(folder);
            for (const auto& [name, bytes] : seeds->second) {
                // A seed that fails its target's first checks is reported and skipped, while the
                // others are still written; the run then exits with 1.
                if (const std::string problem = fuzzing::SeedProblem(target, bytes); !problem.empty()) {
                    std::fprintf(stderr, "%s/%s: %s\n", target.c_str(), name.c_str(), problem.c_str());
                    ++bad;
                    continue;
                }
                // An existing seed of the same name is overwritten. Files with other names in the
                // folder are left as they are.
                std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
                std::printf("%s/%s %zu\n", target.c_str(), name.c_str(), bytes.size());
            }
        }
        return bad == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
