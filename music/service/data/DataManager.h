#pragma once
// The music application's single in-memory store: catalogue records by id,
// the ordered lists behind each screen, the basket, the last purchase, the
// locker lists, payment cards and card types, the sign-in data and tokens,
// the per-country service table and the selections one screen hands to the
// next. Request parsers write into it, screens read it. Only the basket id
// (the basket file) and the changes in doubt (their file) outlive a run;
// the password and the tokens stay in memory and are wiped when the
// signed-in flag is cleared.
//
// A record handed to an add operation that returns true belongs to the data
// manager; when it returns false the caller deletes it. Getters return
// borrowed pointers valid until the record is removed. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Qel/Base/DateTime.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"
#include "catalogue/CatalogueRecords.h"
#include "data/ChangesInDoubt.h"
#include "data/CommerceRecords.h"
#include "data/OwnedLists.h"
#include "request/RequestData.h"

// A text state with a plain getter and setter.
#define SONARA_TEXT_STATE(Name, member)                                    \
    void Set##Name(const Qel::Base::String& value) { member = value; }     \
    Qel::Base::String Get##Name() const { return member; }
// A number or flag state with a plain getter and setter.
#define SONARA_VALUE_STATE(Type, Name, member)     \
    void Set##Name(Type value) { member = value; } \
    Type Get##Name() const { return member; }

// A list that owns its records (TopAlbum, TopTrack, FeaturedAlbum).
#define SONARA_RECORD_FAMILY(Name, Record, list)                                           \
    bool Add##Name(Record* record) { return list.Add(record); }                            \
    bool Remove##Name(const Qel::Base::String& id) { return list.Remove(id); }             \
    bool Remove##Name(int index) { return list.RemoveAt(index); }                          \
    void RemoveAll##Name() { list.Clear(); }                                               \
    Record* Get##Name(int index) const { return list.Get(index); }                         \
    Qel::Base::String Get##Name##ID(int index) const { return list.GetID(index); }         \
    int Get##Name##Count() const { return list.Count(); }

// A list of ids naming records of one of the record maps.
#define SONARA_ID_FAMILY(Name, GetRecord, GetId, GetCount, Record, map, list, resetTotal)  \
    bool Add##Name(const Qel::Base::String& id) { return list.Add(id); }                   \
    bool Remove##Name(const Qel::Base::String& id) { return list.Remove(id); }             \
    bool Remove##Name(int index) { return list.RemoveAt(index); }                          \
    void RemoveAll##Name() { list.Clear(resetTotal); }                                     \
    Record* GetRecord(int index) const { return list.Get(index, map); }                    \
    Qel::Base::String GetId(int index) const { return list.GetID(index); }                 \
    int GetCount() const { return list.Count(); }                                          \
    int Get##Name##Total() const { return list.total; }                                    \
    void Set##Name##Total(int total) { list.total = total; }

// The file of the changes in doubt (DataManager::LoadChangesInDoubt).
inline constexpr char16_t kChangesInDoubtFile[] = u"/Home/changes-in-doubt.xml";

class DataManager {
public:
    static bool Create();
    static void Destroy();
    static DataManager* ms_this;

    virtual ~DataManager();
    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

    // Empties the service table, basket items, record maps, ordered lists,
    // cards and card types; texts, sign-in data and locker lists stay.
    void Clear();

