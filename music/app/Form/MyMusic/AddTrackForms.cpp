#include "Form/MyMusic/AddTrackForms.h"

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/IconListViewItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"
#include "util/UtilText.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::ShowMessage;
using FormText::Text;

namespace {

constexpr ImageType kAlbumSmall = static_cast<ImageType>(1);
constexpr ImageType kAlbumMiddle = static_cast<ImageType>(2);
constexpr ImageType kTrackSmall = static_cast<ImageType>(4);
constexpr int kLoadingTextElement = 400;
constexpr int kLoadingIconElement = 410;
const Color kScreenColour(9, 18, 29, 255);

Qel::Graphics::Bitmap* Picture(const char16_t* key) {
    return ResManager::ms_this ? ResManager::ms_this->GetBitmap(String(key)) : nullptr;
}

Qel::Graphics::Bitmap* NetPicture(const String& id) {
    return ResManager::ms_this && !id.IsEmpty() ? ResManager::ms_this->GetNetBitmap(id) : nullptr;
}

// Title style with the text, the footer with its back button; both heard by the form.
bool SetUpAddTrackBars(BaseForm& form, Qel::Ui::IActionEventListener& listener) {
    Header* header = form.GetHeader();
    Footer* footer = form.GetFooter();
    if (!header || !footer) return false;
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text(u"STR_MUSIC_ALBUM_ADD_TRACKS"));
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    footer->AddActionEventListener(listener);
    footer->SetBackButton();
    form.SetFormBackEventListener(&form);
    return true;
}

}  // namespace

// ---- Genres (form 51) -----------------------------------------------------------

bool AddTrackGenresForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

result AddTrackGenresForm::OnInitializing() {
    BaseForm::OnInitializing();
    SetUpAddTrackBars(*this, *this);
    SetBackgroundColor(kScreenColour);
    m_pList = new ListView();
    if (m_pList->Construct(Rectangle(0, 0, 480, 582), true, false) != E_SUCCESS) {
        delete m_pList;
        m_pList = nullptr;
        return E_FAILURE;
    }
    m_pList->SetName(String(u"IDC_GENRE_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    AddControl(*m_pList);
    return E_SUCCESS;
}

ListItemBase* AddTrackGenresForm::CreateItem(int index, int itemWidth) {
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    GenreType genre = static_cast<GenreType>(index);
    if (Qel::Graphics::Bitmap* picture = ResManager::ms_this ? ResManager::ms_this->GetGenreBitmap(genre) : nullptr)
        item->AddElement(Rectangle(10, 10, 80, 80), 100, *picture);
    String name = StringTable::ms_this ? StringTable::ms_this->GetGenreString(genre) : String();
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(102, 0, 366, 100), 101, name, 38, text, text, text, true);
    return item;
}

bool AddTrackGenresForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void AddTrackGenresForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus) {
    DataManager* data = DataManager::ms_this;
    if (!data || index < 0 || index >= kGenreCount) return;
    GenreType genre = static_cast<GenreType>(index);
    if (genre != data->GetSelectedGenre()) {
        data->RemoveAllGenreNewAlbum();
        data->RemoveAllGenreTopAlbum();
    }
    data->SetSelectedGenre(genre);
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_ADD_TRACK_GENRE_ALBUMS, true, false);
}

// The screen's colour lies under the list (set when it is built).
result AddTrackGenresForm::OnDraw() { return E_SUCCESS; }

// ---- Genre albums (form 52) -------------------------------------------------------

int IconViewProvider2::GetItemCount() {
    return DataManager::ms_this ? DataManager::ms_this->GetGenreTopAlbumCount() : 0;
}

IconListViewItem* IconViewProvider2::CreateItem(int index) {
    DataManager* data = DataManager::ms_this;
    Album* album = data ? data->GetGenreTopAlbum(index) : nullptr;
    if (!album) return nullptr;
    Qel::Graphics::Bitmap* picture = NetPicture(album->m_strMiddleBitmapID);
    if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_MIDDLE");
    if (!picture) return nullptr;
    auto* item = new IconListViewItem();
    item->Construct(*picture, &album->m_strArtistName);
    return item;
}

