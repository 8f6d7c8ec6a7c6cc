/*
 * Declares a form that provides the rows of its own list and listens to its own button. Its event
 * ids link it with the job worker: 9940 is the request, and 9943 for success or 9942 for failure
 * ends the wait. List and button are raw pointers because the scroll panel holds them, while the
 * bitmaps belong to the form and are released in OnTerminating.
 */
#pragma once
// The Facebook account page: the signed-in account's id and Sign out. The
// form asks the job worker to sign out; on success the sign-in form opens,
// whose back key leads to the settings.

#include <memory>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class FormFacebook : public Qel::Ui::Controls::Form,
                     public FormCommon,
                     public Qel::Ui::IActionEventListener,
                     public Qel::Ui::Controls::IListViewItemEventListener,
                     public Qel::Ui::Controls::IListViewItemProvider,
                     public Ambrel::IAmbrelLayout {
public:
    static constexpr int kActionSignOut = 503;
    static constexpr int kLabelElement = 500, kIdElement = 501;
    static constexpr long kRequestSignOut = 9940, kFailureSignOut = 9942, kSuccessSignOut = 9943;

    FormFacebook();
    ~FormFacebook() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    // The row only displays the id, so a tap on it does nothing.
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView&, int, int, Qel::Ui::Controls::ListItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override { return 1; }
    // Nothing is looked up here: CreateListViewAndSignoutButton makes the controls and sets their
    // pointers.
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    // Null when the panel was not found or the control could not be built; the same holds for
    // GetSignOutButton.
    Qel::Ui::Controls::ListView* GetList() const { return list_; }
    Qel::Ui::Controls::Button* GetSignOutButton() const { return signOut_; }
    const Qel::Base::String& GetAccountId() const { return accountId_; }

private:
    void CreateListViewAndSignoutButton();
    // Called with false when a sign-out starts or is found running, and with true on either
    // result.
    void SetControlsEnabled(bool enabled);

    Qel::Ui::Controls::ListView* list_ = nullptr;
    Qel::Ui::Controls::Button* signOut_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> logo_;
    std::unique_ptr<Qel::Graphics::Bitmap> itemNormal_;
    std::unique_ptr<Qel::Graphics::Bitmap> itemPressed_;
    // Read from the profile manager in OnInitializing; CreateItem puts it into the row, so a
    // change shows only after the list is updated.
    Qel::Base::String accountId_;
};
