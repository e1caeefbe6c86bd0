/*
 * Builds the end-view model of one shaft and lays it out for drawing. LoadEndView reads the file
 * head and every slot lobe of the shaft, then BuildEndView phases them with LobePhasing. It turns
 * each lobe's C LIFT into a 360-point outline rotated to its ground angle and adds the setup's
 * journals with any runout the file holds. ScaleEndView fixes the pixel scale and runout
 * magnification, and the tick, arrow, tag, legend and place functions turn inches and angles into
 * points of the square drawing. EndViewSvg calls them in turn and writes each piece as SVG text,
 * with angles clockwise from the top and y growing downward.
 */
#include "inspect/end_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "setup/cam_def_conversion.h"
#include "setup/lobe_id.h"
#include "storage/lobe_data_file.h"
#include "util/numbers.h"

namespace ridgeline {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Pixels left between the outermost ring and the picture's edge, so the runout band, the ticks and
// their numbers fit.
constexpr double kMargin = 56;  // drawing units around the outermost ring, for its band, the degree scale and labels

// Two decimals are enough for SVG coordinates and keep the text short.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// Masked to 24 bits so the result is always "#" plus six hex digits, which fits the eight-byte
// buffer.
std::string Colour(unsigned rgb) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%06x", rgb & 0xffffffu);
    return buf;
}

// Escapes the XML specials for text and double-quoted attributes; control characters below 0x20
// are dropped, and bytes of 0x80 and above pass through, so UTF-8 text survives even where char is
// signed.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (static_cast<unsigned char>(c) >= 0x80 || c >= 0x20)
            out += c;
    }
    return out;
}

}  // namespace

EndView BuildEndView(const LbfImage& image, const std::vector<CamLobe>& lobes, int shaft,
                     const AnalysisSettings& settings) {
    const MeasurementSetup setup = GetMeasurementSetup(image.Header.Def);
    // The follower at the top meets, d degrees after the datum, the point d degrees against the
    // turning direction.
    const double sense = (setup.MotionFlags & 0x100) ? 1 : -1;
    // sense is +1 when the rotation flag bit is set and -1 otherwise; it flips every angle placed
    // below and is stored as Anticlockwise.
    EndView view;
    view.Shaft = shaft;
    view.Title = "Shaft " + std::to_string(shaft);
    if (shaft >= 1 && shaft <= kShaftCount) {
        std::string name = setup.Shaft(shaft).Name;
        while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
        if (!name.empty()) view.Title += " " + name;
    }
    // Each lobe where its lift curve says, as the phasing finds it.
    const PhasingCenterlines centerlines = [&](const ContentsEntry& e) -> std::optional<double> {
        // The first lobe with matching shaft and lobe number supplies the centerline; lobes not
        // passed in give nullopt.
        for (const CamLobe& l : lobes)
            if (l.ShaftNumber == e.ShaftNumber && l.LobeNumber == e.LobeNumber) return LiftCurveCenterline(l, settings);
        return std::nullopt;
    };
    // Only the first phasing result is used from here on.
    const auto phasing = LobePhasing(image, {}, shaft, centerlines);
    view.HasKeyway = !phasing.empty() && phasing[0].KeywayDatum;
    view.Anticlockwise = sense > 0;
    if (!phasing.empty()) {
        view.Phasing = phasing[0];
        view.Datum = view.HasKeyway ? "Datum: keyway (top)"
                                    : "Datum: " + CNo2LobeIDString(phasing[0].DatumLobe) + " (top, no keyway measured)";
    }
    // A fallback for a shaft with no drawn lobes; each lobe below replaces it with its own
    // measurement base circle, so the last lobe's value wins.
    view.BaseCircleRadius = image.Header.BaseCircleRadius;
    for (const CamLobe& lobe : lobes) {
        if (lobe.ShaftNumber != shaft || phasing.empty()) continue;
        const auto p = std::find_if(phasing[0].Lobes.begin(), phasing[0].Lobes.end(),
                                    [&](const PhasingLobe& l) { return l.LobeNumber == lobe.LobeNumber; });
        // Lobes that the phasing did not place are left out of the view.
        if (p == phasing[0].Lobes.end()) continue;
        EndViewLobe v;
        v.LobeNumber = lobe.LobeNumber;
        v.Label = CNo2LobeIDString(lobe.LobeNumber);
        // The nose angle clockwise from the top, wrapped into 0..360: with sense -1 and a phasing
        // angle of 90, it gives 270.
        v.Angle = std::fmod(sense * p->Angle + 360, 360);
        const double nose = LiftCurveCenterline(lobe, settings);
        for (int k = 0; k < 360; ++k) {
            const double turned = sense * k;  // rotation from the datum at which the top meets degree k
            // The lift is sampled so that the degree where turned equals the phasing angle reads
            // the centerline, which puts the nose at Angle; WrapAngle180 keeps the sample inside
            // the lobe's table.
            const double lift = lobe.CamDataSValue(kCLift, WrapAngle180(turned - p->Angle + nose));
            // Negative lift is clamped to 0, so the outline never dips inside the base circle.
            v.Radius[static_cast<std::size_t>(k)] = lobe.MeasurementBaseCircleRadius + std::max(0.0, lift);
        }
        view.BaseCircleRadius = lobe.MeasurementBaseCircleRadius;
        view.Lobes.push_back(std::move(v));
    }
    // Journals from the setup, with the runout of those the file holds an entry for.
    if (shaft >= 1 && shaft <= kShaftCount) {
        const ShaftDef& def = setup.Shaft(shaft);
        // Slots are read from 1 until the first slot of kind 0 or kSlotsPerShaft, and only journal
        // slots are kept.
        for (int j = 1; j <= kSlotsPerShaft && def.Slot(j).Kind != 0; ++j) {
            if (def.Slot(j).Kind != static_cast<std::int16_t>(SlotKind::Journal)) continue;
            EndViewJournal journal;
            journal.Number = def.Slot(j).Cylinder;
            journal.Label = "J" + std::to_string(journal.Number);
            // A journal's entry is looked up as lobe number 1000 plus its number; without one, its
            // runout stays 0.
            const int at = image.Find(shaft, 1000 + journal.Number);
            if (at >= 0) journal.Runout = image.Entries[static_cast<std::size_t>(at)].BCRunout;
            view.Journals.push_back(journal);
        }
    }
    return view;
}

