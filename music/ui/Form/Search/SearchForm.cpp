/*
 * Runs a catalogue search by keyword in one of three categories and shows the outcome as a grouped
 * list or as a panel of suggestions. RequestSearchData sends the search and the answer comes back
 * through OnRequestCompleted, which calls GenerateList or ShowNoSearchResult. The records stay in
 * DataManager; the form holds two vectors of indices into them, so the vectors have to be rebuilt
 * whenever the category or the stored results change. The keyword and category also live in
 * DataManager, from where CreateFormData copies them for the way back.
 */
#include "Form/Search/SearchForm.h"

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/Base/TextColours.h"
#include "Form/FormManager.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Utility/UrlEncoder.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/GroupItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/Log.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

#define LOG(type, ...) SONARA_LOG(type, "SearchForm", __VA_ARGS__)

namespace {

constexpr int kBarHeight = 72;
constexpr int kListTop = 144;

// The search segments: left (artists), middle (albums), right (tracks), each normal, pressed and selected.
const char16_t* const kSegments[3][3] = {
    {u"RES_COMMON_IMAGE_BUTTON_SEARCH_NORMAL_LEFT", u"RES_COMMON_IMAGE_BUTTON_SEARCH_PRESS_LEFT",
     u"RES_COMMON_IMAGE_BUTTON_SEARCH_SELECT_LEFT"},
    {u"RES_COMMON_IMAGE_BUTTON_SEARCH_NORMAL_MID", u"RES_COMMON_IMAGE_BUTTON_SEARCH_PRESS_MID",
     u"RES_COMMON_IMAGE_BUTTON_SEARCH_SELECT_MID"},
    {u"RES_COMMON_IMAGE_BUTTON_SEARCH_NORMAL_RIGHT", u"RES_COMMON_IMAGE_BUTTON_SEARCH_PRESS_RIGHT",
     u"RES_COMMON_IMAGE_BUTTON_SEARCH_SELECT_RIGHT"}};

// Null when there is no resource manager as well as when the picture is not found, so callers test
// the result before they dereference it.
Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

// An empty id means that no picture has been fetched for the record yet; it gives null without
// asking the resource manager.
Qel::Graphics::Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

// True only when all nine segment pictures can be had. SetCurrentTab dereferences them without a
// further test and relies on this.
bool HaveSegments() {
    for (const auto& segment : kSegments)
        for (const char16_t* key : segment)
            if (!Picture(key)) return false;
    return true;
}

// The small image type of each category: albums, artists, tracks.
ImageType SmallImageType(std::uint8_t category) {
    // Indexed by category, so the order has to follow the category values. RequestImage sends this
    // type and OnRequestCompleted compares the answer with it; both must go through here to agree.
    // A category of 3 or more gives 0.
    static const int kTypes[3] = {1, 7, 4};
    return static_cast<ImageType>(category < 3 ? kTypes[category] : 0);
}

}  // namespace

bool SearchForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_FOOTER);
    return true;
}

int SearchForm::ListHeight() const {
    // The list starts at 144, below the bar and the buttons. A visible footer costs 32 more, and
    // the notice band comes off in either case: with a client height of 800, a shown footer and no
    // band the result is 624, and with the footer hidden 656.
    int h = GetClientAreaBounds().height;
    return (m_pFooter && m_pFooter->GetShowState() ? h - 176 : h - 144) - GetNoticeBand();
}

