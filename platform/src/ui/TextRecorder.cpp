#include "ui/TextRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Header.h"
#include "graphics/TextContrast.h"

namespace Qel { namespace Ui {

using Graphics::Rectangle;

namespace {

TextRecorder* g_current = nullptr;

// A run loses ink when more than this share of it (and a couple of pixels,
// for the soft edges of glyphs) falls outside its clip.
bool LosesInk(int pixels, int shown) { return pixels - shown > std::max(2, pixels / 100); }

// A text counts as painted over when this share of its pixels changed later.
constexpr int kCoveredPercent = 10;

std::string Segment(const Control& c) {
    std::string s = c.GetTypeName();
    std::string name = c.GetName().ToUtf8();
    if (!name.empty()) s += ":" + name;
    return s;
}

bool EndsWithEllipsis(const Base::String& text) {
    std::u16string s(text.GetPointer(), text.GetLength());
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\n')) s.pop_back();
    return (s.size() >= 3 && s.compare(s.size() - 3, 3, u"...") == 0) || (!s.empty() && s.back() == u'\u2026');
}

// The text without the placeholders enriched texts keep for their pictures.
Base::String Readable(const Base::String& text) {
    Base::String out;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] != u'\uFFFC') out.Append(text[i]);
    return out;
}

}  // namespace

struct TextRecorder::Entry {
    const Control* control = nullptr;   // compared, never followed: it may be gone
    std::string path;
    std::string segment;
    Rectangle area;                     // where it may paint
    bool scroller = false;
    bool inactive = false;              // disabled
    std::vector<std::pair<std::string, Rectangle>> bars;   // a form's bars
};

struct TextRecorder::Clip {
    Rectangle rect;                     // as pushed, before meeting the clips around it
    int entry = -1;                     // -1: the screen itself
    size_t parts = 0;                   // parts open when it was pushed
};

struct TextRecorder::Pixel {
    int x = 0, y = 0;
    std::uint32_t after = 0;           // as the text left it
};

struct TextRecorder::Run {
    Rectangle line;
    Rectangle visible;
    Rectangle ink;
    int inkPixels = 0;
    int inkShown = 0;
    std::vector<Clip> clips;
    std::vector<std::uint32_t> before;   // the line's pixels until the text is done
    std::vector<Pixel> pixels;           // the text's own pixels, or its whole line when it drew none
};

struct TextRecorder::Block {
    int entry = -1;
    size_t parts = 0;                   // parts of the control open at the text
    std::string path;
    Layer layer = LAYER_FORM;
    Base::String text;
    Rectangle box;
    bool asked = false;
    bool shortened = false;
    bool linesLost = false;
    bool ellipsisShown = false;
    bool implicit = false;
    bool closed = false;
    bool inactive = false;              // of a disabled control or part
    std::vector<Run> runs;
    std::vector<float> ratios;
    // Painted over later: pixels changed so far, the most any other control
    // changed (and which), and what its own control changed.
    long changed = 0;
    long mostByOther = 0;
    int coveredBy = -1;
    long byOwn = 0;
};

TextRecorder::TextRecorder() = default;

TextRecorder::~TextRecorder() { Detach(); }

TextRecorder::Active::Active(TextRecorder& recorder) { g_current = &recorder; }
TextRecorder::Active::~Active() { g_current = nullptr; }
TextRecorder* TextRecorder::Current() { return g_current; }

void TextRecorder::Attach(Graphics::Canvas& screen, const Rectangle& clip) {
    Detach();
    screen_ = &screen;
    screen.SetTextDrawObserver(this);
    entries_.clear();
    controlStack_.clear();
    parts_.clear();
    inactive_.clear();
    blocks_.clear();
    clips_.assign(1, Clip{clip, -1, 0});
    openDepth_ = 0;
    layer_ = LAYER_FORM;
    windows_ = false;
    keypad_ = Rectangle();
    focused_ = nullptr;
    segment_ = -1;
}

void TextRecorder::Detach() {
    if (!screen_ || screen_->GetTextDrawObserver() != this) return;
    SwitchSegment(-1);
    screen_->SetTextDrawObserver(nullptr);
}

