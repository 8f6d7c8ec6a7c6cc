#include "request/RequestManager.h"

#include "request/BaseRequest.h"
#include "data/DataManager.h"
#include "request/RequestClasses.h"

using Qel::Base::String;

RequestManager* RequestManager::ms_this = nullptr;

namespace {

RequestManager::Factory* Factories() {
    static RequestManager::Factory factories[REQUEST_TYPE_COUNT] = {};
    return factories;
}

}  // namespace

void RequestManager::SetRequestFactory(RequestType type, Factory factory) {
    if (type < REQUEST_TYPE_COUNT) Factories()[type] = factory;
}

bool RequestManager::Create() {
    if (ms_this) return false;
    ms_this = new RequestManager();
    return true;
}

void RequestManager::Destroy() {
    delete ms_this;
    ms_this = nullptr;
}

RequestManager::RequestManager() {
    for (String& folder : imageCacheDir_) folder = u"/Home/Share/cache/image";
}

RequestManager::~RequestManager() { RemoveAllRequest(false); }

void RequestManager::OnChangeGivenUp() {
    DataManager* d = DataManager::ms_this;
    if (d && d->GetBasketInDoubt() && !d->GetBasketID().IsEmpty())
        RequestBasketInfo(d->GetBasketID(), kBasketReadAgain);
}

void RequestManager::OnRequestEnded(const BaseRequest& request) {
    if (request.GetRequestType() == REQUEST_TYPE_IMAGE) missedPictures_.Ended(request);
}

void RequestManager::OnTypeRemoved(RequestType type) {
    if (type == REQUEST_TYPE_IMAGE) missedPictures_.Clear();
}

void RequestManager::RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener) {
    BaseRequestManager::RemoveRequestEventListener(type, listener);
    if (type == REQUEST_TYPE_IMAGE && !Listens(type, listener)) missedPictures_.Forget(listener);
}

void RequestManager::RemoveRequestEventListener(const IRequestEventListener& listener) {
    BaseRequestManager::RemoveRequestEventListener(listener);
    missedPictures_.Forget(listener);
}

void RequestManager::RemoveAllRequestEventListener(RequestType type) {
    BaseRequestManager::RemoveAllRequestEventListener(type);
    if (type == REQUEST_TYPE_IMAGE) missedPictures_.Clear();
}

BaseRequest* RequestManager::CreateRequest(RequestType type, const RequestData& data) {
    if (!HasRequestClass(type)) return nullptr;
    Factory factory = Factories()[type] ? Factories()[type] : DefaultRequestFactory(type);
    BaseRequest* request = factory ? factory(data, this) : nullptr;
    if (!request) return nullptr;
    request->SetCacheOn(GetCacheOn(type));
    request->SetCacheDir(GetCacheDir(type));
    if (type == REQUEST_TYPE_IMAGE && data.useCache) {
        request->SetCacheOn(true);
        request->SetCacheDir(GetImageCacheDir(data.imageType));
    }
    return request;
}

int RequestManager::GetRequestPriority(RequestType type, int offset) {
    int priority = 500;
    // Types 1 to 45 come from the table; 0 and 46 fall outside it.
    if (static_cast<std::uint8_t>(type - 1) <= 44) {
        switch (type) {
        case REQUEST_TYPE_IMAGE:
        case REQUEST_TYPE_TRACK_PRICE: priority = 1000; break;
        case REQUEST_TYPE_PREVIEW:
        case REQUEST_TYPE_PREVIEW_DOWNLOAD:
        case REQUEST_TYPE_FILE_DOWNLOAD: priority = 10; break;
        default: break;
        }
    }
    priority += offset;
    return priority < 0 ? 0 : priority;
}

void RequestManager::SetImageCacheDir(ImageType type, const String& folder) {
    if (type < IMAGE_TYPE_COUNT) imageCacheDir_[type] = folder;
}

String RequestManager::GetImageCacheDir(ImageType type) const {
    return type < IMAGE_TYPE_COUNT ? imageCacheDir_[type] : String();
}

String RequestManager::GetGenreTag(GenreType genre) const {
    static const char16_t* const kTags[GENRE_COUNT] = {
        u"pop",  u"rock",  u"alternative-indie", u"electronica", u"dance",      u"jazz",
        u"hip-hop-rap", u"comedy", u"blues", u"randb-soul", u"hard-rock-metal", u"world",
        u"folk", u"reggae", u"soundtrack", u"compilation", u"new-age", u"classical",
    };
    if (genre < 0 || genre >= GENRE_COUNT) return String();
    return String(kTags[genre]);
}

