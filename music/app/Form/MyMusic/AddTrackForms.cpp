/*
 * Leads from a genre to an album to its tracks and adds the checked ones to the selected play
 * list. The screens hand over through DataManager: the genre list stores the chosen genre and the
 * album screen the album id, each before it switches form. The track screen asks for the tracks
 * when it opens, builds its list once they arrive and then asks for their pictures. Confirming
 * gathers the checked tracks, cuts back the form history, adds the tracks and returns with a
 * notice.
 */
#include "Form/MyMusic/AddTrackForms.h"

#include "Control/SimplePopup.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/RequestManager.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::ShowMessage;
using FormText::Text;

namespace {

constexpr ImageType kTrackSmall = static_cast<ImageType>(4);
const Color kScreenColour(9, 18, 29, 255);

// Callers take null to mean the picture is not there yet; an empty id gives null without a lookup.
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
    // A list that fails to construct is deleted here, before it is added to the form, and the
    // pointer is reset so GetList gives null instead of a freed list.
    if (m_pList->Construct(Rectangle(0, 0, 480, FitHeight(0, 582)), true, false) != E_SUCCESS) {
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
    // The row number is itself the genre value, so the rows follow the order of GenreType: row 0
    // is the genre with value 0, row 17 the last.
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
    // Albums held for another genre are dropped so they are not taken for the new genre's.
    // Choosing the same genre again keeps them.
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

AddTrackGenreAlbumsForm::AddTrackGenreAlbumsForm()
    // The new albums on the list's white rows, the strip's names on the dark screen.
    : GenreAlbumsViewForm({116, 350, 999, true, Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT,
                           u"RES_COMMON_IMAGE_TITLE_BG", 32, Color::COLOR_WHITE}) {}

result AddTrackGenreAlbumsForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (!SetUpAddTrackBars(*this, *this)) return E_FAILURE;
    SetBackgroundColor(kScreenColour);
    AddViews();
    LoadLists();
    ShowPendingTooltip();
    return E_SUCCESS;
}

void AddTrackGenreAlbumsForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    SimplePopup::ClosePopup();
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void AddTrackGenreAlbumsForm::OpenAlbum(const String& albumId) {
    // The id is stored first because AddTrackToMyAlbum reads it in OnInitializing to ask for its
    // tracks.
    if (DataManager::ms_this) DataManager::ms_this->SetCurrentAlbumID(albumId);
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_ADD_TRACK_TO_MY_ALBUM, true, false);
}

// ---- Album tracks (form 53) ---------------------------------------------------------

AddTrackToMyAlbum::AddTrackToMyAlbum()
    : CheckedListViewForm(u"STR_MUSIC_ALBUM_ADD_TRACKS", u"STR_ADD",
                          {u"STR_NO_TRACKS_SELECTED", u"STR_1_TRACK_SELECTED", u"STR_SELECTION_COUNT_TRACK"}) {}

result AddTrackToMyAlbum::OnInitializing() {
    BaseForm::OnInitializing();
    // Listening starts before the request goes out, so its answer cannot arrive unheard.
    if (RequestManager* r = RequestManager::ms_this) {
        r->AddRequestEventListener(REQUEST_TYPE_TRACK_TO_ADD_ALBUM, *this);
        r->AddRequestEventListener(REQUEST_TYPE_IMAGE, *this);
    }
    if (!SetUpBars()) return E_FAILURE;
    DataManager* data = DataManager::ms_this;
    String albumId = data ? data->GetCurrentAlbumID() : String();
    SimplePopup::CreateAndShow(this, this, kBusyPopup, String(), Text(u"STR_LOADING"), E_POPUP_TYPE_LOADING);
    // The loading popup otherwise closes when the answer or an error arrives. If the request could
    // not be made neither will come, so it is closed at once.
    if (!RequestManager::ms_this || !RequestManager::ms_this->RequestTrackToAddAlbum(albumId, 1, -1))
        SimplePopup::ClosePopup();
    return E_SUCCESS;
}