void TextRecorder::SwitchSegment(int entry) {
    if (screen_) CheckCovers(segment_);
    segment_ = entry;
}

// Whatever the texts drawn so far lost since the last check was painted by
// the control that painted meanwhile.
void TextRecorder::CheckCovers(int entry) {
    Rectangle area = entry >= 0 ? entries_[entry].area : Rectangle(0, 0, screen_->GetWidth(), screen_->GetHeight());
    const Control* painter = entry >= 0 ? entries_[entry].control : nullptr;
    for (Block& b : blocks_) {
        if (!b.closed) continue;
        long changed = 0;
        bool near = false;
        for (const Run& run : b.runs) {
            if (!run.visible.IsIntersected(area)) continue;
            near = true;
            break;
        }
        if (!near) continue;
        for (const Run& run : b.runs)
            for (const Pixel& p : run.pixels)
                if (screen_->GetRawPixel(p.x, p.y) != p.after) ++changed;
        long delta = changed - b.changed;
        b.changed = changed;
        if (delta <= 0) continue;
        const Control* own = b.entry >= 0 ? entries_[b.entry].control : nullptr;
        if (painter && painter == own) {
            b.byOwn += delta;
        } else if (delta > b.mostByOther) {
            b.mostByOther = delta;
            b.coveredBy = entry;
        }
    }
}

int TextRecorder::NewEntry(const Control& control, const Rectangle& area) {
    Entry e;
    e.control = &control;
    e.segment = Segment(control);
    for (const Control* c = &control; c; c = c->GetOwner()) {
        if (std::string(c->GetTypeName()) == "Frame") break;
        e.path = e.path.empty() ? Segment(*c) : Segment(*c) + "/" + e.path;
    }
    e.area = area;
    e.inactive = !control.IsEnabled();
    e.scroller = control.CanScroll(0, 1) || control.CanScroll(0, -1) || control.CanScroll(1, 0) ||
                 control.CanScroll(-1, 0);
    if (auto* form = dynamic_cast<const Controls::Form*>(&control)) {
        Rectangle screen = form->GetAbsoluteBounds();
        Rectangle client = form->GetClientAreaBounds();
        client.x += screen.x;
        client.y += screen.y;
        if (Controls::Header* h = form->GetHeader(); h && h->GetShowState())
            e.bars.emplace_back("header", h->GetAbsoluteBounds());
        if (Controls::Footer* f = form->GetFooter(); f && f->GetShowState())
            e.bars.emplace_back("footer", f->GetAbsoluteBounds());
        // What else lies above the client area is the title and indicator,
        // what lies below it the softkeys.
        e.bars.emplace_back("titlebar", Rectangle(screen.x, screen.y, screen.width, client.y - screen.y));
        e.bars.emplace_back("softkeys", Rectangle(screen.x, client.y + client.height, screen.width,
                                                  screen.y + screen.height - client.y - client.height));
    }
    entries_.push_back(std::move(e));
    return static_cast<int>(entries_.size()) - 1;
}

void TextRecorder::EnterControl(const Control& control, const Rectangle& area) {
    controlStack_.push_back(NewEntry(control, area));
    parts_.push_back(std::string());   // a marker: parts after it are this control's
    inactive_.push_back(false);
    SwitchSegment(controlStack_.back());
}

void TextRecorder::LeaveControl() {
    if (controlStack_.empty()) return;
    controlStack_.pop_back();
    while (!parts_.empty()) {
        bool marker = parts_.back().empty();
        parts_.pop_back();
        inactive_.pop_back();
        if (marker) break;
    }
    SwitchSegment(controlStack_.empty() ? -1 : controlStack_.back());
}

void TextRecorder::DrawCallback(const Control& control, const Rectangle& area) {
    if (controlStack_.empty()) return;
    controlStack_.back() = NewEntry(control, area);
    SwitchSegment(controlStack_.back());
}

void TextRecorder::EnterPart(const std::string& part, bool inactive) {
    parts_.push_back(part.empty() ? std::string("-") : part);
    inactive_.push_back(inactive);
}

