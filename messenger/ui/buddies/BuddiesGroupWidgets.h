#pragma once
// Pieces shared by the group forms: the empty-list placeholder (a dim
// picture above a text), the selection bar with its marker under a list of
// check rows, and the rule of a select-all row 0 over such a list.

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/ListView.h"

namespace Qel { namespace Ui { namespace Controls { class Form; class Label; } } }

class GroupPlaceholder {
public:
    // Builds the three labels hidden on the form (once; later calls keep them).
    void Build(Qel::Ui::Controls::Form& form, const Qel::Graphics::Rectangle& area, const Qel::Base::String& text);
    void Show(bool show);
    bool Built() const { return __pBackground != nullptr; }
    bool Shown() const;

private:
    Qel::Ui::Controls::Label* __pBackground = nullptr;
    Qel::Ui::Controls::Label* __pPicture = nullptr;
    Qel::Ui::Controls::Label* __pText = nullptr;
};

class GroupSelectionBar {
public:
    static constexpr int HEIGHT = 30;
    void Build(Qel::Ui::Controls::Form& form, const Qel::Graphics::Rectangle& area);
    // Shows the text centred on the bar, the marker left of it.
    void Draw(const Qel::Base::String& text, const Qel::Graphics::Rectangle& area);
    Qel::Base::String GetText() const;

private:
    Qel::Ui::Controls::Label* __pBar = nullptr;
    Qel::Ui::Controls::Label* __pMarker = nullptr;
};

// After row `changed` of a list with a select-all row 0 above `rows` check
// rows: row 0 checks or unchecks them all, and is itself checked exactly
// when all are. Answers how many of the rows are checked.
int SyncSelectAll(Qel::Ui::Controls::ListView& list, int rows, int changed);