int LoadEndView(const std::string& path, int shaft, const AnalysisSettings& settings, EndView& view) {
    LbfImage head;
    if (const int flag = C2HeadRead(path, head); flag != kLbfOk) return flag;
    // Shaft 0 picks the shaft of the first contents entry that maps to a slot, or shaft 1 if none
    // does.
    if (shaft == 0) {
        const auto first = std::find_if(head.Entries.begin(), head.Entries.end(), [](const ContentsEntry& e) {
            return SlotOfLobeNumber(e.LobeNumber).Kind != 0;
        });
        shaft = first != head.Entries.end() ? first->ShaftNumber : 1;
    }
    std::vector<CamLobe> lobes;
    for (const ContentsEntry& e : head.Entries) {
        if (e.ShaftNumber != shaft || SlotOfLobeNumber(e.LobeNumber).Kind == 0) continue;
        CamLobe& lobe = lobes.emplace_back();
        // The first failed read returns its flag at once, and view is left as it was.
        if (const int flag = C2DataRead(lobe, path, shaft, e.LobeNumber, settings); flag != kLbfOk)
            return flag;
    }
    view = BuildEndView(head, lobes, shaft, settings);
    return kLbfOk;
}

double EndViewScale::JournalRadius(std::size_t index) const {
    // Rings start 10% outside the largest lobe and step 7% of it apart: an OuterRadius of 1.0
    // gives rings at 1.10, 1.17 and 1.24 inches.
    return OuterRadius * (1.10 + 0.07 * static_cast<double>(index));
}

