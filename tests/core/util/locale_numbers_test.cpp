// Numbers in files, settings and reports read and write "." under a comma-decimal locale, the
// locale the desktop program runs in on a German desktop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "convert/spintron_import.h"
#include "convert/text_export.h"
#include "lobe/cam_lobe.h"
#include "lobe/data_calc.h"
#include "support/comma_locale.h"
#include "util/numbers.h"
#include "util/settings_store.h"

// glibc keeps the locale path list that newlocale builds under LOCPATH (how the comma-decimal
// locale of these tests is made) for the life of the process; LeakSanitizer is told so here.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace ridgeline {
namespace {

using test_support::CommaDecimalLocale;
using test_support::ScopedThreadLocale;

class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        m_locale = CommaDecimalLocale(&why);
        if (!m_locale) GTEST_SKIP() << why;
        m_scope.emplace(m_locale);
        // The C library itself now reads and writes the comma: what the program must not follow.
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.2f", 108.5);
        ASSERT_STREQ(buf, "108,50");
        ASSERT_EQ(std::strtod("0.25", nullptr), 0.0);
    }

    locale_t m_locale{};
    std::optional<ScopedThreadLocale> m_scope;
};

TEST_F(CommaLocale, ParsesAndFormatsWithAPoint) {
    EXPECT_DOUBLE_EQ(SafeDouble("0.25"), 0.25);
    EXPECT_DOUBLE_EQ(SafeDouble("  -1.5e-3 in"), -0.0015);
    EXPECT_FLOAT_EQ(SafeSingle("108.50"), 108.5f);
    EXPECT_EQ(SafeLong("12.6"), 13);
    EXPECT_EQ(SafeShort("-2.5"), -2);  // halves to even
    // A comma is not a decimal point in our files: "0,25" is the number 0 followed by text.
    EXPECT_DOUBLE_EQ(SafeDouble("0,25"), 0.0);

    EXPECT_EQ(FixedText(108.5, 3, 2), "108.50");
    EXPECT_EQ(FixedText(0.25, 0, 3), ".250");
    EXPECT_EQ(SignificantText(1.0 / 3.0, 9), "0.333333333");
    EXPECT_EQ(ZeroPaddedText(-1.25, 7, 4), "-1.2500");
    EXPECT_EQ(ZeroPaddedText(1.25, 7, 4), "01.2500");
    EXPECT_EQ(UnsignedZeroText(-0.0001, 2), "0.00");
}

TEST_F(CommaLocale, LinearOffsetSettingReadsBack) {
    MemorySettingsStore store;
    EncoderSettings written;
    written.UseLinearOffset = true;
    written.LinearOffset = 0.375f;
    EncoderOptions(store, false, written);
    EncoderSettings read;
    EncoderOptions(store, true, read);
    EXPECT_TRUE(read.UseLinearOffset);
    EXPECT_FLOAT_EQ(read.LinearOffset, 0.375f);
}

TEST_F(CommaLocale, SpintronColumnKeepsItsLift) {
    // A triangle of valve lift, 0.5 in at cam 100 (crank 200), over +-40 cam degrees; written with
    // integer arithmetic so that the file's text does not depend on the code under test.
    std::string csv = "RUN\r\nDegree,4000,\r\n";
    for (int crank = 0; crank <= 720; crank += 2) {
        const int micro = std::max(0, 500000 - std::abs(crank / 2 - 100) * 12500);
        char value[32];
        std::snprintf(value, sizeof value, "%d.%06d", micro / 1000000, micro % 1000000);
        csv += std::to_string(crank) + "," + value + ",\r\n";
    }
    CamLobe lobe;
    ASSERT_TRUE(SpintronLobeOf("/data/Spintron/RUN.CSV", csv, "4000 RPM", {}, lobe));
    const CurveGrid& raw = lobe.Raw();
    EXPECT_FLOAT_EQ(*std::max_element(raw.data(), raw.data() + raw.size()), 0.5f);
}

TEST_F(CommaLocale, ExportsWriteAPoint) {
    CamLobe lobe;
    lobe.PathFile = "/data/LBF/TEST.LBF";
    lobe.ShaftNumber = 1;
    lobe.LobeNumber = 1;
    lobe.RockerRatio = 1.5f;
    for (int k = kGridMin; k <= kGridMax; ++k)
        lobe.Raw()[k] = static_cast<float>(std::max(0.0, 0.25 * (1 - std::abs(k) / 60.0)));
    lobe.Raw().CloseLoop();
    DataCalc(lobe, {});
    const std::string text = CamMotionText(lobe);
    EXPECT_EQ(text.find(','), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find('.'), std::string::npos);
    EXPECT_EQ(ExportLiftText(0.4123f), "  .41230000");
}

}  // namespace
}  // namespace ridgeline
