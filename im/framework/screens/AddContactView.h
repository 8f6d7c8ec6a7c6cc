#pragma once
// Adding a buddy by id. The id is trimmed and checked against the id rule,
// refused when it is the user's own, a buddy's or a blocked user's, and
// requested into the chosen group (made locally when it is new; without a
// choice the first group, or "Friends"). The group row opens the group
// list; the footer offers Save and Cancel while the keypad is open, Add
// and Back while it is closed.
// The MSN build adds by address alone: no group row, no arguments, an
// address rule only, the group "other contacts", and Add and Cancel.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "mvc/IMController.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Ui { namespace Controls {
class EditField;
class Label;
class ListView;
class ScrollPanel;
}}}

class AddContactController : public IMController {
public:
    enum { kAdd = 408, kKeypadDone = 500, kCancel = 501, kGroupRow = 401 };
    static constexpr const char* kDefaultGroup = "other contacts";   // the MSN build's

    static AddContactController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    int processGetItemCount(IMView*) override { return 1; }
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    void processOverlayControlCreated(const Qel::Ui::Control& source, IMView* view) override;
    void processOverlayControlOpened(const Qel::Ui::Control&, IMView*) override { overlayStatus_ = 1; }
    void processOverlayControlClosed(const Qel::Ui::Control& source, IMView* view) override;
    void processOtherControlSelected(const Qel::Ui::Control& source, IMView* view) override;
    void processTouchPressed(const Qel::Ui::Control& source, const Qel::Graphics::Point& point,
                             const Qel::Ui::TouchEventInfo& info, IMView* view) override;
    // A field on the form reports its keypad as keypad events.
    void processKeypadOpened(Qel::Ui::Control& source, IMView* view) override { processOverlayControlCreated(source, view); }
    void processKeypadClosed(Qel::Ui::Control& source, IMView* view) override { processOverlayControlClosed(source, view); }

    // The id rule of the build (the MSN build: an e-mail address only).
    static bool IsValidContactName(const Qel::Base::String& name);
    static bool IsValidEmailAddress(const Qel::Base::String& text, int start, int length);
    static int FindChar(mchar ch, const Qel::Base::String& text, int from, int to);
    // Requests the id of the current add-contact screen; false when it was
    // refused (own id, a buddy or blocked already) and nothing was sent.
    bool AddContact();
    const Qel::Base::String& GetKeptText() const { return keptText_; }
    void SetOverLayStatus(int status) { overlayStatus_ = status; }
    int GetOverLayStatus() const { return overlayStatus_; }

private:
    AddContactController() = default;
    void ValidateAndAdd(IMView* view);
    // Save and Cancel of the open keypad: the keypad closes, the bars show.
    void CloseKeypad(class AddContactView& screen);
    static void ShowMessage(IMView* view, const char* textId);

    Qel::Base::String keptText_;   // the typed id while the group screens are visited
    int overlayStatus_ = 1;
};

class AddContactView : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    result OnDraw() override;
    IMController* getController() override { return AddContactController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T event) override;
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void willLossFocus() override;
    void onBackground() override { isBackground_ = true; }
    void onForeground() override;

    void SetFooterItems();
    // Header and indicator shown only in portrait.
    void SetActionBars();
    void LayoutControls(IMView* view);
    void SetListBounds();
    Qel::Base::String GetEmailIdTextFieldText() const;
    Qel::Ui::Controls::EditField* GetEmailField() const { return field_; }
    Qel::Ui::Controls::ListView* GetGroupList() const { return groupList_; }
    Qel::Ui::Controls::ScrollPanel* GetScrollPanel() const { return panel_; }
    // The id as last confirmed by closing the keypad (Cancel puts it back).
    const Qel::Base::String& GetRememberedAddress() const { return remembered_; }
    void SetRememberedAddress(const Qel::Base::String& text) { remembered_ = text; }
    // The group picked on the group screens, or null.
    const Qel::Base::String* GetNewGroupEntered() const { return chosenGroup_.get(); }
    void SetListTapped(bool tapped) { listTapped_ = tapped; }
    bool GetListTapped() const { return listTapped_; }
    bool GetIsBackground() const { return isBackground_; }
    void SetIsBackground(bool background) { isBackground_ = background; }
    void HideKeypad(bool clear);
    // Drops the data the screen was given and the chosen group.
    void ClearData();

private:
    void CreateListViews();
    // Takes the arguments of the last transition (group, id to fill in).
    std::vector<Qel::Base::String> TakeArguments();
    void AddLabel(const char* textId, int y);

    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::Label* label_ = nullptr;
    Qel::Ui::Controls::Label* groupLabel_ = nullptr;
    Qel::Ui::Controls::EditField* field_ = nullptr;
    Qel::Ui::Controls::ListView* groupList_ = nullptr;
    Qel::Base::String remembered_;
    std::unique_ptr<Qel::Base::String> chosenGroup_;
    bool listTapped_ = false;
    bool isBackground_ = false;
};
