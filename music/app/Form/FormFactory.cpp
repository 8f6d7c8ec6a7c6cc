// The screen class of every form type.

#include "Form/Base/DummyForm.h"
#include "Form/MyPage/SignInForm.h"
#include "Form/MyPage/SignUpForm.h"
#include "Form/Base/StandInForm.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/DeleteMyAlbumForms.h"
#include "Form/MyMusic/MyAlbumNameForms.h"
#include "Form/MyMusic/TracksToBasketForms.h"
#include "Form/MyMusic/AddTrackForms.h"
#include "Form/MyMusic/SelectMyAlbumForm.h"
#include "Form/MyMusic/LocalTracksForm.h"
#include "Form/MyMusic/MyAlbumForm.h"
#include "Form/MyMusic/RecentlyPlayedTracksForm.h"
#include "Form/MyMusic/MyMusicForm.h"
#include "Form/Common/AlbumDetailForm.h"
#include "Form/Common/AlbumInfoForm.h"
#include "Form/Common/ArtistDetailForm.h"
#include "Form/Common/CatalogueToBasketForm.h"
#include "Form/Common/CatalogueToMyAlbumForm.h"
#include "Form/Common/DisclaimerForm.h"
#include "Form/Common/TrackInfoForm.h"
#include "Form/Common/ArtistTopTracksForm.h"
#include "Form/Featured/AlbumListForms.h"
#include "Form/Featured/FeaturedForm.h"
#include "Form/Featured/TopTracksForm.h"
#include "Form/Genres/GenreAlbumsForm.h"
#include "Form/Genres/GenresForm.h"
#include "Form/MyPage/AddCardForm.h"
#include "Form/MyPage/BasketAlbumDetailForm.h"
#include "Form/MyPage/BasketListForm.h"
#include "Form/MyPage/MyPageForm.h"
#include "Form/MyPage/PaymentCardForms.h"
#include "Form/MyPage/PurchasedAlbumDetails.h"
#include "Form/MyPage/PurchasedListForm.h"
#include "Form/Player/PlayerForm.h"
#include "Form/Search/SearchForm.h"
#include "Form/Search/SearchPickForms.h"