bool IconViewProvider2::DeleteItem(int, IconListViewItem* item) {
    delete item;
    return true;
}

int ListViewProvider2::GetItemCount() {
    return DataManager::ms_this ? DataManager::ms_this->GetGenreNewAlbumCount() : 0;
}

ListItemBase* ListViewProvider2::CreateItem(int index, int itemWidth) {
    DataManager* data = DataManager::ms_this;
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    Album* album = data && index < data->GetGenreNewAlbumCount() ? data->GetGenreNewAlbum(index) : nullptr;
    if (album) {
        Qel::Graphics::Bitmap* picture = NetPicture(album->m_strSmallBitmapID);
        if (!picture) picture = Picture(u"RES_COMMON_IMAGE_LOADING_SMALL");
        if (picture) item->AddElement(Rectangle(8, 2, 96, 96), 300, *picture);
        item->AddElement(Rectangle(114, 8, 354, 44), 310, album->m_strTitle, 38, Color::COLOR_WHITE, Color::COLOR_WHITE,
                         Color::COLOR_WHITE, true);
        item->AddElement(Rectangle(114, 52, 354, 30), 320, album->m_strArtistName, 30, Color(187, 187, 187, 255),
                         Color(255, 255, 255, 255), Color(187, 187, 187, 255), true);
        return item;
    }
    if (!m_pLoading) {
        m_pLoading = std::make_unique<LoadingAnimationRenderer>();
        m_pLoading->LoadLoadingImage();
    }
    m_pLoading->SetNextLoadingFrame();
    String text = Text(u"STR_LOADING_ALBUMS");
    Rectangle textRect, iconRect;
    LoadingAnimationRenderer::GetLoadingItemRect(text, textRect, iconRect);
    const Color colour = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(textRect, kLoadingTextElement, text, 38, colour, colour, colour, true);
    item->AddElement(iconRect, kLoadingIconElement, *m_pLoading);
    return item;
}

bool ListViewProvider2::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

AddTrackGenreAlbumsForm::~AddTrackGenreAlbumsForm() { StopLoadingTimer(); }

bool AddTrackGenreAlbumsForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

HistoryFormData* AddTrackGenreAlbumsForm::CreateFormData() const {
    auto* data = new HistoryFormData();
    if (DataManager::ms_this) data->m_genreType = DataManager::ms_this->GetSelectedGenre();
    return data;
}

result AddTrackGenreAlbumsForm::OnInitializing() {
    BaseForm::OnInitializing();
    RequestManager* requests = RequestManager::ms_this;
    if (requests)
        for (RequestType t : {REQUEST_TYPE_IMAGE, REQUEST_TYPE_GENRE_TOP_ALBUM, REQUEST_TYPE_GENRE_NEW_ALBUM})
            requests->AddRequestEventListener(t, *this);
    DataManager* data = DataManager::ms_this;
    GenreType genre = data ? data->GetSelectedGenre() : GENRE_POP;
    if (!SetUpAddTrackBars(*this, *this)) return E_FAILURE;
    SetBackgroundColor(kScreenColour);

    m_pIconList = new IconListView();
    m_pIconList->Construct(Rectangle(0, 32, 480, 160), Dimension(130, 116), ICON_LIST_VIEW_STYLE_NORMAL,
                           ICON_LIST_VIEW_SCROLL_DIRECTION_HORIZONTAL);
    m_pIconList->SetName(String(u"IDC_TOP_ALBUMS"));
    m_pIconList->SetMargin(ICON_LIST_VIEW_MARGIN_TYPE_LEFT, 10);
    m_pIconList->SetItemSpacing(30, 0);
    m_pIconList->SetTextOfEmptyList(Text(u"STR_LOADING"));
    m_pIconList->SetItemProvider(m_iconProvider);
    m_pIconList->AddIconListViewItemEventListener(*this);
    m_pIconList->SetItemTextSize(26);
    m_pIconList->SetItemTextVerticalAlignment(ICON_LIST_VIEW_ITEM_TEXT_VERTICAL_ALIGNMENT_OUTSIDE_BOTTOM);
    m_pIconList->AddScrollEventListener(*this);
    AddControl(*m_pIconList);

    m_pList = new ListView();
    m_pList->Construct(Rectangle(0, 224, 480, 350), true, false);
    m_pList->SetName(String(u"IDC_NEW_ALBUMS"));
    m_pList->SetItemProvider(m_listProvider);
    m_pList->SetTextOfEmptyList(Text(u"STR_LOADING"));
    m_pList->AddListViewItemEventListener(*this);
    m_pList->AddScrollEventListener(*this);
    AddControl(*m_pList);

    if (data && requests && (data->GetGenreNewAlbumCount() == 0 || data->GetGenreTopAlbumCount() == 0)) {
        SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
        requests->RequestGenreTopAlbum(genre, m_nTopPage);
        requests->RequestGenreNewAlbum(genre, m_nNewPage);
    } else {
        RequestTopAlbumImage();
        RequestNewAlbumImage();
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result AddTrackGenreAlbumsForm::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    StopLoadingTimer();
    return BaseForm::OnTerminating();
}

void AddTrackGenreAlbumsForm::RequestTopAlbumImage() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    for (int i = 0; data && requests && i < data->GetGenreTopAlbumCount(); ++i)
        if (Album* a = data->GetGenreTopAlbum(i); a && !NetPicture(a->m_strMiddleBitmapID))
            requests->RequestImage(kAlbumMiddle, a->m_strID, a->m_strMiddleImageUrl, kTopAlbumPosition + i, false,
                                   false, -1, -1, false);
}

