// The chat controller's "more" popup items and emoticon picker: the map of
// codes to pictures (built anew, pictures loaded, each time the picker
// opens, released when it closes), the paged grid, the picks and their
// insertion into the entry.

#include <memory>

#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "app/IMManager.h"
#include "emoticon/EmotIconListViewListener.h"
#include "emoticon/EmoticonEntry.h"
#include "screen/BackKeyPopup.h"
#include "emoticon/EmoticonTables.h"
#include "navigation/ImEvents.h"
#include "screens/ChatScreen.h"
#include "store/Message.h"

using Qel::Base::String;
using Qel::Base::Collection::ArrayList;
using Qel::Base::Collection::HashMap;
using Qel::Base::Collection::IList;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int kPickCapacity = 300;
constexpr int kCellSize = 96;   // an 80-pixel picture and its spacing
constexpr int kPickerExtraHeight = 220;   // title, strip and the button row

// Makes one button of the picker's bottom row and hands it to the popup, which deletes it with its
// other controls. With a null chat the button is shown, but no listener gets its action.
Button* PickerButton(Popup& popup, const Rectangle& bounds, const String& text, int action, ChatScreen* chat)
{
    auto* button = new Button();
    button->Construct(bounds, text);
    button->SetActionId(action);
    if (chat != nullptr) button->AddActionEventListener(*chat);
    popup.AddControl(button);
    return button;
}

}  // namespace

// The picks go before the map, because they point at the map's own key strings.
ChatController::~ChatController()
{
    ReleasePicks();
    ReleaseMap();
    delete picker_;
}

// Runs the entry picked in the "more" popup. Quick texts leave the chat through a navigation
// event; emoticons open the picker over it, unless the build has no emoticon rows.
void ChatController::MorePopupListItemChange(int itemId, IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr) return;
    chat->HideMorePopup();
    if (itemId == kQuickTextItem) {
        IMManager::notifyEvent(BuildEvent(ImEvent::ToQuickTexts));
        return;
    }
    if (itemId != kEmoticonItem || ImBuild().emoticonRowCount == 0) return;
    chat->Draw();
    chat->Show();
    // The map has to exist before either picker call, since OpenPicker returns at once while map_
    // is null.
    CreateMsnMappingEmoticons();
    if (view->GetClientAreaBounds().width == 480) {
        CreateEmotIconListPortrait(view);
    } else {
        CreateEmotIconListLandscape(view);
    }
}

// Fills the map with one entry per table row, code to pictures. Keys and entries are allocated
// here and belong to the map until ReleaseMap deletes them.
void ChatController::CreateMsnMappingEmoticons()
{
    ReleaseMap();
    map_ = new HashMap();
    map_->Construct(16, 0.75f);
    int count = 0;
    const EmoticonRow* rows = EmoticonSection(count);
    for (int i = 0; i < count; ++i) {
        // A picture that cannot be loaded stays null.
        auto* entry = new EmoticonEntry(IMManager::GetBitmapN(String(rows[i].pickerImage)),
                                        IMManager::GetBitmapN(String(rows[i].panelImage)));
        map_->Add(new String(rows[i].code), entry);
    }
}

// A client width of 480 means portrait and gives 16 pictures a page; other widths, or a null view,
// give 8. With four columns that is four rows or two.
int ChatController::ItemsPerPage(IMView* view)
{
    return view != nullptr && view->GetClientAreaBounds().width == 480 ? 16 : 8;
}

// Rounds up, so a part-filled page counts: 35 entries at 16 a page give (35 + 15) / 16 = 3. An
// empty map still has one page, which keeps page number 1 valid.
int ChatController::PageCount(int entries, int perPage) { return entries <= 0 ? 1 : (entries + perPage - 1) / perPage; }

