#include "ui/TextRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "Qel/Ui/Control.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Gallery.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/ListViewBase.h"
#include "graphics/BakedText.h"
#include "graphics/TextContrast.h"

namespace Qel { namespace Ui {

using Graphics::Point;
using Graphics::Rectangle;

namespace {

TextRecorder* g_current = nullptr;

// A run loses ink when more than this share of it (and a couple of pixels,
// for the soft edges of glyphs) falls outside its clip.
bool LosesInk(int pixels, int shown) { return pixels - shown > std::max(2, pixels / 100); }

// A glyph is covered when a later paint took more than a tenth of its ink
// and a couple of pixels: a minus sign or a decimal point counts as much as
// a word.
bool GlyphCovered(int ink, int lost) { return lost > std::max(2, ink / 10); }

// The share of an ink pixel's difference from its background a later paint
// must leave for the ink to stay visible: a paint below nine tenths of
// opacity (a popup's shade, a translucent bar) is a tint, folded into the
// contrast; only a paint about as strong as an opaque one covers.
constexpr double kSurvives = 0.1;

// An ink pixel needs this difference from its background in some channel
// to carry anything a person could lose.
constexpr int kInkSignal = 4;

// How far beside an ink pixel its background is looked for.
constexpr int kReach = 6;

constexpr int kFar = 1 << 24;
const Rectangle kEverywhere(-kFar, -kFar, 2 * kFar, 2 * kFar);

int Channel(std::uint32_t pixel, int c) { return static_cast<int>((pixel >> (16 - 8 * c)) & 0xFF); }

// The channel two pixels differ most in.
int MostDifferent(std::uint32_t a, std::uint32_t b) {
    int best = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(Channel(a, c) - Channel(b, c)) > std::abs(Channel(a, best) - Channel(b, best))) best = c;
    return best;
}

// The least opacity a paint that turned `was` into `now` can have had.
double LeastOpacity(std::uint32_t was, std::uint32_t now) {
    double most = 0;
    for (int c = 0; c < 3; ++c) {
        int w = Channel(was, c), n = Channel(now, c);
        int room = n > w ? 255 - w : w;
        if (room > 0) most = std::max(most, std::abs(n - w) / static_cast<double>(room));
    }
    return most;
}

double Median(std::vector<double>& values) {
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Only the axes given of the rectangle: unbounded along the others.
Rectangle Along(const Rectangle& r, bool x, bool y) {
    return Rectangle(x ? r.x : kEverywhere.x, y ? r.y : kEverywhere.y, x ? r.width : kEverywhere.width,
                     y ? r.height : kEverywhere.height);
}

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

// Whether the screen pixel is a cell of the run's ink mask.
bool IsInk(const Graphics::TextRunInfo& run, int x, int y) {
    const Rectangle& ink = run.ink;
    if (!ink.Contains(Point(x, y)) || run.maskWidth <= 0 || run.maskHeight <= 0) return false;
    long i = static_cast<long>(x - ink.x) * run.maskWidth / ink.width;
    long j = static_cast<long>(y - ink.y) * run.maskHeight / ink.height;
    return run.mask[static_cast<size_t>(j * run.maskWidth + i)];
}

// The cells of the run's ink mask whose pixel lies in the area.
int InkIn(const Graphics::TextRunInfo& run, const Rectangle& area) {
    if (area.Contains(run.ink)) return static_cast<int>(std::count(run.mask.begin(), run.mask.end(), true));
    int n = 0;
    for (int j = 0; j < run.maskHeight; ++j)
        for (int i = 0; i < run.maskWidth; ++i)
            if (run.mask[static_cast<size_t>(j) * run.maskWidth + i] &&
                area.Contains(Graphics::CellCentre(run.ink, run.maskWidth, run.maskHeight, i, j)))
                ++n;
    return n;
}

}  // namespace

struct TextRecorder::Entry {
    const Control* control = nullptr;   // compared, never followed: it may be gone
    const Control* root = nullptr;      // the form or window it is part of, likewise
    std::string path;
    std::string segment;
    Rectangle area;                     // where it may paint
    bool scroller = false;
    bool scrollsX = false, scrollsY = false;
    bool list = false;                  // its rows are its parts
    bool inactive = false;              // disabled
    bool chrome = false;                // a form itself, its header or footer, or inside them
    std::vector<std::pair<std::string, Rectangle>> bars;   // a form's bars
};

struct TextRecorder::Clip {
    Rectangle rect;                     // as pushed, before meeting the clips around it
    int entry = -1;                     // -1: the screen itself
    size_t parts = 0;                   // parts open when it was pushed
};

// One ink pixel of a run as the text left it, and a pixel of its background
// beside it: a later paint that leaves less than half their difference took
// the ink away.
struct TextRecorder::Ink {
    int x = 0, y = 0;
    int at = 0;                         // in the run's visible pixels
    int ref = -1;                       // the background pixel's, or -1: none near
    int channel = 0;                    // the channel they differ most in
    int glyph = 0;
    bool lost = false;
};

struct TextRecorder::Run {
    Graphics::TextRunInfo info;
    Rectangle visible;
    bool baked = false;
    std::vector<Clip> clips;
    std::vector<std::uint32_t> before;   // the visible line's pixels before the text
    std::vector<std::uint32_t> after;    // and as the text left them
    std::vector<Ink> inks;
    std::vector<int> glyphInk, glyphLost;
    std::vector<float> ratios;           // its contrast at the pixels behind it, once the screen is done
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
    bool joined = false;                // lines run together on one
    bool ellipsisShown = false;
    bool implicit = false;
    bool closed = false;
    bool inactive = false;              // of a disabled control or part
    std::vector<Run> runs;
    std::vector<std::pair<int, long>> lostTo;   // ink pixels each painting entry took
};

// A viewport's scroll sign: the pixels of its area before it was painted,
// as it left them, and whether the finished screen shows it.
struct TextRecorder::Sign {
    const Control* viewport = nullptr;   // compared, never followed
    Rectangle area;
    std::vector<std::uint32_t> before, after;
    bool seen = false;
};

// How a run's clips bear on it: the area of the scroll viewports around it
// (unbounded along the axes they do not scroll) and the clips that cut.
struct TextRecorder::View {
    Rectangle scroll = kEverywhere;
    std::vector<std::pair<Rectangle, int>> cuts;        // the clip's area and its index
    std::vector<std::pair<Rectangle, int>> viewports;   // a scrolling viewport's area and its entry, outermost first
    int inView = 0;                                      // ink cells within the scroll area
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
    signs_.clear();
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
    MeasureContrast();
    MeasureSigns();
    screen_->SetTextDrawObserver(nullptr);
}

void TextRecorder::SwitchSegment(int entry) {
    if (screen_) CheckCovers(segment_);
    segment_ = entry;
}

void TextRecorder::CheckCovers(int entry) {
    Rectangle area = entry >= 0 ? entries_[entry].area : Rectangle(0, 0, screen_->GetWidth(), screen_->GetHeight());
    for (Block& b : blocks_) {
        if (!b.closed) continue;
        long lost = 0;
        for (Run& run : b.runs) {
            if (!run.visible.IsIntersected(area)) continue;
            const Rectangle& v = run.visible;
            for (Ink& ink : run.inks) {
                if (ink.lost) continue;
                std::uint32_t was = run.after[ink.at];
                std::uint32_t now = screen_->GetRawPixel(ink.x, ink.y);
                double share;
                if (ink.ref < 0) {
                    if (now == was) continue;
                    share = 1 - LeastOpacity(was, now);
                } else {
                    std::uint32_t back = run.after[ink.ref];
                    std::uint32_t backNow = screen_->GetRawPixel(v.x + ink.ref % v.width, v.y + ink.ref / v.width);
                    if (now == was && backNow == back) continue;
                    share = (Channel(now, ink.channel) - Channel(backNow, ink.channel)) /
                            static_cast<double>(Channel(was, ink.channel) - Channel(back, ink.channel));
                }
                if (share >= kSurvives) continue;
                ink.lost = true;
                ++run.glyphLost[ink.glyph];
                ++lost;
            }
        }
        if (lost == 0) continue;
        auto it = std::find_if(b.lostTo.begin(), b.lostTo.end(), [&](const auto& e) { return e.first == entry; });
        if (it == b.lostTo.end()) b.lostTo.emplace_back(entry, lost);
        else it->second += lost;
    }
}

// What a later paint left of a run's ink and background, measured where the
// text lies: a tint fades both alike.
void TextRecorder::MeasureContrast() {
    for (Block& b : blocks_) {
        if (!b.closed) continue;
        for (Run& run : b.runs) {
            const Rectangle& v = run.visible;
            auto now = [&](int at) { return screen_->GetRawPixel(v.x + at % v.width, v.y + at / v.width); };
            // The share of the ink's difference the paints over it left, where they changed it.
            std::vector<double> shares, factors;
            for (const Ink& ink : run.inks) {
                if (ink.lost || ink.ref < 0) continue;
                std::uint32_t was = run.after[ink.at], back = run.after[ink.ref];
                std::uint32_t p = now(ink.at), q = now(ink.ref);
                if (p == was && q == back) continue;
                shares.push_back((Channel(p, ink.channel) - Channel(q, ink.channel)) /
                                 static_cast<double>(Channel(was, ink.channel) - Channel(back, ink.channel)));
                factors.push_back(Graphics::ContrastRatio(p, q) / Graphics::ContrastRatio(was, back));
            }
            const double share = shares.empty() ? -1 : Median(shares);
            const bool covered = std::any_of(run.inks.begin(), run.inks.end(), [](const Ink& i) { return i.lost; });
            run.ratios.clear();
            if (run.baked) {
                // Measured from the picture's own pixels; a tint over it fades it.
                if (run.info.contrast > 0)
                    run.ratios.push_back(static_cast<float>(
                        std::max(1.0, run.info.contrast * (factors.empty() ? 1.0 : std::min(1.0, Median(factors))))));
                continue;
            }
            const std::uint32_t argb = run.info.color.GetRGB32();
            const int step = Graphics::ContrastStep(v);
            std::vector<float> drawn;
            for (int y = 0; y < v.height; y += step)
                for (int x = 0; x < v.width; x += step) {
                    int at = y * v.width + x;
                    std::uint32_t back = run.before[at], was = run.after[at], is = now(at);
                    drawn.push_back(static_cast<float>(Graphics::ContrastRatio(argb, back)));
                    if (is == was) {
                        run.ratios.push_back(drawn.back());
                        continue;
                    }
                    // The share of the pixel's difference the paint left: as
                    // over the ink nearby, at most what the pixel allows.
                    double most = 1 - LeastOpacity(was, is);
                    if (share < 0 && covered) continue;   // covered there
                    double s = share >= 0 ? std::min(share, most) : most;
                    if (s < kSurvives) continue;
                    // is = s * was + k: the same paint over the text and over its background.
                    std::uint32_t text = Graphics::TextOver(argb, back);
                    std::uint32_t tintedText = 0xFF000000u, tintedBack = 0xFF000000u;
                    for (int c = 0; c < 3; ++c) {
                        double k = Channel(is, c) - s * Channel(was, c);
                        auto at8 = [](double value) {
                            return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
                        };
                        tintedText |= at8(s * Channel(text, c) + k) << (16 - 8 * c);
                        tintedBack |= at8(s * Channel(back, c) + k) << (16 - 8 * c);
                    }
                    run.ratios.push_back(static_cast<float>(Graphics::ContrastRatio(tintedText, tintedBack)));
                }
            // Covered wholly: its contrast as it was drawn.
            if (run.ratios.empty()) run.ratios = std::move(drawn);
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
        e.root = c;
    }
    e.area = area;
    e.inactive = !control.IsEnabled();
    e.chrome = dynamic_cast<const Controls::Form*>(&control) != nullptr;
    for (const Control* c = &control; c && !e.chrome; c = c->GetOwner())
        e.chrome = dynamic_cast<const Controls::Header*>(c) || dynamic_cast<const Controls::Footer*>(c);
    e.scrollsX = control.CanScroll(1, 0) || control.CanScroll(-1, 0);
    e.scrollsY = control.CanScroll(0, 1) || control.CanScroll(0, -1);
    e.scroller = e.scrollsX || e.scrollsY;
    e.list = dynamic_cast<const Controls::ListViewBase*>(&control) ||
             dynamic_cast<const Controls::IconListView*>(&control) || dynamic_cast<const Controls::Gallery*>(&control);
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

// What the text left on the screen, and beside each ink pixel one of its
// background, to tell later what a paint over it took.
void TextRecorder::Close(Block& b) {
    if (!screen_) return;
    b.closed = true;
    for (Run& run : b.runs) {
        const Rectangle& v = run.visible;
        run.after.clear();
        for (int y = v.y; y < v.y + v.height; ++y)
            for (int x = v.x; x < v.x + v.width; ++x) run.after.push_back(screen_->GetRawPixel(x, y));
        run.glyphInk.assign(std::max<size_t>(1, run.info.glyphs.size()), 0);
        run.glyphLost.assign(run.glyphInk.size(), 0);
        auto background = [&](int x, int y) {
            if (!v.Contains(Point(x, y)) || IsInk(run.info, x, y)) return -1;
            int at = (y - v.y) * v.width + (x - v.x);
            return run.baked || run.after[at] == run.before[at] ? at : -1;
        };
        const Rectangle area = v.GetIntersection(run.info.ink);
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                if (!IsInk(run.info, x, y)) continue;
                Ink ink;
                ink.x = x;
                ink.y = y;
                ink.at = (y - v.y) * v.width + (x - v.x);
                const std::uint32_t p = run.after[ink.at];
                // The nearest background pixel, the most different at that distance.
                int best = -1;
                for (int d = 1; d <= kReach && ink.ref < 0; ++d) {
                    for (int q : {background(x - d, y), background(x + d, y), background(x, y - d), background(x, y + d)}) {
                        if (q < 0) continue;
                        int c = MostDifferent(p, run.after[q]);
                        int diff = std::abs(Channel(p, c) - Channel(run.after[q], c));
                        if (diff > best) {
                            best = diff;
                            ink.ref = q;
                            ink.channel = c;
                        }
                    }
                }
                if (ink.ref >= 0 && best < kInkSignal) continue;   // no ink a person could lose
                for (size_t g = 0; g < run.info.glyphs.size(); ++g)
                    if (run.info.glyphs[g].Contains(Point(x, y))) {
                        ink.glyph = static_cast<int>(g);
                        break;
                    }
                ++run.glyphInk[ink.glyph];
                run.inks.push_back(ink);
            }
    }
}

void TextRecorder::BeginText(const Rectangle& box, const Base::String& text, bool asked) {
    if (openDepth_ > 0) {
        ++openDepth_;
        return;
    }
    OpenBlock(box, text, asked);
}

void TextRecorder::EndText(bool shortened, bool linesLost, bool joined) {
    if (openDepth_ == 0 || blocks_.empty()) return;
    Block& b = blocks_.back();
    b.shortened = b.shortened || shortened;
    b.linesLost = b.linesLost || linesLost;
    b.joined = b.joined || joined;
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
    AddRun(blocks_.back(), info, false);
}

void TextRecorder::AddRun(Block& b, const Graphics::TextRunInfo& info, bool baked) {
    Run run;
    run.info = info;
    run.baked = baked;
    run.visible = info.line.GetIntersection(info.clip);
    if (screen_) run.visible = run.visible.GetIntersection(Rectangle(0, 0, screen_->GetWidth(), screen_->GetHeight()));
    if (run.visible.IsEmpty()) run.visible = Rectangle(info.line.x, info.line.y, 0, 0);
    run.clips = clips_;
    const Rectangle& v = run.visible;
    for (int y = v.y; y < v.y + v.height; ++y)
        for (int x = v.x; x < v.x + v.width; ++x) run.before.push_back(screen_ ? screen_->GetRawPixel(x, y) : 0);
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
            AddRun(blocks_.back(), info, true);
            continue;
        }
        Block& b = OpenBlock(info.line, info.text, false);
        openDepth_ = 0;
        b.implicit = true;
        AddRun(b, info, true);
    }
}

void TextRecorder::OnBakedTextEnd() {
    if (bakedJoined_) return;
    for (size_t i = bakedFirst_; i < blocks_.size(); ++i) Close(blocks_[i]);
}

void TextRecorder::BeginScrollSign(const Control& viewport, const Rectangle& area) {
    if (!screen_) return;
    Sign sign;
    sign.viewport = &viewport;
    // Where the painter lets it draw.
    sign.area = area.GetIntersection(Rectangle(0, 0, screen_->GetWidth(), screen_->GetHeight()));
    for (const Clip& clip : clips_) sign.area = sign.area.GetIntersection(clip.rect);
    for (int y = sign.area.y; y < sign.area.y + sign.area.height; ++y)
        for (int x = sign.area.x; x < sign.area.x + sign.area.width; ++x) sign.before.push_back(screen_->GetRawPixel(x, y));
    signs_.push_back(std::move(sign));
}

void TextRecorder::EndScrollSign() {
    if (!screen_ || signs_.empty() || !signs_.back().after.empty()) return;
    Sign& sign = signs_.back();
    for (int y = sign.area.y; y < sign.area.y + sign.area.height; ++y)
        for (int x = sign.area.x; x < sign.area.x + sign.area.width; ++x) sign.after.push_back(screen_->GetRawPixel(x, y));
}

// A sign shows when a good part of its area was changed by it, clearly,
// and still is so on the finished screen (nothing painted over it).
void TextRecorder::MeasureSigns() {
    constexpr int kSignal = 24;
    for (Sign& sign : signs_) {
        if (sign.after.size() != sign.before.size() || sign.after.empty()) continue;
        int drawn = 0, kept = 0;
        for (size_t i = 0; i < sign.after.size(); ++i) {
            const std::uint32_t was = sign.before[i], now = sign.after[i];
            const int c = MostDifferent(was, now);
            if (std::abs(Channel(was, c) - Channel(now, c)) < kSignal) continue;
            ++drawn;
            const int x = sign.area.x + static_cast<int>(i) % sign.area.width;
            const int y = sign.area.y + static_cast<int>(i) / sign.area.width;
            if (screen_->GetRawPixel(x, y) == now) ++kept;
        }
        sign.seen = drawn * 3 >= static_cast<int>(sign.after.size()) && kept * 2 >= drawn;
    }
}

bool TextRecorder::ShowsItScrolls(const Control* viewport) const {
    return std::any_of(signs_.begin(), signs_.end(), [&](const Sign& s) { return s.viewport == viewport && s.seen; });
}

bool TextRecorder::Place(const Block& block, const Run& run, View& view) const {
    const Graphics::TextRunInfo& info = run.info;
    const int masked = static_cast<int>(std::count(info.mask.begin(), info.mask.end(), true));
    for (size_t i = 0; i < run.clips.size(); ++i) {
        const Clip& clip = run.clips[i];
        const Entry* owner = clip.entry >= 0 ? &entries_[clip.entry] : nullptr;
        bool viewport = owner && owner->scroller && (clip.entry != block.entry || clip.parts < block.parts);
        if (viewport && owner->list) {
            // A row partly scrolled out of its list is not meant to be read.
            if (LosesInk(masked, InkIn(info, clip.rect))) return false;
        } else if (viewport && ShowsItScrolls(owner->control)) {
            // The scrolling edges of a viewport that shows it scrolls only
            // show less of it; one that shows no sign cuts as any clip.
            const Rectangle scrolled = Along(clip.rect, owner->scrollsX, owner->scrollsY);
            view.scroll = view.scroll.GetIntersection(scrolled);
            view.viewports.emplace_back(scrolled, clip.entry);
            if (owner->scrollsX && owner->scrollsY) continue;
            view.cuts.emplace_back(Along(clip.rect, !owner->scrollsX, !owner->scrollsY), static_cast<int>(i));
            continue;
        }
        view.cuts.emplace_back(clip.rect, static_cast<int>(i));
    }
    view.inView = InkIn(info, view.scroll);
    return true;
}

std::string TextRecorder::ScrolledBy(const Run& run, const View& view) const {
    const int masked = static_cast<int>(std::count(run.info.mask.begin(), run.info.mask.end(), true));
    for (auto it = view.viewports.rbegin(); it != view.viewports.rend(); ++it)
        if (LosesInk(masked, InkIn(run.info, it->first))) return entries_[it->second].segment;
    return std::string();
}

std::string TextRecorder::CutCulprit(const Block& block, const Run& run, const View& view, bool& covered) const {
    const Rectangle inkInView = run.info.ink.GetIntersection(view.scroll);
    auto shownIn = [&](const Rectangle& r) { return InkIn(run.info, r.GetIntersection(view.scroll)); };
    // A bar of the form it runs under.
    for (const auto& [rect, index] : view.cuts) {
        const Clip& clip = run.clips[index];
        if (clip.entry < 0 || shownIn(rect) == view.inView) continue;
        for (const auto& [name, bar] : entries_[clip.entry].bars)
            if (bar.IsIntersected(inkInView)) {
                covered = true;
                return name;
            }
    }
    // The innermost clip that cuts it, the innermost that cuts anything else.
    auto name = [&](int index) {
        const Clip& clip = run.clips[index];
        if (clip.entry < 0 || !entries_[clip.entry].bars.empty()) return std::string("screen");
        return clip.entry == block.entry ? std::string("box") : entries_[clip.entry].segment;
    };
    for (bool strict : {true, false})
        for (auto it = view.cuts.rbegin(); it != view.cuts.rend(); ++it) {
            int shown = shownIn(it->first);
            if (strict ? LosesInk(view.inView, shown) : shown < view.inView) return name(it->second);
        }
    // Nothing the painter clipped to: the canvas of the control itself, or
    // the picture it came in.
    return "box";
}

bool TextRecorder::Judge(const Block& block, TextFinding& out) const {
    int ink = 0;
    for (const Run& run : block.runs) ink += run.info.inkPixels;
    if (ink == 0) return false;   // blanks only: nothing to read
    if (windows_ && block.layer != LAYER_WINDOWS) return false;
    out.text = block.text;
    out.box = block.box;
    out.path = block.path;
    if (block.layer == LAYER_WINDOWS && block.entry >= 0) out.window = entries_[block.entry].root;
    const Control* own = block.entry >= 0 ? entries_[block.entry].control : nullptr;
    bool anyInView = false, boxed = false, lost = false;
    std::string scrolledBy;   // the viewport whose scrolling edge a line of it lies past
    std::vector<float> ratios;
    for (const Run& run : block.runs) {
        View view;
        if (!Place(block, run, view)) return false;
        if (scrolledBy.empty()) scrolledBy = ScrolledBy(run, view);
        const int masked = static_cast<int>(std::count(run.info.mask.begin(), run.info.mask.end(), true));
        if (view.inView == 0 && masked > 0) continue;   // scrolled out of sight
        anyInView = true;
        if (!boxed) {
            out.box = block.box.GetIntersection(view.scroll);
            boxed = true;
        }
        bool hidden = false;   // wholly under the keypad: nothing of it to measure
        if (!keypad_.IsEmpty() && block.layer == LAYER_FORM && run.visible.IsIntersected(keypad_)) {
            // Under the keypad by design: the form's bars, and what a scroll
            // viewport brings above it. Anything else is a control the form
            // left there, as the field typed into would be.
            const bool scrolls = view.scroll.height < kEverywhere.height;
            if (own != focused_ && ((block.entry >= 0 && entries_[block.entry].chrome) || scrolls)) return false;
            out.covered = true;
            out.coveredBy = "keypad";
            hidden = keypad_.Contains(run.visible);
        }
        const int before = view.inView == masked ? run.info.inkPixels - masked : 0;   // cut in its picture
        // What its clips, and the canvas it was drawn on, let through.
        Rectangle all = view.scroll.GetIntersection(run.info.clip);
        for (const auto& cut : view.cuts) all = all.GetIntersection(cut.first);
        const int shown = InkIn(run.info, all);
        if (LosesInk(view.inView + before, shown)) {
            bool covered = false;
            std::string culprit = CutCulprit(block, run, view, covered);
            if (covered && !out.covered) {
                out.covered = true;
                out.coveredBy = culprit;
            } else if (!covered && !out.cut) {
                out.cut = true;
                out.cutBy = culprit;
            }
        }
        for (size_t g = 0; g < run.glyphInk.size(); ++g) lost = lost || GlyphCovered(run.glyphInk[g], run.glyphLost[g]);
        const int size = run.info.line.height;
        if (out.size == 0 || size < out.size) out.size = size;
        if (!hidden) ratios.insert(ratios.end(), run.ratios.begin(), run.ratios.end());
    }
    if (!anyInView) return false;
    if (!scrolledBy.empty()) {
        out.scrolled = true;
        out.scrolledBy = scrolledBy;
    }
    if (block.shortened && !block.asked && !out.cut) {
        out.cut = true;
        out.cutBy = "ellipsis";
    }
    if (block.joined && !out.cut) {
        out.cut = true;
        out.cutBy = "joined";
    }
    if (block.linesLost && !block.asked && !out.cut) {
        out.cut = true;
        out.cutBy = "box";
    }
    if (lost && !out.covered) {
        // The paint that took the most of its ink.
        auto most = std::max_element(block.lostTo.begin(), block.lostTo.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        out.covered = true;
        out.coveredBy = most == block.lostTo.end() || most->first < 0 ? std::string("screen") : entries_[most->first].segment;
    }
    if (!ratios.empty()) {
        out.contrast = Graphics::LowerTenth(ratios);
        // A disabled control or part is dimmed on purpose, to a lower floor.
        out.lowContrast =
            out.contrast < (block.inactive ? TextFinding::MIN_DIMMED_CONTRAST : TextFinding::MIN_CONTRAST);
    }
    out.small = out.size > 0 && out.size < TextFinding::MIN_TEXT_SIZE;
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
    add(scrolled, "scrolled");
    add(covered, "covered");
    add(lowContrast, "contrast");
    add(small, "small");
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
    line += " size=" + std::to_string(size);
    if (cut) line += " cut=" + cutBy;
    else if (scrolled) line += " cut=" + scrolledBy;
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