result SearchForm::OnInitializing() {
    BaseForm::OnInitializing();
    // Registered before anything is requested, since CheckBasketLoading and RequestSearchData
    // further down may send requests whose answers this form has to receive. OnTerminating takes
    // the registrations back.
    if (RequestManager* r = RequestManager::ms_this)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_SEARCH_ALBUM, REQUEST_TYPE_SEARCH_ARTIST,
                              REQUEST_TYPE_SEARCH_TRACK, REQUEST_TYPE_CREATE_BASKET, REQUEST_TYPE_BASKET_INFO})
            r->AddRequestEventListener(t, *this);
    // Stops before any control is made. The handlers that can run later therefore test the control
    // pointers, which are still null in this case.
    if (!HaveSegments()) {
        LOG(LOG_TYPE_ERROR, "search segment picture missing");
        return E_FAILURE;
    }
    Rectangle client = GetClientAreaBounds();
    const int W = client.width, H = client.height;

    m_pSearchBar = new SearchBar();
    m_pSearchBar->Construct(Rectangle(0, 0, W, kBarHeight), true, Qel::Ui::KEYPAD_ACTION_SEARCH);
    m_pSearchBar->SetName(String(u"IDC_SEARCH_BAR"));
    m_pSearchBar->SetLimitLength(kKeywordLimit);
    m_pSearchBar->SetGuideText(Text(u"STR_SEARCH_CATALOGUE"));
    m_pSearchBar->SetButtonText(Text(u"STR_CANCEL"));
    m_pSearchBar->SetButtonActionId(kCancelAction);
    // The bar's own content area stays hidden because the results are shown in the form's list and
    // scroll panel below it.
    m_pSearchBar->SetContentAreaVisible(false);
    m_pSearchBar->AddActionEventListener(*this);
    m_pSearchBar->AddTextEventListener(*this);
    m_pSearchBar->AddSearchBarEventListener(*this);
    m_pSearchBar->AddKeypadEventListener(*this);
    AddControl(*m_pSearchBar);

    // The band behind the category buttons.
    if (Qel::Graphics::Bitmap* band = Picture(u"RES_COMMON_IMAGE_TITLE_SEGMENT_BG")) {
        auto* back = new Label();
        back->Construct(Rectangle(0, kBarHeight, W, 72), String());
        back->SetBackgroundBitmap(*band);
        AddControl(*back);
        SetControlAlwaysAtBottom(*back, true);
    }
    // Makes one category button and stores it through the reference. The x of 0 is provisional:
    // LayOutBar gives the three their places once they all exist, and does so again when the width
    // changes.
    auto button = [&](Button*& b, const char16_t* name, const char16_t* text, int action) {
        b = new Button();
        b->Construct(Rectangle(0, 78, 153, 60), Text(text));
        b->SetName(String(name));
        b->SetTextColor(Color(250, 250, 250, 255));
        b->SetActionId(action);
        b->AddActionEventListener(*this);
        AddControl(*b);
    };
    button(m_pArtistButton, u"IDC_SEARCH_ARTISTS", u"STR_ARTISTS", kArtistsAction);
    button(m_pAlbumButton, u"IDC_SEARCH_ALBUMS", u"STR_ALBUMS", kAlbumsAction);
    button(m_pTrackButton, u"IDC_SEARCH_TRACKS", u"STR_TRACKS", kTracksAction);
    LayOutBar();

    m_pScrollPanel = new ScrollPanel();
    m_pScrollPanel->Construct(Rectangle(0, kListTop, W, H - 176));
    m_pScrollPanel->SetName(String(u"IDC_NO_MATCH_SCROLL"));
    AddControl(*m_pScrollPanel);
    m_pNoSearchStringPanel = new NoSearchStringPanel();
    m_pNoSearchStringPanel->Construct(Rectangle(0, 0, W, H - 176), GROUP_STYLE_NONE);
    m_pNoSearchStringPanel->SetName(String(u"IDC_NO_MATCH"));
    m_pNoSearchStringPanel->AddTouchEventListener(*this);
    // The panel sits inside the scroll panel, not directly on the form, so it can grow taller than
    // the visible area. ResizeNoMatch keeps the two sizes in step.
    m_pScrollPanel->AddControl(*m_pNoSearchStringPanel);

    m_pResultList = new GroupedListView();
    m_pResultList->Construct(Rectangle(0, kListTop, W, H - 176), GROUPED_LIST_VIEW_STYLE_INDEXED, true, false);
    m_pResultList->SetName(String(u"IDC_SEARCH_RESULTS"));
    // The list gets its groups and rows from this form through GetGroupCount, GetItemCount,
    // CreateGroupItem and CreateItem, which read the two index vectors. Change the vectors first
    // and call UpdateList afterwards.
    m_pResultList->SetItemProvider(*this);
    m_pResultList->AddGroupedListViewItemEventListener(*this);
    m_pResultList->AddTouchEventListener(*this);
    if (Qel::Graphics::Bitmap* empty = Picture(u"RES_MYPAGE_NOCARD_ICON")) m_pResultList->SetBitmapOfEmptyList(empty);
    m_pResultList->SetTextOfEmptyList(Text(u"STR_NO_RESULT"));
    m_pResultList->SetTextColorOfEmptyList(Color(107, 107, 107, 255));
    AddControl(*m_pResultList);

    if ((m_pFooter = GetFooter())) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        m_pFooter->AddActionEventListener(*this);
        m_pFooter->SetBackButton();
        SetFormBackEventListener(this);
    }
    // Needs m_pFooter, set just above. Both result vectors are still empty, so items added here
    // start disabled.
    SetCurrentFooter();

    FormManager* forms = FormManager::ms_this;
    DataManager* data = DataManager::ms_this;
    // There are three ways in: back from a later screen, a search launched from elsewhere with its
    // keyword already in DataManager, and a fresh visit. In the first two, RequestSearchData
    // returning false means that no answer will come, so the list is built at once.
    if (forms && forms->m_bHistoryBack) {
        if (!forms->m_pHistoryData) {
            GenerateList();
        } else {
            // The category goes in before the search, which counts results by category. If
            // DataManager still holds this keyword and has results for the category, nothing is
            // requested and the list is rebuilt from the stored records.
            m_searchCategory = forms->m_pHistoryData->m_searchCategory;
            m_pSearchBar->SetText(forms->m_pHistoryData->m_strSearchText);
            if (!RequestSearchData()) GenerateList();
        }
    } else if (forms && forms->m_bLaunchSearch) {
        // The basket has to be ready before a launched search goes out. When it is not,
        // m_bLaunchSearch stays set, and that is how OnRequestCompleted knows that a search is
        // still waiting.
        if (!CheckBasketLoading()) {
            GenerateList();
        } else {
            forms->m_bLaunchSearch = false;
            m_searchCategory = data ? static_cast<std::uint8_t>(data->GetSearchType()) : ALBUMS;
            m_pSearchBar->SetText(data ? data->GetSearchText() : String());
            if (data) {
                // The keyword in the bar is the one DataManager already holds, so
                // RequestSearchData would take leftover results for the answer to it. With the
                // stores emptied it sends the request.
                data->RemoveAllSearchAlbum();
                data->RemoveAllSearchArtist();
                data->RemoveAllSearchTrack();
            }
            if (!RequestSearchData()) GenerateList();
        }
    } else {
        // A fresh visit starts without old results and with the bar ready for typing. The bar is
        // empty, so GenerateList takes its short path and shows the empty list.
        if (data) {
            data->RemoveAllSearchAlbum();
            data->RemoveAllSearchArtist();
            data->RemoveAllSearchTrack();
        }
        RequestRedraw();
        m_pSearchBar->SetMode(SEARCH_BAR_MODE_INPUT);
        GenerateList();
    }
    // The message is shown once: clearing it keeps the next form that looks at it from showing it
    // again.
    if (forms && forms->m_bTooltip && !forms->m_strTooltip.IsEmpty()) {
        ShowNotification(forms->m_strTooltip, H - 114, 2000);
        forms->SetTooltip(String());
    }
    return E_SUCCESS;
}

result SearchForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_topResultList.clear();
    m_similarResultList.clear();
    return BaseForm::OnTerminating();
}

HistoryFormData* SearchForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    // The values come from DataManager, not from the members, so StoreCategory has to run before
    // the form is left. With no DataManager the entry keeps its defaults.
    if (DataManager* data = DataManager::ms_this) {
        entry->m_strSearchText = data->GetSearchText();
        entry->m_searchCategory = static_cast<std::uint8_t>(data->GetSearchType());
    }
    return entry;
}

void SearchForm::LayOutBar() {
    int W = GetClientAreaBounds().width;
    if (m_pSearchBar) m_pSearchBar->SetBounds(0, 0, W, kBarHeight);
    // The buttons are 153 + 154 + 153 = 460 wide and are centred as one strip. At a width of 480,
    // x is 10 and they start at 10, 163 and 317, with no gap between the segments.
    int x = (W - 460) / 2;
    if (m_pArtistButton) m_pArtistButton->SetBounds(x, 78, 153, 60);
    if (m_pAlbumButton) m_pAlbumButton->SetBounds(x + 153, 78, 154, 60);
    if (m_pTrackButton) m_pTrackButton->SetBounds(x + 307, 78, 153, 60);
}

void SearchForm::StoreCategory() const {
    if (DataManager::ms_this) DataManager::ms_this->SetSearchType(m_searchCategory);
}

void SearchForm::LeaveInputMode() {
    if (!m_pSearchBar) return;
    // OnSearchBarModeChanged locks the mode when input starts, so the lock has to come off before
    // the mode is changed.
    m_pSearchBar->SetModeLocked(false);
    m_pSearchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
}

// ---- Requests -------------------------------------------------------------------

bool SearchForm::CheckBasketLoading() {
    // True means the basket is ready and the caller may go on. Otherwise one step is started
    // behind the loading popup: an empty basket id asks for a new basket, an id that is not ready
    // asks for its contents. With a manager missing it returns false and starts nothing.
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return false;
    if (data->GetBasketID().IsEmpty()) {
        SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
        requests->RequestCreateBasket();
        return false;
    }
    if (data->GetBasketReady()) return true;
    SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    requests->RequestBasketInfo(data->GetBasketID());
    return false;
}

// Counts the stored records of the current category, not the rows on screen. Its result changes as
// soon as m_searchCategory does, even before a new search has been made.
int SearchForm::ResultCount() const {
    DataManager* data = DataManager::ms_this;
    if (!data) return 0;
    switch (m_searchCategory) {
    case ALBUMS: return data->GetSearchAlbumCount();
    case ARTISTS: return data->GetSearchArtistCount();
    case TRACKS: return data->GetSearchTrackCount();
    default: return 0;
    }
}

