/*
 * Fills and refreshes a one-row list that describes a single contact. The view builds the list and
 * names itself as its item provider, while the shared controller creates the row, so the
 * controller casts the IMView it is given back to ContactInfoView to reach the contact and the
 * list. Changes come from the contact model as notifications, are posted to the UI thread, and end
 * in UpdateList when they concern the contact shown.
 */
#include "screens/ContactInfoView.h"

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "seam/Notification.h"
#include "store/Contact.h"
#include "store/ContactModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {
String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }
}  // namespace

// ---- Controller ----

ContactInfoController* ContactInfoController::Get()
{
    static ContactInfoController controller;   // the global controller of the contact information
    return &controller;
}

// Several presence types share one text, so 0 and 99 both give IDS_AVAILABLE. A value not listed,
// negative ones included, falls to IDS_OFFLINE, so the result is never null.
const char* ContactInfoController::StatusTextId(int presenceType)
{
    switch (presenceType) {
    case 0:
    case 99: return "IDS_AVAILABLE";
    case 2: return "IDS_BUSY";
    case 9:
    case 999: return "IDS_AWAY";
    default: return "IDS_OFFLINE";
    }
}

// Returns null, meaning no row, when the view is of another class, no contact is selected, the
// model is absent, or the contact is no longer in the store. Otherwise the caller gets an item
// that processDeleteItem later frees.
ListItemBase* ContactInfoController::processCreateItem(int, int width, IMView* view)
{
    auto* screen = dynamic_cast<ContactInfoView*>(view);
    Contact* shown = screen ? screen->GetSelectedContact() : nullptr;
    ContactModel* contacts = IMManager::GetContactModel();
    if (shown == nullptr || contacts == nullptr) return nullptr;
    // A fresh copy: the row shows what the database holds now.
    std::unique_ptr<Contact> contact(contacts->GetContactById(shown->GetContactId()));
    if (!contact) return nullptr;

    auto item = std::make_unique<CustomItem>();
    item->Construct(Qel::Graphics::Dimension(width, kItemHeight), LIST_ANNEX_STYLE_NORMAL);
    const Color caption(150, 160, 190, 255);   // reads on the dark rows
    struct Row {
        int id;
        int y;
        int height;
        String text;
    };
    // Caption and value pairs repeat every 100 pixels: the first caption is at 13 with its value
    // at 57, the next pair at 113 and 157.
    const Row rows[] = {
        {kNameCaption, 13, 30, Text("IDS_DISPLAY_NAME")},
        {kName, 57, 44, String(contact->GetNickName())},
        {kIdCaption, 113, 30, Text("IDS_EMAIL_ADD")},
        {kId, 157, 44, String(contact->GetContactId())},
        {kStatusCaption, 213, 30, Text("IDS_STATUS_COLON")},
        {kStatus, 257, 44, Text(StatusTextId(contact->GetPresenceType()))},
        {kMessageCaption, 313, 30, Text("IDS_STATUS_TEXT")},
        {kMessage, 357, 44, String(contact->GetCustomMessage())},
    };
    for (const Row& row : rows) {
        // Height doubles as the kind of row: 30 means a caption with small muted text, anything
        // else a value. A caption given another height would be drawn as a value.
        bool isCaption = row.height == 30;
        item->AddElement(Rectangle(12, row.y, width - 24, row.height), row.id, row.text, isCaption ? 26 : 40,
                         isCaption ? caption : Color::COLOR_WHITE, isCaption ? caption : Color::COLOR_BLUE,
                         isCaption ? caption : Color::COLOR_WHITE, true);
    }
    item->SetBackgroundColor(Color(40, 44, 56, 255));   // under the white values
    return item.release();
}

bool ContactInfoController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void ContactInfoController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
}

void ContactInfoController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status, IMView* view)
{
    // A status outside 1 to 4 leaves the bounds alone, but the row is still rebuilt, because its
    // elements were sized from the width it was created with.
    auto* screen = dynamic_cast<ContactInfoView*>(view);
    if (screen == nullptr || screen->GetList() == nullptr) return;
    if (status >= 1 && status <= 4) {
        Rectangle client = screen->GetClientAreaBounds();
        screen->GetList()->SetBounds(0, 0, client.width, client.height);
    }
    screen->GetList()->UpdateList();
    screen->Draw();
}

// ---- Screen ----

bool ContactInfoView::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("CONTACTINFO_SCREEN"));
    return true;
}

result ContactInfoView::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_SEGMENTED_TEXT);
    footer->SetBackButton();
    footer->AddActionEventListener(*this);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text("IDS_BUDDY_DETAIL"));
    std::unique_ptr<Qel::Graphics::Bitmap> icon(IMManager::GetBitmapN(String(ImBuild().titleIcon)));
    if (icon) header->SetTitleIcon(icon.get());
    Rectangle client = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, client.width, client.height), false, false);
    list_->SetName(String("IDC_CONTACT_INFO_LIST"));
    list_->SetSweepEnabled(false);
    list_->SetItemProvider(*this);
    AddControl(list_);
    return E_SUCCESS;
}

bool ContactInfoView::updateScreen()
{
    CleanActivePopups();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void ContactInfoView::setModelDependency() { thisViewDependsOnModel(IMManager::GetContactModel()); }

// Ends the model subscriptions when focus goes, so that contact changes stop reaching a screen
// that is not in front.
void ContactInfoView::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
}

void ContactInfoView::onModelUpdate(IMModel*, void* data)
{
    // The notification travels on with the post; the one-argument overload below receives it and
    // deletes it.
    PostModelUpdate(data);   // handled on the UI thread
}

void ContactInfoView::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    // Either contact may be null, so both are checked before their user names are compared. A
    // notification of another type or about another contact changes nothing on screen.
    Contact* shown = GetSelectedContact();
    auto* changed = static_cast<Contact*>(notification->getNotificationData());
    if (shown != nullptr && changed != nullptr && list_ != nullptr &&
        notification->getNotificationType() == NOTIFY_CONTACT_UPDATED &&
        String(changed->GetUserName()).Equals(String(shown->GetUserName()), true)) {
        list_->UpdateList();
        Draw();
    }
    // Reached for ignored notifications too, so an early return added above this line would leak
    // them.
    DeleteNotification(notification);   // with its contact
}
