#pragma once
// One visible text of the screen as the readable-text report sees it
// (UiDriver::TextReport, "ui texts"): where it is, whether all of it shows,
// what lies over it and its contrast against the pixels behind it.

#include <string>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Rectangle.h"

namespace Qel { namespace Ui {

struct TextFinding {
    // The whole text the control holds (what a person should be able to read).
    Base::String text;
    // The box the text is laid out in, on the screen.
    Graphics::Rectangle box;
    // Owners from the form or window down to the control ("Type:name" each),
    // then the part of the control ("row:3/element:2", "title", "keypad").
    std::string path;
    // WCAG contrast ratio of the text's colour against the pixels behind it
    // (the lower tenth of them); 0 when nothing of the text shows.
    double contrast = 0;
    // Not all of it shows; cutBy is "box" (its own box or element), "ellipsis"
    // (shortened though the control did not ask for it), "screen", or the
    // parent that clips it ("Panel:IDC_PANEL").
    bool cut = false;
    std::string cutBy;
    // Something lies over it: "footer", "header", "softkeys", "titlebar",
    // "indicator", "keypad", or the covering control ("Popup:IDP_ASK").
    bool covered = false;
    std::string coveredBy;
    // Below 3:1 (not counted for a disabled control or part, dimmed on purpose).
    bool lowContrast = false;
    // A one-line text ending in "..." as its control asked (or as its caller
    // shortened it): not a fault in itself.
    bool ellipsis = false;

    static constexpr double MIN_CONTRAST = 3.0;

    bool IsReadable() const { return !cut && !covered && !lowContrast; }
    // "ok", or the problem words joined by commas ("cut,contrast"), with
    // "ellipsis" first when the text ends in a requested ellipsis.
    std::string States() const;
    // The report line: states, box, contrast, cut=, by=, path, quoted text.
    //   cut 16,120,200,40 contrast=15.30 cut=ellipsis Form:IDF_MAIN/Label:IDC_PRICE "Price: 12.99 EUR"
    std::string ToLine() const;
};

}}  // namespace Qel::Ui