// Returns false when no search was sent, because the keyword is empty, a manager or the bar is
// missing, or the results are already there; the caller then has to update the screen itself.
// After a request the screen is updated when the answer arrives.
bool SearchForm::RequestSearchData() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!m_pSearchBar || !data || !requests) return false;
    String text = m_pSearchBar->GetText();
    if (text.IsEmpty()) return false;
    // Stored before LeaveInputMode is called below, because OnSearchBarModeChanged writes this
    // member back into the bar. In the other order the new keyword would be replaced by the
    // previous one.
    m_strSearchText = text;
    m_topResultList.clear();
    m_similarResultList.clear();
    // The keyword always goes out percent-encoded, whatever it holds.
    String keyword;
    Qel::Base::Utility::UrlEncoder::Encode(text, String(u"UTF-8"), keyword);
    if (m_searchCategory > TRACKS) return true;
    // The same keyword is searched again only if this category has no results yet. After an album
    // search for "blue", a switch to tracks sends a track request, and switching back to albums
    // uses the stored ones. A different keyword makes the results of all three categories stale,
    // so all are dropped.
    if (data->GetSearchText() == text) {
        if (ResultCount() > 0) return false;
    } else {
        data->RemoveAllSearchAlbum();
        data->RemoveAllSearchArtist();
        data->RemoveAllSearchTrack();
    }
    LeaveInputMode();
    // The text is stored as typed, not percent-encoded: it is compared with the bar's text on the
    // next search and shown again when the user comes back.
    data->SetSearchText(text);
    SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    switch (m_searchCategory) {
    case ALBUMS: requests->RequestSearchAlbum(keyword, 1); break;
    case ARTISTS: requests->RequestSearchArtist(keyword, 1); break;
    default: requests->RequestSearchTrack(keyword, 1); break;
    }
    return true;
}

void SearchForm::RequestImage() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return;
    // Picture requests still waiting belong to an earlier list, whose indices may now stand for
    // other records, so they are dropped before new ones are made.
    requests->RemoveRequest(REQUEST_TYPE_IMAGE);
    ImageType type = SmallImageType(m_searchCategory);
    for (int i = 0; i < ResultCount(); ++i) {
        String id, url, bitmap;
        if (m_searchCategory == ALBUMS) {
            if (Album* a = data->GetSearchAlbum(i)) id = a->m_strID, url = a->m_strSmallImageUrl, bitmap = a->m_strSmallBitmapID;
        } else if (m_searchCategory == ARTISTS) {
            if (Artist* a = data->GetSearchArtist(i)) id = a->m_strID, url = a->m_strSmallImageUrl, bitmap = a->m_strSmallBitmapID;
        } else if (Track* t = data->GetSearchTrack(i)) {
            id = t->m_strID, url = t->m_strSmallImageUrl, bitmap = t->m_strSmallBitmapID;
        }
        // A picture already fetched for the record is not asked for again.
        if (id.IsEmpty() || url.IsEmpty() || NetPicture(bitmap)) continue;
        // The index sent is that of the record in DataManager, not a row on screen.
        // OnRequestCompleted looks for it in the groups to find the row to refresh.
        requests->RequestImage(type, id, url, i, false, false, -1, -1, false);
    }
}

void SearchForm::OnRequestCompleted(RequestType type, RequestData* data) {
    FormManager* forms = FormManager::ms_this;
    DataManager* store = DataManager::ms_this;
    switch (type) {
    case REQUEST_TYPE_SEARCH_ALBUM:
    case REQUEST_TYPE_SEARCH_ARTIST:
    case REQUEST_TYPE_SEARCH_TRACK: {
        SimplePopup::ClosePopup();
        // Counted by the type of the answer, not by the category selected at the moment. A missing
        // DataManager counts as no results.
        int count = !store ? 0
                    : type == REQUEST_TYPE_SEARCH_ALBUM  ? store->GetSearchAlbumCount()
                    : type == REQUEST_TYPE_SEARCH_ARTIST ? store->GetSearchArtistCount()
                                                         : store->GetSearchTrackCount();
        if (count < 1) ShowNoSearchResult();
        else GenerateList();
        break;
    }
    case REQUEST_TYPE_IMAGE: {
        // An index means something only within its category: a late album picture with index 3
        // must not refresh the fourth track. Such an answer is dropped.
        if (!data || data->imageType != SmallImageType(m_searchCategory) || !m_pResultList) return;
        for (int g = 0; g < GetGroupCount(); ++g) {
            const std::vector<int>& list = *GroupList(g);
            for (size_t i = 0; i < list.size(); ++i)
                if (list[i] == data->index) {
                    // Refreshes the one row that shows this record, leaving the rest of the list
                    // and its scroll position as they are. A record is in one group at most, so
                    // the search ends here.
                    m_pResultList->RefreshList(g, static_cast<int>(i), LIST_REFRESH_TYPE_ITEM_MODIFY);
                    return;
                }
        }
        break;
    }
    case REQUEST_TYPE_CREATE_BASKET:
    case REQUEST_TYPE_BASKET_INFO:
        if (CatalogueFrame::IsBasketReadAgain(type, data)) break;
        SimplePopup::ClosePopup();
        // The flag is still set only if the launched search was held back for the basket. It is
        // cleared before the search is made, so a later basket answer does not start it a second
        // time.
        if (forms && forms->m_bLaunchSearch && store) {
            forms->m_bLaunchSearch = false;
            m_searchCategory = static_cast<std::uint8_t>(store->GetSearchType());
            if (m_pSearchBar) m_pSearchBar->SetText(store->GetSearchText());
            if (RequestSearchData()) GenerateList();
        }
        break;
    default: break;
    }
}

void SearchForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    // A basket error that IsBasketReadAgain claims is not treated as a failed step of opening this
    // screen and takes no part in the branch below.
    const bool basketStep = (type == REQUEST_TYPE_CREATE_BASKET || type == REQUEST_TYPE_BASKET_INFO) &&
                            !CatalogueFrame::IsBasketReadAgain(type, data);
    if (basketStep) {
        // Renewal is tried before the popup is closed, so when it takes over, the loading popup
        // stays up. If EndWithMessage returns true the handling ends there too, and the base class
        // is not told.
        if (CatalogueFrame::RenewRejectedBasket(*this, type)) return;
        SimplePopup::ClosePopup();
        if (CatalogueFrame::EndWithMessage(CatalogueFrame::BasketErrorMessage(type, error))) return;
    } else if (type != REQUEST_TYPE_IMAGE && type != REQUEST_TYPE_BASKET_INFO) {
        SimplePopup::ClosePopup();
        ShowNoSearchResult();
        if (error == 1) ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// ---- The list -------------------------------------------------------------------

bool SearchForm::ResultName(int index, String& name) const {
    // False means there is no record at this index, and GenerateList then leaves the row out. The
    // name is the title for albums and tracks, and the artist's name for artists.
    DataManager* data = DataManager::ms_this;
    if (!data) return false;
    if (m_searchCategory == ALBUMS) {
        Album* a = data->GetSearchAlbum(index);
        if (a) name = a->m_strTitle;
        return a != nullptr;
    }
    if (m_searchCategory == ARTISTS) {
        Artist* a = data->GetSearchArtist(index);
        if (a) name = a->m_strName;
        return a != nullptr;
    }
    Track* t = data->GetSearchTrack(index);
    if (t) name = t->m_strTitle;
    return t != nullptr;
}

void SearchForm::GenerateList() {
    if (!m_pResultList || !m_pNoSearchStringPanel) return;
    m_topResultList.clear();
    m_similarResultList.clear();
    m_pResultList->SetShowState(true);
    m_pScrollPanel->SetShowState(false);
    m_pNoSearchStringPanel->SetShowState(false);
    int W = GetClientAreaBounds().width;
    String keyword = m_pSearchBar ? m_pSearchBar->GetText() : String();
    // Without a keyword there is nothing to compare names with. The vectors stay empty, so the
    // list shows its empty text and the footer items are disabled.
    if (keyword.IsEmpty()) {
        m_pResultList->SetSize(W, ListHeight());
        m_pResultList->UpdateList();
        SetCurrentTab();
        SetCurrentFooter();
        RequestRedraw();
        return;
    }
    String lowered(keyword);
    lowered.ToLowerCase();
    // A name equal to the whole keyword, ignoring case, goes to the top group; the rest go to the
    // similar group in stored order. For "blue", a record named "Blue" at index 2 is a top result
    // and "Blue Sky" at index 0 a similar one.
    for (int i = 0; i < ResultCount(); ++i) {
        String name;
        if (!ResultName(i, name)) continue;
        name.ToLowerCase();
        (name == lowered ? m_topResultList : m_similarResultList).push_back(i);
    }
    m_pResultList->UpdateList();
    m_pResultList->ScrollToItem(0, -1);
    SetCurrentTab();
    // Comes after the vectors are filled, because the footer items are enabled by whether there
    // are any rows.
    SetCurrentFooter();
    RequestRedraw();
    RequestImage();
}

void SearchForm::ResizeNoMatch(int height) {
    int W = GetClientAreaBounds().width;
    m_pScrollPanel->SetSize(W, height);
    m_pNoSearchStringPanel->SetSize(W, height);
    // GetHeight wraps the texts at the panel's current width, so the new width has to be set
    // first. Asked before that, it would count the rows of the old width, for instance after a
    // rotation.
    m_pNoSearchStringPanel->SetSize(W, m_pNoSearchStringPanel->GetHeight());
}

void SearchForm::ShowNoSearchResult() {
    if (!m_pResultList || !m_pNoSearchStringPanel) return;
    // Cleared before SetCurrentFooter below, which would otherwise leave the playlist and basket
    // items enabled with no rows to act on.
    m_topResultList.clear();
    m_similarResultList.clear();
    m_pNoSearchStringPanel->SetSearchText(m_pSearchBar ? m_pSearchBar->GetText() : String());
    SetCurrentTab();
    SetCurrentFooter();
    m_pResultList->SetShowState(false);
    m_pScrollPanel->SetShowState(true);
    m_pNoSearchStringPanel->SetShowState(true);
    ResizeNoMatch(ListHeight());
    m_pNoSearchStringPanel->RequestRedraw();
}

// The groups are the top results, then the similar ones, each only when it
// has rows: no section shows its header over nothing.
const std::vector<int>* SearchForm::GroupList(int group) const {
    // The group number is counted down only on lists that have rows. With no top results and three
    // similar ones, group 0 skips the empty list and gives the similar one, and group 1 gives
    // null.
    for (const std::vector<int>* list : {&m_topResultList, &m_similarResultList})
        if (!list->empty() && group-- == 0) return list;
    return nullptr;
}

int SearchForm::GetGroupCount() { return (m_topResultList.empty() ? 0 : 1) + (m_similarResultList.empty() ? 0 : 1); }

int SearchForm::GetItemCount(int group) {
    const std::vector<int>* list = GroupList(group);
    return list ? static_cast<int>(list->size()) : 0;
}

GroupItem* SearchForm::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, 32));
    // Group 0 can be either list, so the header is chosen by which list it is and not by its
    // number.
    item->SetElement(Text(GroupList(group) == &m_topResultList ? u"STR_TOP_RESULTS" : u"STR_SIMILAR_RESULTS"), nullptr);
    return item;
}