void TextRecorder::LeavePart() {
    if (parts_.empty() || parts_.back().empty()) return;
    parts_.pop_back();
    inactive_.pop_back();
}

void TextRecorder::PushClip(const Rectangle& clip) {
    // Each clip is judged by what it cuts itself.
    clips_.push_back(Clip{clip, controlStack_.empty() ? -1 : controlStack_.back(), parts_.size()});
}

void TextRecorder::PopClip() {
    if (clips_.size() > 1) clips_.pop_back();
}

void TextRecorder::BeginLayer(Layer layer, const Rectangle& area, const Control* focused) {
    layer_ = layer;
    if (layer == LAYER_KEYPAD) {
        keypad_ = area;
        focused_ = focused;
        Entry e;
        e.segment = e.path = "keypad";
        e.area = area;
        entries_.push_back(std::move(e));
        SwitchSegment(static_cast<int>(entries_.size()) - 1);
    }
    if (layer == LAYER_WINDOWS) {
        windows_ = true;
        SwitchSegment(-1);
    }
}

TextRecorder::Block& TextRecorder::OpenBlock(const Rectangle& box, const Base::String& text, bool asked) {
    Block b;
    b.entry = controlStack_.empty() ? -1 : controlStack_.back();
    b.path = b.entry >= 0 ? entries_[b.entry].path : std::string("screen");
    size_t base = parts_.size();
    while (base > 0 && !parts_[base - 1].empty()) --base;
    b.inactive = b.entry >= 0 && entries_[b.entry].inactive;
    for (size_t i = base; i < parts_.size(); ++i) {
        b.path += "/" + parts_[i];
        b.inactive = b.inactive || inactive_[i];
    }
    b.parts = parts_.size();
    b.layer = layer_;
    b.text = text;
    b.box = box;
    b.asked = asked;
    blocks_.push_back(std::move(b));
    openDepth_ = 1;
    return blocks_.back();
}

void TextRecorder::CloseBlock() {
    openDepth_ = 0;
    if (!blocks_.empty()) Close(blocks_.back());
}

void TextRecorder::Close(Block& b) {
    if (!screen_) return;
    b.closed = true;
    // What the text left on the screen, to tell later what changed.
    for (Run& run : b.runs) {
        const Rectangle& v = run.visible;
        bool drewAny = false;
        size_t i = 0;
        for (int y = v.y; y < v.y + v.height; ++y)
            for (int x = v.x; x < v.x + v.width; ++x, ++i) drewAny = drewAny || screen_->GetRawPixel(x, y) != run.before[i];
        i = 0;
        for (int y = v.y; y < v.y + v.height; ++y)
            for (int x = v.x; x < v.x + v.width; ++x, ++i) {
                std::uint32_t now = screen_->GetRawPixel(x, y);
                if (!drewAny || now != run.before[i]) run.pixels.push_back(Pixel{x, y, now});
            }
        run.before.clear();
        run.before.shrink_to_fit();
    }
}

void TextRecorder::BeginText(const Rectangle& box, const Base::String& text, bool asked) {
    if (openDepth_ > 0) {
        ++openDepth_;
        return;
    }
    OpenBlock(box, text, asked);
}

void TextRecorder::EndText(bool shortened, bool linesLost) {
    if (openDepth_ == 0 || blocks_.empty()) return;
    Block& b = blocks_.back();
    b.shortened = b.shortened || shortened;
    b.linesLost = b.linesLost || linesLost;
    if (--openDepth_ == 0) CloseBlock();
}

void TextRecorder::OnTextBlockBegin(const Graphics::TextBlockInfo& info) {
    if (openDepth_ > 0) {
        ++openDepth_;
        Block& b = blocks_.back();
        b.ellipsisShown = b.ellipsisShown || info.ellipsis;
        return;
    }
    Block& b = OpenBlock(info.box, Readable(info.text), info.abbreviationAsked);
    b.ellipsisShown = info.ellipsis;
    b.linesLost = !info.ellipsis && info.shownLength < info.text.GetLength();
}

