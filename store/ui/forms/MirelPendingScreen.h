#pragma once
// The screen of a form whose page this build does not offer yet: the form
// base's frame with the form's title, the store's tabs in the footer for the
// tab forms, and a text that says the page is not available. It claims
// nothing else: such a form sends no request and fills nothing.

#include "form/MirelFormBase.h"

class MirelPendingScreen {
public:
    static MIResult Build(MirelFormBase& form, bool withTabs = false);
};
