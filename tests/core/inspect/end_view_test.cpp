// The end view's drawing geometry: whatever the runout, the journal rings and their labels stay in
// the picture and apart.

#include <gtest/gtest.h>

#include <cmath>

#include "inspect/end_view.h"

namespace ridgeline {
namespace {

EndView ShaftWithJournals(const std::vector<double>& runouts) {
    EndView view;
    view.Title = "Shaft 1";
    view.BaseCircleRadius = 0.7;
    EndViewLobe lobe;
    lobe.Label = "I1";
    for (std::size_t k = 0; k < 360; ++k)
        lobe.Radius[k] = 0.7 + 0.35 * std::max(0.0, std::cos(static_cast<double>(k) * M_PI / 180));
    view.Lobes.push_back(lobe);
    for (std::size_t i = 0; i < runouts.size(); ++i)
        view.Journals.push_back({static_cast<int>(1001 + i), "J" + std::to_string(i + 1), runouts[i]});
    return view;
}

TEST(EndView, RunoutBandsStayBetweenTheirRingsAndInThePicture) {
    for (const std::vector<double>& runouts :
         {std::vector<double>{0.001, 0.0005, 0.002}, std::vector<double>{0.010, 0.001, 0.0, 0.004, 0.0102},
          std::vector<double>{0.050}}) {
        const EndView view = ShaftWithJournals(runouts);
        const EndViewScale s = ScaleEndView(view, 600);
        EXPECT_LE(s.RunoutMagnification, 100);
        const double gapPx = (s.JournalRadius(1) - s.JournalRadius(0)) * s.PixelsPerInch;
        for (std::size_t i = 0; i < runouts.size(); ++i) {
            const double band = runouts[i] * s.RunoutMagnification * s.PixelsPerInch;
            EXPECT_LT(band, gapPx) << runouts[i];
            // The title's line is the top 24 units; nothing of a ring reaches it.
            EXPECT_GT(s.Centre - s.JournalRadius(i) * s.PixelsPerInch - band, 24) << runouts[i];
        }
    }
    // Small runouts keep the full magnification, so tenths of a thousandth show.
    EXPECT_DOUBLE_EQ(ScaleEndView(ShaftWithJournals({0.0002, 0.0005}), 600).RunoutMagnification, 100);
}

TEST(EndView, JournalLabelsKeepApart) {
    const EndView view = ShaftWithJournals({0.001, 0.002, 0.003, 0.004, 0.005, 0.006});
    const EndViewScale s = ScaleEndView(view, 600);
    const std::size_t n = view.Journals.size();
    for (std::size_t i = 1; i < n; ++i) {
        // Tags on the rings below the centre: a line of 10-unit text each.
        EXPECT_GE(EndViewJournalTag(s, i).Y - EndViewJournalTag(s, i - 1).Y, 11) << i;
        EXPECT_GE(EndViewJournalLegend(s, i, n).Y - EndViewJournalLegend(s, i - 1, n).Y, 12) << i;
    }
    // The legend's corner lies outside the outermost ring and inside the picture.
    for (std::size_t i = 0; i < n; ++i) {
        const EndViewPoint p = EndViewJournalLegend(s, i, n);
        EXPECT_GT(p.X, 0);
        EXPECT_LE(p.Y, s.Size);
        // The far corner of a 100-unit wide line of text.
        const double dx = p.X + 100 - s.Centre, dy = p.Y - 12 - s.Centre;
        EXPECT_GT(std::hypot(dx, dy), s.JournalRadius(n - 1) * s.PixelsPerInch) << i;
    }
    EXPECT_EQ(EndViewJournalText(view.Journals[1]), "J2 0.0020 TIR");
}

}  // namespace
}  // namespace ridgeline
