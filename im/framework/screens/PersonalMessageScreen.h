#pragma once
// The personal message, opened from the settings: one field with the own
// presence's message. Save puts the text on a copy of the own presence,
// keeps it in the properties, hands the copy to the binding and returns to
// the settings; in the builds that allow it this holds while invisible too.

#include <memory>

#include "screens/PlainScreen.h"
#include "seam/PresenceStatus.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class EditField; } } }

class PersonalMessageController : public PlainController {
public:
    enum { kDone = 1502, kSave = 1503, kCloseKeypad = 1504 };
    static PersonalMessageController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control&, IMView*) override;
    // The presence last handed to the binding (kept here; the binding copies it).
    const PresenceStatus* SentPresence() const { return sent_.get(); }

private:
    void Save(IMView* view, bool keepOldMessageOnPresence3);
    std::unique_ptr<PresenceStatus> sent_;
};

class PersonalMessageScreen : public PlainScreen {
public:
    PersonalMessageScreen() : PlainScreen("PersonalMessageScreen", "IDS_PERSONAL_MESSAGE") {}
    result OnInitializing() override;
    IMController* getController() override { return PersonalMessageController::Get(); }
    bool updateScreen() override;
    Qel::Ui::Controls::EditField* GetMessageField() const { return field_; }
    void LayoutControls() override;

private:
    Qel::Ui::Controls::EditField* field_ = nullptr;
    Qel::Ui::Controls::Button* save_ = nullptr;
};
