#pragma once
// Running summaries the builders keep for column statistics.

namespace ridgeline {

// Smallest and largest of the values seen; the first value sets both.
class MinMaxTracker {
public:
    void Add(double value) {
        if (!m_set || value < m_min) m_min = value;
        if (!m_set || value > m_max) m_max = value;
        m_set = true;
    }
    bool IsSet() const { return m_set; }
    double Min() const { return m_min; }
    double Max() const { return m_max; }
    double Spread() const { return m_max - m_min; }

private:
    bool m_set = false;
    double m_min = 0;
    double m_max = 0;
};

// Smallest and largest value each with the tag it came with (an angle, or the lobe that gave it),
// sum and count; the first value sets all. Ties keep the earlier tag.
class StatsTracker {
public:
    void Add(double value, double tag) {
        if (m_count == 0 || value < m_min) m_min = value, m_minTag = tag;
        if (m_count == 0 || value > m_max) m_max = value, m_maxTag = tag;
        m_sum += value;
        ++m_count;
    }
    int Count() const { return m_count; }
    double Min() const { return m_min; }
    double MinTag() const { return m_minTag; }
    double Max() const { return m_max; }
    double MaxTag() const { return m_maxTag; }
    double Sum() const { return m_sum; }
    double Average() const { return m_count > 0 ? m_sum / m_count : 0; }
    double Spread() const { return m_max - m_min; }

private:
    int m_count = 0;
    double m_min = 0, m_minTag = 0;
    double m_max = 0, m_maxTag = 0;
    double m_sum = 0;
};

}  // namespace ridgeline
