#pragma once
// Adding a contact by address alone: one label and one address field. The
// address is trimmed and checked, refused when it is the user's own or a
// buddy's, and requested into the group "other contacts", which is made
// on the first add.

#include "Qel/Base/String.h"
#include "mvc/IMController.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; class Label; class ScrollPanel; } } }

class AddContactController : public IMController {
public:
    enum { kAdd = 408, kKeypadDone = 500, kCancel = 501 };
    static constexpr const char* kDefaultGroup = "other contacts";

    static AddContactController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;

    // At least one character, and the whole of it an e-mail address.
    static bool IsValidContactName(const Qel::Base::String& name);
    // Requests the address of the current add-contact screen; false when
    // it was refused (own address, a buddy already) and nothing was sent.
    bool AddContact();
    const Qel::Base::String& GetKeptText() const { return keptText_; }
    void SetOverLayStatus(int status) { overlayStatus_ = status; }
    int GetOverLayStatus() const { return overlayStatus_; }

private:
    AddContactController() = default;
    void ValidateAndAdd(IMView* view);
    static void ShowMessage(IMView* view, const char* textId);

    Qel::Base::String keptText_;
    int overlayStatus_ = 0;
};

class AddContactView : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    IMController* getController() override { return AddContactController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;

    void LayoutControls(IMView* view);
    void SetListBounds() {}
    Qel::Base::String GetEmailIdTextFieldText() const;
    Qel::Ui::Controls::EditField* GetEmailField() const { return field_; }
    // The address typed when the keypad's done was pressed.
    const Qel::Base::String& GetRememberedAddress() const { return remembered_; }
    void SetRememberedAddress(const Qel::Base::String& text) { remembered_ = text; }
    // Drops the data the screen was given.
    void ClearData();

private:
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::Label* label_ = nullptr;
    Qel::Ui::Controls::EditField* field_ = nullptr;
    Qel::Base::String remembered_;
};
