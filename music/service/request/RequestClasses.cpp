/*
 * Maps a request type to the function that creates its request. No request is built by the
 * look-up: it returns an instance of the Make template, and the object comes into being when the
 * caller runs that function with the data and the manager. A type without a case gives null, so
 * the result must be tested before it is called.
 */
#include "request/RequestClasses.h"

#include "catalogue/AlbumRequests.h"
#include "catalogue/PreviewRequests.h"
#include "catalogue/TrackRequests.h"
#include "commerce/BasketRequests.h"
#include "commerce/CardRequests.h"
#include "commerce/PurchaseRequests.h"
#include "download/FileDownloadRequest.h"
#include "oauth/OauthTokenRequests.h"
#include "resource/ImageRequest.h"

namespace {

// Gives classes with different constructors' names one common signature, so they fit the same
// factory type. Each class must derive from BaseRequest and accept the data and the manager, or
// its case below does not compile. The caller owns the new object; BaseRequestManager later
// deletes it through the base pointer.
template <typename Class> BaseRequest* Make(const RequestData& data, BaseRequestManager* manager) {
    return new Class(data, manager);
}

}  // namespace

// For example, REQUEST_TYPE_IMAGE yields Make<ImageRequest>, and calling that runs new
// ImageRequest(data, manager). A new type needs its class's header above and a case here.
RequestManager::Factory DefaultRequestFactory(RequestType type) {
    switch (type) {
    case REQUEST_TYPE_IMAGE: return Make<ImageRequest>;
    case REQUEST_TYPE_PREVIEW: return Make<PreviewRequest>;
    case REQUEST_TYPE_PREVIEW_DOWNLOAD: return Make<PreviewDownloadRequest>;
    case REQUEST_TYPE_TOP_ALBUM: return Make<TopAlbumRequest>;
    case REQUEST_TYPE_TOP_TRACK: return Make<TopTrackRequest>;
    case REQUEST_TYPE_FEATURED_ALBUM: return Make<FeaturedAlbumRequest>;
    case REQUEST_TYPE_NEW_RELEASE: return Make<NewReleaseRequest>;
    case REQUEST_TYPE_ALBUM: return Make<AlbumRequest>;
    case REQUEST_TYPE_ARTIST: return Make<ArtistRequest>;
    case REQUEST_TYPE_TRACK: return Make<TrackRequest>;
    case REQUEST_TYPE_TRACK_PRICE: return Make<TrackPriceRequest>;
    case REQUEST_TYPE_TRACK_UNDER_ALBUM: return Make<TrackUnderAlbumRequest>;
    case REQUEST_TYPE_TRACK_TO_ADD_ALBUM: return Make<TrackToAddAlbumRequest>;
    case REQUEST_TYPE_SEARCH_ALBUM: return Make<SearchAlbumRequest>;
    case REQUEST_TYPE_SEARCH_ARTIST: return Make<SearchArtistRequest>;
    case REQUEST_TYPE_SEARCH_TRACK: return Make<SearchTrackRequest>;
    case REQUEST_TYPE_GENRE_TOP_ALBUM: return Make<GenreTopAlbumRequest>;
    case REQUEST_TYPE_GENRE_NEW_ALBUM: return Make<GenreNewAlbumRequest>;
    case REQUEST_TYPE_ARTIST_ALBUM: return Make<ArtistAlbumRequest>;
    case REQUEST_TYPE_ARTIST_TOP_TRACK: return Make<ArtistTopTrackRequest>;
    case REQUEST_TYPE_SIMILAR_ALBUM: return Make<SimilarAlbumRequest>;
    case REQUEST_TYPE_TRACK2: return Make<TrackRequest2>;
    case REQUEST_TYPE_CREATE_BASKET: return Make<CreateBasketRequest>;
    case REQUEST_TYPE_BASKET_INFO: return Make<BasketInfoRequest>;
    case REQUEST_TYPE_ADD_TO_BASKET: return Make<AddToBasketRequest>;
    case REQUEST_TYPE_DELETE_BASKET_ITEM: return Make<DeleteBasketItemRequest>;
    case REQUEST_TYPE_USER_LOCKER: return Make<UserLockerRequest>;
    case REQUEST_TYPE_PURCHASE_BASKET: return Make<PurchaseBasketRequest>;
    case REQUEST_TYPE_PURCHASE_BUY_NOW: return Make<PurchaseBuyNowRequest>;
    case REQUEST_TYPE_ADD_PAYMENT_CARD: return Make<AddPaymentCardRequest>;
    case REQUEST_TYPE_DELETE_PAYMENT_CARD: return Make<DeletePaymentCardRequest>;
    case REQUEST_TYPE_SELECT_PAYMENT_CARD: return Make<SelectPaymentCardRequest>;
    case REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST: return Make<ActivePaymentCardListRequest>;
    case REQUEST_TYPE_PAYMENT_CARD_TYPE: return Make<PaymentCardTypeRequest>;
    case REQUEST_TYPE_USER_SIGN_UP: return Make<UserSignUpRequest>;
    case REQUEST_TYPE_FILE_DOWNLOAD: return Make<FileDownloadRequest>;
    case REQUEST_TYPE_OAUTH_REQUEST_TOKEN: return Make<OauthRequestToken>;
    case REQUEST_TYPE_OAUTH_AUTHENTICATING: return Make<OauthAuthenticatingRequest>;
    case REQUEST_TYPE_OAUTH_ACCESS_TOKEN: return Make<OauthAccessToken>;
    // Takes in REQUEST_TYPE_NONE and values out of range. It also keeps compilers from warning
    // about a type left out of the switch, so a forgotten case shows only at run time, as a null
    // factory.
    default: return nullptr;
    }
}
