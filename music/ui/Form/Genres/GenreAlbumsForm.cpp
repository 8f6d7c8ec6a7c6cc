/*
 * Sets up the page of one genre's top and new albums, and handles its buttons and failures.
 * OnInitializing builds header, footer and views and then starts loading; as lists are shown,
 * OnListShown enables the footer items that need albums. The genre and the album to open are
 * passed between forms through the data manager.
 */
#include "Form/Genres/GenreAlbumsForm.h"

#include "CatalogueFrame.h"
#include "Control/SimplePopup.h"
#include "Form/FormManager.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "data/DataManager.h"
#include "util/StringTable.h"

using Qel::Base::String;

namespace {

constexpr const char* kClassName = "GenreAlbumsForm";

}  // namespace

GenreAlbumsForm::GenreAlbumsForm()
    : GenreAlbumsViewForm({130, 358, kRowLimit, false, Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT,
                           u"RES_COMMON_IMAGE_GROUPTITLE_BG", 28, Qel::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT}) {}

result GenreAlbumsForm::OnInitializing() {
    BaseForm::OnInitializing();
    if (MusicPlayer::ms_this) MusicPlayer::ms_this->AddMusicPlayerEventListener(*this);
    DataManager* data = DataManager::ms_this;
    GenreType genre = data ? data->GetSelectedGenre() : GENRE_POP;
    // Both button pictures must be available before the header and footer are built; without them
    // the form fails to initialize.
    if (!CatalogueFrame::Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") ||
        !CatalogueFrame::Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL"))
        return E_FAILURE;
    String title = StringTable::ms_this ? StringTable::ms_this->GetGenreString(genre) : String();
    if ((m_pHeader = GetHeader())) CatalogueFrame::SetUpHeader(*m_pHeader, *this, title, kBasketAction);
    if ((m_pFooter = GetFooter()))
        CatalogueFrame::SetUpFooter(*this, *m_pFooter, *this,
                                    {{kSearchAction, u"STR_SEARCH"}, {kPlaylistAction, u"STR_ADD_TO_PLAYLIST_ABB"},
                                     {kToBasketAction, u"STR_ADD_TO_BASKET_ABB"}},
                                    true);
    AddViews();
    // Comes after the footer exists, as EnableSelections does nothing without one, and before
    // LoadLists, so that a list shown from then on can enable the items again. One held list is
    // enough: 0 top albums and 5 new ones leave them enabled.
    if (!data || data->GetGenreTopAlbumCount() + data->GetGenreNewAlbumCount() <= 0) EnableSelections(false);
    LoadLists();
    ShowPendingTooltip();
    return E_SUCCESS;
}

// 1 and 2 are positions in the item list given to SetUpFooter: adding to a playlist and adding to
// the basket. Search, at 0, needs no albums and stays usable.
void GenreAlbumsForm::EnableSelections(bool enabled) {
    if (!m_pFooter) return;
    m_pFooter->SetItemEnabled(1, enabled);
    m_pFooter->SetItemEnabled(2, enabled);
    m_pFooter->RequestRedraw();
}

void GenreAlbumsForm::OnListShown(RequestType type) {
    CatalogueFrame::LogCompleted(kClassName, type);
    DataManager* data = DataManager::ms_this;
    if (!data) return;
    int held = type == REQUEST_TYPE_GENRE_TOP_ALBUM ? data->GetGenreTopAlbumCount() : data->GetGenreNewAlbumCount();
    // Only ever enables. If the top albums bring 5 entries and the new ones none, the second call
    // must not take back what the first allowed.
    if (held > 0) EnableSelections(true);
}

void GenreAlbumsForm::OpenAlbum(const String& albumId) {
    // Set before the form changes, so the ID is in place when the album page opens.
    if (DataManager::ms_this) DataManager::ms_this->SetCurrentAlbumID(albumId);
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(FORM_ALBUM_DETAIL, true, false);
}

void GenreAlbumsForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    if (!forms) return;
    switch (actionId) {
    case CatalogueFrame::kPlayerAction: forms->SetCurrentForm(FORM_PLAYER, true, false); break;
    case kBasketAction: forms->SetCurrentForm(FORM_BASKET, true, false); break;
    case kSearchAction: forms->SetCurrentForm(FORM_SEARCH, true, false); break;
    case kPlaylistAction: forms->SetCurrentForm(23, true, false); break;
    case kToBasketAction: forms->SetCurrentForm(24, true, false); break;
    default: break;
    }
}

void GenreAlbumsForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state);
}

void GenreAlbumsForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClassName, type);
    SimplePopup::ClosePopup();
    StopLoadingTimer();
    bool box = error == 1, back = false;
    if (type == REQUEST_TYPE_GENRE_TOP_ALBUM || type == REQUEST_TYPE_GENRE_NEW_ALBUM) {
        // Both lists failing show one box and go back once.
        m_bErrorToggle = !m_bErrorToggle;
        box = back = m_bErrorToggle;
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (box) CatalogueFrame::ShowNetworkErrorLast(*this, back);
}
