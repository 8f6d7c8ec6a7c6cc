#pragma once
// What the web control shows of an HTML page: the title and a column of
// blocks (paragraphs of text and link runs, pictures by their alt text,
// form fields and buttons), with the links and forms they point at. Built
// with libxml2's HTML parser without network access and without entity
// expansion into the text beyond the predefined character references;
// scripts, styles and comments are skipped. Addresses are resolved against
// the page's own. Sizes are bounded: at most kMaxBlocks blocks and
// kMaxTextBytes of text are kept.

#include <string>
#include <vector>

namespace Qel { namespace Web {

struct HtmlRun {
    std::string text;   // UTF-8, white space collapsed
    int link = -1;      // index into links, -1 for plain text
};

struct HtmlField {
    std::string name;
    std::string type;    // "text", "password", "hidden", "email", "search", "textarea", "submit"
    std::string value;   // the current value (initially the page's)
    std::string label;   // a button's text
};

struct HtmlForm {
    std::string action;   // resolved
    std::string method;   // "GET" or "POST"
    std::vector<HtmlField> fields;
};

struct HtmlLink {
    std::string text;
    std::string href;   // resolved
};

enum class HtmlBlockKind { Paragraph, Heading, Image, Field, Button };

struct HtmlBlock {
    HtmlBlockKind kind = HtmlBlockKind::Paragraph;
    std::vector<HtmlRun> runs;   // paragraphs and headings
    std::string text;            // a picture's alt text, a field's or button's label
    int form = -1;               // fields and buttons
    int field = -1;
};

struct HtmlDocument {
    static constexpr std::size_t kMaxBlocks = 20000;
    static constexpr std::size_t kMaxTextBytes = 2 * 1024 * 1024;

    std::string title;
    std::vector<HtmlBlock> blocks;
    std::vector<HtmlLink> links;
    std::vector<HtmlForm> forms;

    // The text a reader sees, one block a line (fields as "[value]").
    std::string PlainText() const;
};

// Parses bytes of an HTML page (any size; parsing stops at the caps).
HtmlDocument ParseHtml(const std::string& bytes, const std::string& pageUrl);

// A plain-text page as one paragraph a line.
HtmlDocument PlainTextDocument(const std::string& text);

// An address resolved against a base ("" when it cannot be).
std::string ResolveUrl(const std::string& href, const std::string& base);

}}  // namespace Qel::Web