    // Record stores. An id already stored: false, after merging price data.
    bool AddAlbum(Album* album);
    bool AddTrack(Track* track);
    bool AddArtist(Artist* artist);
    Album* GetAlbum(const Qel::Base::String& id) const;
    Track* GetTrack(const Qel::Base::String& id) const;
    Artist* GetArtist(const Qel::Base::String& id) const;
    bool RemoveAlbum(const Qel::Base::String& id);
    bool RemoveTrack(const Qel::Base::String& id);
    bool RemoveArtist(const Qel::Base::String& id);
    void RemoveAllAlbum();
    void RemoveAllTrack();
    void RemoveAllArtist();
    // Albums take image types 1-3, tracks 4-6, artists 7-9 (small, middle,
    // large); false only when the record is not stored.
    bool SetAlbumBitmapID(ImageType type, const Qel::Base::String& id, const Qel::Base::String& bitmapId);
    bool SetTrackBitmapID(ImageType type, const Qel::Base::String& id, const Qel::Base::String& bitmapId);
    bool SetArtistBitmapID(ImageType type, const Qel::Base::String& id, const Qel::Base::String& bitmapId);
    bool SetTrackPrice(const Qel::Base::String& trackId, const Qel::Base::String& formattedPrice,
                       const Qel::Base::String& currency, float price);
    // The prices release track lists gave, by track id: a price walk keeps
    // every track of the pages it read, so that one album's list prices all
    // of its tracks. Find is false for a track no list has priced.
    struct TrackPrice {
        Qel::Base::String formatted;
        Qel::Base::String currency;
        float value = 0;
    };
    // A price from the track list of the release (album) albumId.
    void KeepTrackPrice(const Qel::Base::String& albumId, const Qel::Base::String& trackId, const TrackPrice& price);
    bool FindTrackPrice(const Qel::Base::String& trackId, TrackPrice& price) const;
    // The price kept for the track, or null; valid until the next is kept.
    const TrackPrice* KeptTrackPrice(std::u16string_view trackId) const;
    bool HasTrackPrices() const { return !trackPrices_.empty(); }
    // Changes with every price kept: a number no other data manager of the
    // process ever had. What a screen priced from the prices kept holds
    // while it stays the same.
    std::uint64_t GetTrackPriceRevision() const { return trackPriceRevision_; }
    // The albums whose track lists gave prices after the revision (one of
    // this data manager's), each once, in no set order; false when it does
    // not reach back that far (it remembers the last few thousand albums
    // priced) or the revision is not its own: what was priced then is not
    // known. A screen that priced its rows at a revision brings them up to
    // date by pricing these albums' rows.
    bool AlbumsPricedSince(std::uint64_t revision, std::vector<std::u16string>& albums) const;

    // Ordered lists of the catalogue screens.
    SONARA_RECORD_FAMILY(TopAlbum, TopAlbum, topAlbums_)
    SONARA_RECORD_FAMILY(TopTrack, TopTrack, topTracks_)
    SONARA_RECORD_FAMILY(FeaturedAlbum, FeaturedAlbum, featuredAlbums_)
    FeaturedAlbum* GetFeaturedAlbum(const Qel::Base::String& id) const;
    bool IsFeaturedAlbum(const Qel::Base::String& id) const { return GetFeaturedAlbum(id) != nullptr; }
    SONARA_ID_FAMILY(NewRelease, GetNewRelease, GetNewReleaseID, GetNewReleaseCount, Album, albums_, newReleases_, false)
    SONARA_ID_FAMILY(GenreTopAlbum, GetGenreTopAlbum, GetGenreTopAlbumID, GetGenreTopAlbumCount, Album, albums_,
                     genreTopAlbums_, false)
    SONARA_ID_FAMILY(GenreNewAlbum, GetGenreNewAlbum, GetGenreNewAlbumID, GetGenreNewAlbumCount, Album, albums_,
                     genreNewAlbums_, true)
    SONARA_ID_FAMILY(TrackUnderAlbum, GetTrackUnderAlbum, GetTrackIDUnderAlbum, GetTrackCountUnderAlbum, Track,
                     tracks_, tracksUnderAlbum_, true)
    SONARA_ID_FAMILY(SimilarAlbum, GetSimilarAlbum, GetSimilarAlbumID, GetSimilarAlbumCount, Album, albums_,
                     similarAlbums_, true)
    SONARA_ID_FAMILY(TrackToAddAlbum, GetTrackToAddAlbum, GetTrackIDToAddAlbum, GetTrackCountToAddAlbum, Track,
                     tracks_, tracksToAdd_, true)
    SONARA_ID_FAMILY(ArtistAlbum, GetArtistAlbum, GetArtistAlbumID, GetArtistAlbumCount, Album, albums_,
                     artistAlbums_, false)
    SONARA_ID_FAMILY(ArtistTopTrack, GetArtistTrack, GetArtistTopTrackID, GetArtistTopTrackCount, Track, tracks_,
                     artistTopTracks_, false)
    SONARA_ID_FAMILY(SearchAlbum, GetSearchAlbum, GetSearchAlbumID, GetSearchAlbumCount, Album, albums_,
                     searchAlbums_, false)
    SONARA_ID_FAMILY(SearchTrack, GetSearchTrack, GetSearchTrackID, GetSearchTrackCount, Track, tracks_,
                     searchTracks_, false)
    SONARA_ID_FAMILY(SearchArtist, GetSearchArtist, GetSearchArtistID, GetSearchArtistCount, Artist, artists_,
                     searchArtists_, false)
    // The stored track when the id is in the track search list.
    Track* GetSearchTrack(const Qel::Base::String& id) const;

