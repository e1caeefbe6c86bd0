#include "util/manual_search.h"

#include <gtest/gtest.h>

namespace ridgeline {
namespace {

// A manual of three topics, written here so that every count can be read off by eye.
const char* const kManual = R"(<html><body><h1>Manual</h1><p>Intro mentions lash.</p>
<h2 id="topic-1">Graph &amp; lists</h2>
<p>The <b>lash</b> column holds the valve lash. Lash is typed in the list.</p>
<h2 id='topic-24'>Report setup</h2>
<p>Checking heights: type a height in each box.<br>Valve lash is not here.</p>
<h2 id="tol-file">The tolerance file (.TOL)</h2>
<pre>ZONE lift &lt; 10%</pre>
</body></html>)";

TEST(ManualSearch, TopicsWithEveryWordMostMentionsFirst) {
    const std::vector<ManualHit> hits = SearchManual(kManual, "  LASH ");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Anchor, "topic-1");  // three mentions
    EXPECT_EQ(hits[0].Title, "Graph & lists");
    EXPECT_EQ(hits[0].Count, 3);
    EXPECT_EQ(hits[1].Anchor, "topic-24");
    EXPECT_EQ(hits[1].Count, 1);
    EXPECT_NE(hits[1].Excerpt.find("Valve lash is not here."), std::string::npos);

    // Every word must be in the topic; the title counts.
    const std::vector<ManualHit> both = SearchManual(kManual, "valve report");
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].Anchor, "topic-24");
    // Entities are decoded before searching.
    const std::vector<ManualHit> zone = SearchManual(kManual, "lift <");
    ASSERT_EQ(zone.size(), 1u);
    EXPECT_EQ(zone[0].Anchor, "tol-file");

    EXPECT_TRUE(SearchManual(kManual, "").empty());
    EXPECT_TRUE(SearchManual(kManual, "lash spintron").empty());
    EXPECT_TRUE(SearchManual("<h2 id=\"x\">no end", "end").empty());  // a broken page finds nothing
}

TEST(ManualSearch, LongTopicsGiveAShortExcerptAroundTheMention) {
    std::string body;
    for (int i = 0; i < 60; ++i) body += "filler words here ";
    const std::string html = "<h2 id=\"t\">T</h2><p>" + body + "the needle sits here " + body + "</p>";
    const std::vector<ManualHit> hits = SearchManual(html, "needle");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(hits[0].Excerpt.find("needle"), std::string::npos);
    EXPECT_LE(hits[0].Excerpt.size(), 130u);
    EXPECT_EQ(hits[0].Excerpt.substr(0, 3), "...");
    EXPECT_EQ(HtmlToText("<p>a</p><p>b &amp;&nbsp;c</p>\n\n"), "a b & c");
}

}  // namespace
}  // namespace ridgeline
