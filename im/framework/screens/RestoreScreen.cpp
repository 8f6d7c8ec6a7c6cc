#include "screens/RestoreScreen.h"

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "store/Message.h"
#include "screens/list/StringLists.h"
#include "store/SavedMessagesModel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

String* RestoreController::pSelectedConversation = nullptr;

namespace {
String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

bool IsDigits(const String& text, int start, int count)
{
    for (int i = start; i < start + count; ++i) {
        mchar c = 0;
        if (IsFailed(text.GetCharAt(i, c)) || c < '0' || c > '9') return false;
    }
    return true;
}

mchar At(const String& text, int index)
{
    mchar c = 0;
    text.GetCharAt(index, c);
    return c;
}
}  // namespace

// ---- Saved-conversation rows ----

std::unique_ptr<std::vector<String>> LoadSavedConversationKeys()
{
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    return saved ? TakeStrings(saved->GetAllUserIds()) : nullptr;
}

bool SavedConversationTime(const String& key, String& time)
{
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    std::unique_ptr<Message> last(saved ? saved->GetLastMessageWithUserTimestamp(key) : nullptr);
    if (!last) return false;
    time = RestoreController::convertDateTo12HourFormat(IMString(last->GetTimeStamp().ToString()));
    return true;
}

CustomItem* NewSavedConversationRow(int w, ListAnnexStyle annex, const SavedRowElements& ids, const String& key,
                                    const String& time, bool showLock, int textCut)
{
    bool portrait = w == 480;
    auto item = std::make_unique<CustomItem>();
    item->Construct(Qel::Graphics::Dimension(w, portrait ? 100 : 88), annex);
    item->AddElement(Rectangle(12, portrait ? 13 : 7, w - textCut, 44), ids.title, key, 44, Color::COLOR_WHITE,
                     Color::COLOR_BLUE, Color::COLOR_WHITE, true);
    item->AddElement(Rectangle(12, portrait ? 57 : 51, w - textCut, 30), ids.time, time, 30, Color(130, 148, 187, 255),
                     Color::COLOR_BLUE, Color::COLOR_WHITE, true);
    if (showLock) {
        std::unique_ptr<Qel::Graphics::Bitmap> lock(IMManager::GetBitmapN(String("65_IM_lock_icon.png")));
        if (lock) item->AddElement(Rectangle(w - 64, portrait ? 24 : 18, 52, 52), ids.lock, *lock, lock.get(), lock.get());
    }
    item->SetBackgroundColor(Color(40, 44, 56, 255));   // under the white titles
    return item.release();
}

// ---- Controller ----

RestoreController* RestoreController::Get()
{
    static RestoreController controller;   // the global controller of the saved conversations
    return &controller;
}

RestoreController::~RestoreController() { SetSelectedConversation(nullptr); }

void RestoreController::SetSelectedConversation(String* key)
{
    if (key == pSelectedConversation) return;
    delete pSelectedConversation;
    pSelectedConversation = key;
}

int RestoreController::GetRestoreConversationsCount()
{
    if (!loaded_) {
        keys_.clear();
        if (auto keys = LoadSavedConversationKeys()) keys_ = std::move(*keys);
        loaded_ = true;
    }
    return static_cast<int>(keys_.size());
}

void RestoreController::CleanRestoreConversationsList()
{
    keys_.clear();
    loaded_ = false;
}

int RestoreController::processGetItemCount(IMView* view)
{
    int count = GetRestoreConversationsCount();
    if (auto* screen = dynamic_cast<RestoreScreen*>(view)) screen->updateFooter();
    return count;
}

IMString RestoreController::convertDateTo12HourFormat(IMString dateTime)
{
    // The fixed-width form "MM/DD/YYYY hh:mm:ss"; anything else is shown as it is.
    const String& t = dateTime;
    bool shaped = t.GetLength() >= 19 && IsDigits(t, 0, 2) && IsDigits(t, 3, 2) && IsDigits(t, 6, 4) &&
                  IsDigits(t, 11, 2) && IsDigits(t, 14, 2) && IsDigits(t, 17, 2) && At(t, 2) == At(t, 5) &&
                  (At(t, 2) == '/' || At(t, 2) == '-' || At(t, 2) == '.') && At(t, 10) == ' ' && At(t, 13) == ':' &&
                  At(t, 16) == ':';
    if (!shaped) return dateTime;
    String head, year, hourText, minutes;
    t.SubString(0, 6, head);
    t.SubString(8, 2, year);
    t.SubString(14, 2, minutes);
    int hour = (At(t, 11) - '0') * 10 + (At(t, 12) - '0');
    const char* suffix = hour >= 12 ? " PM" : " AM";
    hour %= 12;
    if (hour == 0) hour = 12;
    String out = head + year + String(" ");
    if (hour < 10) out.Append("0");
    out.Append(hour);
    out.Append(":");
    out.Append(minutes);
    out.Append(suffix);
    return IMString(out);
}