bool RequestManager::Queue(RequestType type, const RequestData& data, int offset) {
    return AddWaitingQueue(type, data, GetRequestPriority(type, offset));
}

namespace {

RequestData Keys(const String& key1 = String(), const String& key2 = String()) {
    RequestData d;
    d.key1 = key1;
    d.key2 = key2;
    return d;
}

RequestData KeyPage(const String& key1, int pageNo) {
    RequestData d = Keys(key1);
    d.pageNo = pageNo;
    return d;
}

RequestData KeyIndex(const String& key1, int index) {
    RequestData d = Keys(key1);
    d.index = index;
    return d;
}

RequestData KeyPageIndex(const String& key1, int pageNo, int index) {
    RequestData d = KeyPage(key1, pageNo);
    d.index = index;
    return d;
}

}  // namespace

bool RequestManager::RequestImage(ImageType imageType, Text itemId, Text url, int index, bool useCache,
                                  bool highPriority, int param1, int param2, bool flag2) {
    RequestData d = KeyIndex(itemId, index);
    d.imageType = imageType;
    d.url = url;
    d.useCache = useCache;
    d.param1 = param1;
    d.param2 = param2;
    d.flag2 = flag2;
    missedPictures_.AskedAnew(d);
    return Queue(REQUEST_TYPE_IMAGE, d, highPriority ? -1 : 0);
}

