#pragma once
// Builders of the foreign files the converters read (Contour P files, Tracer lobe files, Spintron
// CSV files), packed from the documented layouts, for the converter tests and the fuzz seeds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ridgeline::convert_testing {

// "%.6f", as the Quillon and Spintron files write lifts.
std::string Value(double v);

// The lift a Contour block holds: a lobe peaking at degree 0 once placed.
double PlacedLift(int deg, double height);

struct ContourSpec {
    float Version = 1.21f;
    bool LongForm = false;
    std::string Notes = "CONTOUR NOTES";
    float IntakeCl = 10, ExhaustCl = -20;  // block centerlines c
    float Count = 3;                       // block count (read by versions 1.01 and 1.02)
    float Offset = 4;                      // A
    float IntakeRunout = 0.0012f, ExhaustRunout = 0.0021f;
    float SpeedCl = 0;                     // versions 100.1 and 100.22
    float StoredIntake = 0, StoredExhaust = 0;  // versions 1.23 and 100.23
    long Length = 0;                       // 0: blocks plus 80 bytes
};

void PutF32(std::vector<std::uint8_t>& b, long pos, float v);

// Blocks are written back to back, as the files hold them: the intake block's "E" is then the
// exhaust block's centerline.
std::vector<std::uint8_t> BuildContour(const ContourSpec& s, std::size_t* intakeAt = nullptr,
                                       std::size_t* exhaustAt = nullptr);

// A Tracer lobe file: header, then `count` samples "lift angle" every `step` degrees from 0, the
// lobe peaking at `peakDeg` above a base circle of `base`.
std::string LobeFile(const std::string& header, int count, double step, double peakDeg = 120, double base = 0.1,
                     double height = 0.4);

// A Spintron CSV file: five note lines, the header, two columns of valve lift every `step` crank
// degrees through 720 and a little beyond.
std::string SpintronText(int step = 2, const std::string& header = "Degree,4000,6000,");

}  // namespace ridgeline::convert_testing
