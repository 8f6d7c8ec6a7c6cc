#pragma once
// Records one paint of the frame for the readable-text report: the painter
// tells it which control (and part of a control) paints, the clips it
// pushes and the texts it lays out; the screen canvas tells it of every run
// of glyphs with its ink and the pixels before and after. Findings() then
// judges each text on the lines a person can see: cut (ink outside its
// clips other than the edge of a scroll viewport that shows it scrolls,
// an ellipsis nobody asked for, lines that did not fit, lines drawn as
// one), scrolled (ink past such an edge: readable, not whole), covered (a glyph that lost ink to a later opaque paint: another
// control, its own control, the form's bars, the keypad; any control but
// the bars lying under the open keypad), its contrast (a translucent paint
// over it folded in) and its size. Texts no person could see by design are
// left out: those wholly scrolled out of a scroll panel that shows it
// scrolls, rows partly or wholly scrolled out of a list, those behind a
// shown window, and the form's bars and what a scroll viewport holds under
// the keypad. Main thread; one report paint at a time.

#include <memory>
#include <string>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Graphics/Rectangle.h"
#include "Qel/Graphics/TextDrawObserver.h"
#include "Qel/Ui/TextFinding.h"

namespace Qel { namespace Ui {

class Control;

class TextRecorder : public Graphics::TextDrawObserver {
public:
    enum Layer { LAYER_FORM = 0, LAYER_KEYPAD = 1, LAYER_WINDOWS = 2 };

    TextRecorder();
    ~TextRecorder() override;
    TextRecorder(const TextRecorder&) = delete;
    TextRecorder& operator=(const TextRecorder&) = delete;

    // The recorder painters attach to while it lives in this scope.
    class Active {
    public:
        explicit Active(TextRecorder& recorder);
        ~Active();
    };
    static TextRecorder* Current();

    // From the painter.
    void Attach(Graphics::Canvas& screen, const Graphics::Rectangle& clip);
    void Detach();
    // A control starts painting within the area.
    void EnterControl(const Control& control, const Graphics::Rectangle& area);
    void LeaveControl();
    // A part of the innermost control; inactive for a disabled one.
    void EnterPart(const std::string& part, bool inactive = false);
    void LeavePart();
    // The control's own drawing callback is about to run (it paints later
    // than its children).
    void DrawCallback(const Control& control, const Graphics::Rectangle& area);
    void PushClip(const Graphics::Rectangle& clip);
    void PopClip();
    void BeginLayer(Layer layer, const Graphics::Rectangle& area, const Control* focused);
    // A text laid out in a box; ended with whether it was shortened with
    // "...", whether lines of it did not fit and whether its lines were run
    // together on one.
    void BeginText(const Graphics::Rectangle& box, const Base::String& text, bool abbreviationAsked);
    void EndText(bool shortened, bool linesLost, bool joined = false);
    // The sign that a scroll viewport scrolls (its scroll bar) is painted
    // over the area: what changed under it, and stays so on the finished
    // screen, is the sign a person sees.
    void BeginScrollSign(const Control& viewport, const Graphics::Rectangle& area);
    void EndScrollSign();

    // Graphics::TextDrawObserver
    void OnTextBlockBegin(const Graphics::TextBlockInfo& block) override;
    void OnTextBlockEnd() override;
    void OnTextRunBegin(const Graphics::TextRunInfo& run) override;
    void OnTextRunEnd(const Graphics::TextRunInfo& run) override;
    void OnBakedTextBegin(const std::vector<Graphics::TextRunInfo>& runs) override;
    void OnBakedTextEnd() override;

    // Judges what was recorded against the finished screen.
    std::vector<TextFinding> Findings() const;

private:
    struct Entry;
    struct Clip;
    struct Ink;
    struct Run;
    struct Block;
    struct View;
    struct Sign;

    int NewEntry(const Control& control, const Graphics::Rectangle& area);
    // The painting moves on to another entry (-1: the frame itself).
    void SwitchSegment(int entry);
    // The glyphs the entry painted over since the last check lost ink to it.
    void CheckCovers(int entry);
    // The contrast of every run, once the screen is finished.
    void MeasureContrast();
    // Which scroll signs the finished screen shows.
    void MeasureSigns();
    // Whether the viewport's sign that it scrolls shows.
    bool ShowsItScrolls(const Control* viewport) const;
    Block& OpenBlock(const Graphics::Rectangle& box, const Base::String& text, bool abbreviationAsked);
    void CloseBlock();
    void Close(Block& block);
    // The run as it starts: its clips and the pixels behind it.
    void AddRun(Block& block, const Graphics::TextRunInfo& info, bool baked);
    // How the clips bear on a run; false for a row a list scrolled partly out.
    bool Place(const Block& block, const Run& run, View& view) const;
    // The innermost scrolling viewport whose edge cuts the run, or a line
    // of it lies wholly past; "" for none.
    std::string ScrolledBy(const Run& run, const View& view) const;
    // Why the run's ink in view does not all show: a bar of its form it runs
    // under (covered) or the clip that cuts it.
    std::string CutCulprit(const Block& block, const Run& run, const View& view, bool& covered) const;
    bool Judge(const Block& block, TextFinding& out) const;

    Graphics::Canvas* screen_ = nullptr;
    std::vector<Entry> entries_;
    std::vector<int> controlStack_;      // entries of the controls painting
    std::vector<std::string> parts_;     // parts of the innermost control
    std::vector<bool> inactive_;         // and whether each is disabled
    std::vector<Clip> clips_;
    std::vector<Block> blocks_;
    std::vector<Sign> signs_;
    int openDepth_ = 0;                  // nested texts inside the open block
    Layer layer_ = LAYER_FORM;
    bool windows_ = false;
    Graphics::Rectangle keypad_;
    const Control* focused_ = nullptr;
    int segment_ = -1;                   // the entry painting now
    size_t bakedFirst_ = 0;              // the blocks of a drawn bitmap's baked texts start here
    bool bakedJoined_ = false;           // or they joined the text open then
};

}}  // namespace Qel::Ui