// Maps a form type to a new screen object. The caller owns it and must call Construct before using
// it; SwitchForm deletes it again if that fails. A null result makes SwitchForm keep the screen
// already shown. Named constants and plain numbers share one switch, so each value can appear only
// once: giving a number a second case under its name does not compile.
BaseForm* FormManager::Create(FormType type) {
    switch (type) {
    case 39:
    case 45:
    case 48:
    case 50:
    case 58: return nullptr;
    case FORM_DUMMY: return new DummyForm();
    case FORM_DISCLAIMER: return new DisclaimerForm();
    case FORM_MY_MUSIC: return new MyMusicForm();
    case FORM_PLAYER: return new PlayerForm();
    case FORM_SEARCH: return new SearchForm();
    // Classes with their own case take no argument, since each stands for one screen. Giving a
    // type its own class means adding a case here, which takes it away from the default.
    case FORM_SIGN_IN: return new SignInForm();
    case FORM_SIGN_UP: return new SignUpForm();
    case FORM_BASKET: return new BasketListForm();
    case FORM_BASKET_ALBUM_DETAIL: return new BasketAlbumDetailForm();
    case FORM_ADD_CARD: return new AddCardForm();
    case FORM_PAYMENT_INFO: return new PaymentInfoForm();
    case FORM_REMOVE_CARD: return new RemoveCardForm();
    case FORM_CARD_TYPE: return new CardTypeForm();
    case FORM_SEARCH_TRACK_TO_MY_ALBUM: return new SearchTrackToMyAlbumForm();
    case FORM_SEARCH_TRACK_TO_BASKET: return new SearchTrackToBasketForm();
    case FORM_SEARCH_ALBUM_TO_MY_ALBUM: return new SearchAlbumToMyAlbumForm();
    case FORM_SEARCH_ALBUM_TO_BASKET: return new SearchAlbumToBasketForm();
    case FORM_MY_DEVICE: return new MyDeviceForm();
    case FORM_DOWNLOADED: return new DownloadedForm();
    case FORM_ALL_TRACKS: return new AllTracksForm();
    case FORM_RECENTLY_PLAYED: return new RecentlyPlayedTracksForm();
    case FORM_MY_ALBUM: return new MyAlbumForm();
    case FORM_SELECT_MY_ALBUM: return new SelectMyAlbumForm();
    case FORM_ADD_TRACK_GENRES: return new AddTrackGenresForm();
    case FORM_ADD_TRACK_GENRE_ALBUMS: return new AddTrackGenreAlbumsForm();
    case FORM_ADD_TRACK_TO_MY_ALBUM: return new AddTrackToMyAlbum();
    case FORM_ALL_TRACKS_TO_BASKET: return new AllTracksToBasketForm();
    case FORM_MY_ALBUM_TRACKS_TO_BASKET: return new MyAlbumTracksToBasketForm();
    case FORM_CREATE_MY_ALBUM: return new CreateMyAlbumForm();
    case FORM_EDIT_MY_ALBUM: return new EditMyAlbumForm();
    case FORM_DELETE_MY_ALBUM: return new DeleteMyAlbumForm();
    case FORM_DELETE_MY_ALBUM_TRACKS: return new DeleteMyAlbumTracksForm();
    case FORM_FEATURED: return new FeaturedForm();
    // The list screens 5, 8, 11, 14 and 31 each start a run of three ids: the list itself, its
    // version for adding to an own album, and its version for adding to the basket. For top albums
    // these are 5, 6 and 7.
    case 5: return new TopAlbumsForm();
    case 11: return new NewReleasesForm();
    case 14: return new FeaturedAlbumsForm();
    case FORM_GENRE_ALBUMS: return new GenreAlbumsForm();
    case FORM_ALBUM_DETAIL: return new AlbumDetailForm();
    case FORM_ALBUM_INFO: return new AlbumInfoForm();
    case FORM_TRACK_INFO: return new TrackInfoForm();
    case 8: return new TopTracksForm();
    case 31: return new ArtistTopTracksForm();
    case FORM_ARTIST_DETAIL: return new ArtistDetailForm();
    // The basket versions sit one above the matching album versions throughout: 6 and 7, 23 and
    // 24, 26 and 27, 32 and 33. A wrong number here would open the picker of a different list, and
    // the compiler would not notice.
    case 7: return new TopAlbumsToBasketForm();
    case 10: return new TopTracksToBasketForm();
    case 13: return new NewReleasesToBasketForm();
    case 16: return new FeaturedAlbumsToBasketForm();
    case 24: return new GenreAlbumsToBasketForm();
    case 27: return new AlbumDetailToBasketForm();
    case 30: return new ArtistDetailToBasketForm();
    case 33: return new ArtistTopTracksToBasketForm();
    // These are separate form types, not modes of the list screen, so the history can tell a
    // picker from the list it was opened from and restore the right one.
    case 6: return new TopAlbumsToMyAlbumForm();
    case 9: return new TopTracksToMyAlbumForm();
    case 12: return new NewReleasesToMyAlbumForm();
    case 15: return new FeaturedAlbumsToMyAlbumForm();
    case 23: return new GenreAlbumsToMyAlbumForm();
    case 26: return new AlbumDetailToMyAlbumForm();
    case 29: return new ArtistDetailToMyAlbumForm();
    case 32: return new ArtistTopTracksToMyAlbumForm();
    case FORM_GENRES: return new GenresForm();
    case FORM_MY_PAGE: return new MyPageForm();
    case FORM_PURCHASED_LIST: return new PurchasedListForm();
    case FORM_PURCHASED_ALBUM: return new PurchasedAlbumDetails();
    default: return type >= 1 && type <= 68 ? new StandInForm(type) : nullptr;
    }
}
