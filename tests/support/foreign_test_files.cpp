/*
 * Builds the foreign files the converter tests read: binary contour files laid out by version
 * number, lobe text files, and comma-separated run text. BuildContour fills a zeroed buffer with
 * the version at c0, then an intake block and an exhaust block, each holding count, centerline and
 * 360 lift samples, then tail values counted back from the end.
 */
#include "support/foreign_test_files.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "support/lobe_fixtures.h"
#include "util/byte_cursor.h"
#include "util/numbers.h"

namespace ridgeline::convert_testing {

using testing::LobeLift;

// Six decimals through printf, so the decimal mark follows the calling thread's C locale.
std::string Value(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    return buf;
}

// The lift a block holds: a lobe peaking at degree 0 once placed, with a step of 1e-5 per file
// position so that every position can be told apart.
double PlacedLift(int deg, double height) { return LobeLift(deg, 0, height, 50, 60); }

void PutF32(std::vector<std::uint8_t>& b, long pos, float v) {
    ByteWriter w(b, static_cast<std::size_t>(pos));
    w.F32(v);
}

// Blocks are written back to back, as the files hold them: the intake block's "E" is then the
// exhaust block's centerline.
std::vector<std::uint8_t> BuildContour(const ContourSpec& s, std::size_t* intakeAt, std::size_t* exhaustAt) {
    // Versions up to 1.02 size the gap before the samples by Count, so a Count of 360 gives 1444
    // bytes; later versions skip 1440. For a later version in short form, intake sits at 964,
    // exhaust at 3860, and the default length is 6836.
    const bool fixed = s.Version > 1.02f;
    const std::size_t c0 = s.LongForm ? 1444 : 960;
    const std::size_t skip = fixed ? 1440 : 4 * static_cast<std::size_t>(s.Count) + 4;
    const std::size_t blockSize = 16 + skip + 1440;
    const std::size_t in = c0 + 4, ex = in + blockSize;
    std::size_t length = s.Length ? static_cast<std::size_t>(s.Length) : ex + blockSize + 80;
    // For 1.23 and 100.23 the buffer is grown so that the fixed stored-value positions written
    // below fit.
    for (long stored : {6788L, 7300L})
        if ((s.Version == 1.23f || s.Version == 100.23f) && length < static_cast<std::size_t>(stored) + 8)
            length = static_cast<std::size_t>(stored) + 80;
    std::vector<std::uint8_t> b(length, 0);
    if (s.LongForm) b[0] = 0x1E, b[1] = 0x1E, b[2] = 0x41, b[3] = 0x1E;
    for (std::size_t i = 0; i < s.Notes.size(); ++i) b[(s.LongForm ? 4 : 0) + i] = static_cast<std::uint8_t>(s.Notes[i]);
    PutF32(b, static_cast<long>(c0), s.Version);
    for (auto [at, c, height] : {std::tuple{in, s.IntakeCl, 0.3}, std::tuple{ex, s.ExhaustCl, 0.28}}) {
        PutF32(b, static_cast<long>(at), s.Count);
        PutF32(b, static_cast<long>(at + 4), c);
        const double wrapped = WrapAngle180(c);  // a not-a-number centerline places nothing
        // Sample i holds the lift of degree o + i, so a wrapped centerline of 30 gives o = -30 and
        // puts degree 0 at i = 30.
        const long o = std::isfinite(wrapped) ? static_cast<long>(std::floor(-wrapped)) : 0;
        for (int i = -179; i <= 180; ++i)
            PutF32(b, static_cast<long>(at + 16 + skip + 4 * static_cast<std::size_t>(i + 179)),
                   static_cast<float>(PlacedLift(NormAngle(static_cast<int>(o + i)), height)));
    }
    const long L = static_cast<long>(length);
    struct Tail {
        float v;
        long d, r, speed;
    };
    // Offset goes at L - 4 - d, exhaust runout at L - 4 - r, intake runout at L - 8 - r, and speed
    // centerline at L - speed; -1 skips that value. For 1.02 this puts Offset at L - 12. Versions
    // not in the map get no tail, and lookup needs an exact float match.
    const std::map<float, Tail> tails = {{1.01f, {0, 0, -1, -1}},   {1.02f, {0, 8, 0, -1}},
                                         {1.20f, {0, 0, -1, -1}},   {1.21f, {0, 8, 0, -1}},
                                         {1.22f, {0, 24, 16, -1}},  {1.23f, {0, 28, 24, -1}},
                                         {100.1f, {0, 12, 4, 4}},   {100.22f, {0, 56, 48, 48}},
                                         {100.23f, {0, 60, 52, -1}}};
    if (auto t = tails.find(s.Version); t != tails.end()) {
        PutF32(b, L - 4 - t->second.d, s.Offset);
        if (t->second.r >= 0) {
            PutF32(b, L - 4 - t->second.r, s.ExhaustRunout);
            PutF32(b, L - 8 - t->second.r, s.IntakeRunout);
        }
        if (t->second.speed >= 0) PutF32(b, L - t->second.speed, s.SpeedCl);
    }
    if (s.Version == 1.23f) PutF32(b, 6784, s.StoredIntake), PutF32(b, 6788, s.StoredExhaust);
    if (s.Version == 100.23f) PutF32(b, 7252, s.StoredIntake), PutF32(b, 7300, s.StoredExhaust);
    if (intakeAt) *intakeAt = in;
    if (exhaustAt) *exhaustAt = ex;
    return b;
}

// A lobe file: header, then `count` samples "lift angle" every `step` degrees from 0, the lobe
// peaking at `peakDeg` above a base circle of `base`.
std::string LobeFile(const std::string& header, int count, double step, double peakDeg, double base,
                     double height) {
    std::string text = header + "\r\n";
    for (int i = 0; i < count; ++i) {
        const double angle = i * step;
        char line[64];
        std::snprintf(line, sizeof line, "%.5f %.3f\r\n", LobeLift(angle, peakDeg, height, 60, 70, base), angle);
        text += line;
    }
    return text;
}

std::string SpintronText(int step, const std::string& header) {
    std::string text = "RUN 12\r\nHEAD A\r\n\r\nSPRINGS 3\r\nFIFTH NOTE\r\n" + header + "\r\n";
    // Rows give the crank angle and two lifts at cam angle crank / 2; step 2 gives cranks 0 to
    // 728, which is 365 rows. Step must be above zero, or the loop never ends.
    for (int crank = 0; crank <= 720 + 4 * step; crank += step) {
        const double cam = crank / 2.0;
        text += std::to_string(crank) + "," + Value(LobeLift(cam, 230, 0.5, 55, 55)) + "," +
                Value(LobeLift(cam, 231, 0.52, 55, 55)) + ",\r\n";
    }
    return text;
}

}  // namespace ridgeline::convert_testing
