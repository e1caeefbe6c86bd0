// ridgeline-cli make-samples: the data root with its folders and sample lobe data files, so that a
// new installation has something to look at.

#include <cmath>
#include <ostream>

#include "cli/cli_command.h"
#include "lobe/cam_lobe.h"
#include "setup/cam_def_conversion.h"
#include "setup/setup_file.h"
#include "reports/report_defaults.h"
#include "storage/project_file.h"
#include "storage/project_settings.h"
#include "util/user_interface.h"
#include "program/workspace_project.h"
#include "storage/lobe_data_file.h"
#include "util/data_folders.h"
#include "util/file_names.h"

namespace ridgeline::cli {
namespace {

// A smooth lobe: lift rises over `halfOpen` cam degrees to `maxLift` at raw angle 0 and falls over
// `halfClose` degrees, with a cosine-squared flank shape on a 0.0005 inch base-circle ripple.
CurveGrid SampleLift(double maxLift, double halfOpen, double halfClose) {
    CurveGrid g;
    for (int k = kGridMin; k < kGridMax; ++k) {
        double half = k < 0 ? halfOpen : halfClose;
        double x = std::abs(k) / half;
        double lift = x < 1 ? maxLift * std::pow(std::cos(x * M_PI / 2), 2.2) : 0.0;
        g[k] = static_cast<float>(lift + 0.0005 * std::cos(k * M_PI / 180));
    }
    g.CloseLoop();
    return g;
}

// A four-cylinder inline engine with one camshaft: I1 E1 I2 E2 ... between journals.
MeasurementSetup InlineFourSetup() {
    MeasurementSetup s;
    s.Name = "Sample inline four";
    s.TestLocation = kTestStand;
    s.CamCount = 1;
    s.CylinderCount = 4;
    s.PistonAngle = 90;
    s.Lash = {0.016f, 0.018f, 0, 0, 0, 0};
    s.RockerRatio = {1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f};
    s.FiringOrder = {1, 3, 4, 2};
    s.CylinderMap = {1, 2, 3, 4};
    s.CrankAngles = {0, 540, 180, 360};
    ShaftDef& shaft = s.Shaft(1);
    shaft.Name = "MAIN";
    int j = 1;
    shaft.Slot(j++) = MakeLobeSlot(SlotKind::Journal, 1);
    for (int cyl = 1; cyl <= 4; ++cyl) {
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Intake, cyl);
        shaft.Slot(j++) = MakeLobeSlot(SlotKind::Exhaust, cyl);
        if (cyl % 2 == 0) shaft.Slot(j++) = MakeLobeSlot(SlotKind::Journal, cyl / 2 + 1);
    }
    return s;
}

// Two cylinders, two intake and two exhaust valves each, on separate intake and exhaust shafts.
MeasurementSetup TwinCamSetup() {
    MeasurementSetup s;
    s.Name = "Sample twin cam";
    s.TestLocation = kTestStand;
    s.CamCount = 2;
    s.CylinderCount = 2;
    s.IntakeValves = 2;
    s.ExhaustValves = 2;
    s.PistonAngle = 90;
    s.RockerRatio.fill(1.0f);
    s.FiringOrder = {1, 2};
    s.CylinderMap = {1, 2};
    s.CrankAngles = {0, 360};
    for (int shaftNo = 1; shaftNo <= 2; ++shaftNo) {
        ShaftDef& shaft = s.Shaft(shaftNo);
        shaft.Name = shaftNo == 1 ? "INTAKE" : "EXHAUST";
        SlotKind kind = shaftNo == 1 ? SlotKind::Intake : SlotKind::Exhaust;
        int j = 1;
        for (int cyl = 1; cyl <= 2; ++cyl) {
            shaft.Slot(j++) = MakeLobeSlot(SlotKind::Journal, cyl);
            shaft.Slot(j++) = MakeLobeSlot(kind, cyl, 1);
            shaft.Slot(j++) = MakeLobeSlot(kind, cyl, 2);
        }
    }
    return s;
}

struct SampleLobe {
    int shaft, lobeNumber;
    float measuredCl;
    double maxLift, halfOpen, halfClose;
};

int WriteSample(CliContext& ctx, const std::string& path, const MeasurementSetup& setup,
                const std::vector<SampleLobe>& lobes, std::string_view notes) {
    DeleteFile(path);
    for (const auto& s : lobes) {
        CamLobe lobe;
        lobe.Header.Def = MeasurementSetupToCamDefHead(setup);
        lobe.SetNotes(notes);
        lobe.ShaftNumber = static_cast<std::int16_t>(s.shaft);
        lobe.LobeNumber = static_cast<std::int16_t>(s.lobeNumber);
        lobe.MeasuredCL = s.measuredCl;
        lobe.CamCenterLine = 2 * s.measuredCl;
        int e = s.lobeNumber > 0 ? 0 : 1;
        lobe.Lash = setup.Lash[static_cast<std::size_t>(e)];
        lobe.RockerRatio = setup.RockerRatio[static_cast<std::size_t>(e)];
        lobe.Smoothing = 2;
        lobe.CenterlineMethod = 0;
        lobe.PlotColor = NextPlotColor();
        lobe.ValveTrain.MeasFollowerRadius = -0.375f;
        lobe.ValveTrain.BaseCircleRadius = 0.5f;
        lobe.Raw() = SampleLift(s.maxLift, s.halfOpen, s.halfClose);
        if (int flag = C2DataWrite(lobe, path); flag != kLbfOk)
            return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + path);
    }
    ctx.Out << path << '\n';
    return kExitOk;
}

