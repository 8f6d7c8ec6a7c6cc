#pragma once
// The music store's request manager singleton: the factory from request
// type to request class, the priority table, the image cache folders, the
// genre tags and one wrapper per request type that fills a RequestData and
// queues it. Created and configured by the application at start-up,
// destroyed at termination. Main thread only.

#include "request/BaseRequestManager.h"
#include "request/MissedPictures.h"

class RequestManager : public BaseRequestManager {
public:
    static bool Create();
    static void Destroy();
    static RequestManager* ms_this;
    // The index of the basket read the service sends itself after a basket
    // change or a purchase whose outcome is unknown: a screen's own basket
    // step (which ends the application when it fails) is not waiting for it.
    static constexpr int kBasketReadAgain = -5;

    ~RequestManager() override;

    // Makes the request object of one type in place of its own class (tests
    // plug in scripted requests); null returns to the type's own class.
    using Factory = BaseRequest* (*)(const RequestData& data, BaseRequestManager* manager);
    static void SetRequestFactory(RequestType type, Factory factory);

    BaseRequest* CreateRequest(RequestType type, const RequestData& data) override;
    // A screen that stops listening for pictures takes its missed ones with it.
    void RemoveRequestEventListener(RequestType type, const IRequestEventListener& listener) override;
    void RemoveRequestEventListener(const IRequestEventListener& listener) override;
    void RemoveAllRequestEventListener(RequestType type) override;
    // The pictures an outage made miss, still to be asked again.
    int GetMissedPictureCount() const { return missedPictures_.Count(); }
    int GetRequestPriority(RequestType type, int offset) override;
    void SetImageCacheDir(ImageType type, const Qel::Base::String& folder);
    Qel::Base::String GetImageCacheDir(ImageType type) const;
    Qel::Base::String GetGenreTag(GenreType genre) const;

    using Text = const Qel::Base::String&;
    bool RequestImage(ImageType imageType, Text itemId, Text url, int index, bool useCache, bool highPriority,
                      int param1, int param2, bool flag2);
    bool RequestTopAlbum(Text toDate);
    bool RequestTopTrack(Text toDate);
    bool RequestFeaturedAlbum();
    bool RequestNewRelease(Text fromDate, Text toDate);
    bool RequestAlbum(Text releaseId, int index);
    bool RequestArtist(Text artistId);
    bool RequestTrack(Text trackId, int index);
    bool RequestTrackPrice(Text releaseId, Text trackId, int index, int pageNo, int param1, int param2);
    bool RequestTrackUnderAlbum(Text releaseId, int pageNo, int index);
    bool RequestTrackToAddAlbum(Text releaseId, int pageNo, int index);
    bool RequestSearchAlbum(Text keyword, int pageNo);
    bool RequestSearchArtist(Text keyword, int pageNo);
    bool RequestSearchTrack(Text keyword, int pageNo);
    bool RequestCreateBasket();
    // The index is handed back in the outcome's data (a caller's own mark).
    bool RequestBasketInfo(Text basketId, int index = -1);
    bool RequestAddToBasket(Text basketId, Text releaseId, Text trackId, int index, int param1, int param2);
    bool RequestDeleteBasketItem(Text basketId, Text itemId, int index);
    bool RequestGenreTopAlbum(GenreType genre, int pageNo);
    bool RequestGenreNewAlbum(GenreType genre, int pageNo);
    bool RequestArtistAlbum(Text artistId, int pageNo);
    bool RequestArtistTopTrack(Text artistId, int pageNo);
    bool RequestSimilarAlbum(Text releaseId, int pageNo);
    bool RequestPreview(Text trackId);
    bool RequestPreviewDownload(Text trackId, Text url, Text filePath, bool internalMemory);
    bool RequestOauthToken();
    bool RequestOauthAuthenticating();
    bool RequestOauthAccessToken();
    bool RequestUserLocker(int pageNo, Text sortBy, int index = -1);
    bool RequestPurchaseBasket(Text basketId);
    bool RequestAddPaymentCard(Text cardData);
    bool RequestDeletePaymentCard(Text cardId);
    bool RequestSelectDefaultCard(Text cardId);
    bool RequestActivePaymentCardList();
    bool RequestUserSignUp();
    bool RequestBuyNow(Text trackId, Text releaseId, float price);
    bool RequestCardType();
    bool RequestFileDownload(Text url, Text tempFilePath, Text trackId, int offset);
    bool RequestTrack2(Text trackId, int index);

protected:
    RequestManager();
    // A basket change or a purchase given up leaves the basket in doubt:
    // it is read again at once, as after a lost answer.
    void OnChangeGivenUp() override;
    // A picture an outage made miss is asked again (MissedPictures).
    void OnRequestEnded(const BaseRequest& request) override;
    void OnTypeRemoved(RequestType type) override;

private:
    bool Queue(RequestType type, const RequestData& data, int offset = 0);
    Qel::Base::String imageCacheDir_[IMAGE_TYPE_COUNT];
    MissedPictures missedPictures_{[this](const RequestData& d) { Queue(REQUEST_TYPE_IMAGE, d); },
                                   [this](const IRequestEventListener& l) { return Listens(REQUEST_TYPE_IMAGE, l); }};
};