void AddTrackGenreAlbumsForm::RequestNewAlbumImage() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    for (int i = 0; data && requests && i < data->GetGenreNewAlbumCount(); ++i)
        if (Album* a = data->GetGenreNewAlbum(i); a && !NetPicture(a->m_strSmallBitmapID))
            requests->RequestImage(kAlbumSmall, a->m_strID, a->m_strSmallImageUrl, kNewAlbumPosition + i, false, false,
                                   -1, -1, false);
}

void AddTrackGenreAlbumsForm::OnScrollEndReached(Qel::Ui::Control& source, ScrollEndEvent type) {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    if (!data || !requests) return;
    if (&source == m_pIconList && type == SCROLL_END_EVENT_END_RIGHT) {
        if (data->GetGenreTopAlbumCount() < 100) requests->RequestGenreTopAlbum(data->GetSelectedGenre(), ++m_nTopPage);
        return;
    }
    if (&source != m_pList || type != SCROLL_END_EVENT_END_BOTTOM || m_bLoading) return;
    int held = data->GetGenreNewAlbumCount();
    if (held >= data->GetGenreNewAlbumTotal() || held > 998) return;
    if (m_pList->GetItemCount() == held) m_pList->RefreshList(held, LIST_REFRESH_TYPE_ITEM_ADD);
    StartLoadingTimer();
    m_bLoading = true;
    requests->RequestGenreNewAlbum(data->GetSelectedGenre(), ++m_nNewPage);
}

void AddTrackGenreAlbumsForm::StartLoadingTimer() {
    StopLoadingTimer();
    m_pLoadingTimer = new Qel::Base::Runtime::Timer();
    if (m_pLoadingTimer->Construct(*this) != E_SUCCESS || m_pLoadingTimer->Start(125) != E_SUCCESS) StopLoadingTimer();
}

void AddTrackGenreAlbumsForm::StopLoadingTimer() {
    if (!m_pLoadingTimer) return;
    m_pLoadingTimer->Cancel();
    delete m_pLoadingTimer;
    m_pLoadingTimer = nullptr;
}

void AddTrackGenreAlbumsForm::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    if (&timer != m_pLoadingTimer) return;
    if (m_pList && DataManager::ms_this)
        m_pList->RefreshList(DataManager::ms_this->GetGenreNewAlbumCount(), LIST_REFRESH_TYPE_ITEM_MODIFY);
    m_pLoadingTimer->Start(125);
}

