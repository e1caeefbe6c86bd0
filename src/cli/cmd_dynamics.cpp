// ridgeline-cli dynamics: the valve train driven by a lobe, at one engine speed or over a sweep, as
// JSON (or, at one speed, the motion per cam degree as CSV).

#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/json_writer.h"
#include "cli/lobe_argument.h"
#include "dynamics/dynamics_inputs.h"
#include "dynamics/valve_dynamics.h"
#include "util/number_scan.h"
#include "util/numbers.h"

namespace ridgeline::cli {
namespace {

// "N" or "FROM:TO:STEP".
std::optional<RpmRange> ParseRpm(const std::string& text) {
    // Splits the text at each colon, and every piece must parse as a number. One piece gives FROM
    // = TO = N with step 1; three give FROM:TO:STEP. "3000:6000:500" gives {3000, 6000, 500},
    // "3000:6000" has two parts and gives nullopt, and "3000:" fails on its empty last piece.
    std::vector<double> parts;
    std::size_t begin = 0;
    while (true) {
        const std::size_t colon = text.find(':', begin);
        // For the last piece colon is npos, and the substring runs to the end of the text.
        const auto v = WholeTextNumber(std::string_view(text).substr(begin, colon == std::string::npos ? std::string::npos : colon - begin));
        if (!v) return std::nullopt;
        parts.push_back(*v);
        if (colon == std::string::npos) break;
        begin = colon + 1;
    }
    if (parts.size() == 1) return RpmRange{parts[0], parts[0], 1};
    if (parts.size() == 3) return RpmRange{parts[0], parts[1], parts[2]};
    return std::nullopt;
}

// Reads the options into the inputs; the message of the first one that is wrong, else empty.
std::string ReadInputs(const CliArgs& args, DynamicsInputs& in) {
    // Required options missing give "dynamics needs NAME"; optional ones left out keep whatever
    // DynamicsInputs holds.
    struct NumberOption {
        std::string_view Name;
        double* Target;
        bool Required;
    };
    // The coil count is read as a double through the same loop and checked to be whole below.
    double coils = 0;
    for (const NumberOption& o : {NumberOption{"--mass", &in.MovingMass, true},
                                  NumberOption{"--seat-load", &in.SeatLoad, true},
                                  NumberOption{"--spring-rate", &in.SpringRate, true},
                                  NumberOption{"--stiffness", &in.LinkStiffness, true},
                                  NumberOption{"--damping", &in.DampingRatio, false},
                                  NumberOption{"--spring-mass", &in.SpringMass, false},
                                  NumberOption{"--spring-coils", &coils, false},
                                  NumberOption{"--seat-stiffness", &in.SeatStiffness, false}}) {
        if (!args.Has(o.Name)) {
            if (o.Required) return "dynamics needs " + std::string(o.Name);
            continue;
        }
        const auto v = WholeTextNumber(args.Value(o.Name));
        if (!v) return std::string(o.Name) + " takes a number, not \"" + args.Value(o.Name) + "\"";
        *o.Target = *v;
    }
    // Comparing the two Has results with != refuses exactly one of the two being given.
    if (args.Has("--spring-mass") != args.Has("--spring-coils"))
        return "--spring-mass and --spring-coils go together";
    // 12.5 is refused for not being whole; the 1e6 bound keeps the cast to int in range. When
    // neither coil option is given, coils stays 0.
    if (coils != std::floor(coils) || std::abs(coils) > 1e6) return "--spring-coils takes a whole number";
    in.SpringCoils = static_cast<int>(coils);
    // The inputs' own consistency check has the last word.
    return CheckDynamicsInputs(in);
}

// Writes one row per grid degree from kGridMin to kGridMax, with the crank angle taken as twice
// the cam angle. Samples is indexed by deg - kGridMin, so it needs one entry per grid degree:
// kGridMin maps to index 0. Lengths are written in the display unit, and the contact force is
// written as it comes, each value to 9 significant digits.
void WriteCsv(std::ostream& out, const SpeedResult& r) {
    out << "cam_deg,crank_deg,static_lift,dynamic_lift,static_velocity,dynamic_velocity,static_acceleration,"
           "dynamic_acceleration,contact_force_n\n";
    for (int deg = kGridMin; deg <= kGridMax; ++deg) {
        const DynamicsSample& s = r.Samples[static_cast<std::size_t>(deg - kGridMin)];
        out << deg << ',' << 2 * deg;
        for (double v : {ToDisplay(s.StaticLift), ToDisplay(s.Lift), ToDisplay(s.StaticVelocity), ToDisplay(s.Velocity),
                         ToDisplay(s.StaticAcceleration), ToDisplay(s.Acceleration), s.ContactForce})
            out << ',' << SignificantText(v, 9);
        out << '\n';
    }
}

// Writes the key, then the value or a JSON null.
void OptionalValue(JsonWriter& json, std::string_view key, const std::optional<double>& v) {
    json.Key(key);
    if (v)
        json.Value(*v);
    else
        json.Null();
}

void WriteSpeed(JsonWriter& json, const SpeedResult& r) {
    // The suffix names the unit on the length keys: "loft_mm" under --metric, otherwise "loft_in".
    const std::string unit = IsMetricDisplay() ? "_mm" : "_in";
    json.BeginObject();
    json.Key("rpm").Value(r.Rpm);
    json.Key("separation").Value(r.Separation);
    OptionalValue(json, "separation_deg", r.SeparationDeg);
    json.Key("max_separation" + unit).Value(ToDisplay(r.MaxSeparation));
    json.Key("loft" + unit).Value(ToDisplay(r.Loft));
    json.Key("bounce" + unit).Value(ToDisplay(r.Bounce));
    OptionalValue(json, "min_contact_force_n", r.MinContactForce);
    OptionalValue(json, "surge" + unit,
                  r.SurgeAmplitude ? std::optional<double>(ToDisplay(*r.SurgeAmplitude)) : std::nullopt);
    json.Key("steps_per_degree").Value(r.StepsPerDegree);
    json.EndObject();
}

int RunDynamics(CliContext& ctx) {
    const auto& pos = ctx.Args.Positional();
    if (pos.size() != 1) return UsageError(ctx, "dynamics takes one lobe, FILE.LBF:SHAFT:LOBE");
    DynamicsInputs in;
    // The spring and mass inputs are checked before --rpm, so their message comes first.
    if (const std::string wrong = ReadInputs(ctx.Args, in); !wrong.empty()) return UsageError(ctx, wrong);
    if (!ctx.Args.Has("--rpm")) return UsageError(ctx, "dynamics needs --rpm N or --rpm FROM:TO:STEP");
    const std::optional<RpmRange> range = ParseRpm(ctx.Args.Value("--rpm"));
    if (!range) return UsageError(ctx, "--rpm takes N or FROM:TO:STEP, not \"" + ctx.Args.Value("--rpm") + "\"");
    if (const std::string wrong = CheckRpmRange(*range); !wrong.empty()) return UsageError(ctx, wrong);
    const std::vector<double> speeds = RpmSpeeds(*range);
    const bool csv = ctx.Args.Has("--csv");
    // --csv needs the range to yield exactly one speed, as --rpm N does.
    if (csv && speeds.size() != 1) return UsageError(ctx, "--csv takes one speed, --rpm N");

    CamLobe lobe;
    if (const int code = LoadLobeArgument(ctx, pos[0], lobe); code != kExitOk) return code;
    // One model is built from the lobe and the inputs and serves both the CSV run and the sweep.
    const ValveDynamics dynamics(lobe, in);
    if (csv) {
        WriteCsv(ctx.Out, dynamics.Run(speeds.front()));
        return kExitOk;
    }
    // The figures do not depend on speed; float_rpm comes from the sweep over every requested
    // speed.
    const DynamicsFigures figures = dynamics.Figures();
    const SweepResult sweep = dynamics.Sweep(speeds);
    JsonWriter json(ctx.Out);
    json.BeginObject();
    json.Key("natural_frequency_hz").Value(figures.NaturalFrequency);
    OptionalValue(json, "spring_surge_hz", figures.SpringSurge);
    OptionalValue(json, "coil_chain_surge_hz", figures.CoilChainSurge);
    OptionalValue(json, "kinetostatic_float_rpm", figures.KinetostaticFloatRpm);
    OptionalValue(json, "float_rpm", sweep.FloatRpm);
    json.Key("rpm").BeginArray();
    for (const SpeedResult& r : sweep.Speeds) WriteSpeed(json, r);
    json.EndArray();
    json.EndObject();
    json.Finish();
    return kExitOk;
}

const CommandRegistrar kDynamics{
    {"dynamics",
     "LOBE --mass G --seat-load N --spring-rate N_PER_MM --stiffness N_PER_MM [--damping RATIO] "
     "[--spring-mass G --spring-coils N] [--seat-stiffness N_PER_MM] --rpm N|FROM:TO:STEP [--csv]",
     "valve-train dynamics driven by the lobe: float, loft, bounce and contact force per engine speed, as "
     "JSON (or the motion per cam degree at one speed with --csv)",
     {"--csv"},
     RunDynamics}};

}  // namespace
}  // namespace ridgeline::cli
