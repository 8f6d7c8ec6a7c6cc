#pragma once
// The blocked list: the contacts marked blocked, by display name, each
// with a swipe menu that unblocks it (the row goes once the service
// unblocked the contact, and stays when it did not); the footer leads to unblocking (and,
// in the Google Talk build, deleting) several at once and to blocking a
// typed id; Back returns to the settings.

#include <memory>
#include <vector>

#include "mvc/IMController.h"
#include "store/Contact.h"
#include "runtime/IMString.h"
#include "screen/IMScreen.h"


class BlockedListController : public IMController {
public:
    enum { kAddBlocked = 703, kName = 701, kUnblockEntry = 706, kUnblock = 710, kDelete = 711 };

    static BlockedListController* Get();
    ~BlockedListController() override;
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                                Qel::Ui::Controls::ListContextItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    virtual void cleanBlockedList() { contacts_.clear(); }

    // Reloads the blocked contacts; their number.
    int GetBlockedListCount();
    // Asks the service to unblock the stored id.
    void UnBlockContact();
    static void SetSelectedContact(Contact* contact) { pSelectedContact = contact; }
    static Contact* GetSelectedContact() { return pSelectedContact; }
    static Contact* pSelectedContact;   // the contact whose unblock was chosen last

private:
    BlockedListController() = default;
    IMString unblockId_;
    std::vector<std::unique_ptr<Contact>> contacts_;
    std::unique_ptr<Contact> unblocked_;   // the record pSelectedContact names
};

class BlockedListScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    IMController* getController() override { return BlockedListController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T event) override;
    void setModelDependency() override;
    void onModelUpdate(IMModel* model, void* data) override;
    void onModelUpdate(void* data) override;
    bool updateScreen() override;
    void willLossFocus() override;

    // The footer for a list with or without contacts.
    void UpdateFooterItems(bool hasContacts);
    void OrientationChange(Qel::Ui::OrientationStatus status);
    void LayoutControlsPortrait();
    void LayoutControlsLandscape() { LayoutControlsPortrait(); }
    Qel::Ui::Controls::ListView* GetList() const { return list_; }

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
    int footerFor_ = -1;   // the footer's state: -1 not built, 0 without, 1 with contacts
};

// Blocked contacts from the store, by display name (none without a store).
std::vector<std::unique_ptr<Contact>> LoadBlockedContacts();
