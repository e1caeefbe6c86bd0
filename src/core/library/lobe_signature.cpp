/*
 * Turns a lobe's 360-point lift curve into a fixed-length shape vector scaled to 0..1, measures
 * the distance between two such vectors, and converts them to and from bytes. SignatureOfCurve
 * finds the centre with the standard centerline method. It then samples the curve by linear
 * interpolation at kSignatureLength angles starting 180 degrees before that centre.
 */
#include "library/lobe_signature.h"

#include <algorithm>
#include <cmath>

#include "lobe/cam_lobe.h"
#include "lobe/centerline.h"
#include "util/byte_cursor.h"

namespace ridgeline {
namespace {

// The curve at a fractional index (0 = first entry) of a closed 360-point curve.
double AtIndex(std::span<const float> lift, double x) {
    // Wraps any angle into [0, 360), e.g. -10.25 becomes 349.75, giving i 349 and t 0.75; the
    // modulo guards against a rounded 360 and lets entry 359 interpolate toward entry 0.
    const double wrapped = x - 360 * std::floor(x / 360);
    const auto i = static_cast<std::size_t>(wrapped) % 360;
    const double t = wrapped - std::floor(wrapped);
    return lift[i] + t * (lift[(i + 1) % 360] - lift[i]);
}

}  // namespace

LobeSignature SignatureOfCurve(std::span<const float> lift361) {
    LobeSignature s{};
    // Fewer than 360 points gives all zeros; only the first 360 are used.
    if (lift361.size() < 360) return s;
    const std::span<const float> lift = lift361.first(360);
    const auto [lo, hi] = std::minmax_element(lift.begin(), lift.end());
    const double base = *lo, height = *hi - *lo;
    // The negated test also turns a NaN height into all zeros.
    if (!(height > 0)) return s;
    const double centre = CenterlineByMethod(lift, kClRidgelineStandard, 360, CustomCenterlineValues{}, 0);
    for (int i = 0; i < kSignatureLength; ++i) {
        // With centre 100, point 0 samples angle -80 (read as 260) and point 90 samples the centre
        // itself.
        const double x = centre - 180 + i * kSignatureStep;
        s[static_cast<std::size_t>(i)] = static_cast<float>((AtIndex(lift, x) - base) / height);
    }
    return s;
}

LobeSignature SignatureOfLobe(const CamLobe& lobe) {
    const int curve = lobe.MeasuredOnValve() ? kVLift : kCLift;
    const CurveGrid& g = lobe.Curves[static_cast<std::size_t>(curve)];
    return SignatureOfCurve(std::span<const float>(g.data(), kGridSize));
}

double SignatureDistance(const float* a, const float* b) {
    double sum = 0;
    for (int i = 0; i < kSignatureLength; ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    return std::sqrt(sum / kSignatureLength);
}

std::vector<std::uint8_t> PackSignature(const LobeSignature& s) {
    std::vector<std::uint8_t> bytes;
    ByteWriter w(bytes);
    for (float v : s) w.F32(v);
    return bytes;
}

bool UnpackSignature(std::span<const std::uint8_t> bytes, LobeSignature& out) {
    // Exactly kSignatureLength × 4 bytes (720) are accepted.
    if (bytes.size() != kSignatureLength * 4) return false;
    ByteReader r(bytes);
    for (float& v : out) v = r.F32();
    return !r.Failed();
}

}  // namespace ridgeline