    // Selections, settings of this run and the last web-service error.
    SONARA_TEXT_STATE(ErrorCode, errorCode_)
    SONARA_TEXT_STATE(ErrorMessage, errorMessage_)
    SONARA_TEXT_STATE(CountryCode, countryCode_)
    SONARA_TEXT_STATE(HelpUrl, helpUrl_)
    SONARA_TEXT_STATE(SearchText, searchText_)
    SONARA_VALUE_STATE(int, SearchType, searchType_)
    SONARA_TEXT_STATE(CurrentTrackID, currentTrackId_)
    SONARA_TEXT_STATE(CurrentArtistID, currentArtistId_)
    SONARA_TEXT_STATE(CurrentArtistName, currentArtistName_)
    SONARA_TEXT_STATE(CurrentBasketItemID, currentBasketItemId_)
    SONARA_TEXT_STATE(CurrentCardID, currentCardId_)
    SONARA_TEXT_STATE(SelectedPurchasedAlbumID, selectedPurchasedAlbumId_)
    SONARA_VALUE_STATE(GenreType, SelectedGenre, selectedGenre_)
    SONARA_VALUE_STATE(int, SelectedCardType, selectedCardType_)
    SONARA_VALUE_STATE(bool, RememberAddress, rememberAddress_)
    SONARA_VALUE_STATE(int, UserLockerPage, lockerPage_)
    SONARA_VALUE_STATE(int, UserLockerPageSize, lockerPageSize_)
    SONARA_VALUE_STATE(int, UserLockerSortIndex, lockerSortIndex_)
    SONARA_TEXT_STATE(UserLockerSortBy, lockerSortBy_)
    // Empties the current album's track and similar-album lists when the id changes.
    void SetCurrentAlbumID(const Qel::Base::String& id);
    Qel::Base::String GetCurrentAlbumID() const { return currentAlbumId_; }

    // Sign-in data. Clearing the signed-in flag also wipes the password and
    // every token, so nothing secret outlives a sign-out or failed sign-in.
    SONARA_TEXT_STATE(LoginId, loginId_)
    SONARA_TEXT_STATE(LoginPassword, loginPassword_)
    void SetSignedIn(bool signedIn);
    bool IsSignedIn() const { return signedIn_; }
    // The last sign-up failed with its outcome unknown (it was sent and no
    // whole answer came): the account may have been made.
    SONARA_VALUE_STATE(bool, SignUpInDoubt, signUpInDoubt_)
    SONARA_TEXT_STATE(OauthRequestToken, requestToken_)
    SONARA_TEXT_STATE(OauthRequestTokenSecret, requestTokenSecret_)
    SONARA_TEXT_STATE(OauthAccessToken, accessToken_)
    SONARA_TEXT_STATE(OauthAccessTokenSecret, accessTokenSecret_)
    void SetSigninServerTime(const Qel::Base::DateTime& time) { signinServerTime_ = time; }
    Qel::Base::DateTime GetSigninServerTime() const { return signinServerTime_; }

