// ridgeline-cli check-valvetrain: flat tappet, roller and spring checks of one lobe, as JSON.

#include <ostream>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "inspect/phasing_report.h"
#include "inspect/valve_train_checks.h"
#include "storage/project_settings.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// Each option is checked before the lobe is read. Once it loads, the checks run, and the result is
// written as either the report text or a JSON object with flat, roller and spring sections. The
// first failure returns its usage or load code.
int RunCheckValveTrain(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "check-valvetrain takes one lobe, FILE.LBF:SHAFT:LOBE");
    ValveTrainInputs in;
    // Pairs an option name with the input field it fills, so one loop parses all six options; an
    // option left out keeps the ValveTrainInputs value.
    struct NumberOption {
        std::string_view Name;
        double* Target;
    };
    for (const NumberOption& o :
         {NumberOption{"--rpm", &in.Rpm}, NumberOption{"--mass", &in.MovingMass},
          NumberOption{"--seat-load", &in.SeatLoad}, NumberOption{"--spring-rate", &in.SpringRate},
          NumberOption{"--lifter-diameter", &in.LifterDiameter},
          NumberOption{"--roller-radius", &in.RollerRadius}}) {
        if (!ctx.Args.Has(o.Name)) continue;
        const auto v = WholeTextNumber(ctx.Args.Value(o.Name));
        // A value WholeTextNumber rejects, or a negative one such as "--rpm -1", stops the command
        // with a usage error.
        if (!v || *v < 0) return UsageError(ctx, std::string(o.Name) + " takes a number of 0 or more");
        *o.Target = *v;
    }
    // Lengths come in the display unit like every other length of the tool.
    in.LifterDiameter = FromDisplay(in.LifterDiameter);
    // Both lengths are converted after the loop, so the checks see the internal unit rather than
    // the one typed.
    in.RollerRadius = FromDisplay(in.RollerRadius);

    CamLobe lobe;
    // A nonzero code from loading the lobe is returned unchanged.
    if (const int code = LoadLobeArgument(ctx, pos[0], lobe); code != kExitOk) return code;
    const ValveTrainChecks checks = CheckValveTrain(lobe, in, ctx.Settings);
    // With --report no JSON is written; the report gets this one lobe and its checks, default
    // report settings, a file output device and the metric flag.
    if (ctx.Args.Has("--report")) {
        ctx.Out << ValveTrainChecksReport({{&lobe, checks}}, in, ReportSettings{}, {OutDevice::File, {}, {}},
                                          IsMetricDisplay())
                       .Output();
        return kExitOk;
    }

    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("flat").BeginObject();
    // Lengths go through ToDisplay; angles, degrees and rpm are written raw.
    json.Key("min_face_diameter").Value(ToDisplay(checks.Flat.MinFaceDiameter));
    json.Key("peak_velocity").Value(ToDisplay(checks.Flat.PeakVelocity));
    json.Key("diameter_fits");
    // DiameterFits is optional, and with no value the key is written as null.
    if (checks.Flat.DiameterFits)
        json.Value(*checks.Flat.DiameterFits);
    else
        json.Null();
    json.Key("min_radius_of_curvature").Value(ToDisplay(checks.Flat.MinRadiusOfCurvature));
    json.Key("min_radius_deg").Value(checks.Flat.MinRadiusDeg);
    json.EndObject();
    json.Key("roller").BeginObject();
    // With no roller result, the same keys are still written, as nulls and an empty undercut
    // array, so the object keeps one shape.
    if (checks.Roller) {
        json.Key("roller_radius").Value(ToDisplay(checks.Roller->RollerRadius));
        json.Key("max_pressure_angle").Value(checks.Roller->MaxPressureAngle);
        json.Key("max_pressure_angle_deg").Value(checks.Roller->MaxPressureAngleDeg);
        json.Key("undercut").Array(checks.Roller->Undercut);
    } else {
        json.Key("roller_radius").Null();
        json.Key("max_pressure_angle").Null();
        json.Key("max_pressure_angle_deg").Null();
        json.Key("undercut").BeginArray();
        json.EndArray();
    }
    json.EndObject();
    json.Key("spring").BeginObject();
    json.Key("rpm").Value(in.Rpm);
    // The spring section follows the same pattern: "rpm" is always written, and the three figures
    // are null when there is no spring result.
    if (checks.Spring) {
        json.Key("min_margin").Value(checks.Spring->MinMargin);
        json.Key("min_margin_deg").Value(checks.Spring->MinMarginDeg);
        json.Key("float_rpm").Value(checks.Spring->FloatRpm);
    } else {
        for (const char* key : {"min_margin", "min_margin_deg", "float_rpm"}) json.Key(key).Null();
    }
    json.EndObject();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

// Name, usage, description, the listed option (--report, the one the usage shows without a value)
// and the handler.
const CommandRegistrar kCheck{{"check-valvetrain",
                               "LOBE [--rpm N] [--mass G] [--seat-load N] [--spring-rate N_PER_MM] "
                               "[--lifter-diameter IN] [--roller-radius IN] "
                               "[--report]",
                               "flat tappet face and curvature, roller pressure angle and undercut, spring "
                               "margin and float speed, as JSON (or the check report with --report)",
                               {"--report"},
                               RunCheckValveTrain}};

}  // namespace
}  // namespace ridgeline::cli
