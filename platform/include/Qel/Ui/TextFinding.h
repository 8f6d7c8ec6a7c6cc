#pragma once
// One visible text of the screen as the readable-text report sees it
// (UiDriver::TextReport, "ui texts"): where it is, whether all of it shows,
// what lies over it and its contrast against the pixels behind it.

#include <string>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Ui {

class Control;

struct TextFinding {
    // The whole text the control holds (what a person should be able to read).
    Base::String text;
    // The box the text is laid out in, on the screen.
    Graphics::Rectangle box;
    // Owners from the form or window down to the control ("Type:name" each),
    // then the part of the control ("row:3/element:2", "title", "keypad").
    std::string path;
    // The shown window (popup, context menu, message box) the text is part
    // of; null for the form and the keypad. Compared, never followed.
    const Control* window = nullptr;
    // WCAG contrast ratio of the text's colour against the pixels behind it
    // (the lower tenth of them, lines in view only, a translucent paint over
    // it folded in); 0 when nothing of the text shows.
    double contrast = 0;
    // The smallest height of its lines on the screen in pixels (the font
    // size, times the scale a picture carrying it is drawn at).
    int size = 0;
    // Not all of it shows; cutBy is "box" (its own box or element), "ellipsis"
    // (shortened though the control did not ask for it), "joined" (its lines
    // drawn as one, run together), "screen", or the parent, popup or window
    // that clips it ("Panel:IDC_PANEL", "Popup:IDP_ASK").
    bool cut = false;
    std::string cutBy;
    // A glyph of it lost ink to a later opaque paint: "footer", "header",
    // "softkeys", "titlebar", "keypad" (it runs under them; any control but
    // the form's bars left under the open keypad), or the control that
    // painted over it ("Popup:IDP_ASK"; its own name when a control paints
    // over its own text).
    bool covered = false;
    std::string coveredBy;
    // Part of it lies past the scrolling edge of a viewport that shows it
    // scrolls (its scroll bar): that edge cuts its glyphs, or lines of it
    // are scrolled wholly out while others show. A person sees there is more
    // and scrolls to it, so it stays readable, but it is not whole: a test
    // tells a row partly scrolled out from a whole one by it. scrolledBy is
    // the viewport ("ScrollPanel:IDC_PANEL", "MessageBox").
    bool scrolled = false;
    std::string scrolledBy;
    // Below 3:1, or below 2:1 for a disabled control or part (dimmed on
    // purpose, yet still to be read).
    bool lowContrast = false;
    // Drawn smaller than MIN_TEXT_SIZE pixels.
    bool small = false;
    // A one-line text ending in "..." as its control asked (or as its caller
    // shortened it): not a fault in itself.
    bool ellipsis = false;

    static constexpr double MIN_CONTRAST = 3.0;
    static constexpr double MIN_DIMMED_CONTRAST = 2.0;
    static constexpr int MIN_TEXT_SIZE = 12;

    bool IsReadable() const { return !cut && !covered && !lowContrast && !small; }
    // Readable and all of it in view.
    bool IsWhole() const { return IsReadable() && !scrolled; }
    // "ok", or the words joined by commas ("cut,contrast,small",
    // "scrolled"), with "ellipsis" first when the text ends in a requested
    // ellipsis.
    std::string States() const;
    // The report line: states, box, contrast, size, cut= (what cuts it, or
    // the viewport a scrolled text lies past), by=, path, quoted text.
    //   cut 16,120,200,40 contrast=15.30 size=30 cut=ellipsis Form:IDF_MAIN/Label:IDC_PRICE "Price: 12.99 EUR"
    //   scrolled 0,700,480,36 contrast=15.30 size=30 cut=ScrollPanel:IDC_LIST Form:IDF_SET/.../Label:IDC_ALERT "Alert sound"
    std::string ToLine() const;
};

}}  // namespace Qel::Ui