EndViewScale ScaleEndView(const EndView& view, double size) {
    EndViewScale s;
    s.Size = size;
    s.Centre = size / 2;
    // Floored at 0.1 inch so a view with no base circle or lobes still has a finite scale.
    s.OuterRadius = std::max(view.BaseCircleRadius, 0.1);
    for (const EndViewLobe& l : view.Lobes)
        s.OuterRadius = std::max(s.OuterRadius, *std::max_element(l.Radius.begin(), l.Radius.end()));
    const double outermost =
        view.Journals.empty() ? s.OuterRadius * 1.05 : s.JournalRadius(view.Journals.size() - 1);
    // The outermost ring fills half the square less the margin: for a size of 600, that is 244
    // pixels; with an outermost ring at 1.24 inches, that gives about 196.8 pixels per inch.
    s.PixelsPerInch = std::max(1.0, (size / 2 - kMargin)) / outermost;
    double largest = 0;
    for (const EndViewJournal& j : view.Journals) largest = std::max(largest, std::abs(j.Runout));
    // The band grows outward from its ring: keep it within most of the gap to the next ring.
    const double gap = s.JournalRadius(1) - s.JournalRadius(0);
    // With OuterRadius 1.0, the gap is 0.07, and a largest runout of 0.004 caps magnification at
    // 0.8 * 0.07 / 0.004 = 14 instead of 100.
    if (largest > 0) s.RunoutMagnification = std::min(s.RunoutMagnification, 0.8 * gap / largest);
    return s;
}

std::vector<EndViewTick> EndViewTicks(const EndView& view, const EndViewScale& scale) {
    // The same outermost ring as ScaleEndView uses.
    const double ring = view.Journals.empty() ? scale.OuterRadius * 1.05 : scale.JournalRadius(view.Journals.size() - 1);
    // Outside the outermost ring's runout band.
    const double band = view.Journals.empty() ? 0 : 0.8 * (scale.JournalRadius(1) - scale.JournalRadius(0));
    const double ringPx = (ring + band) * scale.PixelsPerInch + 3;
    std::vector<EndViewTick> ticks;
    for (int d = 0; d < 360; d += 10) {
        // d degrees of rotation after the datum bring to the top the point d degrees against the sense.
        const double at = view.Anticlockwise ? d : 360 - d;
        // Ticks every 30 degrees are 9 pixels long and carry a label; the rest are 5 pixels.
        const double a = at * kPi / 180, length = d % 30 == 0 ? 9 : 5;
        const auto place = [&](double r) {
            return EndViewPoint{scale.Centre + r * std::sin(a), scale.Centre - r * std::cos(a)};
        };
        // The label point is 11 pixels beyond the tick's outer end; the middle member is the label
        // text, filled next.
        EndViewTick t{place(ringPx), place(ringPx + length), {}, place(ringPx + length + 11)};
        if (d % 30 == 0) t.Label = std::to_string(d);
        ticks.push_back(t);
    }
    return ticks;
}

std::vector<EndViewPoint> EndViewRotationArrow(const EndView& view, const EndViewScale& scale) {
    // In the top right corner, beyond the degree scale.
    const double r = scale.Size / 2 * 1.2;
    std::vector<EndViewPoint> points;
    for (int k = 0; k <= 10; ++k) {
        // Eleven points a degree apart, ordered so the last point lies in the direction of
        // rotation: ending at 40 for anticlockwise and at 50 for clockwise.
        const double deg = view.Anticlockwise ? 50 - k : 40 + k;
        const double a = deg * kPi / 180;
        points.push_back({scale.Centre + r * std::sin(a), scale.Centre - r * std::cos(a)});
    }
    return points;
}

std::array<EndViewPoint, 3> EndViewArrowHead(const std::vector<EndViewPoint>& arc) {
    // Only the last two points set the direction, so the arc needs at least two points.
    const EndViewPoint tip = arc.back(), from = arc[arc.size() - 2];
    // The length is floored so that two equal points do not divide by zero.
    const double dx = tip.X - from.X, dy = tip.Y - from.Y, n = std::max(1e-9, std::hypot(dx, dy));
    const double ux = dx / n, uy = dy / n;
    // The back corners are 9 pixels behind the tip and 4.5 pixels to each side of the arc's
    // direction.
    return {tip, EndViewPoint{tip.X - 9 * ux + 4.5 * uy, tip.Y - 9 * uy - 4.5 * ux},
            EndViewPoint{tip.X - 9 * ux - 4.5 * uy, tip.Y - 9 * uy + 4.5 * ux}};
}

