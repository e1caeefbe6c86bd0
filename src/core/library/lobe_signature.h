#pragma once
// The shape signature of a lobe: its lift curve centred on its centerline, resampled at
// kSignatureLength evenly spaced cam angles over the whole turn and scaled so that the base circle
// reads 0 and the nose 1. Two lobes of the same shape have the same signature whatever their
// phasing and lift; the distance between signatures measures how far their shapes differ.
//
// The centre is found by the standard centerline method (three levels just below the nose) on the
// curve itself, so lobes are aligned the same way whatever centerline method each file names.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ridgeline {

class CamLobe;

inline constexpr int kSignatureLength = 180;  // every 2 cam degrees
inline constexpr double kSignatureStep = 360.0 / kSignatureLength;

using LobeSignature = std::array<float, kSignatureLength>;

// Point i stands for cam angle centre - 180 + i x kSignatureStep. A curve without lift (nose no
// higher than the base) gives all zeros.
LobeSignature SignatureOfCurve(std::span<const float> lift361);
// The signature of the lobe's timing lift: cam lift, or valve lift for a lobe measured on the valve.
LobeSignature SignatureOfLobe(const CamLobe& lobe);

// Root mean square difference of two signatures (0 for the same shape; 1 is a whole lift apart
// everywhere).
double SignatureDistance(const float* a, const float* b);

// The stored form: kSignatureLength little-endian 32-bit floats.
std::vector<std::uint8_t> PackSignature(const LobeSignature& s);
// False when the bytes are not a signature of this length.
bool UnpackSignature(std::span<const std::uint8_t> bytes, LobeSignature& out);

}  // namespace ridgeline
