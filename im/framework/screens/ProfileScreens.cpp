#include "screens/ProfileScreens.h"

#include "app/IMManager.h"
#include "navigation/ImEvents.h"

int SettingsController::isBuddyList = IM_ORIGIN_BUDDY_LIST;

void ReturnToOrigin(int origin)
{
    EVENT_T event = origin == IM_ORIGIN_BUDDY_LIST      ? ImEvent::ToBuddyList
                    : origin == IM_ORIGIN_CONVERSATIONS ? ImEvent::ToConversations
                                                        : ImEvent::ToChat;
    IMManager::notifyEvent(BuildEvent(event));
}

SettingsController* SettingsController::Get()
{
    static SettingsController controller;
    return &controller;
}

result OriginScreen::OnInitializing()
{
    result r = PlainScreen::OnInitializing();
    SetFormBackEventListener(this);
    return r;
}

result SettingsScreen::OnInitializing()
{
    result r = OriginScreen::OnInitializing();
    backup_ = std::make_unique<SettingsRestoreConversationsListener>();
    Qel::Graphics::Rectangle client = GetClientAreaBounds();
    list_ = new Qel::Ui::Controls::GroupedListView();
    list_->Construct(Qel::Graphics::Rectangle(0, 120, client.width, client.height - 120),
                     Qel::Ui::Controls::GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    list_->SetName(Qel::Base::String("IDC_SETTINGS_LIST"));
    list_->SetItemProvider(*backup_);
    list_->AddGroupedListViewItemEventListener(*backup_);
    AddControl(list_);
    return r;
}