void TextRecorder::OnTextBlockEnd() {
    if (openDepth_ == 0) return;
    if (--openDepth_ == 0) CloseBlock();
}

void TextRecorder::OnTextRunBegin(const Graphics::TextRunInfo& info) {
    if (openDepth_ == 0) {
        Block& b = OpenBlock(info.line, info.text, false);
        b.implicit = true;
    }
    AddRun(blocks_.back(), info, true);
}

void TextRecorder::AddRun(Block& b, const Graphics::TextRunInfo& info, bool measure) {
    Run run;
    run.line = info.line;
    run.visible = info.line.GetIntersection(info.clip);
    run.ink = info.ink;
    run.inkPixels = info.inkPixels;
    run.inkShown = info.inkShown;
    run.clips = clips_;
    const Rectangle& v = run.visible;
    // The background: every pixel of the run's line box before the glyphs.
    std::uint32_t argb = info.color.GetRGB32();
    int step = Graphics::ContrastStep(v);
    for (int y = v.y; y < v.y + v.height; ++y)
        for (int x = v.x; x < v.x + v.width; ++x) {
            std::uint32_t p = screen_ ? screen_->GetRawPixel(x, y) : 0;
            run.before.push_back(p);
            if (measure && (x - v.x) % step == 0 && (y - v.y) % step == 0)
                b.ratios.push_back(static_cast<float>(Graphics::ContrastRatio(argb, p)));
        }
    if (!measure && info.contrast > 0) b.ratios.push_back(info.contrast);
    b.runs.push_back(std::move(run));
}

void TextRecorder::OnTextRunEnd(const Graphics::TextRunInfo&) {
    if (openDepth_ > 0 && !blocks_.empty() && blocks_.back().implicit) CloseBlock();
}

// A bitmap's baked texts are texts of the control drawing it: each a text
// of its own, or part of the text being drawn (a picture in an enriched text).
void TextRecorder::OnBakedTextBegin(const std::vector<Graphics::TextRunInfo>& runs) {
    bakedJoined_ = openDepth_ > 0;
    bakedFirst_ = blocks_.size();
    for (const Graphics::TextRunInfo& info : runs) {
        if (bakedJoined_) {
            AddRun(blocks_.back(), info, false);
            continue;
        }
        Block& b = OpenBlock(info.line, info.text, false);
        openDepth_ = 0;
        b.implicit = true;
        AddRun(b, info, false);
    }
}

void TextRecorder::OnBakedTextEnd() {
    if (bakedJoined_) return;
    for (size_t i = bakedFirst_; i < blocks_.size(); ++i) Close(blocks_[i]);
}

std::string TextRecorder::CutCulprit(const Block& block, const Run& run, bool& omit, bool& covered) const {
    // A list's or scroll panel's viewport the text is scrolled out of says
    // it all; then a bar of the form the text runs under; then the
    // outermost clip that cuts it.
    std::string culprit;
    for (const Clip& clip : run.clips) {
        if (clip.rect.Contains(run.ink)) continue;
        if (clip.entry < 0) {
            if (culprit.empty()) culprit = "screen";
            continue;
        }
        const Entry& owner = entries_[clip.entry];
        bool viewport = owner.scroller && (clip.entry != block.entry || clip.parts < block.parts);
        if (viewport) {
            omit = true;
            return std::string();
        }
        if (culprit.empty()) culprit = clip.entry == block.entry ? "box" : owner.segment;
    }
    for (const Clip& clip : run.clips) {
        if (clip.rect.Contains(run.ink) || clip.entry < 0) continue;
        for (const auto& [name, bar] : entries_[clip.entry].bars)
            if (bar.IsIntersected(run.ink)) {
                covered = true;
                return name;
            }
        if (!entries_[clip.entry].bars.empty() && culprit == entries_[clip.entry].segment) culprit = "screen";
    }
    // Nothing the painter clipped to: the canvas of the control itself.
    return culprit.empty() ? std::string("box") : culprit;
}

