/*
 * Collects one run's samples and applies the rules of the configured front end to each one. First
 * seeds the buffer and must come before Add; each Add then returns Running, Done or
 * WrongDirection. Every path first throws away a run-in of samples. The serial and USB paths then
 * check direction at the DirectionCount-th stored sample. A run ends on enough target passes
 * (card, serial), on one full revolution of advance (USB), or when the buffer reaches N + V
 * samples.
 */
#include "measure/session/run_collector.h"

#include <cstdlib>

#include "util/numbers.h"

namespace ridgeline {

// The run-in and direction counts scale with the encoder factor F: with F of 0.4, the run-in is 20
// samples and the direction count is 180.
RunCollector::RunCollector(const RunGeometry& g)
    : m_g(g),
      m_runIn(static_cast<int>(RoundHalfEven(50 * g.Scale.F))),
      m_directionCount(static_cast<int>(RoundHalfEven(450 * g.Scale.F))) {
    m_samples.reserve(static_cast<std::size_t>(g.N + g.V));
}

void RunCollector::First(const RunSample& s) {
    m_samples.assign(1, s);
    // Only the serial path sets its target here: run-in counts past the first angle, wrapped into
    // one revolution. For example, angle 3590 with a run-in of 50 and 3600 counts per revolution
    // gives 40.
    if (m_g.Front == FrontEnd::SerialBoard) m_target = (s.Angle + m_runIn) % m_g.Scale.CountsPerRev;
}

CollectStatus RunCollector::Add(const RunSample& s) {
    switch (m_g.Front) {
        case FrontEnd::CounterCard: return AddCard(s);
        case FrontEnd::SerialBoard: return AddSerial(s);
        case FrontEnd::UsbBox: return AddUsb(s);
    }
    return CollectStatus::Running;
}

// The card's counts are not wrapped, so the direction and the target are plain comparisons.
CollectStatus RunCollector::AddCard(const RunSample& s) {
    m_samples.push_back(s);
    if (!m_runInDone) {
        // Once the run-in is done, the sign of the angle change across it gives the direction. The
        // buffer restarts at this sample, and the target is placed N counts further in that
        // direction.
        if (static_cast<int>(m_samples.size()) >= m_runIn) {
            m_reverse = s.Angle - m_samples.front().Angle < 0;
            m_samples.assign(1, s);
            m_target = m_reverse ? static_cast<std::int64_t>(s.Angle) - m_g.N : static_cast<std::int64_t>(s.Angle) + m_g.N;
            m_runInDone = true;
        }
        return CollectStatus::Running;
    }
    // Every sample at or beyond the target counts as a pass, not only the first crossing. So when
    // two passes are needed, the run ends on the second sample past the target.
    if (m_reverse ? s.Angle <= m_target : s.Angle >= m_target) ++m_passes;
    return m_passes >= PassesNeeded() || Full() ? CollectStatus::Done : CollectStatus::Running;
}

bool RunCollector::CrossesTarget(std::int32_t previous, std::int32_t current) const {
    const int rev = m_g.Scale.CountsPerRev;
    // A change no lower than 120 − rev is a step without wrap; a larger drop means the index
    // wrapped from near rev back to near 0.
    if (current - previous >= 120 - rev) return previous < m_target && current >= m_target;
    // Across the wrap.
    return m_target >= rev / 2 ? previous < m_target : current >= m_target;
}

CollectStatus RunCollector::AddSerial(const RunSample& s) {
    const std::int32_t previous = m_samples.back().Angle;
    // The run-in check comes before the push, so the first sample after run-in becomes the first
    // one stored. previous is read before this because clear empties the buffer.
    if (!m_runInDone && static_cast<int>(m_samples.size()) >= m_runIn) {
        m_samples.clear();
        m_runInDone = true;
    }
    m_samples.push_back(s);
    if (!m_runInDone) return CollectStatus::Running;
    const int stored = static_cast<int>(m_samples.size());
    // Rotary deltas are summed over the first DirectionCount stored samples; a negative sum at
    // exactly that count reports wrong direction.
    if (stored < m_directionCount) {
        m_deltaSum += s.RotaryDelta;
        return CollectStatus::Running;
    }
    if (stored == m_directionCount) {
        m_deltaSum += s.RotaryDelta;
        return m_deltaSum < 0 ? CollectStatus::WrongDirection : CollectStatus::Running;
    }
    if (CrossesTarget(previous, s.Angle)) ++m_passes;
    return m_passes >= PassesNeeded() || Full() ? CollectStatus::Done : CollectStatus::Running;
}

CollectStatus RunCollector::AddUsb(const RunSample& s) {
    const int rev = m_g.Scale.CountsPerRev;
    // A backward jump larger than rev − 120 counts is taken as a wrap and adds one revolution to
    // later advances. m_offset is reset only when the run-in ends.
    if (m_samples.back().Angle - s.Angle > rev - 120) m_offset = rev;
    m_samples.push_back(s);
    if (!m_runInDone) {
        if (static_cast<int>(m_samples.size()) >= m_runIn) {
            m_samples.assign(1, s);
            m_offset = 0;
            m_runInDone = true;
        }
        return CollectStatus::Running;
    }
    const int stored = static_cast<int>(m_samples.size());
    const std::int32_t advance = s.Angle - m_samples.front().Angle;
    if (stored == m_directionCount) {
        // At DirectionCount samples, an advance that is negative by less than half a revolution,
        // or positive by more than half, means wrong direction.
        if ((advance < 0 && std::abs(advance) < rev / 2) || advance > rev / 2) return CollectStatus::WrongDirection;
    }
    // Done once the unwrapped advance reaches one revolution. For example, with rev 3600, first
    // 3000 and now 2400 after a wrap: 2400 + 3600 − 3000 = 3000, so not yet done.
    if (stored >= m_directionCount && s.Angle + m_offset - m_samples.front().Angle >= rev) return CollectStatus::Done;
    return Full() ? CollectStatus::Done : CollectStatus::Running;
}

}  // namespace ridgeline