ListItemBase* RestoreController::processCreateItem(int index, int, IMView* view)
{
    auto* screen = dynamic_cast<RestoreScreen*>(view);
    SavedMessagesModel* saved = IMManager::GetSavedMessagesModel();
    if (screen == nullptr || saved == nullptr || !loaded_ || index < 0 || index >= static_cast<int>(keys_.size()))
        return nullptr;
    const String& key = keys_[index];
    String time;
    if (!SavedConversationTime(key, time)) return nullptr;
    bool locked = saved->IsConversationProtectedWithUser(key);
    return screen->GetClientAreaBounds().width == 480 ? screen->CreateItemFormatPortrait(key, time, locked)
                                                      : screen->CreateItemFormatLandscape(key, time, locked);
}

bool RestoreController::processDeleteItem(int, ListItemBase* item, int, IMView*)
{
    delete item;
    return true;
}

void RestoreController::processListViewItemStateChanged(ListView&, int index, int, ListItemStatus, IMView*)
{
    if (!loaded_ || index < 0 || index >= static_cast<int>(keys_.size())) return;
    SetSelectedConversation(new String(keys_[index]));
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSavedConversation));
}

void RestoreController::processAction(const Qel::Ui::Control&, int actionId, IMView*)
{
    if (actionId == kProtection) IMManager::notifyEvent(BuildEvent(ImEvent::ToProtectSavedConversations));
    if (actionId == kDelete) IMManager::notifyEvent(BuildEvent(ImEvent::ToDeleteSavedConversations));
}

void RestoreController::processFormBackRequested(const Qel::Ui::Control&, IMView*)
{
    IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
}

void RestoreController::processOrientation(const Qel::Ui::Control&, Qel::Ui::OrientationStatus, IMView* view)
{
    if (auto* screen = dynamic_cast<RestoreScreen*>(view)) screen->OrientationChange();
}

// ---- Screen ----

bool RestoreScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("RestoreScreen"));
    return true;
}

result RestoreScreen::OnInitializing()
{
    AddOrientationListener();
    SetFormBackEventListener(this);
    GetFooter()->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    GetFooter()->AddActionEventListener(*this);
    GetHeader()->SetStyle(HEADER_STYLE_TITLE);
    GetHeader()->SetTitleText(Text("IDS_RESTORE_CONVERSATIONS"));
    Rectangle client = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, client.width, client.height), true, false);
    list_->SetName(String("IDC_SAVED_LIST"));
    list_->SetSweepEnabled(false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    std::unique_ptr<Qel::Graphics::Bitmap> empty(IMManager::GetBitmapN(String("00_noitems_no_message.png")));
    list_->SetBitmapOfEmptyList(empty.get());
    list_->SetTextOfEmptyList(Text("IDS_NO_CONVERSATIONS"));
    AddControl(list_);
    return E_SUCCESS;
}

result RestoreScreen::OnTerminating()
{
    RestoreController::Get()->CleanRestoreConversationsList();
    return E_SUCCESS;
}

bool RestoreScreen::updateScreen()
{
    CleanActivePopups();
    RestoreController::Get()->CleanRestoreConversationsList();
    if (list_ != nullptr) list_->UpdateList();
    return true;
}

void RestoreScreen::willLossFocus() { RestoreController::Get()->CleanRestoreConversationsList(); }

void RestoreScreen::updateFooter()
{
    Footer* footer = GetFooter();
    footer->RemoveAllItems();
    footer->SetBackButton();
    const auto* keys = RestoreController::Get()->GetRestoreConversationsList();
    if (keys == nullptr || keys->empty()) return;
    for (auto [action, textId] : {std::pair<int, const char*>{RestoreController::kProtection, "IDS_PROTECTION"},
                                  std::pair<int, const char*>{RestoreController::kDelete, "IDS_DELETE"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
}

void RestoreScreen::OrientationChange()
{
    Rectangle client = GetClientAreaBounds();
    list_->SetBounds(0, 0, client.width, client.height);
    list_->UpdateList();
    Draw();
}

CustomItem* RestoreScreen::BuildRow(const String& key, const String& time, bool isProtected, bool)
{
    return NewSavedConversationRow(GetClientAreaBounds().width, LIST_ANNEX_STYLE_NORMAL,
                                   {RestoreController::kTitle, RestoreController::kTime, RestoreController::kLock}, key,
                                   time, isProtected, 86);
}

CustomItem* RestoreScreen::CreateItemFormatPortrait(const String& key, const String& time, bool isProtected)
{
    return BuildRow(key, time, isProtected, true);
}

CustomItem* RestoreScreen::CreateItemFormatLandscape(const String& key, const String& time, bool isProtected)
{
    return BuildRow(key, time, isProtected, false);
}