EndViewPoint EndViewJournalTag(const EndViewScale& scale, std::size_t index) {
    // At 180 degrees the tag sits straight below the centre on its ring.
    EndViewPoint p = EndViewPlace(scale, scale.JournalRadius(index), 180);
    p.Y += 4;  // the ring passes through the middle of the text
    return p;
}

EndViewPoint EndViewJournalLegend(const EndViewScale& scale, std::size_t index, std::size_t count) {
    constexpr double kLine = 14;
    // Lines are 14 pixels apart, with the last journal's baseline 8 pixels above the bottom: index
    // 0 of 3 sits at size - 36; index must be below count.
    return {8, scale.Size - 8 - kLine * static_cast<double>(count - 1 - index)};
}

std::string EndViewJournalText(const EndViewJournal& journal) {
    char text[64];
    // The runout is given to four decimals; snprintf cuts text longer than 63 characters.
    std::snprintf(text, sizeof text, "%s %.4f TIR", journal.Label.c_str(), journal.Runout);
    return text;
}

EndViewPoint EndViewPlace(const EndViewScale& scale, double radius, double angleDeg) {
    const double a = angleDeg * kPi / 180;
    // Sine for x and minus cosine for y make the angle clockwise from the top, because SVG's y
    // grows downward.
    return {scale.Centre + radius * scale.PixelsPerInch * std::sin(a),
            scale.Centre - radius * scale.PixelsPerInch * std::cos(a)};
}

unsigned EndViewColour(std::size_t index) {
    static constexpr unsigned kColours[] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                                            0x8c564b, 0xe377c2, 0x17becf, 0xbcbd22, 0x7f7f7f};
    // Ten colours; index 10 starts over with the first.
    return kColours[index % std::size(kColours)];
}

