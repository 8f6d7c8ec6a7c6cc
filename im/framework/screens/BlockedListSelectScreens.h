#pragma once
// Unblocking and (in the Google Talk build) deleting several blocked
// contacts at once: the blocked contacts with check marks under a
// select-all row, the count bar, and the action (enabled while something
// is checked) and Cancel in the footer, both back to the blocked list.
// The contacts are loaded once a visit; each request gets its record.

#include <memory>
#include <vector>

#include "mvc/IMController.h"
#include "store/Contact.h"
#include "screens/ItemSelected.h"
#include "screens/MultiSelect.h"


class BlockedListSelectController : public IMController, public ItemSelected {
public:
    enum { kAction = 101, kCancel = 102, kName = 103, kSelectAllDelete = 104 };
    ~BlockedListSelectController() override;

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    int getitemSelectedCount() override;

    // The number of blocked contacts (loaded when not loaded).
    int GetBlockedListCount();
    virtual void cleanBlockedList() { contacts_.reset(); }

protected:
    // Hands the contact to its request.
    virtual void Send(std::unique_ptr<Contact> contact) = 0;
    virtual int SelectAllElement() const = 0;

private:
    int RowCount();
    MultiSelectRules rules_;
    std::unique_ptr<std::vector<std::unique_ptr<Contact>>> contacts_;
};

class BlockedListUnblockController : public BlockedListSelectController {
public:
    static BlockedListUnblockController* Get();

protected:
    void Send(std::unique_ptr<Contact> contact) override;
    int SelectAllElement() const override { return kName; }
};

class BlockedListDeleteController : public BlockedListSelectController {
public:
    static BlockedListDeleteController* Get();
    // Removes the contact from its group (the lower-cased group name).
    static void DeleteContact(std::unique_ptr<Contact> contact);

protected:
    void Send(std::unique_ptr<Contact> contact) override { DeleteContact(std::move(contact)); }
    int SelectAllElement() const override { return kSelectAllDelete; }
};

class BlockedListSelectScreen : public MultiSelectScreen {
public:
    BlockedListSelectScreen(BlockedListSelectController& controller, const Setup& setup);
    IMController* getController() override { return &controller_; }
    bool updateScreen() override;
    result OnTerminating() override;

private:
    BlockedListSelectController& controller_;
};

class BlockedListUnblockScreen : public BlockedListSelectScreen {
public:
    BlockedListUnblockScreen();
};

class BlockedListDeleteScreen : public BlockedListSelectScreen {
public:
    BlockedListDeleteScreen();
};