void AddTrackGenreAlbumsForm::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_GENRE_TOP_ALBUM) {
        if (m_nTopPage > 1) SimplePopup::ClosePopup();
        if (m_pIconList) m_pIconList->UpdateList();
        RequestRedraw();
        RequestTopAlbumImage();
    } else if (type == REQUEST_TYPE_GENRE_NEW_ALBUM) {
        SimplePopup::ClosePopup();
        m_bLoading = false;
        StopLoadingTimer();
        if (m_pList) m_pList->UpdateList();
        RequestRedraw();
        RequestNewAlbumImage();
    } else if (type == REQUEST_TYPE_IMAGE && data) {
        if (data->index >= kNewAlbumPosition && m_pList)
            m_pList->RefreshList(data->index - kNewAlbumPosition, LIST_REFRESH_TYPE_ITEM_MODIFY);
        else if (data->index >= kTopAlbumPosition && m_pIconList)
            m_pIconList->RefreshList(data->index - kTopAlbumPosition, LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AddTrackGenreAlbumsForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    SimplePopup::ClosePopup();
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void AddTrackGenreAlbumsForm::OpenAlbum(const String& albumId) {
    if (DataManager::ms_this) DataManager::ms_this->SetCurrentAlbumID(albumId);
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_ADD_TRACK_TO_MY_ALBUM, true, false);
}

void AddTrackGenreAlbumsForm::OnIconListViewItemStateChanged(IconListView&, int index, IconListViewItemStatus status) {
    DataManager* data = DataManager::ms_this;
    if (status != ICON_LIST_VIEW_ITEM_SELECTED || !data) return;
    if (Album* album = data->GetGenreTopAlbum(index)) OpenAlbum(album->m_strID);
}

void AddTrackGenreAlbumsForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status) {
    DataManager* data = DataManager::ms_this;
    if (status != LIST_ITEM_STATUS_SELECTED || !data || index >= data->GetGenreNewAlbumCount()) return;
    if (Album* album = data->GetGenreNewAlbum(index)) OpenAlbum(album->m_strID);
}

result AddTrackGenreAlbumsForm::OnDraw() {
    std::unique_ptr<Qel::Graphics::Canvas> canvas(GetClientAreaCanvasN());
    if (!canvas) return E_SUCCESS;
    if (Qel::Graphics::Bitmap* title = Picture(u"RES_COMMON_IMAGE_TITLE_BG")) {
        for (auto [y, key] : {std::pair{0, u"STR_MOST_POPULAR"}, std::pair{192, u"STR_NEW_RELEASES"}}) {
            canvas->DrawBitmap(Rectangle(0, y, 480, 32), *title);
            Util::DrawText(canvas.get(), 36, y, Text(key), 32, Color::COLOR_WHITE, 444, 32,
                           Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::TEXT_ALIGNMENT_MIDDLE,
                           Qel::Graphics::TEXT_WRAP_NONE, true);
        }
    }
    return E_SUCCESS;
}

// ---- Album tracks (form 53) ---------------------------------------------------------

