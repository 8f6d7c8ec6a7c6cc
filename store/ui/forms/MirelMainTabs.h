#pragma once
// The footer of the four main tabs that the featured, top, category and my
// page forms carry: items 101-104 with their texts and icons, one of them
// selected, and the switch to the tab's form.

#include "MirelTypes.h"

namespace Qel { namespace Ui { namespace Controls { class Footer; } } }

class MirelMainTabs {
public:
    // Adds the four tab items; `selected` is the item (0-3) of the form.
    static MIResult CreateFooterItems(Qel::Ui::Controls::Footer* footer, int selected);
    // Replaces the current form by the tab's form (101-104); other ids and
    // the form's own tab do nothing.
    static void Switch(int actionId, int currentFormId);
};