bool RequestManager::RequestTopAlbum(Text toDate) { return Queue(REQUEST_TYPE_TOP_ALBUM, Keys(toDate)); }
bool RequestManager::RequestTopTrack(Text toDate) { return Queue(REQUEST_TYPE_TOP_TRACK, Keys(toDate)); }
bool RequestManager::RequestFeaturedAlbum() { return Queue(REQUEST_TYPE_FEATURED_ALBUM, Keys()); }
bool RequestManager::RequestNewRelease(Text fromDate, Text toDate) {
    return Queue(REQUEST_TYPE_NEW_RELEASE, Keys(fromDate, toDate));
}
bool RequestManager::RequestAlbum(Text releaseId, int index) {
    return Queue(REQUEST_TYPE_ALBUM, KeyIndex(releaseId, index));
}
bool RequestManager::RequestArtist(Text artistId) { return Queue(REQUEST_TYPE_ARTIST, Keys(artistId)); }
bool RequestManager::RequestTrack(Text trackId, int index) {
    return Queue(REQUEST_TYPE_TRACK, KeyIndex(trackId, index));
}
bool RequestManager::RequestTrackPrice(Text releaseId, Text trackId, int index, int pageNo, int param1,
                                       int param2) {
    RequestData d = KeyPageIndex(releaseId, pageNo, index);
    d.key2 = trackId;
    d.param1 = param1;
    d.param2 = param2;
    return Queue(REQUEST_TYPE_TRACK_PRICE, d);
}
bool RequestManager::RequestTrackUnderAlbum(Text releaseId, int pageNo, int index) {
    return Queue(REQUEST_TYPE_TRACK_UNDER_ALBUM, KeyPageIndex(releaseId, pageNo, index));
}
bool RequestManager::RequestTrackToAddAlbum(Text releaseId, int pageNo, int index) {
    return Queue(REQUEST_TYPE_TRACK_TO_ADD_ALBUM, KeyPageIndex(releaseId, pageNo, index));
}
bool RequestManager::RequestSearchAlbum(Text keyword, int pageNo) {
    return Queue(REQUEST_TYPE_SEARCH_ALBUM, KeyPage(keyword, pageNo));
}
bool RequestManager::RequestSearchArtist(Text keyword, int pageNo) {
    return Queue(REQUEST_TYPE_SEARCH_ARTIST, KeyPage(keyword, pageNo));
}
bool RequestManager::RequestSearchTrack(Text keyword, int pageNo) {
    return Queue(REQUEST_TYPE_SEARCH_TRACK, KeyPage(keyword, pageNo));
}
bool RequestManager::RequestCreateBasket() { return Queue(REQUEST_TYPE_CREATE_BASKET, Keys()); }
bool RequestManager::RequestBasketInfo(Text basketId, int index) {
    return Queue(REQUEST_TYPE_BASKET_INFO, KeyIndex(basketId, index));
}
bool RequestManager::RequestAddToBasket(Text basketId, Text releaseId, Text trackId, int index, int param1,
                                        int param2) {
    RequestData d = KeyIndex(basketId, index);
    d.key2 = releaseId;
    d.key3 = trackId;
    d.param1 = param1;
    d.param2 = param2;
    return Queue(REQUEST_TYPE_ADD_TO_BASKET, d);
}
bool RequestManager::RequestDeleteBasketItem(Text basketId, Text itemId, int index) {
    RequestData d = KeyIndex(basketId, index);
    d.key2 = itemId;
    return Queue(REQUEST_TYPE_DELETE_BASKET_ITEM, d);
}
bool RequestManager::RequestGenreTopAlbum(GenreType genre, int pageNo) {
    return Queue(REQUEST_TYPE_GENRE_TOP_ALBUM, KeyPage(GetGenreTag(genre), pageNo));
}
bool RequestManager::RequestGenreNewAlbum(GenreType genre, int pageNo) {
    return Queue(REQUEST_TYPE_GENRE_NEW_ALBUM, KeyPage(GetGenreTag(genre), pageNo));
}
bool RequestManager::RequestArtistAlbum(Text artistId, int pageNo) {
    return Queue(REQUEST_TYPE_ARTIST_ALBUM, KeyPage(artistId, pageNo));
}
bool RequestManager::RequestArtistTopTrack(Text artistId, int pageNo) {
    return Queue(REQUEST_TYPE_ARTIST_TOP_TRACK, KeyPage(artistId, pageNo));
}
bool RequestManager::RequestSimilarAlbum(Text releaseId, int pageNo) {
    return Queue(REQUEST_TYPE_SIMILAR_ALBUM, KeyPage(releaseId, pageNo));
}
bool RequestManager::RequestPreview(Text trackId) { return Queue(REQUEST_TYPE_PREVIEW, Keys(trackId)); }
bool RequestManager::RequestPreviewDownload(Text trackId, Text url, Text filePath, bool internalMemory) {
    RequestData d = Keys(trackId, filePath);
    d.url = url;
    d.flag1 = internalMemory;
    return Queue(REQUEST_TYPE_PREVIEW_DOWNLOAD, d);
}
bool RequestManager::RequestOauthToken() { return Queue(REQUEST_TYPE_OAUTH_REQUEST_TOKEN, Keys()); }
bool RequestManager::RequestOauthAuthenticating() { return Queue(REQUEST_TYPE_OAUTH_AUTHENTICATING, Keys()); }
bool RequestManager::RequestOauthAccessToken() { return Queue(REQUEST_TYPE_OAUTH_ACCESS_TOKEN, Keys()); }
bool RequestManager::RequestUserLocker(int pageNo, Text sortBy, int index) {
    RequestData d = Keys(String(), sortBy);
    d.pageNo = pageNo;
    d.index = index;
    return Queue(REQUEST_TYPE_USER_LOCKER, d);
}
bool RequestManager::RequestPurchaseBasket(Text basketId) {
    return Queue(REQUEST_TYPE_PURCHASE_BASKET, Keys(basketId));
}
bool RequestManager::RequestAddPaymentCard(Text cardData) {
    return Queue(REQUEST_TYPE_ADD_PAYMENT_CARD, Keys(cardData));
}
bool RequestManager::RequestDeletePaymentCard(Text cardId) {
    return Queue(REQUEST_TYPE_DELETE_PAYMENT_CARD, Keys(cardId));
}
bool RequestManager::RequestSelectDefaultCard(Text cardId) {
    return Queue(REQUEST_TYPE_SELECT_PAYMENT_CARD, Keys(cardId));
}
bool RequestManager::RequestActivePaymentCardList() { return Queue(REQUEST_TYPE_ACTIVE_PAYMENT_CARD_LIST, Keys()); }
bool RequestManager::RequestUserSignUp() { return Queue(REQUEST_TYPE_USER_SIGN_UP, Keys()); }
bool RequestManager::RequestBuyNow(Text trackId, Text releaseId, float price) {
    RequestData d = Keys(trackId, releaseId);
    d.price = price;
    return Queue(REQUEST_TYPE_PURCHASE_BUY_NOW, d);
}
bool RequestManager::RequestCardType() { return Queue(REQUEST_TYPE_PAYMENT_CARD_TYPE, Keys()); }
bool RequestManager::RequestFileDownload(Text url, Text tempFilePath, Text trackId, int offset) {
    RequestData d = Keys(tempFilePath, trackId);
    d.url = url;
    d.pageNo = offset;
    return Queue(REQUEST_TYPE_FILE_DOWNLOAD, d);
}
bool RequestManager::RequestTrack2(Text trackId, int index) {
    return Queue(REQUEST_TYPE_TRACK2, KeyIndex(trackId, index));
}