AddTrackToMyAlbum::AddTrackToMyAlbum()
    : CheckedListViewForm(u"STR_MUSIC_ALBUM_ADD_TRACKS", u"STR_ADD",
                          {u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED", u"STR_SELECTION_COUNT_TRACK"}) {}

result AddTrackToMyAlbum::OnInitializing() {
    BaseForm::OnInitializing();
    if (RequestManager* r = RequestManager::ms_this) {
        r->AddRequestEventListener(REQUEST_TYPE_TRACK_TO_ADD_ALBUM, *this);
        r->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
    }
    if (!SetUpBars()) return E_FAILURE;
    DataManager* data = DataManager::ms_this;
    String albumId = data ? data->GetCurrentAlbumID() : String();
    SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    if (!RequestManager::ms_this || !RequestManager::ms_this->RequestTrackToAddAlbum(albumId, 1, -1))
        SimplePopup::ClosePopup();
    return E_SUCCESS;
}

result AddTrackToMyAlbum::OnTerminating() {
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_renderers.clear();
    return BaseForm::OnTerminating();
}

int AddTrackToMyAlbum::GetEntryCount() const {
    return DataManager::ms_this ? DataManager::ms_this->GetTrackCountToAddAlbum() : 0;
}

ListItemBase* AddTrackToMyAlbum::CreateEntryItem(int entry, int itemWidth) {
    Track* track = DataManager::ms_this ? DataManager::ms_this->GetTrackToAddAlbum(entry) : nullptr;
    if (!track) return nullptr;
    while (static_cast<int>(m_renderers.size()) <= entry)
        m_renderers.push_back(std::make_unique<MyAlbumTracksImageRenderer>());
    Qel::Graphics::Bitmap* image = NetPicture(track->m_strSmallBitmapID);
    m_renderers[entry]->SetAlbumBitmap(image ? image : MyAlbumTrackImages::LoadingPicture());
    return CreateRow(itemWidth, m_renderers[entry].get(), nullptr, track->m_strTitle, track->m_strArtistName);
}

void AddTrackToMyAlbum::RequestTrackToMyAlbumImage() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    for (int i = 0; data && requests && i < data->GetTrackCountToAddAlbum(); ++i)
        if (Track* t = data->GetTrackToAddAlbum(i); t && !NetPicture(t->m_strSmallBitmapID))
            requests->RequestImage(kTrackSmall, t->m_strID, t->m_strSmallImageUrl, i, false, false, -1, -1, false);
}

String AddTrackToMyAlbum::GetCountText() const {
    DataManager* data = DataManager::ms_this;
    float sum = 0;
    String unit;
    for (int i = 0; data && i < GetEntryCount(); ++i) {
        Track* t = data->GetTrackToAddAlbum(i);
        if (!t) continue;
        if (unit.IsEmpty() && i == 0) unit = t->m_strCurrency;
        if (IsRowChecked(i)) sum += t->m_fPrice;
    }
    String price;
    price.Format(64, u" (%ls %.2f)", unit.GetPointer(), static_cast<double>(sum));
    String text = CheckedListViewForm::GetCountText();
    text.Append(price);
    return text;
}

void AddTrackToMyAlbum::OnConfirm() {
    MusicPlayer* p = MusicPlayer::ms_this;
    DataManager* data = DataManager::ms_this;
    FormManager* forms = FormManager::ms_this;
    if (!p || !data) return;
    if (!p->CheckInternalMemorySpace(MyAlbumNameForm::kNeededStorage)) {
        ShowMessage(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"));
        return;
    }
    int k = p->m_nSelectedMyAlbumIndex;
    if (!TracksToPlaylist::HasRoomFor(CountChecked())) {
        if (forms) forms->HistoryBack();
        return;
    }
    SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    std::vector<StreamingMp3AddInfo> tracks;
    for (int i = 0; i < GetEntryCount(); ++i)
        if (Track* t = IsRowChecked(i) ? data->GetTrackToAddAlbum(i) : nullptr) tracks.push_back(TracksToPlaylist::FromTrack(*t));
    if (forms) forms->PopHistoryStack(FORM_MY_ALBUM);
    SimplePopup::ClosePopup();
    String notice = TracksToPlaylist::Add(k, tracks);
    if (forms) {
        forms->SetTooltip(notice);
        forms->HistoryBack();
    }
}

void AddTrackToMyAlbum::OnRequestCompleted(RequestType type, RequestData* data) {
    if (type == REQUEST_TYPE_TRACK_TO_ADD_ALBUM) {
        if (!m_pList) CreateListView();
        RequestTrackToMyAlbumImage();
        RequestRedraw();
        SimplePopup::ClosePopup();
        return;
    }
    if (type != REQUEST_TYPE_IMAGE || !data || data->imageType != kTrackSmall || data->index < 0 ||
        data->index >= static_cast<int>(m_renderers.size()) || !DataManager::ms_this)
        return;
    Track* t = DataManager::ms_this->GetTrackToAddAlbum(data->index);
    Qel::Graphics::Bitmap* image = t ? NetPicture(t->m_strSmallBitmapID) : nullptr;
    if (!image) return;
    m_renderers[data->index]->SetAlbumBitmap(image);
    if (m_pList) m_pList->RefreshList(data->index + 1, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void AddTrackToMyAlbum::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_TRACK_TO_ADD_ALBUM) SimplePopup::ClosePopup();
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
