#pragma once
// Blocking a user by the id typed in: the id is checked against the block
// id rule, refused when it is a buddy, the user's own id or already
// blocked, and handed to the service's ignore list. The footer offers Save
// and Hide while the keypad is open, Block and Cancel while it is closed.

#include "Qel/Base/String.h"
#include "mvc/IMController.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Ui { namespace Controls { class EditField; class Label; } } }

class BlockedListAddController : public IMController {
public:
    enum { kBlock = 101, kCancel = 102, kSave = 120, kHide = 121 };
    // The two mail domains whose addresses are blocked whole.
    static const char* const kYmailDomain;
    static const char* const kRocketmailDomain;

    static BlockedListAddController* Get();

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOverlayControlCreated(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlOpened(const Qel::Ui::Control&, IMView*) override { overLayStatus_ = true; }
    void processOverlayControlClosed(const Qel::Ui::Control& source, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    // The field sits on the form itself, where its keypad reports opening
    // and closing as keypad events: they count as the overlay's.
    void processKeypadOpened(Qel::Ui::Control& source, IMView* view) override { processOverlayControlCreated(source, view); }
    void processKeypadClosed(Qel::Ui::Control& source, IMView* view) override { processOverlayControlClosed(source, view); }

    // The block id rule: a local part of 4 to 32 characters.
    static bool IsValidContactName(const Qel::Base::String& text);
    static bool IsValidEmailAddress(const Qel::Base::String& text, int start, int length);
    static int FindChar(mchar ch, const Qel::Base::String& text, int from, int to);
    static bool isValidEmailID(const Qel::Base::String& text);

    // Hands idToBlock to the ignore list (nothing when it is empty).
    void BlockContact();
    bool GetOverLayStatus() const { return overLayStatus_; }
    void SetOverLayStatus(bool open) { overLayStatus_ = open; }
    const Qel::Base::String& GetIdToBlock() const { return idToBlock_; }

private:
    BlockedListAddController() = default;
    // The block flow of Block and Save.
    void Block(IMView* view);
    static void SetActionBars(IMView* view);

    Qel::Base::String idToBlock_;
    bool overLayStatus_ = true;
};

class BlockedListAddScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    result OnDraw() override;
    IMController* getController() override { return BlockedListAddController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void willLossFocus() override;
    void onBackground() override { isBackground_ = true; }
    void onForeground() override;

    void SetFooterItems();
    // Places the label and the edit field for the client width.
    void LayoutControls();
    Qel::Ui::Controls::EditField* GetEditField() const { return field_; }

private:
    Qel::Ui::Controls::Label* label_ = nullptr;
    Qel::Ui::Controls::EditField* field_ = nullptr;
    bool isBackground_ = false;
};
