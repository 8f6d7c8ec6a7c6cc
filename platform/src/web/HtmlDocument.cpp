/*
 * Turns the bytes of a page into the flat HtmlDocument that layout and forms work on. ParseHtml
 * lets libxml2 build a tree, then a Builder walks it depth first and copies out what is shown.
 * Text gathers in open runs until a block boundary, a picture, a field or the end closes them into
 * one paragraph or heading. The open link, form and heading are builder state during the walk and
 * decide how text and fields are filed. PlainTextDocument makes the same structure from lines
 * without libxml2, and PlainText turns it back into text.
 */
#include "web/HtmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>
#include <libxml/uri.h>

#include <cctype>
#include <cstring>
#include <memory>

namespace Qel { namespace Web {

namespace {

std::string Name(const xmlNode* node) { return node->name ? reinterpret_cast<const char*>(node->name) : ""; }

// An absent attribute and an empty one both give "", so callers cannot tell them apart. xmlGetProp
// returns a copy that belongs to the caller, hence the xmlFree once the bytes are in out.
std::string Attr(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (!value) return std::string();
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// A byte of a word: every blank is a control character or the space.
bool IsWordByte(char c) { return static_cast<unsigned char>(c) > ' ' || (c != '\0' && !IsBlank(c)); }

// Collapses runs of white space to one blank (none at the start of out).
// Words and the single spaces between them are appended as they stand.
void AppendCollapsed(std::string& out, const char* text) {
    // Each turn copies one span of words, then turns the blanks after it into a single space: "a
    // b\n" becomes "a b ". The trailing space stays, so that text appended later is still parted
    // from it.
    for (const char* p = text; *p;) {
        const char* span = p;
        while (IsWordByte(*p) || (*p == ' ' && p > span && IsWordByte(p[1]))) ++p;
        out.append(span, static_cast<std::size_t>(p - span));
        if (!*p) break;
        while (IsBlank(*p)) ++p;
        if (!out.empty() && out.back() != ' ') out += ' ';
    }
}

bool IsAllBlank(const std::string& s) {
    for (char c : s)
        if (!IsBlank(c)) return false;
    return true;
}

std::string Trimmed(const std::string& s) {
    std::size_t a = 0, b = s.size();
    while (a < b && IsBlank(s[a])) ++a;
    while (b > a && IsBlank(s[b - 1])) --b;
    return s.substr(a, b - a);
}

// Text of an element's subtree.
std::string TextOf(const xmlNode* node) {
    std::string out;
    for (const xmlNode* c = node->children; c; c = c->next) {
        if (c->type == XML_TEXT_NODE && c->content) AppendCollapsed(out, reinterpret_cast<const char*>(c->content));
        else if (c->type == XML_ELEMENT_NODE) AppendCollapsed(out, TextOf(c).c_str());
    }
    return out;
}

bool IsBlockElement(const std::string& name) {
    static const char* const kBlocks[] = {"p", "div", "br", "li", "ul", "ol", "tr", "table", "section", "article",
                                          "header", "footer", "nav", "blockquote", "pre", "hr", "dl", "dt", "dd",
                                          "h1", "h2", "h3", "h4", "h5", "h6", "form", "body", "main", "aside"};
    for (const char* b : kBlocks)
        if (name == b) return true;
    return false;
}

class Builder {
public:
    Builder(HtmlDocument& doc, const std::string& base) : doc_(doc), base_(base) {}

    // Goes through node and its later siblings; Visit calls back for the children. Full is asked
    // before each node, so a single text node can still take the count past the cap.
    void Walk(const xmlNode* node) {
        for (const xmlNode* c = node; c && !Full(); c = c->next) Visit(c);
    }
    void Finish() { EndParagraph(); }

private:
    bool Full() const { return doc_.blocks.size() >= HtmlDocument::kMaxBlocks || textBytes_ >= HtmlDocument::kMaxTextBytes; }

    void Visit(const xmlNode* node) {
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content) AddText(reinterpret_cast<const char*>(node->content));
            return;
        }
        if (node->type != XML_ELEMENT_NODE) return;
        const std::string name = Lower(Name(node));
        if (name == "script" || name == "style" || name == "noscript" || name == "template" || name == "head") {
            if (name == "head") Walk(node->children);   // only for <title>
            return;
        }
        if (name == "title") {
            if (doc_.title.empty()) doc_.title = Trimmed(TextOf(node));
            return;
        }
        // Only the outermost anchor opens a link. One nested in it, or one without href, takes the
        // general path below, and its text stays with the link already open, or with none.
        std::string href = name == "a" && link_ < 0 ? Attr(node, "href") : std::string();
        if (!href.empty()) {
            // The link is stored before its children are walked, because AddText files their text
            // under link_, the index of this entry.
            doc_.links.push_back(HtmlLink{Trimmed(TextOf(node)), ResolveUrl(href, base_)});
            link_ = static_cast<int>(doc_.links.size()) - 1;
            Walk(node->children);
            link_ = -1;
            return;
        }
        if (name == "img") {
            EndParagraph();
            HtmlBlock block;
            block.kind = HtmlBlockKind::Image;
            block.text = Attr(node, "alt");
            Add(std::move(block));
            return;
        }
        if (name == "form") {
            EndParagraph();
            std::string method = Lower(Attr(node, "method")) == "post" ? "POST" : "GET";
            std::string action = Attr(node, "action");
            doc_.forms.push_back(HtmlForm{action.empty() ? base_ : ResolveUrl(action, base_), method, {}});
            // The outer form comes back after a nested one; after an outermost form it is -1
            // again, and AddField ignores what follows.
            int saved = form_;
            form_ = static_cast<int>(doc_.forms.size()) - 1;
            Walk(node->children);
            EndParagraph();
            form_ = saved;
            return;
        }
        if (name == "input" || name == "textarea" || name == "button") {
            AddField(node, name);
            return;
        }
        if (name == "h1" || name == "h2" || name == "h3" || name == "h4" || name == "h5" || name == "h6") {
            // The order matters: text before the heading is closed while heading_ is still false,
            // and the heading's own text is closed while it is true.
            EndParagraph();
            heading_ = true;
            Walk(node->children);
            EndParagraph();
            heading_ = false;
            return;
        }
        bool block = IsBlockElement(name);
        if (block) EndParagraph();
        Walk(node->children);
        if (block) EndParagraph();
    }