// Turns a row on screen into a record index. It returns -1 for an unknown group or a row out of
// range, so callers test for a negative value before they read a record.
int SearchForm::ResultAt(int group, int item) const {
    const std::vector<int>* list = GroupList(group);
    return list && item >= 0 && item < static_cast<int>(list->size()) ? (*list)[item] : -1;
}

ListItemBase* SearchForm::CreateItem(int group, int itemIndex, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    DataManager* data = DataManager::ms_this;
    int index = ResultAt(group, itemIndex);
    // A row whose record cannot be found still gets an item of the right size, only without
    // elements, so the list is never handed a null pointer.
    if (!data || index < 0) return item;
    String first, second, bitmap;
    const char16_t* icon = nullptr;
    if (m_searchCategory == ARTISTS) {
        Artist* a = data->GetSearchArtist(index);
        if (!a) return item;
        first = a->m_strName, bitmap = a->m_strSmallBitmapID, icon = u"RES_COMMON_IMAGE_HUB_SEARCH_ARTIST";
    } else if (m_searchCategory == ALBUMS) {
        Album* a = data->GetSearchAlbum(index);
        if (!a) return item;
        first = a->m_strTitle, second = a->m_strArtistName, bitmap = a->m_strSmallBitmapID;
        icon = u"RES_COMMON_IMAGE_HUB_SEARCH_ALBUM";
    } else {
        Track* t = data->GetSearchTrack(index);
        if (!t) return item;
        first = t->m_strTitle, second = t->m_strArtistName, bitmap = t->m_strSmallBitmapID;
        icon = u"RES_COMMON_IMAGE_HUB_SEARCH_TRACK";
    }
    Qel::Graphics::Bitmap* picture = NetPicture(bitmap);
    // The loading picture stands in until the record's own has been fetched; OnRequestCompleted
    // then refreshes the row.
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
    if (picture) item->AddElement(Rectangle(8, 2, 96, 96), 320, *picture, picture, picture);
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    // An artist has no second line, so the name gets the full height of 100. Albums and tracks
    // have the title from 8 to 52 and the artist's name from 52 to 82.
    if (m_searchCategory == ARTISTS) {
        item->AddElement(Rectangle(114, 0, 292, 100), 300, first, 38, text, text, text, true);
    } else {
        item->AddElement(Rectangle(114, 8, 292, 44), 300, first, 38, text, text, text, true);
        item->AddElement(Rectangle(114, 52, 292, 30), 310, second, 30, TextColours::kSecondLine,
                         Color(255, 255, 255, 255), TextColours::kSecondLine, true);
    }
    if (Qel::Graphics::Bitmap* kind = Picture(icon)) item->AddElement(Rectangle(416, 24, 52, 52), 340, *kind);
    return item;
}

bool SearchForm::DeleteItem(int, int, ListItemBase* item, int) {
    // CreateItem allocates a new item for each call, and this is where it is freed. The form keeps
    // no pointer to it.
    delete item;
    return true;
}

bool SearchForm::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}