// Pages count from 1. With 35 entries at 16 a page, page 3 has 35 - 32 = 3 left and shows 3; page
// 4 would have -13 left and shows 0.
int ChatController::ItemsOnPage(int entries, int perPage, int page)
{
    int left = entries - (page - 1) * perPage;
    return left < 0 ? 0 : (left < perPage ? left : perPage);
}

void ChatController::CreateEmotIconListPortrait(IMView* view) { OpenPicker(view, 452, 4); }

void ChatController::CreateEmotIconListLandscape(IMView* view) { OpenPicker(view, 452, 4); }

// Builds the picker popup from the current map and starts at page 1. The picks are left alone, so
// Relayout can call this again for a turned screen without losing them.
void ChatController::OpenPicker(IMView* view, int width, int columns)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat == nullptr || map_ == nullptr) return;
    perPage_ = ItemsPerPage(view);
    totalPageNo = PageCount(map_->GetCount(), perPage_);
    currPageNo = 1;
    // Portrait gives 16 / 4 = 4 rows of 96, so 384 pixels; landscape gives 2 rows, so 192. The
    // popup is 220 higher than that, and the button row starts 64 below the grid's height.
    int gridHeight = (perPage_ / columns) * kCellSize;
    // A former picker goes first, and its strip with it, before the listener that strip refers to
    // is replaced further down.
    delete picker_;
    auto* picker = new BackKeyPopup();
    // The back key sends the same action as the Cancel button, so both end in ClosePicker and
    // release the picks and the map.
    picker->PressOnBack(kCancelPickerAction, *chat);
    picker_ = picker;
    picker_->Construct(true, Qel::Graphics::Dimension(464, gridHeight + kPickerExtraHeight));
    picker_->SetName(String("IDC_EMOTICON_PICKER"));
    picker_->SetTitleText(IMManager::GetStringFromResource(String("IDS_EMOTICONS")));
    stripListener_ = std::make_unique<EmotIconListViewListener>(*this);
    strip_ = new ListView();
    strip_->Construct(Rectangle(0, 0, width, EmotIconListViewListener::kHeight), false, false);
    strip_->SetName(String("IDC_EMOTICON_STRIP"));
    strip_->SetItemProvider(*stripListener_);
    strip_->AddListViewItemEventListener(*stripListener_);
    picker_->AddControl(strip_);
    grid_ = new IconListView();
    grid_->Construct(Rectangle(0, 56, width, gridHeight), Qel::Graphics::Dimension(80, 80));
    grid_->SetName(String("IDC_EMOTICON_GRID"));
    grid_->SetItemTextVerticalAlignment(ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_INSIDE_MIDDLE);   // no captions
    grid_->SetItemSpacing(kCellSize - 80, kCellSize - 80);
    grid_->SetItemProvider(*this);
    grid_->AddIconListViewItemEventListener(*this);
    picker_->AddControl(grid_);
    // One row under the grid: previous page, insert, cancel, next page.
    int y = gridHeight + 64;
    PickerButton(*picker_, Rectangle(4, y, 76, 68), String("<"), kPreviousPageAction, chat);
    PickerButton(*picker_, Rectangle(86, y, 136, 68), IMManager::GetStringFromResource(String("IDS_INSERT")),
                 kInsertAction, chat);
    PickerButton(*picker_, Rectangle(228, y, 136, 68), IMManager::GetStringFromResource(String("IDS_CANCEL")),
                 kCancelPickerAction, chat);
    PickerButton(*picker_, Rectangle(370, y, 76, 68), String(">"), kNextPageAction, chat);
    picker_->SetShowState(true);
    picker_->Show();
    picker_->Draw();
}

// The grid is told about the current page only; after currPageNo changes it needs UpdateList to
// ask again.
int ChatController::GetItemCount()
{
    return map_ == nullptr ? 0 : ItemsOnPage(map_->GetCount(), perPage_, currPageNo);
}

