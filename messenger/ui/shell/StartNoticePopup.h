#pragma once
// A blocking notice of the start-up: a text and one button ("IDS_LAUNCH_CODE_DONE")
// whose action ends the application. Made per showing with new; the notice
// shown last is kept here and released when another is shown or at
// termination (ReleaseShown).

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class Popup; } } }

class StartNoticePopup : public Qel::Ui::IActionEventListener {
public:
    ~StartNoticePopup() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    Qel::Ui::Controls::Popup* GetPopup() const { return __pPopup; }
    static StartNoticePopup* GetShown() { return __pShown; }
    static void ReleaseShown();

protected:
    // Shows the text of textKey above the button of actionId, named buttonName.
    void ShowNotice(const char* textKey, int actionId, const char* buttonName);

private:
    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    int __nActionId = 0;
    static StartNoticePopup* __pShown;
};
