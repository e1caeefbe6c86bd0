#pragma once
// Searching the user manual's text: Help > "Search For Help On..." lists the manual's topics that
// mention what the user typed, best first. The manual is one HTML page whose topics begin at
// second-level headings with an id (<h2 id="topic-24">Report setup</h2>); the search reads that
// page as text, without a browser engine.

#include <string>
#include <string_view>
#include <vector>

namespace ridgeline {

struct ManualHit {
    std::string Anchor;   // the heading's id, to scroll the page to
    std::string Title;    // the heading's text
    std::string Excerpt;  // the text around the first mention, up to about 120 characters
    int Count = 0;        // how often the words of the query occur in the topic
};

// The topics that hold every word of `query` (case-insensitive; title and body count), most
// mentions first, then in the order of the manual. An empty query finds nothing.
std::vector<ManualHit> SearchManual(std::string_view html, std::string_view query);

// The text of an HTML fragment: tags dropped, the common entities decoded, runs of white space
// made single blanks.
std::string HtmlToText(std::string_view html);

}  // namespace ridgeline