class SilentUi : public UserInterface {
public:
    void Message(std::string_view, std::string_view, MsgIcon) override {}
    Answer Ask(std::string_view, std::string_view, MsgIcon, bool) override { return Answer::No; }
};

// The sample setup file and the project PRJ/LBF.PRJ with the inline four's lobes open, mated,
// and intake 1 as the reference.
int WriteSampleProject(CliContext& ctx, const DataFolders& folders) {
    std::string cdf = folders.Root + "SAMPLE.CDF";
    std::string prj = folders.Prj + "LBF.PRJ";
    // A user's own project is never replaced by the sample.
    if (FileExists(prj)) {
        ctx.Err << "kept the existing project " << prj << '\n';
        return kExitOk;
    }
    MeasurementSetup setup = InlineFourSetup();
    ValveTrainPair vt{};
    for (auto& v : vt) {
        v.MeasFollowerRadius = -0.375f;
        v.BaseCircleRadius = 0.5f;
    }
    if (CdfRW(cdf, kCdfWrite, setup, vt)) return FileError(ctx, -1, "cannot write " + cdf);
    ctx.Out << cdf << '\n';

    Workspace ws;
    for (int number : {1, -1, 2, -2, 3, -3, 4, -4}) {
        if (int flag = ws.LoadLBFFile(folders.Lbf + "SAMPLE.LBF", 1, number); flag != kLbfOk)
            return FileError(ctx, flag, std::string(LbfErrorText(flag)) + ": " + folders.Lbf + "SAMPLE.LBF");
    }
    ws.SetMates(1, ws.Count(), true);
    ws.SetRefLobe(1);
    ProjectSettings settings;
    ProjectFileOptions options;
    options.DataRoot = folders.Root;
    ApplyProjectKeyDefaults(settings, folders.Root);
    settings.Paths.MeasurementSetup = cdf;
    // A first look that shows something: both lift curves on the graph and checking heights for
    // the cam card and the by-lobe and by-lift reports (shop figures in the unit shown).
    settings.Graph.CurveTags[kCLift - 1] = true;
    settings.Graph.CurveTags[kVLift - 1] = true;
    SetStarterHeights(settings.Reports, settings.Measuring.UseMM);
    settings.Measuring.RawEnabled = false;  // raw data files only for those who ask for them
    WorkspaceProjectLobes lobes(ws);
    SilentUi ui;
    if (!ProjectFileRw(prj, false, false, settings, lobes, ui, options)) return FileError(ctx, -1, "cannot write " + prj);
    ctx.Out << prj << '\n';
    return kExitOk;
}

int RunMakeSamples(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() > 1) return UsageError(ctx, "make-samples takes at most one ROOT folder");
    DataFolders folders = DataFolders::Under(pos.empty() ? DataFolders::DefaultRoot() : pos[0]);
    if (!folders.CreateMissing()) return FileError(ctx, -1, "cannot create the data folders under " + folders.Root);

    std::vector<SampleLobe> inline4;
    for (int cyl = 1; cyl <= 4; ++cyl) {
        inline4.push_back({1, cyl, 53.0f + 0.25f * (cyl - 1), 0.300 + 0.002 * cyl, 62, 60});
        inline4.push_back({1, -cyl, -57.0f - 0.25f * (cyl - 1), 0.290 + 0.002 * cyl, 66, 64});
    }
    if (int rc = WriteSample(ctx, folders.Lbf + "SAMPLE.LBF", InlineFourSetup(), inline4,
                             "Sample camshaft made by ridgeline-cli make-samples.\r\n"
                             "Inline four, one camshaft, lash .016/.018, rocker ratio 1.5.");
        rc != kExitOk)
        return rc;

    std::vector<SampleLobe> twin;
    for (int cyl = 1; cyl <= 2; ++cyl) {
        for (int letter = 1; letter <= 2; ++letter) {
            twin.push_back({1, cyl + 100 * letter, 55.0f, 0.380, 70, 70});
            twin.push_back({2, -(cyl + 100 * letter), -55.0f, 0.360, 68, 68});
        }
    }
    if (int rc = WriteSample(ctx, folders.Lbf + "SAMPLE-TWINCAM.LBF", TwinCamSetup(), twin,
                             "Sample twin-cam head made by ridgeline-cli make-samples.\r\n"
                             "Two valves per cylinder on separate intake and exhaust shafts.");
        rc != kExitOk)
        return rc;
    return WriteSampleProject(ctx, folders);
}

const CommandRegistrar kMakeSamples{{"make-samples", "[ROOT]",
                                     "creates the data root (default: see data-root), its folders and sample lobe "
                                     "data files in LBF/",
                                     {}, RunMakeSamples}};

// Scripts (run.sh among them) ask here so that they pick the same data root as the programs.
int RunDataRoot(CliContext& ctx) {
    if (!ctx.Args.Positional().empty()) return UsageError(ctx, "data-root takes no arguments");
    ctx.Out << DataFolders::DefaultRoot() << '\n';
    return kExitOk;
}

const CommandRegistrar kDataRoot{{"data-root", "",
                                  "prints the data root: $RIDGELINE_DATA, else ~/RidgelineApp when it exists, else "
                                  "$XDG_DATA_HOME/ridgeline (~/.local/share/ridgeline)",
                                  {}, RunDataRoot}};

}  // namespace
}  // namespace ridgeline::cli