void SearchForm::OnGroupedListViewItemStateChanged(GroupedListView&, int group, int itemIndex, int, ListItemStatus) {
    DataManager* data = DataManager::ms_this;
    FormManager* forms = FormManager::ms_this;
    int index = ResultAt(group, itemIndex);
    if (!data || !forms || index < 0) return;
    FormType target = FORM_ALBUM_DETAIL;
    if (m_searchCategory == ARTISTS) {
        Artist* a = data->GetSearchArtist(index);
        if (!a) return;
        // The stored albums and top tracks belong to the current artist. They are dropped only
        // when another artist is chosen, and the comparison has to come before the id is
        // overwritten.
        if (a->m_strID != data->GetCurrentArtistID()) {
            data->RemoveAllArtistAlbum();
            data->RemoveAllArtistTopTrack();
        }
        data->SetCurrentArtistID(a->m_strID);
        data->SetCurrentArtistName(a->m_strName);
        target = FORM_ARTIST_DETAIL;
    } else if (m_searchCategory == ALBUMS) {
        Album* a = data->GetSearchAlbum(index);
        if (!a) return;
        data->SetCurrentAlbumID(a->m_strID);
    } else {
        Track* t = data->GetSearchTrack(index);
        if (!t) return;
        // A track opens the detail screen of its album: the release id selects the album and the
        // track id says which track was chosen.
        data->SetCurrentAlbumID(t->m_strReleaseID);
        data->SetCurrentTrackID(t->m_strID);
    }
    // Has to come before the form changes, since CreateFormData reads the category from
    // DataManager.
    StoreCategory();
    forms->SetCurrentForm(target, true, false);
}

// ---- Category, footer, actions and the search bar ---------------------------------

void SearchForm::SetCurrentTab() {
    Button* buttons[3] = {m_pArtistButton, m_pAlbumButton, m_pTrackButton};
    // Artists use the left segment, albums the middle and tracks the right.
    const int selected = m_searchCategory == ARTISTS ? 0 : m_searchCategory == ALBUMS ? 1 : m_searchCategory == TRACKS ? 2 : -1;
    // HaveSegments is asked again here because the pictures are dereferenced below. For albums,
    // selected is 1: the middle button gets the selected picture as its normal one and the outer
    // two get their plain ones. With no valid category the pictures stay as they were.
    if (buttons[0] && buttons[1] && buttons[2] && HaveSegments() && selected >= 0)
        for (int b = 0; b < 3; ++b) {
            buttons[b]->SetNormalBackgroundBitmap(*Picture(kSegments[b][b == selected ? 2 : 0]));
            buttons[b]->SetPressedBackgroundBitmap(*Picture(kSegments[b][1]));
        }
    for (Button* b : buttons)
        if (b) b->RequestRedraw();
}

void SearchForm::SetCurrentFooter() {
    if (!m_pFooter) return;
    // The playlist and basket actions work on albums and tracks, so artists get no footer items.
    if (m_searchCategory == ARTISTS) {
        m_pFooter->RemoveAllItems();
    } else {
        // Items are added only to an empty footer. The method runs after every search and category
        // change, and without this test the pair would be added again each time.
        if (m_pFooter->GetItemCount() == 0)
            for (auto [action, key] : {std::pair{kPlaylistAction, u"STR_ADD_TO_PLAYLIST_ABB"},
                                       std::pair{kBasketAction, u"STR_ADD_TO_BASKET_ABB"}}) {
                FooterItem item;
                item.Construct(action);
                item.SetText(Text(key));
                m_pFooter->AddItem(item);
            }
        bool any = !m_topResultList.empty() || !m_similarResultList.empty();
        for (int i = 0; i < m_pFooter->GetItemCount(); ++i) m_pFooter->SetItemEnabled(i, any);
    }
    m_pFooter->RequestRedraw();
}

void SearchForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    // Most actions below leave the form, so the category is stored first for CreateFormData.
    StoreCategory();
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
    case kPlaylistAction:
        // The target form depends on the category: albums and tracks have separate selection
        // screens. The test for artists backs up the footer, which offers them no such item.
        if (forms && m_searchCategory != ARTISTS)
            forms->SetCurrentForm(m_searchCategory == ALBUMS ? FORM_SEARCH_ALBUM_TO_MY_ALBUM : FORM_SEARCH_TRACK_TO_MY_ALBUM,
                                  true, false);
        break;
    case kBasketAction:
        if (forms && m_searchCategory != ARTISTS)
            forms->SetCurrentForm(m_searchCategory == ALBUMS ? FORM_SEARCH_ALBUM_TO_BASKET : FORM_SEARCH_TRACK_TO_BASKET,
                                  true, false);
        break;
    case kCancelAction:
        if (m_pSearchBar) {
            m_pSearchBar->SetMode(SEARCH_BAR_MODE_NORMAL);
            m_strSearchText = m_pSearchBar->GetText();
        }
        if (forms) forms->HistoryBack();
        break;
    case kAlbumsAction:
    case kArtistsAction:
    case kTracksAction:
        m_searchCategory = actionId == kAlbumsAction ? ALBUMS : actionId == kArtistsAction ? ARTISTS : TRACKS;
        // The new category is searched with the text now in the bar. When its results are already
        // stored or the bar is empty, no request goes out and the list is rebuilt directly.
        if (!RequestSearchData()) GenerateList();
        break;
    default: break;
    }
}

