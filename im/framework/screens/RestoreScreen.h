#pragma once
// The saved conversations: one row per saved copy with its title (the key),
// the time of its last message and a lock when it is protected. A tap opens
// the copy; the footer leads to protecting and deleting copies. The
// controller holds the key of the copy opened last.

#include <memory>
#include <vector>

#include "mvc/IMController.h"
#include "runtime/IMString.h"
#include "screen/IMScreen.h"

#include "Qel/Ui/Controls/ListTypes.h"

namespace Qel { namespace Ui { namespace Controls { class CustomItem; } } }

// The saved-conversation keys of the store (null without one).
std::unique_ptr<std::vector<Qel::Base::String>> LoadSavedConversationKeys();
// The 12-hour time of the key's last saved message; false without one.
bool SavedConversationTime(const Qel::Base::String& key, Qel::Base::String& time);

// One saved conversation as a row: its key (title) over the time of its
// last message, and the lock when one is shown; the texts run to `textCut`
// short of the row's width.
struct SavedRowElements {
    int title;
    int time;
    int lock;
};
Qel::Ui::Controls::CustomItem* NewSavedConversationRow(int width, Qel::Ui::Controls::ListAnnexStyle annex,
                                                       const SavedRowElements& ids, const Qel::Base::String& key,
                                                       const Qel::Base::String& time, bool showLock, int textCut);

class RestoreController : public IMController {
public:
    enum { kProtection = 1302, kDelete = 1303, kTitle = 1304, kTime = 1305, kLock = 1311 };

    static RestoreController* Get();
    ~RestoreController() override;

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;

    int GetRestoreConversationsCount();
    void CleanRestoreConversationsList();
    const std::vector<Qel::Base::String>* GetRestoreConversationsList() const { return loaded_ ? &keys_ : nullptr; }
    static void SetSelectedConversation(Qel::Base::String* key);
    static Qel::Base::String* GetSelectedConversation() { return pSelectedConversation; }
    // "12/25/2011 13:05:40" gives "12/25/11 01:05 PM"; a text of another
    // shape comes back unchanged.
    static IMString convertDateTo12HourFormat(IMString dateTime);

    static Qel::Base::String* pSelectedConversation;

private:
    RestoreController() = default;
    std::vector<Qel::Base::String> keys_;
    bool loaded_ = false;
};

class RestoreScreen : public IMScreen {
public:
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    IMController* getController() override { return RestoreController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void willLossFocus() override;

    void updateFooter();
    void OrientationChange();
    Qel::Ui::Controls::CustomItem* CreateItemFormatPortrait(const Qel::Base::String& key, const Qel::Base::String& time,
                                                            bool isProtected);
    Qel::Ui::Controls::CustomItem* CreateItemFormatLandscape(const Qel::Base::String& key,
                                                             const Qel::Base::String& time, bool isProtected);
    Qel::Ui::Controls::ListView* GetList() const { return list_; }

private:
    Qel::Ui::Controls::CustomItem* BuildRow(const Qel::Base::String& key, const Qel::Base::String& time,
                                              bool isProtected, bool portrait);
    Qel::Ui::Controls::ListView* list_ = nullptr;
};
