#pragma once
// Peaks of the velocity, acceleration and jerk curves of a lobe.

namespace ridgeline {

class CamLobe;

// The largest and the smallest value of the curve over -180..180, each starting from 0.
void VelPeaks(const CamLobe& lobe, float& openPeak, float& closePeak, int curve);

// Around the centre c (CamCenterLine / 2 rounded for cam curves 1..4, Centerline / 2 rounded for
// valve curves): the largest positive value on the opening half (c - 180..c), the largest positive
// value on the closing half (c..c + 180), and the most negative value between the two.
void AccPeaks(const CamLobe& lobe, float& openPeak, float& nosePeak, float& closePeak, int curve);

// The values of largest magnitude (sign kept) before and after the centre Centerline / 2.
void JerkPeaks(const CamLobe& lobe, float& openPeak, float& closePeak, int curve);

}  // namespace ridgeline