    // The text collapsed onto the open run of its link, or into a new run;
    // a leading blank stays when the run before does not end in one.
    void AddText(const char* text) {
        if (!runs_.empty() && runs_.back().link == link_) {
            std::string& run = runs_.back().text;
            const std::size_t before = run.size();
            AppendCollapsed(run, text);
            textBytes_ += run.size() - before;
            return;
        }
        // With "Go ", a link "here" and then " now", the run before ends in "e", so the blank is
        // kept and the runs read "Go here now". At the start of a paragraph there is no run, and
        // the blank is dropped.
        const bool endsBlank = runs_.empty() || runs_.back().text.empty() || runs_.back().text.back() == ' ';
        std::string collapsed(IsBlank(text[0]) && !endsBlank ? " " : "");
        AppendCollapsed(collapsed, text);
        if (collapsed.empty()) return;
        textBytes_ += collapsed.size();
        if (runs_.empty()) runs_.reserve(4);
        runs_.push_back(HtmlRun{std::move(collapsed), link_});
    }

    void AddField(const xmlNode* node, const std::string& element) {
        if (form_ < 0) return;   // fields outside a form cannot be submitted
        HtmlField field;
        field.name = Attr(node, "name");
        if (element == "textarea") {
            field.type = "textarea";
            field.value = TextOf(node);
        } else if (element == "button") {
            field.type = "submit";
            field.label = Trimmed(TextOf(node));
            field.value = Attr(node, "value");
        } else {
            field.type = Lower(Attr(node, "type"));
            if (field.type.empty()) field.type = "text";
            field.value = Attr(node, "value");
            if (field.type == "submit") field.label = field.value.empty() ? "Submit" : field.value;
        }
        if (field.type != "submit" && field.type != "hidden" && field.type != "password" && field.type != "email" &&
            field.type != "search" && field.type != "textarea" && field.type != "text") {
            return;   // check boxes, files and the like are not offered
        }
        auto& fields = doc_.forms[form_].fields;
        // The field is stored before the hidden ones return: those are sent with the form but have
        // no block on the page.
        fields.push_back(field);
        if (field.type == "hidden") return;
        EndParagraph();
        HtmlBlock block;
        block.kind = field.type == "submit" ? HtmlBlockKind::Button : HtmlBlockKind::Field;
        block.text = field.type == "submit" ? field.label : field.name;
        block.form = form_;
        // form and field are indexes, not pointers, since both vectors may still grow and move
        // their elements.
        block.field = static_cast<int>(fields.size()) - 1;
        Add(std::move(block));
    }

