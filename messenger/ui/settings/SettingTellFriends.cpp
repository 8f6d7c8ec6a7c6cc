/*
 * Builds a two-row list with a hint label below it and, when a row is chosen, passes a prepared
 * invitation to the phone's mail or message composer. The form is its own list's item provider and
 * event listener: UpdateList leads back to CreateItem for the rows, and a chosen row comes back as
 * an index that picks the composer. Both composers get their arguments as a list of prefixed texts
 * built from the same subject and invitation. Registration with the shared task manager happens in
 * OnInitializing and is undone in the destructor.
 */
#include "SettingTellFriends.h"

#include "ParloTaskManager.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Label.h"
#include "SettingScreens.h"
#include "SingleTone.h"

using namespace Qel::Ui::Controls;
using Qel::Base::String;
using Qel::Graphics::Rectangle;

const char* const SettingTellFriends::SUBJECT = "subject: Get parlofor your phone";
// Not const: InvitationText reads it on each call, so a changed address shows in the next
// invitation.
String SettingTellFriends::DOWNLOAD_URL("http://www.parlo.example/download");

namespace {
// Indexed by the row number. The order has to agree with the branches in
// OnGroupedListViewItemStateChanged, and the length with GetItemCount.
const char* const kItems[2] = {"Tell via Email", "Tell via Message"};
constexpr int ITEM_HEIGHT = 112;

// Returns a new list with a heap copy of each text in the given order, so the entries outlive the
// initializer list they came from.
Qel::Base::Collection::ArrayList* Strings(std::initializer_list<String> texts) {
    auto* list = new Qel::Base::Collection::ArrayList();
    list->Construct(10);
    for (const String& t : texts) list->Add(new String(t));
    return list;
}
}  // namespace

SettingTellFriends::~SettingTellFriends() {
    ParloTaskManager* manager = SingleTone::GetInstance()->__pTaskManager;
    // The stored pointer is compared, not followed: if the singleton has dropped or replaced its
    // manager since OnInitializing, the old one may be gone and is left alone.
    if (manager && manager == __pTaskManager) manager->RemoveListener(this);
}

bool SettingTellFriends::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String("SettingTellFriends"));
    SetOrientationType();
    return true;
}

result SettingTellFriends::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, QMRSystemUtil::GetStringTableStr(String("IDS_SETTINGS_INVITEFRIEND")));
    SetFooterStyle(FOOTER_BACK, String(), String());
    __pList = new GroupedListView();
    // The 10 by 10 bounds here and on the label are placeholders; Place sets the real ones once
    // both controls exist.
    __pList->Construct(Rectangle(0, 0, 10, 10), GROUPED_LIST_VIEW_STYLE_SECTION, true, false);
    __pList->SetName(String("IDC_TELL_LIST"));
    __pList->SetItemProvider(*this);
    __pList->AddGroupedListViewItemEventListener(*this);
    AddControl(*__pList);
    __pLabel = new Label();
    __pLabel->Construct(Rectangle(0, 0, 10, 10), String("Send a download link to your friends so they can install Parlo"));
    __pLabel->SetTextConfig(22, LABEL_TEXT_STYLE_NORMAL);
    __pLabel->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    __pLabel->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_BOTTOM);
    AddControl(*__pLabel);
    Place();
    __pList->UpdateList();
    __pTaskManager = SingleTone::GetInstance()->__pTaskManager;
    if (__pTaskManager) __pTaskManager->AddListener(this);
    return E_SUCCESS;
}

void SettingTellFriends::Place() {
    Rectangle area = GetClientRect();
    bool land = __nOrientation == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE ||
                __nOrientation == Qel::Ui::ORIENTATION_STATUS_LANDSCAPE_REVERSE;
    // The strip under the list holds the hint and is lower in landscape, where height is short. A
    // portrait area of 720 by 1000 gives a list 860 high and a label at y 860, 688 wide and 130
    // high, which leaves 10 free at the bottom.
    int strip = land ? 80 : 140;
    if (__pList) __pList->SetBounds(Rectangle(0, 0, area.width, area.height - strip));
    if (__pLabel) __pLabel->SetBounds(Rectangle(16, area.height - strip, area.width - 32, strip - 10));
}

void SettingTellFriends::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    if (__pList) __pList->UpdateList();
}

void SettingTellFriends::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    // Place reads the orientation from this member, so it has to be stored before the call.
    __nOrientation = status;
    Place();
    if (__pList) __pList->UpdateList();
    Draw();
    Show();
}

GroupItem* SettingTellFriends::CreateGroupItem(int, int itemWidth) {
    auto* item = new GroupItem();
    // Height 0 keeps the required group item from taking any room above the rows.
    item->Construct(Qel::Graphics::Dimension(itemWidth, 0));
    return item;
}

bool SettingTellFriends::DeleteGroupItem(int, GroupItem* item, int) {
    // Counterpart of CreateGroupItem: the list hands the item back here, and this is where it is
    // freed.
    delete item;
    return true;
}

ListItemBase* SettingTellFriends::CreateItem(int, int itemIndex, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Qel::Graphics::Dimension(itemWidth, ITEM_HEIGHT), LIST_ANNEX_STYLE_NORMAL);
    // Another index still yields a valid row, just without text, so the list never receives null.
    if (itemIndex == 0 || itemIndex == 1) {
        // Dark on the list's white row (white read at contrast 1), white on
        // the pressed and highlighted row.
        Qel::Graphics::Color dark(34, 34, 34), white(255, 255, 255);
        item->AddElement(Rectangle(20, 0, itemWidth - 40, ITEM_HEIGHT), 1001, String(kItems[itemIndex]), 32, dark,
                         white, white);
    }
    return item;
}

bool SettingTellFriends::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

void SettingTellFriends::OnGroupedListViewItemStateChanged(GroupedListView&, int, int itemIndex, int, ListItemStatus) {
    // The row index alone decides; the group and the item status are not looked at, and another
    // index does nothing.
    if (itemIndex == 0) AppControlSendEmail();
    else if (itemIndex == 1) AppControlSendMessage();
}

String SettingTellFriends::InvitationText() {
    return String("text: Hi!\n You should get parlo for your Phone .Parlo is a FREE app that lets you send texts, "
                  "photos voice and locations with your friends. If you download the app, we can use it to stay in "
                  "touch without paying for text messages!Go here to get the app --") +
           DOWNLOAD_URL + String(" \nWhen you get the app, send me a message!");
}

void SettingTellFriends::AppControlSendEmail() {
    SettingScreens::StartAppControl(Qel::App::APPCONTROL_PROVIDER_EMAIL, Qel::App::APPCONTROL_OPERATION_COMPOSE,
                                    Strings({String(SUBJECT), InvitationText(), String("to:")}));
}

void SettingTellFriends::AppControlSendMessage() {
    // Same entries as for mail, with the message type put in front.
    SettingScreens::StartAppControl(Qel::App::APPCONTROL_PROVIDER_MESSAGE, Qel::App::APPCONTROL_OPERATION_COMPOSE,
                                    Strings({String("type:MMS"), String(SUBJECT), InvitationText(), String("to:")}));
}