std::string EndViewSvg(const EndView& view, double size) {
    const EndViewScale s = ScaleEndView(view, size);
    const std::string sz = Num(size);
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        sz + "\" height=\"" + sz + "\" viewBox=\"0 0 " + sz + " " + sz + "\">\n";
    svg += "<rect width=\"" + sz + "\" height=\"" + sz + "\" fill=\"white\"/>\n";
    svg += "<text x=\"8\" y=\"18\" font-family=\"sans-serif\" font-size=\"14\">" + Escape(view.Title) +
           "</text>\n";
    // Every circle shares the shaft's centre; only its radius in pixels and its style differ.
    const auto circle = [&](double radiusPx, const std::string& style) {
        svg += "<circle cx=\"" + Num(s.Centre) + "\" cy=\"" + Num(s.Centre) + "\" r=\"" + Num(radiusPx) +
               "\" " + style + "/>\n";
    };
    const auto label = [&](EndViewPoint p, const std::string& text, const std::string& colour) {
        svg += "<text x=\"" + Num(p.X) + "\" y=\"" + Num(p.Y) +
               "\" font-family=\"sans-serif\" font-size=\"12\" text-anchor=\"middle\" fill=\"" + colour +
               "\">" + Escape(text) + "</text>\n";
    };
    if (!view.Datum.empty())
        svg += "<text x=\"8\" y=\"34\" font-family=\"sans-serif\" font-size=\"12\">" + Escape(view.Datum) +
               "</text>\n";
    for (const EndViewTick& t : EndViewTicks(view, s)) {
        svg += "<line x1=\"" + Num(t.Inner.X) + "\" y1=\"" + Num(t.Inner.Y) + "\" x2=\"" + Num(t.Outer.X) + "\" y2=\"" +
               Num(t.Outer.Y) + "\" stroke=\"#777777\"/>\n";
        // The label is moved 4 pixels down so its text centres on the label point rather than
        // resting on it.
        if (!t.Label.empty()) label({t.LabelAt.X, t.LabelAt.Y + 4}, t.Label, "#777777");
    }
    const std::vector<EndViewPoint> arrow = EndViewRotationArrow(view, s);
    svg += "<path fill=\"none\" stroke=\"black\" stroke-width=\"1.5\" d=\"";
    for (std::size_t i = 0; i < arrow.size(); ++i) svg += (i == 0 ? "M " : " L ") + Num(arrow[i].X) + " " + Num(arrow[i].Y);
    svg += "\"/>\n";
    const auto head = EndViewArrowHead(arrow);
    svg += "<path fill=\"black\" d=\"M " + Num(head[0].X) + " " + Num(head[0].Y) + " L " + Num(head[1].X) + " " +
           Num(head[1].Y) + " L " + Num(head[2].X) + " " + Num(head[2].Y) + " Z\"/>\n";
    // The base circle is drawn dashed under everything else.
    circle(view.BaseCircleRadius * s.PixelsPerInch,
           "fill=\"none\" stroke=\"#999999\" stroke-dasharray=\"4 3\"");
    for (std::size_t i = 0; i < view.Journals.size(); ++i) {
        const EndViewJournal& j = view.Journals[i];
        const double r = s.JournalRadius(i) * s.PixelsPerInch;
        // The runout as the width of a band, magnified so that thousandths show.
        const double band = std::max(1.0, j.Runout * s.RunoutMagnification * s.PixelsPerInch);
        // Centring the stroke half a band outside the ring makes the band's inner edge lie on the
        // ring, so it grows outward as ScaleEndView assumes.
        circle(r + band / 2,
               "fill=\"none\" stroke=\"#555555\" stroke-opacity=\"0.5\" stroke-width=\"" + Num(band) + "\"");
        const EndViewPoint tag = EndViewJournalTag(s, i);
        svg += "<text x=\"" + Num(tag.X) + "\" y=\"" + Num(tag.Y) +
               "\" font-family=\"sans-serif\" font-size=\"10\" text-anchor=\"middle\" fill=\"#333333\">" +
               Escape(j.Label) + "</text>\n";
        const EndViewPoint at = EndViewJournalLegend(s, i, view.Journals.size());
        svg += "<text x=\"" + Num(at.X) + "\" y=\"" + Num(at.Y) +
               "\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#333333\">" +
               Escape(EndViewJournalText(j)) + "</text>\n";
    }
    if (view.HasKeyway) {
        // The keyway marker sits on the outermost ring, or just outside the lobes when there are
        // no journals.
        const double r =
            (view.Journals.empty() ? s.OuterRadius * 1.05 : s.JournalRadius(view.Journals.size() - 1)) *
            s.PixelsPerInch;
        const double x = s.Centre, y = s.Centre - r;
        // A filled triangle 16 pixels wide and 14 tall, pointing down with its tip on that ring at
        // the top.
        svg += "<path d=\"M " + Num(x - 8) + " " + Num(y - 14) + " L " + Num(x + 8) + " " + Num(y - 14) +
               " L " + Num(x) + " " + Num(y) + " Z\" fill=\"black\"/>\n";
        label({x + 26, y - 4}, "KEY", "black");
    }
    for (std::size_t i = 0; i < view.Lobes.size(); ++i) {
        const EndViewLobe& l = view.Lobes[i];
        const std::string colour = Colour(EndViewColour(i));
        svg += "<path fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"1.5\" d=\"";
        // Index k of Radius is drawn at k degrees clockwise from the top, and Z closes the outline
        // back to degree 0.
        for (int k = 0; k < 360; ++k) {
            const EndViewPoint p = EndViewPlace(s, l.Radius[static_cast<std::size_t>(k)], k);
            svg += (k == 0 ? "M " : " L ") + Num(p.X) + " " + Num(p.Y);
        }
        svg += " Z\"/>\n";
        const double nose = *std::max_element(l.Radius.begin(), l.Radius.end());
        // The label sits 0.06 inch beyond the lobe's largest radius, in the direction of its nose.
        label(EndViewPlace(s, nose + 0.06, l.Angle), l.Label, colour);
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace ridgeline
