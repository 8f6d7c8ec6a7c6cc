/*
 * Builds the tab's screen once in OnInitializing and afterwards only reacts to taps. A row is
 * known by its index alone: CreateItem casts it to GenreType to find the picture and name, and
 * OnListViewItemStateChanged makes the same cast to learn which genre was tapped. The chosen genre
 * is handed on through DataManager, so it is set before the albums form is opened. Changes of
 * screen started here go through Open. The player listener added in OnInitializing is taken off
 * again in OnTerminating.
 */
#include "Form/Genres/GenresForm.h"

#include <algorithm>
#include <memory>

#include "CatalogueFrame.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/DataManager.h"
#include "resource/ResManager.h"
#include "util/StringTable.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Dimension;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr const char* kClass = "GenresForm";
constexpr int kSearchHeight = 72;

void Open(FormType type) {
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(type, true, false);
}

}  // namespace

bool GenresForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result GenresForm::OnInitializing() {
    BaseTabForm::OnInitializing();
    SetTabSelected(1);
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    // The two header pictures are only looked up here, not used: if either is missing the form
    // fails before a control is made.
    for (const char16_t* key : {u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL", u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"})
        if (!CatalogueFrame::Picture(key)) return E_FAILURE;
    if (!(m_pHeader = GetHeader())) return E_FAILURE;
    CatalogueFrame::SetUpHeader(*m_pHeader, *this, Text(u"STR_GENRES_ABB"), kBasketAction, false, kPlayerAction);

    m_pSearchBar = new SearchBar();
    if (m_pSearchBar->Construct(Rectangle(0, 0, 480, kSearchHeight), true, Qel::Ui::KEYPAD_ACTION_SEARCH) != E_SUCCESS)
        return E_FAILURE;
    m_pSearchBar->SetGuideText(Text(u"STR_SEARCHIN_CATALOGUE"));
    AddControl(*m_pSearchBar);
    // A panel over the bar takes its taps; the bar stays visible through it.
    m_pSearchOverlay = new Panel();
    if (m_pSearchOverlay->Construct(Rectangle(0, 0, 480, kSearchHeight)) != E_SUCCESS) return E_FAILURE;
    m_pSearchOverlay->SetName(String(u"IDC_SEARCH_ENTRY"));
    m_pSearchOverlay->AddTouchEventListener(*this);
    // The overlay has the bar's rectangle and is added after it, so it lies on top.
    // OnTouchReleased recognises it by this pointer.
    AddControl(*m_pSearchOverlay);

    m_pList = new ListView();
    // 510 pixels where the client area has them; no taller than this host's.
    int height = std::min(510, GetClientAreaBounds().height - kSearchHeight);
    // The list starts at 72. With a client area 600 high it gets min(510, 528) = 510; with one 550
    // high it gets 478 and ends exactly at the bottom edge.
    if (m_pList->Construct(Rectangle(0, kSearchHeight, 480, height), true, false) != E_SUCCESS) return E_FAILURE;
    m_pList->SetName(String(u"IDC_GENRE_LIST"));
    m_pList->SetItemProvider(*this);
    m_pList->AddListViewItemEventListener(*this);
    AddControl(*m_pList);
    return E_SUCCESS;
}

result GenresForm::OnTerminating() {
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->RemoveMusicPlayerEventListener(*this);
    return BaseTabForm::OnTerminating();
}

result GenresForm::OnDraw() {
    CatalogueFrame::DrawBar(*this);
    return E_SUCCESS;
}

// The list takes each row from here and gives it back to DeleteItem, which frees it. Without a
// picture that element is left out, but the name still starts at 114, so the names stay in one
// column.
ListItemBase* GenresForm::CreateItem(int index, int itemWidth) {
    auto genre = static_cast<GenreType>(index);
    auto* item = new CustomItem();
    item->Construct(Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    if (Qel::Graphics::Bitmap* picture = ResManager::ms_this ? ResManager::ms_this->GetGenreBitmap(genre) : nullptr)
        item->AddElement(Rectangle(8, 2, 96, 96), kPictureElement, *picture, picture, picture);
    String name = StringTable::ms_this ? StringTable::ms_this->GetGenreString(genre) : String();
    const Color text = SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 0, 354, 100), kNameElement, name, 38, text, text, text, true);
    return item;
}

// Returning true tells the list that the item has been deleted here and must not be deleted again.
bool GenresForm::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void GenresForm::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status) {
    DataManager* d = DataManager::ms_this;
    // The index is checked before the cast: 0 to 17 name a genre, 18 is ignored.
    if (status != LIST_ITEM_STATUS_SELECTED || !d || index < 0 || index >= kGenreCount) return;
    auto genre = static_cast<GenreType>(index);
    if (genre != d->GetSelectedGenre()) {
        // Another genre: the albums held for the last one go first.
        d->RemoveAllGenreNewAlbum();
        d->RemoveAllGenreTopAlbum();
    }
    // Set after the comparison above, which needs the previous genre, and before the albums form
    // opens.
    d->SetSelectedGenre(genre);
    Open(FORM_GENRE_ALBUMS);
}

void GenresForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == kPlayerAction) Open(FORM_PLAYER);
    else if (actionId == kBasketAction) Open(FORM_BASKET);
    else BaseTabForm::OnActionPerformed(source, actionId);
}

void GenresForm::OnTouchReleased(const Qel::Ui::Control& source, const Point& point, const TouchInfo&) {
    // A release at y = 72 still opens the search; one at 73, after the finger has slid down off
    // the bar, does nothing.
    if (&source == m_pSearchOverlay && point.y <= kSearchHeight) Open(FORM_SEARCH);
}

void GenresForm::OnRequestCompleted(RequestType type, RequestData*) { CatalogueFrame::LogCompleted(kClass, type); }

void GenresForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    if (error == 1) ShowNetworkError();
    BaseTabForm::OnRequestErrorOccurred(type, error, data);
}

void GenresForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}