void SearchForm::OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction action) {
    if (action != Qel::Ui::KEYPAD_ACTION_SEARCH && action != Qel::Ui::KEYPAD_ACTION_DONE) return;
    // False leaves two cases to tell apart here: a keyword whose results are already stored, which
    // are simply shown, and an empty bar, for which the user is asked to enter a keyword.
    if (RequestSearchData()) return;
    if (m_pSearchBar && !m_pSearchBar->GetText().IsEmpty()) {
        LeaveInputMode();
        GenerateList();
    } else {
        FormText::ShowMessage(Text(u"STR_ENTER_KEYWORD"));
    }
}

void SearchForm::OnSearchBarModeChanged(SearchBar&, SearchBarMode mode) {
    LayOutBar();
    if (!m_pSearchBar) return;
    if (mode == SEARCH_BAR_MODE_INPUT) {
        // The lock holds the bar in input mode until LeaveInputMode takes it off.
        m_pSearchBar->SetModeLocked(true);
        return;
    }
    if (m_pFooter) m_pFooter->SetShowState(true);
    // On leaving input mode the bar goes back to the last keyword searched, so text typed but not
    // sent is dropped and the bar agrees with the results below it.
    m_pSearchBar->SetText(m_strSearchText);
}

void SearchForm::OnTouchPressed(const Qel::Ui::Control& source, const Point&, const TouchInfo&) {
    if (!m_pSearchBar || m_pSearchBar->GetMode() != SEARCH_BAR_MODE_INPUT) return;
    // Touching the results or the no-match panel ends typing. The pointers are compared because
    // both controls report their touches to this one listener.
    if (&source == m_pResultList || &source == m_pNoSearchStringPanel) LeaveInputMode();
}

void SearchForm::OnKeypadWillOpen(Qel::Ui::Control&) {
    // The footer is hidden while the keypad is open, so the height below takes off 144 and not
    // 176.
    if (m_pFooter) m_pFooter->SetShowState(false);
    BaseForm::OnKeypadShowStatusChanged();
    int W = GetClientAreaBounds().width, h = GetClientAreaBounds().height - 144;
    // Only one of the two views is shown at a time, and only that one is resized; the list's show
    // state tells which.
    if (m_pResultList && m_pResultList->GetShowState()) m_pResultList->SetSize(W, h);
    else if (m_pScrollPanel && m_pNoSearchStringPanel) ResizeNoMatch(h);
}

void SearchForm::OnKeypadClosed(Qel::Ui::Control&) {
    BaseForm::OnKeypadShowStatusChanged();
    int W = GetClientAreaBounds().width, h = GetClientAreaBounds().height - 176;
    if (m_pResultList && m_pResultList->GetShowState()) m_pResultList->SetSize(W, h);
    else if (m_pScrollPanel && m_pNoSearchStringPanel) ResizeNoMatch(h);
    RequestRedraw();
}

// The band behind the buttons is a control under them (drawing here would cover them).
result SearchForm::OnDraw() { return E_SUCCESS; }

void SearchForm::OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) {
    // LayOut uses these controls without testing them, and they do not exist if OnInitializing
    // stopped early.
    if (!m_pSearchBar || !m_pResultList || !m_pScrollPanel || !m_pNoSearchStringPanel) return;
    BaseForm::OnOrientationChanged(source, status);
    LayOut();
}

void SearchForm::OnNoticeBandChanged() {
    // The same test as for a rotation: the band can matter only once the controls whose height
    // depends on it have been made.
    if (m_pSearchBar && m_pResultList && m_pScrollPanel && m_pNoSearchStringPanel) LayOut();
}

void SearchForm::LayOut() {
    LayOutBar();
    int W = GetClientAreaBounds().width;
    if (m_pResultList->GetShowState()) {
        int group = 0, item = -1;
        // The first visible row is noted before the list is rebuilt and scrolled to again
        // afterwards, so the user keeps the place in the results.
        m_pResultList->GetTopDrawnItemIndex(group, item);
        m_pResultList->SetBounds(0, kListTop, W, ListHeight());
        m_pResultList->UpdateList();
        m_pResultList->ScrollToItem(group, item);
    } else {
        // A new width can change how the suggestions wrap, so the panel's height is worked out
        // again along with the visible area.
        ResizeNoMatch(ListHeight());
    }
    RequestRedraw();
}
