#pragma once
// The own-profile and settings screens. Both can be opened from the buddy
// list, the conversations screen or a chat; the opener sets the screen's
// origin before it posts the transition, and Back returns there.

#include <memory>

#include "screens/PlainScreen.h"
#include "screens/SelfInfoView.h"
#include "screens/SettingsBackupSection.h"

// Where a screen was opened from.
enum ImOrigin { IM_ORIGIN_BUDDY_LIST = 0, IM_ORIGIN_CONVERSATIONS = 1, IM_ORIGIN_CHAT = 2 };

// Posts the transition back to the origin: the buddy list for 0, the
// conversations screen for 1, the chat for any other value.
void ReturnToOrigin(int origin);

class SettingsController : public PlainController {
public:
    static SettingsController* Get();
    void processFormBackRequested(const Qel::Ui::Control&, IMView*) override { ReturnToOrigin(isBuddyList); }
    // 0 buddy list, 1 conversations, 2 the chat.
    static int isBuddyList;
};

// A plain screen whose Back goes to where it was opened from.
class OriginScreen : public PlainScreen {
public:
    using PlainScreen::PlainScreen;
    result OnInitializing() override;
};

// The settings screen; so far it holds the backup section, whose row opens
// the saved conversations.
class SettingsScreen : public OriginScreen {
public:
    SettingsScreen() : OriginScreen("SettingsScreen", "IDS_SETTINGS") {}
    IMController* getController() override { return SettingsController::Get(); }
    result OnInitializing() override;
    Qel::Ui::Controls::GroupedListView* GetSettingsList() const { return list_; }

private:
    std::unique_ptr<SettingsRestoreConversationsListener> backup_;
    Qel::Ui::Controls::GroupedListView* list_ = nullptr;
};
