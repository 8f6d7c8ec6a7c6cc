#pragma once
// The buddy list's controller: builds the grouped list from the stores,
// answers the list's questions, searches, reacts to taps, context entries,
// the popup's and bars' buttons, and sends delete, block and sign-out
// requests to the binding.

#include <memory>
#include <vector>

#include "mvc/IMController.h"
#include "screens/list/BuddyListModel.h"

namespace Qel { namespace Base { namespace Collection { class ArrayList; class HashMap; } } }

class BuddyScreen;
class Contact;
class PropertiesModel;

class BuddyController : public IMController {
public:
    static BuddyController* Get();
    ~BuddyController() override;

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void OnTextValueChanged(const Qel::Ui::Control& source, IMView* view) override;
    void processListViewContextItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                                Qel::Ui::Controls::ListContextItemStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    void processSearchBarModeChanged(Qel::Ui::Controls::SearchBar& source, Qel::Ui::Controls::SearchBarMode mode,
                                     IMView* view) override;
    void processKeypadOpened(Qel::Ui::Control& source, IMView* view) override;
    void processKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;

    virtual int GetItemIdFrom(int group, int index) { return group * 1000 + index; }
    virtual void GetIndexesFromItemId(int& group, int& index, int id)
    {
        group = id / 1000;
        index = id % 1000;
    }

    void InitializeContacts(bool createList);
    void ReloadMainList();
    void ReloadSearchList(const Qel::Base::String& text, int length);
    void clearContactList();
    void Cleanup();
    // The list index of the contact with the id (case-sensitive), or -1.
    int updateContactInfo(const Qel::Base::String& contactId);
    void updateSelfInfo();
    Contact* GetContactByIndex(int index);
    void SetSelectedContact(Contact* contact);
    Contact* GetSelectedContact() const { return selected_; }
    void DeleteContact();
    void BlockContact();
    void UnBlockContact();
    void RefreshContactList();
    void SetSearchList() { searchResultMode_ = false; }

    // The unread count of a user, as last read from the message store.
    int UnreadCount(const Qel::Base::String& id) const;
    // Reads the user's count again after a message was stored. The store is
    // counted, not the notification: a message stored before the list's last
    // read and notified after it, or marked read by the open chat, counts
    // once or not at all.
    void RecountUnread(const Qel::Base::String& id);
    bool IsSearchResultMode() const { return searchResultMode_; }
    bool IsSearchBarOpen() const { return searchBarOpen_; }
    const Qel::Base::String& OwnGroupName() const { return ownGroupName_; }
    MyExpandableList* GetList() const { return list_.get(); }

    static bool isShowOfflineContacts;

private:
    // The own entry's status text: the saved message, or in builds that show
    // it live the own presence's.
    static Qel::Base::String OwnEntryStatus(PropertiesModel* properties);
    BuddyController();
    void ReleaseSearchResults();
    void SetSearchResults(Qel::Base::Collection::ArrayList* results);
    void ReplaceUnreadMap(Qel::Base::Collection::HashMap* map);
    void Confirm(BuddyScreen& screen, int kind, const char* textId, Contact* contact);
    void ToggleGroup(BuddyScreen& screen, int index, GroupListItem& group);
    void OpenChat(BuddyScreen& screen, Contact* contact);

    std::unique_ptr<MyExpandableList> list_;
    Qel::Base::String ownGroupName_;
    bool searchResultMode_ = false;
    bool searchBarOpen_ = false;
    std::vector<std::unique_ptr<Contact>> results_;
    Contact* selected_ = nullptr;
    Qel::Base::Collection::HashMap* unread_ = nullptr;
};
