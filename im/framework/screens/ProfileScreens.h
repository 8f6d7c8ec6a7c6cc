#pragma once
// The own-profile and settings screens. Both can be opened from the buddy
// list, the conversations screen or a chat; the opener sets the screen's
// origin before it posts the transition, and Back returns there.

#include <memory>

#include "screens/PlainScreen.h"
#include "screens/SelfInfoView.h"
#include "screens/SettingsBackupSection.h"
#include "screens/SettingsBlockSection.h"

namespace Qel { namespace Ui { namespace Controls { class Button; class CheckButton; class ScrollPanel; } } }

// Where a screen was opened from.
enum ImOrigin { IM_ORIGIN_BUDDY_LIST = 0, IM_ORIGIN_CONVERSATIONS = 1, IM_ORIGIN_CHAT = 2 };

// Posts the transition back to the origin: the buddy list for 0, the
// conversations screen for 1, the chat for any other value.
void ReturnToOrigin(int origin);

class SettingsController : public PlainController {
public:
    enum {
        kSignOut = 907,
        kShowOfflineOn = 908,
        kShowOfflineOff = 909,
        kAlertOn = 910,
        kAlertOff = 911,
    };
    static SettingsController* Get();
    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control&, IMView*) override { ReturnToOrigin(isBuddyList); }
    int processGetGroupCount(IMView*) override { return 1; }
    int processGetItemCount(int, IMView*) override { return 2; }
    Qel::Ui::Controls::GroupItem* processCreateGroupItem(int group, int itemWidth, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int group, int index, int itemWidth, IMView* view) override;
    bool processDeleteGroupItem(int, Qel::Ui::Controls::GroupItem* item, int, IMView*) override;
    bool processDeleteItem(int, int, Qel::Ui::Controls::ListItemBase* item, int, IMView*) override;
    void processGroupedListViewItemStateChanged(Qel::Ui::Controls::GroupedListView& list, int group, int index,
                                                int elementId, Qel::Ui::Controls::ListItemStatus status,
                                                IMView* view) override;
    // 0 buddy list, 1 conversations, 2 the chat.
    static int isBuddyList;
};

// A plain screen whose Back goes to where it was opened from.
class OriginScreen : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
    result OnInitializing() override;
};

// The settings screen: the profile rows (the own presence, which opens
// the status screen, and the personal message), the backup section, the
// show-offline and alert-sound switches, the block section (builds with a
// blocked list: it opens the list) and the sign-out button, which sits
// higher without the block section.
class SettingsScreen : public OriginScreen {
public:
    SettingsScreen() : OriginScreen("SettingsScreen", "IDS_SETTINGS") {}
    IMController* getController() override { return SettingsController::Get(); }
    result OnInitializing() override;
    bool updateScreen() override;
    // Places the controls for the client width (480: portrait).
    void ChangeScreenOrientation();
    Qel::Ui::Controls::GroupedListView* GetSettingsList() const { return list_; }
    Qel::Ui::Controls::GroupedListView* GetProfileList() const { return profile_; }
    // The block section (none in a build without a blocked list).
    Qel::Ui::Controls::GroupedListView* GetBlockList() const { return block_; }
    Qel::Ui::Controls::Button* GetSignOutButton() const { return signOut_; }
    Qel::Ui::Controls::CheckButton* GetShowOfflineCheck() const { return showOffline_; }
    Qel::Ui::Controls::CheckButton* GetAlertCheck() const { return alert_; }
    // The sign-out button's top edge in each layout.
    static int SignOutTop(bool portrait);

private:
    std::unique_ptr<SettingsRestoreConversationsListener> backup_;
    std::unique_ptr<SettingsBlockListListener> blocked_;
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    Qel::Ui::Controls::GroupedListView* block_ = nullptr;
    Qel::Ui::Controls::GroupedListView* profile_ = nullptr;
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
    Qel::Ui::Controls::CheckButton* showOffline_ = nullptr;
    Qel::Ui::Controls::CheckButton* alert_ = nullptr;
    Qel::Ui::Controls::Button* signOut_ = nullptr;
};