    // Basket.
    SONARA_TEXT_STATE(BasketID, basketId_)
    SONARA_TEXT_STATE(BasketPriceUnit, basketPriceUnit_)
    SONARA_TEXT_STATE(BasketFormattedPrice, basketFormattedPrice_)
    SONARA_VALUE_STATE(float, BasketPrice, basketPrice_)
    SONARA_VALUE_STATE(bool, BasketReady, basketReady_)
    // A basket change whose outcome is unknown: the items held may not be
    // what the catalogue holds until the basket has been read again. A
    // basket change sent is written down among the changes in doubt until
    // the basket is no longer in doubt, so a start after any end reads it
    // before it is offered.
    void SetBasketInDoubt(bool inDoubt);
    bool GetBasketInDoubt() const { return basketInDoubt_; }
    // A whole basket reply was applied: the basket is no longer in doubt,
    // and the marks of purchases made whose items it no longer holds go.
    void BasketReadWhole();
    void NoteBasketChangeSent() { changesInDoubt_.BasketChangeSent(); }
    void NoteBasketChangeEnded() { changesInDoubt_.BasketChangeEnded(basketInDoubt_); }
    // The last purchase failed with its outcome unknown (it was sent and no
    // whole answer came): it may have gone through.
    SONARA_VALUE_STATE(bool, PurchaseInDoubt, purchaseInDoubt_)
    // The items (release and track ids; an album's track id is empty) of
    // purchases that may have gone through (an answer lost, a wait given
    // up, a run that ended during the wait) or that went through while the
    // basket may still hold them, and that the basket was not checked
    // against since: the basket screens take out what the locker lists
    // before they offer them again. They are written down in the file of
    // changes in doubt before the purchase is sent (MarkPurchaseSent is
    // false when they could not be, and the purchase must not go) and
    // outlive the run (LoadChangesInDoubt).
    using PurchaseItem = ChangesInDoubt::Item;
    bool MarkPurchaseSent(const std::vector<PurchaseItem>& items) { return changesInDoubt_.MarkSent(items); }
    void SettlePurchase(const std::vector<PurchaseItem>& items, ChangesInDoubt::Outcome outcome) {
        changesInDoubt_.Settle(items, outcome);
    }
    void RemoveUncheckedPurchases(const std::vector<PurchaseItem>& items) { changesInDoubt_.Remove(items); }
    bool IsUncheckedPurchase(const Qel::Base::String& releaseId, const Qel::Base::String& trackId) const {
        return changesInDoubt_.Has({releaseId, trackId});
    }
    bool HasUncheckedPurchase() const { return changesInDoubt_.Any(); }
    std::vector<PurchaseItem> GetUncheckedPurchases() const { return changesInDoubt_.Items(); }
    // Reads what the last run left in doubt (at start): its purchases are
    // unchecked, and the basket and the locker in doubt.
    bool LoadChangesInDoubt(const Qel::Base::String& path);
    // The locker may hold a purchase the lists kept do not: the purchased
    // music reads it again. Ended by a read of its first page.
    SONARA_VALUE_STATE(bool, LockerInDoubt, lockerInDoubt_)
    bool AddBasketItem(BasketItem* item);
    bool RemoveBasketItem(const Qel::Base::String& itemId);
    void RemoveAllBasketItem() { basketItems_.clear(); }
    int GetBasketItemCount() const { return static_cast<int>(basketItems_.size()); }
    int GetAlbumBasketItemCount() const;
    int GetTrackBasketItemCount() const;
    BasketItem* GetBasketItem(int index) const;
    BasketItem* GetAlbumBasketItem(int index) const;
    BasketItem* GetTrackBasketItem(int index) const;
    bool IsAlbumInBasket(const Qel::Base::String& releaseId) const;
    bool IsTrackInBasket(const Qel::Base::String& trackId) const;
    // The basket file holds the basket id; it is replaced in one step.
    bool SaveBasket(const Qel::Base::String& path) const;
    bool LoadBasket(const Qel::Base::String& path);
    result DeleteBasket(const Qel::Base::String& path);

    // The last purchase.
    void RemoveAllPurchaseBasketLockerRlease();
    SONARA_TEXT_STATE(PurchaseBasketItemPurchaseId, purchaseId_)
    SONARA_TEXT_STATE(PurchaseBasketItemPurchaseDate, purchaseDate_)
    bool AddPurchaseBasketLockerRelease(LockerRelease* release);
    bool AddLockerTrackToLockerRelease(LockerRelease* release, LockerTrack* track);
    bool AddDownloadUrlToLockerTrack(LockerTrack* track, DownloadUrl* url);
    bool RemoveLockerTrackFromLockerRelease(LockerRelease* release, const Qel::Base::String& trackId);
    bool RemoveDownloadUrlFromLockerTrack(LockerTrack* track, const Qel::Base::String& formatId);
    const RecordMap<LockerRelease>& GetPurchaseBasketLockerReleases() const { return purchaseReleases_; }

    // The locker lists.
    bool AddTrackToPurchasedList(PurchasedTrackInfo* track);
    bool AddAlbumToPurchasedList(PurchasedAlbumInfo* album);
    PurchasedTrackInfo* GetPurchasedTrackInfoByTrackId(const Qel::Base::String& trackId) const;
    PurchasedAlbumInfo* GetPurchasedAlbumInfoByAlbumId(const Qel::Base::String& albumId) const;
    PurchasedTrackInfo* GetPurchasedTrack(int index) const;
    PurchasedAlbumInfo* GetPurchasedAlbum(int index) const;
    int GetPurchasedTrackCount() const { return static_cast<int>(purchasedTracks_.size()); }
    int GetPurchasedAlbumCount() const { return static_cast<int>(purchasedAlbums_.size()); }
    void RemoveAllPurchasedTracks() { purchasedTracks_.clear(); }
    void RemoveAllPurchasedAlbums() { purchasedAlbums_.clear(); }
    // Drops the earliest albums beyond max, with their tracks.
    void LimitPurchasedAblumListCount(int max);

