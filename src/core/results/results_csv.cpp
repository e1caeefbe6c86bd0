/*
 * Writes result sets as CSV. The header has fixed identity columns plus one column per figure
 * named key_unit, and each lobe of each set then gets one row with its figures in enum order.
 */
#include "results/results_csv.h"

#include "util/numbers.h"

namespace ridgeline {
namespace {

std::string Quoted(const std::string& text) {
    // Text with no comma, quote or line end is written bare; otherwise quotes are doubled and the
    // whole is wrapped, so a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The slash swap turns in/deg into in_deg, but angle figures return earlier with crank or cam
// named, giving velocity_error_in_per_cam_deg for velocity error.
std::string UnitSuffix(ResultFigure f) {
    std::string unit(ResultFigureUnit(f));
    for (char& c : unit)
        if (c == '/') c = '_';
    // Durations and the centerline are crank degrees; LSA and phase error cam degrees.
    if (f == ResultFigure::Duration1 || f == ResultFigure::Duration2 || f == ResultFigure::Centerline)
        return "crank_deg";
    if (f == ResultFigure::Lsa || f == ResultFigure::PhaseError) return "cam_deg";
    if (f == ResultFigure::VelocityError) return "in_per_cam_deg";
    return unit;
}

}  // namespace

std::string ResultsCsv(const std::vector<ResultSet>& sets) {
    std::string out = "id,version,time,station,operator,part_id,batch,gauge,setup,file,shaft,lobe,lobe_id,verdict";
    for (std::size_t f = 0; f < kResultFigureCount; ++f) {
        const auto figure = static_cast<ResultFigure>(f);
        out += "," + std::string(ResultFigureKey(figure)) + "_" + UnitSuffix(figure);
    }
    out += "\n";
    for (const ResultSet& s : sets)
        for (const ResultLobe& l : s.Lobes) {
            out += std::to_string(s.Id) + "," + std::to_string(s.Version);
            for (const std::string* text : {&s.Time, &s.Station, &s.Operator, &s.PartId, &s.Batch, &s.Gauge,
                                            &s.SetupName, &l.File})
                out += "," + Quoted(*text);
            out += "," + std::to_string(l.Shaft) + "," + std::to_string(l.Lobe) + "," + Quoted(l.LobeId) + "," +
                   Quoted(l.Verdict);
            // An absent value leaves an empty cell so the columns stay aligned.
            for (const ResultValue& v : l.Figures) out += "," + (v.Value ? SignificantText(*v.Value, 9) : "");
            out += "\n";
        }
    return out;
}

}  // namespace ridgeline
