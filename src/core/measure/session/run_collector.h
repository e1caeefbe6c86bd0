#pragma once
// Collects the samples of one measuring run as the session's three sampling paths do: the run-in
// that is thrown away, the direction check, and the passes over the completion target that end the
// run. Which rules apply depends on the front end; the samples are what MeasuringDevice delivers.

#include <cstdint>
#include <vector>

#include "measure/device/measuring_device.h"

namespace ridgeline {

enum class CollectStatus { Running, Done, WrongDirection };

struct RunGeometry {
    FrontEnd Front = FrontEnd::CounterCard;
    EncoderScale Scale;
    bool RotaryOnCrank = false;
    int N = 3600;  // samples per camshaft revolution
    int V = 360;   // overlap room beyond N
};

class RunCollector {
public:
    explicit RunCollector(const RunGeometry& g);

    void First(const RunSample& s);
    // One more sample of the run; Done once the run is complete or the buffer is full.
    CollectStatus Add(const RunSample& s);

    const std::vector<RunSample>& Samples() const { return m_samples; }
    const RunGeometry& Geometry() const { return m_g; }

    int RunIn() const { return m_runIn; }
    int DirectionCount() const { return m_directionCount; }

private:
    CollectStatus AddCard(const RunSample& s);
    CollectStatus AddSerial(const RunSample& s);
    CollectStatus AddUsb(const RunSample& s);
    bool Full() const { return static_cast<int>(m_samples.size()) >= m_g.N + m_g.V; }
    int PassesNeeded() const { return m_g.RotaryOnCrank && !m_g.Scale.DualRev ? 2 : 1; }
    bool CrossesTarget(std::int32_t previous, std::int32_t current) const;

    RunGeometry m_g;
    int m_runIn = 50;
    int m_directionCount = 450;
    std::vector<RunSample> m_samples;
    bool m_runInDone = false;
    bool m_reverse = false;
    std::int64_t m_target = 0;
    int m_passes = 0;
    std::int64_t m_deltaSum = 0;
    std::int32_t m_offset = 0;
};

}  // namespace ridgeline