    // Payment cards and card types.
    // A card change whose outcome is unknown: the cards held may not be the
    // account's until the card list has been read again.
    SONARA_VALUE_STATE(bool, CardsInDoubt, cardsInDoubt_)
    bool AddUserCard(Card* card);
    void UpdateUserCard(Card* card);
    Card* GetUserCard(const Qel::Base::String& id) const;
    Card* GetUserCard(int index) const;
    void RemoveAllUserCards() { cards_.clear(); }
    int GetUserCardCount() const { return static_cast<int>(cards_.size()); }
    void AddPaymentCardType(const Qel::Base::String& id, const Qel::Base::String& name);
    bool GetPaymentCardType(int index, Qel::Base::String& id, Qel::Base::String& name) const;
    int GetPaymentCardTypeCount() const { return static_cast<int>(cardTypeIds_.size()); }
    void RemoveAllPaymentCardType();

    // The per-country service table, by the SIM's MCC.
    bool LoadServiceData(const Qel::Base::String& path);
    bool IsServiceAvailable(int mcc) const;
    Qel::Base::String GetCountryCode(int mcc) const;
    Qel::Base::String GetHelpUrl(int mcc) const;
    void RemoveAllServiceData() { serviceTable_.clear(); }

protected:
    DataManager();

private:
    const ServiceData* FindService(int mcc) const;
    BasketItem* BasketItemOfType(const char16_t* type, int index) const;
    int CountBasketItems(const char16_t* type) const;

    Qel::Base::String errorCode_, errorMessage_;
    RecordMap<ServiceData> serviceTable_;
    Qel::Base::String countryCode_, helpUrl_;
    Qel::Base::String loginId_, loginPassword_;
    bool signedIn_ = false;
    bool signUpInDoubt_ = false;
    bool rememberAddress_ = false;
    Qel::Base::String basketId_, basketPriceUnit_, basketFormattedPrice_;
    float basketPrice_ = 0;
    bool basketReady_ = false;
    bool basketInDoubt_ = false;
    bool cardsInDoubt_ = false;
    bool purchaseInDoubt_ = false;
    ChangesInDoubt changesInDoubt_{Qel::Base::String(kChangesInDoubtFile)};
    bool lockerInDoubt_ = false;
    RecordMap<BasketItem> basketItems_;
    RecordMap<Album> albums_;
    RecordMap<Track> tracks_;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
    };
    std::unordered_map<std::u16string, TrackPrice, TextHash, std::equal_to<>> trackPrices_;
    std::uint64_t trackPriceRevision_ = NextTrackPriceRevision();
    static std::uint64_t NextTrackPriceRevision();
    // The albums priced, each with the revision of its last price, newest
    // last; those priced at or before pricedFrom_ are forgotten.
    static constexpr std::size_t kPricedAlbumsKept = 4096;
    std::vector<std::pair<std::uint64_t, std::u16string>> pricedAlbums_;
    std::uint64_t pricedFrom_ = trackPriceRevision_;
    RecordMap<Artist> artists_;
    OwnedRecordList<TopAlbum> topAlbums_;
    OwnedRecordList<TopTrack> topTracks_;
    OwnedRecordList<FeaturedAlbum> featuredAlbums_;
    IdList newReleases_, genreTopAlbums_, genreNewAlbums_, tracksUnderAlbum_, similarAlbums_, tracksToAdd_,
        artistAlbums_, artistTopTracks_, searchAlbums_, searchTracks_, searchArtists_;
    Qel::Base::String searchText_;
    int searchType_ = 0;
    Qel::Base::String requestToken_, requestTokenSecret_, accessToken_, accessTokenSecret_;
    Qel::Base::String purchaseId_, purchaseDate_;
    RecordMap<LockerRelease> purchaseReleases_;
    Qel::Base::DateTime signinServerTime_;
    int lockerPage_ = 1;
    int lockerPageSize_ = 10;
    RecordMap<Card> cards_;
    std::vector<Qel::Base::String> cardTypeIds_, cardTypeNames_;
    std::vector<std::unique_ptr<PurchasedTrackInfo>> purchasedTracks_;
    std::vector<std::unique_ptr<PurchasedAlbumInfo>> purchasedAlbums_;
    int lockerSortIndex_ = 0;
    Qel::Base::String lockerSortBy_;
    Qel::Base::String currentCardId_, currentAlbumId_, currentTrackId_, currentArtistId_, currentArtistName_;
    GenreType selectedGenre_ = GENRE_POP;
    int selectedCardType_ = -1;
    Qel::Base::String currentBasketItemId_, selectedPurchasedAlbumId_;
};