std::string TextRecorder::Cover(const Block& block, bool& omit) const {
    long reference = 0;
    for (const Run& run : block.runs) reference += static_cast<long>(run.pixels.size());
    if (reference == 0 || block.changed * 100 < reference * kCoveredPercent) return std::string();
    if (block.coveredBy >= 0 && block.mostByOther * 2 >= block.byOwn) return entries_[block.coveredBy].segment;
    // Its own control painted over it (a row swept aside by its context
    // buttons): hidden by design.
    omit = true;
    return std::string();
}

bool TextRecorder::Judge(const Block& block, TextFinding& out) const {
    int ink = 0;
    for (const Run& run : block.runs) ink += run.inkPixels;
    if (ink == 0) return false;   // blanks only: nothing to read
    if (windows_ && block.layer != LAYER_WINDOWS) return false;
    out.text = block.text;
    out.box = block.box;
    out.path = block.path;
    const Control* own = block.entry >= 0 ? entries_[block.entry].control : nullptr;
    if (!keypad_.IsEmpty() && block.layer == LAYER_FORM) {
        bool under = false;
        for (const Run& run : block.runs) under = under || run.line.IsIntersected(keypad_);
        if (under && own != focused_) return false;
        if (under) {
            out.covered = true;
            out.coveredBy = "keypad";
        }
    }
    for (const Run& run : block.runs) {
        if (!LosesInk(run.inkPixels, run.inkShown)) continue;
        bool omit = false, covered = false;
        std::string culprit = CutCulprit(block, run, omit, covered);
        if (omit) return false;
        if (covered && !out.covered) {
            out.covered = true;
            out.coveredBy = culprit;
        } else if (!covered && !out.cut) {
            out.cut = true;
            out.cutBy = culprit;
        }
    }
    if (block.shortened && !block.asked && !out.cut) {
        out.cut = true;
        out.cutBy = "ellipsis";
    }
    if (block.linesLost && !block.asked && !out.cut) {
        out.cut = true;
        out.cutBy = "box";
    }
    if (!out.covered) {
        bool omit = false;
        std::string by = Cover(block, omit);
        if (omit) return false;
        if (!by.empty()) {
            out.covered = true;
            out.coveredBy = by;
        }
    }
    if (!block.ratios.empty()) {
        std::vector<float> ratios = block.ratios;
        out.contrast = Graphics::LowerTenth(ratios);
        // Disabled controls are dimmed on purpose and need no contrast.
        out.lowContrast = !block.inactive && out.contrast < TextFinding::MIN_CONTRAST;
    }
    out.ellipsis = (block.shortened && block.asked) || block.ellipsisShown || EndsWithEllipsis(block.text);
    return true;
}

std::vector<TextFinding> TextRecorder::Findings() const {
    std::vector<TextFinding> out;
    for (const Block& block : blocks_) {
        TextFinding f;
        if (Judge(block, f)) out.push_back(std::move(f));
    }
    return out;
}

// ---- TextFinding ------------------------------------------------------------

std::string TextFinding::States() const {
    std::string s = ellipsis ? "ellipsis" : "";
    auto add = [&](bool on, const char* word) {
        if (!on) return;
        if (!s.empty()) s += ",";
        s += word;
    };
    add(cut, "cut");
    add(covered, "covered");
    add(lowContrast, "contrast");
    return s.empty() ? "ok" : s;
}

std::string TextFinding::ToLine() const {
    char head[96];
    std::snprintf(head, sizeof head, " %d,%d,%d,%d ", box.x, box.y, box.width, box.height);
    std::string line = States() + head;
    if (contrast > 0) {
        char c[32];
        std::snprintf(c, sizeof c, "contrast=%.2f", contrast);
        line += c;
    } else {
        line += "contrast=-";
    }
    if (cut) line += " cut=" + cutBy;
    if (covered) line += " by=" + coveredBy;
    line += " " + path + " \"";
    for (char ch : text.ToUtf8()) {
        if (ch == '\n') line += "\\n";
        else if (ch == '"') line += "\\\"";
        else if (ch == '\\') line += "\\\\";
        else line += ch;
    }
    return line + "\"";
}

}}  // namespace Qel::Ui
