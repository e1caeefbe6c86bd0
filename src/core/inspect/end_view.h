#pragma once
// The end view of a camshaft: every lobe of a shaft drawn as its cam profile (base circle radius
// plus lift) at the angle at which it is ground, the journals as circles with their runout, and
// the keyway, looking at the front of the shaft. The model is plain numbers; EndViewSvg writes it
// as an SVG picture, and the desktop program draws the same model with Qt.
//
// Sense of rotation: the shaft turns clockwise seen from the front (anticlockwise when the setup's
// reverse-rotation flag is set), so the point a follower at the top meets d degrees after the
// datum lies d degrees anticlockwise from the top (clockwise when reversed).

#include <array>
#include <string>
#include <vector>

#include "inspect/phasing.h"
#include "lobe/analysis_settings.h"
#include "lobe/cam_lobe.h"

namespace ridgeline {

struct EndViewLobe {
    int LobeNumber = 0;
    std::string Label;  // "I1", "E3b"
    double Angle = 0;   // where the nose points: degrees clockwise from the top
    // The profile's outline: for each whole degree of the shaft (index 0 at the top, clockwise)
    // the radius of the cam surface, inches.
    std::array<double, 360> Radius{};
};

struct EndViewJournal {
    int Number = 0;
    std::string Label;  // "J2"
    double Runout = 0;  // inches, total indicator reading
};

struct EndView {
    int Shaft = 0;
    std::string Title;  // "Shaft 1" and the shaft's name
    std::string Datum;  // "Datum: keyway (top)" or "Datum: I1 (top, no keyway measured)"
    bool Anticlockwise = false;  // the sense of rotation seen from the front
    ShaftPhasing Phasing;        // the shaft's phasing, by the lobes' lift-curve centerlines
    bool HasKeyway = false;
    double KeywayAngle = 0;  // degrees clockwise from the top (0: the keyway is the datum)
    double BaseCircleRadius = 0;
    std::vector<EndViewLobe> Lobes;
    std::vector<EndViewJournal> Journals;
};

// Builds the view of `shaft` from the file's head (setup, keyway, contents table) and its lobes as
// read and derived (only those of `shaft` are used; each profile is its C LIFT).
EndView BuildEndView(const LbfImage& image, const std::vector<CamLobe>& lobes, int shaft,
                     const AnalysisSettings& settings = AnalysisSettings{});

// Reads every lobe of `shaft` (0: the first shaft that has any) and builds its view. Returns the
// lobe file's error flag; on success `view` is filled.
int LoadEndView(const std::string& path, int shaft, const AnalysisSettings& settings, EndView& view);

// The drawing's geometry, shared by the SVG writer and the desktop program's painter: everything in
// a square of `size` units with the shaft's centre in the middle.
struct EndViewScale {
    double Size = 600;
    double Centre = 300;
    double PixelsPerInch = 1;
    // Journals are drawn as rings outside the largest lobe, one ring each, their runout as the width
    // of a band magnified by this factor so that a thousandth shows: 100 times, less when the
    // largest runout would then cross into the next ring or out of the picture.
    double RunoutMagnification = 100;
    double JournalRadius(std::size_t index) const;  // inches
    double OuterRadius = 0;                         // inches: the largest lobe radius
};
EndViewScale ScaleEndView(const EndView& view, double size);

// A point of the drawing for a radius (inches) at an angle clockwise from the top (degrees).
struct EndViewPoint {
    double X = 0, Y = 0;
};
EndViewPoint EndViewPlace(const EndViewScale& scale, double radius, double angleDeg);

// Journal labels: the name on its ring straight below the centre (the rings are far enough apart
// for a line of small text each), and the name with its runout as a line of a column in the lower
// left corner, first journal on top, where no ring reaches. Both are text baselines, the tag
// centred, the legend line left-aligned.
EndViewPoint EndViewJournalTag(const EndViewScale& scale, std::size_t index);
EndViewPoint EndViewJournalLegend(const EndViewScale& scale, std::size_t index, std::size_t count);
std::string EndViewJournalText(const EndViewJournal& journal);  // "J2 0.0040 TIR"

// The degree scale round the outermost ring: a tick every 10 degrees of shaft rotation from the
// datum at the top, longer every 30 with its number, and an arrow in the sense of rotation.
struct EndViewTick {
    EndViewPoint Inner, Outer;
    std::string Label;  // "" or the degrees, at LabelAt
    EndViewPoint LabelAt;
};
std::vector<EndViewTick> EndViewTicks(const EndView& view, const EndViewScale& scale);
// The rotation arrow: points of an arc near the top right, the last one the arrow's tip.
std::vector<EndViewPoint> EndViewRotationArrow(const EndView& view, const EndViewScale& scale);
// The head of that arrow: its tip and the two back corners.
std::array<EndViewPoint, 3> EndViewArrowHead(const std::vector<EndViewPoint>& arc);

// Distinct colours for the lobes (0xRRGGBB), cycling.
unsigned EndViewColour(std::size_t index);

// The picture as an SVG document of `size` x `size` pixels.
std::string EndViewSvg(const EndView& view, double size = 600);

}  // namespace ridgeline