result AddTrackToMyAlbum::OnTerminating() {
    // The form stops listening before its renderers go, so no picture answer is handled by a form
    // being taken down.
    if (RequestManager::ms_this) RequestManager::ms_this->RemoveRequestEventListener(*this);
    m_renderers.clear();
    return BaseForm::OnTerminating();
}

int AddTrackToMyAlbum::GetEntryCount() const {
    return DataManager::ms_this ? DataManager::ms_this->GetTrackCountToAddAlbum() : 0;
}

// Renderers are made on demand up to this entry: with two present, entry 4 adds three. The form
// owns them and the row gets a bare pointer, so a renderer must outlive its row; unique_ptr keeps
// its address fixed while the vector grows.
ListItemBase* AddTrackToMyAlbum::CreateEntryItem(int entry, int itemWidth) {
    Track* track = DataManager::ms_this ? DataManager::ms_this->GetTrackToAddAlbum(entry) : nullptr;
    if (!track) return nullptr;
    while (static_cast<int>(m_renderers.size()) <= entry)
        m_renderers.push_back(std::make_unique<MyAlbumTracksImageRenderer>());
    Qel::Graphics::Bitmap* image = NetPicture(track->m_strSmallBitmapID);
    m_renderers[entry]->SetAlbumBitmap(image ? image : MyAlbumTrackImages::LoadingPicture());
    return CreateRow(itemWidth, m_renderers[entry].get(), nullptr, track->m_strTitle, track->m_strArtistName);
}

// Asks only for pictures not yet at hand. The track's index goes with the request, and
// OnRequestCompleted uses the index in the answer to find the renderer.
void AddTrackToMyAlbum::RequestTrackToMyAlbumImage() {
    DataManager* data = DataManager::ms_this;
    RequestManager* requests = RequestManager::ms_this;
    for (int i = 0; data && requests && i < data->GetTrackCountToAddAlbum(); ++i)
        if (Track* t = data->GetTrackToAddAlbum(i); t && !NetPicture(t->m_strSmallBitmapID))
            requests->RequestImage(kTrackSmall, t->m_strID, t->m_strSmallImageUrl, i, false, false, -1, -1, false);
}

// Adds up the checked tracks and puts the currency of the first track before the sum. With GBP and
// checked prices of 0.99 and 1.29, " (GBP 2.28)" is appended to the base class's count.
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
    // The history is cut back to the play-list screen, so the HistoryBack below lands there rather
    // than on the album list. The checked tracks were gathered before this.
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
        // The list is built only now, because its rows need the tracks; a repeated answer keeps
        // the existing one.
        if (!m_pList) CreateListView();
        RequestTrackToMyAlbumImage();
        RequestRedraw();
        SimplePopup::ClosePopup();
        return;
    }
    // An index with no renderer yet is ignored: CreateEntryItem looks the picture up itself when
    // that row is built.
    if (type != REQUEST_TYPE_IMAGE || !data || data->imageType != kTrackSmall || data->index < 0 ||
        data->index >= static_cast<int>(m_renderers.size()) || !DataManager::ms_this)
        return;
    Track* t = DataManager::ms_this->GetTrackToAddAlbum(data->index);
    Qel::Graphics::Bitmap* image = t ? NetPicture(t->m_strSmallBitmapID) : nullptr;
    if (!image) return;
    m_renderers[data->index]->SetAlbumBitmap(image);
    // List rows run one ahead of track indices, so track 4 is refreshed as row 5.
    if (m_pList) m_pList->RefreshList(data->index + 1, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

// A failed picture leaves the popup alone; only the track request it was opened for closes it.
void AddTrackToMyAlbum::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    if (type == REQUEST_TYPE_TRACK_TO_ADD_ALBUM) SimplePopup::ClosePopup();
    if (error == 1) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