    // Ends the open paragraph. Runs of nothing but blanks at its end are dropped, and so is a
    // paragraph made of them alone, so white space between two elements makes no block. The last
    // run left has a byte that is not blank, so trimming cannot empty it.
    void EndParagraph() {
        while (!runs_.empty() && IsAllBlank(runs_.back().text)) runs_.pop_back();
        if (runs_.empty()) return;
        std::string& last = runs_.back().text;
        while (!last.empty() && last.back() == ' ') last.pop_back();
        HtmlBlock block;
        block.kind = heading_ ? HtmlBlockKind::Heading : HtmlBlockKind::Paragraph;
        block.runs = std::move(runs_);
        runs_.clear();
        Add(std::move(block));
    }

    // Full is tested again here, so a paragraph whose own text brings the count to kMaxTextBytes
    // is not added.
    void Add(HtmlBlock block) {
        if (!Full()) doc_.blocks.push_back(std::move(block));
    }

    HtmlDocument& doc_;
    std::string base_;
    std::vector<HtmlRun> runs_;
    int link_ = -1;
    int form_ = -1;
    bool heading_ = false;
    std::size_t textBytes_ = 0;
};

}  // namespace

// Joins href to base by the rules for relative addresses and cuts the fragment: "b.html#top" on a
// page at "/a/c.html" gives "/a/b.html". A link to a place in the same page therefore becomes the
// page's own address.
std::string ResolveUrl(const std::string& href, const std::string& base) {
    std::string trimmed = Trimmed(href);
    xmlChar* built = xmlBuildURI(reinterpret_cast<const xmlChar*>(trimmed.c_str()),
                                 reinterpret_cast<const xmlChar*>(base.c_str()));
    if (!built) return std::string();
    std::string out(reinterpret_cast<const char*>(built));
    xmlFree(built);
    std::size_t hash = out.find('#');
    if (hash != std::string::npos) out.erase(hash);
    return out;
}

HtmlDocument ParseHtml(const std::string& bytes, const std::string& pageUrl) {
    HtmlDocument doc;
    if (bytes.empty()) return doc;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING |
                  HTML_PARSE_NOBLANKS | HTML_PARSE_COMPACT;
    // The length is cut to 64 MiB, so that it fits the int htmlReadMemory takes. The deleter frees
    // the tree on every way out; it may go because the builder copied its strings.
    std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> tree(
        htmlReadMemory(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), 64u << 20)), pageUrl.c_str(),
                       nullptr, options),
        xmlFreeDoc);
    if (!tree) return doc;
    Builder builder(doc, pageUrl);
    builder.Walk(xmlDocGetRootElement(tree.get()));
    builder.Finish();
    return doc;
}

HtmlDocument PlainTextDocument(const std::string& text) {
    HtmlDocument doc;
    std::size_t start = 0;
    // start may equal the size when the text ends in a newline; that last line is empty and
    // skipped. "a\n\nb\r\n" gives two paragraphs, "a" and "b". Trimmed only decides whether a line
    // is blank; the line kept has its indentation.
    while (start <= text.size() && doc.blocks.size() < HtmlDocument::kMaxBlocks) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!Trimmed(line).empty()) {
            HtmlBlock block;
            block.runs.push_back(HtmlRun{line, -1});
            doc.blocks.push_back(std::move(block));
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return doc;
}

std::string HtmlDocument::PlainText() const {
    std::string out;
    for (const HtmlBlock& b : blocks) {
        switch (b.kind) {
            case HtmlBlockKind::Paragraph:
            case HtmlBlockKind::Heading:
                for (const HtmlRun& r : b.runs) out += r.text;
                break;
            case HtmlBlockKind::Image: out += "[image: " + b.text + "]"; break;
            case HtmlBlockKind::Field: {
                const HtmlField& f = forms[b.form].fields[b.field];
                out += "[" + (f.type == "password" ? std::string(f.value.size(), '*') : f.value) + "]";
                break;
            }
            case HtmlBlockKind::Button: out += "<" + b.text + ">"; break;
        }
        out += '\n';
    }
    return out;
}

}}  // namespace Qel::Web
