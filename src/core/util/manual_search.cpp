/*
 * Searches an HTML manual for topics that contain every word of a query. Topics splits the HTML at
 * each h2 heading, taking the heading's id as anchor and the heading text plus the following body,
 * made plain by HtmlToText, as the topic text. SearchManual lowercases that text and counts each
 * query word as a substring, so "cam" also counts inside "camshaft". It keeps the topics that
 * contain all the words and sorts them by total count. Each hit carries an excerpt around the
 * first place the first query word appears.
 */
#include "util/manual_search.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace ridgeline {
namespace {

// An excerpt starts up to 40 characters before the match and spans at most 120.
constexpr std::size_t kExcerptBefore = 40;
constexpr std::size_t kExcerptLength = 120;

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Topic {
    std::string Anchor, Title, Text;  // Text: title and body as plain text
};

// The value of attribute `name` in a start tag's text, or empty.
std::string Attribute(std::string_view tag, std::string_view name) {
    // The key is found in a lowercased copy and the value is cut from the original tag, so the
    // value keeps its case; Lower keeps the length, so positions agree. Only "name=" with no blank
    // before the "=" is found.
    const std::string lower = Lower(tag);
    const std::string key = std::string(name) + "=";
    const std::size_t at = lower.find(key);
    if (at == std::string::npos) return {};
    std::size_t begin = at + key.size();
    if (begin >= tag.size()) return {};
    const char quote = tag[begin];
    // A quoted value runs to the matching quote; with no closing quote the result is empty.
    if (quote == '"' || quote == '\'') {
        const std::size_t end = tag.find(quote, begin + 1);
        return end == std::string_view::npos ? std::string() : std::string(tag.substr(begin + 1, end - begin - 1));
    }
    std::size_t end = begin;
    while (end < tag.size() && tag[end] != ' ' && tag[end] != '>') ++end;
    return std::string(tag.substr(begin, end - begin));
}

std::vector<Topic> Topics(std::string_view html) {
    std::vector<Topic> topics;
    const std::string lower = Lower(html);
    // Searching the lowercased copy finds "<H2" too; its positions index html directly because
    // Lower keeps the length.
    std::size_t at = lower.find("<h2");
    while (at != std::string::npos) {
        const std::size_t tagEnd = lower.find('>', at);
        const std::size_t close = tagEnd == std::string::npos ? std::string::npos : lower.find("</h2>", tagEnd);
        // A heading with no closing tag ends the scan, and later headings are not read.
        if (close == std::string::npos) break;
        const std::size_t next = lower.find("<h2", close);
        Topic t;
        t.Anchor = Attribute(html.substr(at, tagEnd - at), "id");
        t.Title = HtmlToText(html.substr(tagEnd + 1, close - tagEnd - 1));
        // Skips the 5 characters of "</h2>"; the body runs to the next heading or the end.
        const std::size_t bodyStart = close + 5;
        const std::size_t bodyEnd = next == std::string::npos ? html.size() : next;
        t.Text = t.Title + " " + HtmlToText(html.substr(bodyStart, bodyEnd - bodyStart));
        // A heading without an id has no anchor to link to, so it is left out, but the scan goes
        // on.
        if (!t.Anchor.empty()) topics.push_back(std::move(t));
        at = next;
    }
    return topics;
}

std::vector<std::string> Words(std::string_view query) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : query) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Words are split on whitespace and lowercased; a repeated word is kept, so "cam cam"
            // counts each match twice.
            if (!word.empty()) words.push_back(Lower(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(Lower(word));
    return words;
}

int Occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    // Matches do not overlap, because the search resumes after each one: "aa" occurs twice in
    // "aaaa".
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

std::string Excerpt(const std::string& text, std::size_t at) {
    std::size_t begin = at > kExcerptBefore ? at - kExcerptBefore : 0;
    // Start and end on word boundaries where there is one near.
    while (begin > 0 && begin < at && text[begin - 1] != ' ') ++begin;
    std::size_t end = std::min(text.size(), begin + kExcerptLength);
    while (end < text.size() && end > at && text[end] != ' ') --end;
    std::string out = text.substr(begin, end - begin);
    if (begin > 0) out = "..." + out;
    if (end < text.size()) out += "...";
    return out;
}

}  // namespace

std::string HtmlToText(std::string_view html) {
    static constexpr std::array<std::pair<std::string_view, char>, 6> kEntities{
        {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&nbsp;", ' '}}};
    std::string out;
    out.reserve(html.size());
    // Starting as if a blank came last drops leading whitespace.
    bool blank = true;  // no blank at the start, none doubled
    const auto put = [&](char c) {
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space && blank) return;
        // Every whitespace character becomes one space, and runs of them collapse to one.
        out += space ? ' ' : c;
        blank = space;
    };
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            // An unclosed "<" ends the text there.
            if (end == std::string_view::npos) break;
            put(' ');  // a tag separates words (<td>a</td><td>b</td>)
            i = end;
            continue;
        }
        if (c == '&') {
            bool decoded = false;
            for (const auto& [name, value] : kEntities) {
                if (html.substr(i, name.size()) == name) {
                    put(value);
                    // One less than the entity length, because the loop's ++i steps past its last
                    // character.
                    i += name.size() - 1;
                    decoded = true;
                    break;
                }
            }
            // An entity not in the table, such as "&copy;", is kept as text.
            if (decoded) continue;
        }
        put(c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<ManualHit> SearchManual(std::string_view html, std::string_view query) {
    const std::vector<std::string> words = Words(query);
    // A blank query yields no hits.
    if (words.empty()) return {};
    std::vector<ManualHit> hits;
    for (const Topic& topic : Topics(html)) {
        const std::string text = Lower(topic.Text);
        int count = 0;
        bool all = true;
        for (const std::string& w : words) {
            const int n = Occurrences(text, w);
            // A topic is kept only when every word occurs at least once.
            all = all && n > 0;
            count += n;
        }
        if (!all) continue;
        // A position in the lowercased text is valid in topic.Text because Lower keeps the length.
        hits.push_back({topic.Anchor, topic.Title, Excerpt(topic.Text, text.find(words.front())), count});
    }
    // A stable sort keeps manual order among topics with equal counts.
    std::stable_sort(hits.begin(), hits.end(), [](const ManualHit& a, const ManualHit& b) { return a.Count > b.Count; });
    return hits;
}

}  // namespace ridgeline
