/*
 * Builds sample lobes and a small project for report tests, and compares report text with expected
 * files. MakeLobe fills a raw lift grid from a cos^2 formula and runs DataCalc. MakeSampleProject
 * builds six lobes over two files, tags them all, makes lobe 1 the reference and then computes
 * deviations. ExpectGolden compares against the expected file and prints LineDiff's output on a
 * mismatch. When RIDGELINE_REGENERATE is exactly "1", it writes the file instead and checks
 * nothing.
 */
#include "support/report_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "lobe/data_calc.h"
#include "lobe/deviation.h"

namespace ridgeline::report_test {
namespace {

constexpr double kPi = 3.14159265358979;

std::string GoldenPath(const std::string& name) { return std::string(RIDGELINE_TEST_DATA) + "/reports/" + name; }

bool Regenerating() {
    const char* v = std::getenv("RIDGELINE_REGENERATE");
    return v != nullptr && std::string(v) == "1";
}

std::string LineDiff(const std::string& expected, const std::string& actual) {
    auto e = SplitLines(expected);
    auto a = SplitLines(actual);
    std::ostringstream out;
    out << "expected " << expected.size() << " characters in " << e.size() << " lines, got " << actual.size()
        << " characters in " << a.size() << " lines\n";
    int shown = 0;
    // At most 40 differing lines are shown, numbered from 1, with expected after - and actual
    // after +. A line present on only one side shows just that side.
    for (std::size_t i = 0; i < std::max(e.size(), a.size()) && shown < 40; ++i) {
        const std::string* el = i < e.size() ? &e[i] : nullptr;
        const std::string* al = i < a.size() ? &a[i] : nullptr;
        if (el && al && *el == *al) continue;
        ++shown;
        out << "line " << i + 1 << ":\n";
        if (el) out << "  - [" << *el << "]\n";
        if (al) out << "  + [" << *al << "]\n";
    }
    return out.str();
}

}  // namespace

// A trailing newline adds no empty last line, so "a\n" and "a" both give one line, while "a\n\nb"
// gives three. Empty text gives none, and "\r" stays in its line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

CamLobe MakeLobe(const SampleLobe& spec) {
    CamLobe lobe;
    lobe.PathFile = spec.file;
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = static_cast<std::int16_t>(spec.lobeNumber);
    lobe.CamCenterLine = spec.camCenterLine;
    lobe.MeasuredCL = spec.camCenterLine / 2;
    lobe.Lash = spec.lash;
    lobe.RockerRatio = spec.rocker;
    lobe.BCRunout = spec.runout;
    lobe.LinearLoc = static_cast<std::int16_t>(spec.linearLoc);
    lobe.Mate = static_cast<std::int16_t>(spec.mate);
    lobe.Smoothing = 3;
    lobe.MeasurementFollowerRadius = spec.followerRadius;
    lobe.ValveTrain.MeasFollowerRadius = static_cast<float>(spec.followerRadius);
    lobe.ValveTrain.BaseCircleRadius = static_cast<float>(kDefaultBaseCircleRadius);
    lobe.SetNotes(spec.notes);
    CurveGrid& raw = lobe.Raw();
    // The loop stops short of kGridMax. CloseLoop and then DataCalc run only after all these
    // points are set.
    for (int x = kGridMin; x < kGridMax; ++x) {
        double half = x < 0 ? spec.openHalf : spec.closeHalf;
        double lift = 0;
        if (std::abs(x) < half) {
            // For example, peak 0.33 with half 80 at x = 40 gives cos(pi/4)^2 = 0.5 and lift
            // 0.165, stored as 0.1654 once runout 0.0004 is added. Every point, the base circle
            // included, carries the runout.
            double c = std::cos(kPi * x / (2 * half));
            lift = spec.peak * c * c;
        }
        raw[x] = static_cast<float>(lift + spec.runout);
    }
    raw.CloseLoop();
    DataCalc(lobe);
    return lobe;
}

ReportInputs SampleProject::Inputs(bool metric) const {
    // The fixed kTestStamp keeps a report's time and date identical between runs.
    return ReportInputs{lobes, tagged, reference, settings, nullptr, metric, kTestStamp};
}

SampleProject MakeSampleProject() {
    const std::string a = "/shop/LBF/SBC350.LBF";
    const std::string b = "/shop/LBF/SBC400.LBF";
    const std::string notesA = "Shop order 1147, hydraulic flat tappet grind\r\nChecked on stand 2";
    const std::string notesB = "Shop order 1152, roller intake";
    SampleProject p;
    // Fields follow SampleLobe order. The mate values 2, 1, 4, 3 pair the first four lobes two by
    // two.
    p.lobes.push_back(MakeLobe({a, 1, 108, 0.330f, 77, 77, 0.012f, 1.5f, 0.0004f, 0, 2, kDefaultFollowerRadius, notesA}));
    p.lobes.push_back(MakeLobe({a, -1, -112, 0.320f, 79, 75, 0.014f, 1.5f, 0.0006f, 0, 1, kDefaultFollowerRadius, notesA}));
    p.lobes.push_back(MakeLobe({a, 2, 106, 0.332f, 77, 78, 0.012f, 1.5f, 0.0003f, 0, 4, kDefaultFollowerRadius, notesA}));
    p.lobes.push_back(MakeLobe({a, -2, -114, 0.318f, 78, 75, 0.014f, 1.5f, 0.0005f, 0, 3, kDefaultFollowerRadius, notesA}));
    p.lobes.push_back(MakeLobe({b, 1, 110, 0.345f, 72, 82, 0.016f, 1.6f, 0.0002f, 0, 0, 0.4, notesB}));
    p.lobes.push_back(MakeLobe({b, -1, -110, 0.480f, 78, 78, 0, 1, 0.0003f, 1, 0, kDefaultFollowerRadius, notesB}));
    p.tagged.assign(p.lobes.size(), true);
    p.reference = 1;
    // Deviations are computed after the reference is set, so they are measured against lobe 1.
    RecalcDeviations(p.lobes, p.reference, kAllLobes);
    return p;
}

void ExpectGolden(const std::string& name, const std::string& text) {
    const std::string path = GoldenPath(name);
    if (Regenerating()) {
        // Regeneration writes the file and returns without comparing, so the test passes.
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    // ASSERT_TRUE returns from this function when the file is missing, skipping the comparison.
    ASSERT_TRUE(in.good()) << "missing expected file " << path << " (run with RIDGELINE_REGENERATE=1 to create it)";
    std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole text is compared, length and line endings included, because both sides are handled
    // in binary mode.
    EXPECT_TRUE(expected == text) << name << ": report differs from its expected text\n" << LineDiff(expected, text);
}

}  // namespace ridgeline::report_test