// Finds a code by its position over all pages, not within one. The returned key is the map's and
// is valid until ReleaseMap; a position outside the map gives null.
const String* ChatController::KeyAt(int position) const
{
    if (map_ == nullptr) return nullptr;
    std::unique_ptr<IList> keys(map_->GetKeysN());   // a fresh list of the map's own keys
    if (!keys || position < 0 || position >= keys->GetCount()) return nullptr;
    return static_cast<const String*>(keys->GetAt(position));
}

IconListViewItem* ChatController::CreateItem(int index)
{
    Qel::Ui::Controls::Frame* frame = IMManager::getFrame();
    if (frame == nullptr || dynamic_cast<ChatScreen*>(frame->GetCurrentForm()) == nullptr) return nullptr;
    // Turns the place on the page into a place in the map: index 3 on page 2 with 16 a page is 3 +
    // 16 = 19. The pick handler uses the same sum, so a tap finds the code of the picture drawn
    // there.
    const String* key = KeyAt(index + (currPageNo - 1) * perPage_);
    const auto* entry = key ? static_cast<const EmoticonEntry*>(map_->GetValue(*key)) : nullptr;
    Qel::Graphics::Bitmap* picture = entry ? entry->GetImage().getEmotIconIconList() : nullptr;
    if (picture == nullptr) return nullptr;
    auto* item = new IconListViewItem();
    String empty;
    item->Construct(*picture, &empty);
    return item;
}

bool ChatController::DeleteItem(int, IconListViewItem* item)
{
    delete item;
    return true;
}

// Adds the tapped emoticon's code to the picks. The same one may be picked repeatedly, and the
// order of the taps is kept. The strip is then refreshed to follow the picks.
void ChatController::OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus)
{
    const String* key = KeyAt(index + (currPageNo - 1) * perPage_);
    if (key == nullptr) return;
    ++pickCount_;
    if (picks_ == nullptr) {
        picks_ = new ArrayList();
        picks_->Construct(kPickCapacity);
    }
    picks_->Add(const_cast<String*>(key));   // the map's key; the list never deletes it
    if (strip_ != nullptr) {
        strip_->UpdateList();
        strip_->RequestRedraw();
    }
}

// Joins the picked codes in the order of the taps and appends them to what is already typed. The
// codes are copied out before ClosePicker, which releases both the picks and the keys they point
// at. Without picks it just closes the picker.
void ChatController::InsertPicks(IMView* view)
{
    auto* chat = dynamic_cast<ChatScreen*>(view);
    if (chat != nullptr && chat->GetChatEditField() != nullptr && picks_ != nullptr) {
        String codes;
        for (int i = 0; i < picks_->GetCount(); ++i) codes.Append(*static_cast<const String*>(picks_->GetAt(i)));
        chat->GetChatEditField()->AppendText(codes);
        chat->UpdateSendButton();
    }
    ClosePicker(view);
}

// Ends the picker, whether after an insert or a cancel. The order matters: picks before the map
// whose keys they borrow, and the popup with its strip before the listener the strip refers to.
void ChatController::ClosePicker(IMView* view)
{
    ReleasePicks();
    ReleaseMap();
    if (picker_ != nullptr) picker_->SetShowState(false);
    delete picker_;   // with the grid and the strip
    picker_ = nullptr;
    grid_ = nullptr;
    strip_ = nullptr;
    stripListener_.reset();
    if (view != nullptr) {
        view->Draw();
        view->Show();
    }
}

// Empties the list without deleting its strings; deleting them here would free the keys a second
// time in ReleaseMap.
void ChatController::ReleasePicks()
{
    if (picks_ == nullptr) return;
    picks_->RemoveAll(false);   // the codes are the map's
    delete picks_;
    picks_ = nullptr;
    pickCount_ = 0;
}

void ChatController::ReleaseMap()
{
    if (map_ == nullptr) return;
    map_->RemoveAll(true);   // keys, entries and their pictures
    delete map_;
    map_ = nullptr;
}
