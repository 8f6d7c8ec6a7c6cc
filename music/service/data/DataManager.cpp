/*
 * Keeps the application's catalogue, basket, purchase, locker, card and service-table records in
 * memory behind one shared instance, ms_this. Albums, tracks and artists are stored once by id,
 * while separate id lists such as the search results only refer to them. Add operations take a raw
 * pointer and own it only when they return true; getters lend pointers that end with the record.
 * Track prices are also kept apart from the tracks, with a rising revision that lets a reader ask
 * which albums were priced since it last looked. Doubts about the basket are held both as flags
 * here and as marks in changesInDoubt_, and the basket methods keep the two in step. The loaders
 * parse a file fully before they replace what is in memory.
 */
#include "data/DataManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <string>

#include "Qel/Io/File.h"
#include "util/Log.h"
#include "util/UtilFile.h"
#include "util/UtilXml.h"

using Qel::Base::String;

#define LOG(type, ...) SONARA_LOG(type, "DataManager", __VA_ARGS__)

DataManager* DataManager::ms_this = nullptr;

namespace {

// The map keeps ownership: the pointer returned is borrowed and ends when the record is erased,
// replaced or cleared. Null means the id is not stored.
template <typename Record> Record* Find(const RecordMap<Record>& map, const String& id) {
    auto it = map.find(id);
    return it == map.end() ? nullptr : it->second.get();
}

template <typename Record> bool Erase(RecordMap<Record>& map, const String& id) { return map.erase(id) > 0; }

// Stores the bitmap id of an image type in small, middle or large, when the
// type is one of the three that belong to the kind of record.
template <typename Record> void StoreBitmapId(Record& r, int type, int firstType, const String& bitmapId) {
    if (type == firstType) r.m_strSmallBitmapID = bitmapId;
    if (type == firstType + 1) r.m_strMiddleBitmapID = bitmapId;
    if (type == firstType + 2) r.m_strLargeBitmapID = bitmapId;
}

// TinyXML gives null for an absent attribute or an element without text, and both become an empty
// String here.
String Text(const char* text) { return String::FromUtf8(text ? text : ""); }

String ChildText(const TiXmlElement* parent, const char* name) {
    const TiXmlElement* child = parent->FirstChildElement(name);
    return child ? Text(child->GetText()) : String();
}

// Gives the number in plain decimal without padding, so 310 becomes "310". A country is found only
// if its mcc attribute is written the same way.
String MccText(int mcc) { return String(std::to_string(mcc).c_str()); }

}  // namespace

bool DataManager::Create() {
    // A second call leaves the existing instance and its contents alone. Destroy resets the
    // pointer, so Create can be called again after it.
    if (ms_this) return false;
    ms_this = new DataManager();
    return true;
}

void DataManager::Destroy() {
    delete ms_this;
    ms_this = nullptr;
}

DataManager::DataManager() = default;

DataManager::~DataManager() { Clear(); }

// Empties the catalogue stores, the lists that refer to them, the basket items, the cards and the
// service table. The basket id, the sign-in data, the purchase result, the locker lists and the
// changes in doubt are left as they are.
void DataManager::Clear() {
    serviceTable_.clear();
    basketItems_.clear();
    albums_.clear();
    tracks_.clear();
    trackPrices_.clear();
    artists_.clear();
    topAlbums_.Clear();
    topTracks_.Clear();
    featuredAlbums_.Clear();
    for (IdList* list : {&newReleases_, &genreTopAlbums_, &genreNewAlbums_, &tracksUnderAlbum_, &similarAlbums_,
                         &tracksToAdd_, &artistAlbums_, &artistTopTracks_, &searchAlbums_, &searchTracks_,
                         &searchArtists_}) {
        // Only these four lists are cleared with the total reset asked for; the other lists in the
        // loop get false.
        bool resetTotal = list == &genreNewAlbums_ || list == &tracksUnderAlbum_ || list == &similarAlbums_ ||
                          list == &tracksToAdd_;
        list->Clear(resetTotal);
    }
    cards_.clear();
    RemoveAllPaymentCardType();
}

// --- record stores -----------------------------------------------------------

bool DataManager::AddAlbum(Album* album) {
    if (!album || album->m_strID.IsEmpty()) return false;
    // A second record of a known id is not stored: it can only lend its price and label, and the
    // false result leaves it with the caller. Price and label are taken over together, as long as
    // the stored album lacks either a non-zero price or a label name. Keeping the stored object
    // means that pointers handed out earlier stay valid.
    if (Album* stored = Find(albums_, album->m_strID)) {
        bool complete = stored->m_fPrice != 0 && !stored->m_strLabelName.IsEmpty();
        if (!complete) {
            stored->m_strCurrency = album->m_strCurrency;
            stored->m_strFormattedPrice = album->m_strFormattedPrice;
            stored->m_fPrice = album->m_fPrice;
            stored->m_strLabelName = album->m_strLabelName;
        }
        return false;
    }
    albums_.emplace(album->m_strID, album);
    return true;
}

bool DataManager::AddTrack(Track* track) {
    if (!track || track->m_strID.IsEmpty()) return false;
    if (Track* stored = Find(tracks_, track->m_strID)) {
        // A stored price is filled in only while it is 0, but a positive duration replaces the
        // stored one each time. The incoming track stays with the caller here as well.
        if (stored->m_fPrice == 0) {
            stored->m_strCurrency = track->m_strCurrency;
            stored->m_strFormattedPrice = track->m_strFormattedPrice;
            stored->m_fPrice = track->m_fPrice;
        }
        if (track->m_nDuration > 0) stored->m_nDuration = track->m_nDuration;
        return false;
    }
    tracks_.emplace(track->m_strID, track);
    return true;
}

bool DataManager::AddArtist(Artist* artist) {
    if (!artist || artist->m_strID.IsEmpty() || artists_.count(artist->m_strID)) return false;
    artists_.emplace(artist->m_strID, artist);
    return true;
}

Album* DataManager::GetAlbum(const String& id) const { return Find(albums_, id); }
Track* DataManager::GetTrack(const String& id) const { return Find(tracks_, id); }
Artist* DataManager::GetArtist(const String& id) const { return Find(artists_, id); }
// Removing a record destroys it but does not touch the id lists, so a list may still name an id
// whose lookup now gives null.
bool DataManager::RemoveAlbum(const String& id) { return Erase(albums_, id); }
bool DataManager::RemoveTrack(const String& id) { return Erase(tracks_, id); }
bool DataManager::RemoveArtist(const String& id) { return Erase(artists_, id); }
void DataManager::RemoveAllAlbum() { albums_.clear(); }
void DataManager::RemoveAllTrack() { tracks_.clear(); }
void DataManager::RemoveAllArtist() { artists_.clear(); }

// The result tells whether the record was found, not whether the type matched one of its three
// sizes.
bool DataManager::SetAlbumBitmapID(ImageType type, const String& id, const String& bitmapId) {
    Album* album = GetAlbum(id);
    if (album) StoreBitmapId(*album, type, 1, bitmapId);
    return album != nullptr;
}

bool DataManager::SetTrackBitmapID(ImageType type, const String& id, const String& bitmapId) {
    Track* track = GetTrack(id);
    if (track) StoreBitmapId(*track, type, 4, bitmapId);
    return track != nullptr;
}

bool DataManager::SetArtistBitmapID(ImageType type, const String& id, const String& bitmapId) {
    Artist* artist = GetArtist(id);
    if (artist) StoreBitmapId(*artist, type, 7, bitmapId);
    return artist != nullptr;
}

// Overwrites the price on the stored track without condition, unlike AddTrack, and does not touch
// the prices kept by KeepTrackPrice or their revision.
bool DataManager::SetTrackPrice(const String& trackId, const String& formattedPrice, const String& currency,
                                float price) {
    Track* track = GetTrack(trackId);
    if (!track) return false;
    track->m_strFormattedPrice = formattedPrice;
    track->m_strCurrency = currency;
    track->m_fPrice = price;
    return true;
}

void DataManager::KeepTrackPrice(const String& albumId, const String& trackId, const TrackPrice& price) {
    if (trackId.IsEmpty()) return;
    trackPrices_[trackId.ToStdString()] = price;
    // Each kept price gets a new revision, even when the price is the same as before.
    // pricedAlbums_ therefore stays sorted by revision with the newest at the end, which
    // AlbumsPricedSince relies on.
    trackPriceRevision_ = NextTrackPriceRevision();
    const std::u16string_view album(albumId.GetPointer(), static_cast<std::size_t>(albumId.GetLength()));
    // The usual case of pricing one album track by track: twelve tracks in a row leave a single
    // entry that carries the revision of the twelfth.
    if (!pricedAlbums_.empty() && pricedAlbums_.back().second == album) {
        pricedAlbums_.back().first = trackPriceRevision_;
        return;
    }
    // An album priced again moves to the end (a screen pricing album after
    // album keeps the list as long as the albums it priced).
    auto again = std::find_if(pricedAlbums_.begin(), pricedAlbums_.end(),
                              [&](const auto& entry) { return entry.second == album; });
    if (again != pricedAlbums_.end()) pricedAlbums_.erase(again);
    pricedAlbums_.emplace_back(trackPriceRevision_, std::u16string(album));
    if (pricedAlbums_.size() > kPricedAlbumsKept) {
        // Half the limit is dropped in one go, so that trimming does not happen with each new
        // album. With a limit of 4, the fifth album drops the two oldest entries and leaves three.
        // pricedFrom_ takes the revision of the newest entry dropped, and must be read before the
        // erase.
        const auto forget = pricedAlbums_.begin() + static_cast<long>(kPricedAlbumsKept / 2);
        pricedFrom_ = std::prev(forget)->first;
        pricedAlbums_.erase(pricedAlbums_.begin(), forget);
    }
}

bool DataManager::AlbumsPricedSince(std::uint64_t revision, std::vector<std::u16string>& albums) const {
    albums.clear();
    // False means the list cannot answer and the caller must treat any album as possibly priced:
    // either entries newer than the revision may have been dropped, or the revision is ahead of
    // this instance's own.
    if (revision < pricedFrom_ || revision > trackPriceRevision_) return false;
    // Walks from the newest entry back and stops at the first one not newer. With entries at 5, 7
    // and 9, asking since 6 gives the albums of 9 and 7; asking since 9 gives an empty list and
    // true, if 9 is the current revision.
    for (auto at = pricedAlbums_.rbegin(); at != pricedAlbums_.rend() && at->first > revision; ++at)
        albums.push_back(at->second);
    return true;
}

std::uint64_t DataManager::NextTrackPriceRevision() {
    // The counter is shared by all instances, so numbers go on rising after Destroy and Create,
    // and a revision remembered from an earlier instance is not handed out again. The first number
    // given is 1. Relaxed order is enough because only the uniqueness of the number matters.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool DataManager::FindTrackPrice(const String& trackId, TrackPrice& price) const {
    // On a miss the caller's price is left untouched, so the result must be checked before it is
    // used.
    const TrackPrice* kept =
        KeptTrackPrice(std::u16string_view(trackId.GetPointer(), static_cast<std::size_t>(trackId.GetLength())));
    if (kept) price = *kept;
    return kept != nullptr;
}

// Takes a view so that a lookup needs no String of its own. The pointer leads into the store
// itself and must not be kept across a Clear.
const DataManager::TrackPrice* DataManager::KeptTrackPrice(std::u16string_view trackId) const {
    auto at = trackPrices_.find(trackId);
    return at == trackPrices_.end() ? nullptr : &at->second;
}

FeaturedAlbum* DataManager::GetFeaturedAlbum(const String& id) const {
    for (int i = 0; i < featuredAlbums_.Count(); ++i) {
        if (featuredAlbums_.Get(i)->m_strID == id) return featuredAlbums_.Get(i);
    }
    return nullptr;
}

Track* DataManager::GetSearchTrack(const String& id) const {
    // The id must be in the search list and the track still in the store; a listed track that has
    // been removed gives null.
    return searchTracks_.Contains(id) ? GetTrack(id) : nullptr;
}

void DataManager::SetCurrentAlbumID(const String& id) {
    // Setting the same id again keeps the lists already loaded. A different id drops the track and
    // similar-album lists, which belong to the album shown before.
    if (id == currentAlbumId_) return;
    RemoveAllTrackUnderAlbum();
    RemoveAllSimilarAlbum();
    currentAlbumId_ = id;
}

void DataManager::SetSignedIn(bool signedIn) {
    signedIn_ = signedIn;
    // Signing out also wipes the login password and both the request and access tokens with their
    // secrets; signing in changes only the flag, so the tokens are set separately.
    if (signedIn) return;
    loginPassword_ = String();
    requestToken_ = requestTokenSecret_ = accessToken_ = accessTokenSecret_ = String();
}

// --- basket ------------------------------------------------------------------

bool DataManager::AddBasketItem(BasketItem* item) {
    // An item without an id, or with one already held, is refused and stays with the caller. An
    // existing entry is not updated, so a changed item has to be removed first.
    if (!item || item->m_strID.IsEmpty() || basketItems_.count(item->m_strID)) return false;
    basketItems_.emplace(item->m_strID, item);
    return true;
}

bool DataManager::RemoveBasketItem(const String& itemId) { return Erase(basketItems_, itemId); }

int DataManager::CountBasketItems(const char16_t* type) const {
    int count = 0;
    for (const auto& [id, item] : basketItems_) count += item->m_strType == String(type) ? 1 : 0;
    return count;
}

BasketItem* DataManager::BasketItemOfType(const char16_t* type, int index) const {
    // The index is checked against the whole basket first, as a quick way out. The loop then
    // counts it down over matching items only: with a track, a release and a track in map order,
    // track index 1 is the third item. An index beyond the matches ends in null.
    if (index < 0 || index >= GetBasketItemCount()) return nullptr;
    for (const auto& [id, item] : basketItems_) {
        if (type && item->m_strType != String(type)) continue;
        if (index-- == 0) return item.get();
    }
    return nullptr;
}

int DataManager::GetAlbumBasketItemCount() const { return CountBasketItems(u"release"); }
int DataManager::GetTrackBasketItemCount() const { return CountBasketItems(u"track"); }
BasketItem* DataManager::GetBasketItem(int index) const { return BasketItemOfType(nullptr, index); }
BasketItem* DataManager::GetAlbumBasketItem(int index) const { return BasketItemOfType(u"release", index); }
BasketItem* DataManager::GetTrackBasketItem(int index) const { return BasketItemOfType(u"track", index); }

bool DataManager::IsAlbumInBasket(const String& releaseId) const {
    for (const auto& [id, item] : basketItems_) {
        // The type is compared too, because a track item has a release id field as well and must
        // not make its whole album look as if it were in the basket.
        if (item->m_strType == String(u"release") && item->m_strReleaseID == releaseId) return true;
    }
    return false;
}

void DataManager::SetBasketInDoubt(bool inDoubt) {
    basketInDoubt_ = inDoubt;
    // The flag here drops at once, but the written mark stays while changesInDoubt_ still counts a
    // basket change under way.
    if (!inDoubt) changesInDoubt_.BasketSettled();
}

void DataManager::BasketReadWhole() {
    // To be called only once basketItems_ holds the complete basket. With an item missing, the
    // mark of a purchase known as made would be ended although the basket still offers what it
    // bought.
    SetBasketInDoubt(false);
    // What the basket no longer holds of a purchase made cannot be offered again.
    std::vector<PurchaseItem> held;
    // The pair has the same shape as a purchase mark, release id then track id, and both parts
    // must be equal for a mark to match.
    for (const auto& [id, item] : basketItems_) held.emplace_back(item->m_strReleaseID, item->m_strTrackID);
    changesInDoubt_.BasketHolds(held);
}

bool DataManager::LoadChangesInDoubt(const String& path) {
    if (!changesInDoubt_.Load(path)) return false;
    // A purchase in doubt may have changed both the locker and the basket, so both flags go up; a
    // basket mark alone, which is also what an unreadable file leaves, concerns only the basket.
    // The flags are only raised here, never lowered.
    if (changesInDoubt_.Any()) {
        lockerInDoubt_ = true;
        basketInDoubt_ = true;
    }
    if (changesInDoubt_.BasketMarked()) basketInDoubt_ = true;
    return true;
}

bool DataManager::IsTrackInBasket(const String& trackId) const {
    for (const auto& [id, item] : basketItems_) {
        if (item->m_strType == String(u"track") && item->m_strTrackID == trackId) return true;
    }
    return false;
}

bool DataManager::SaveBasket(const String& path) const {
    // Without an id nothing is written, and a file saved earlier stays as it is. Only the id is
    // stored; the items are not part of the file.
    if (basketId_.IsEmpty()) return false;
    // The id is escaped, so that an id with markup characters reads back as written.
    String id = basketId_;
    // The ampersand must go first: the other two replacements bring in ampersands of their own,
    // which would otherwise be escaped a second time.
    id.Replace(String(u"&"), String(u"&amp;"));
    id.Replace(String(u"<"), String(u"&lt;"));
    id.Replace(String(u">"), String(u"&gt;"));
    String content;
    Util::AppendOpenTag(content, 0, String(u"Basket"));
    Util::AppendTagData(content, 1, String(u"ID"), id);
    Util::AppendCloseTag(content, 0, String(u"Basket"));
    return Util::ReplaceFile(path, content.ToUtf8()) == E_SUCCESS;
}

bool DataManager::LoadBasket(const String& path) {
    std::string content;
    if (!Util::ReadWholeFile(path, content)) return false;
    TiXmlDocument document;
    if (!Util::ParseXml(document, content)) return false;
    const TiXmlElement* basket = document.Error() ? nullptr : document.FirstChildElement("Basket");
    if (!basket) return false;
    // Reached only when the file has been read and parsed, so a failed load leaves the present
    // basket alone. The items go because they belong to the basket held until now. A file without
    // an ID element keeps the current id.
    basketItems_.clear();
    if (const TiXmlElement* id = basket->FirstChildElement("ID")) basketId_ = Text(id->GetText());
    return true;
}

result DataManager::DeleteBasket(const String& path) { return Qel::Io::File::Remove(path); }

// --- purchase result -----------------------------------------------------------

void DataManager::RemoveAllPurchaseBasketLockerRlease() {
    purchaseId_ = purchaseDate_ = String();
    // Destroying a release also destroys its tracks and their download addresses, since the nested
    // maps own them. Pointers to any of these end here.
    purchaseReleases_.clear();
}

bool DataManager::AddPurchaseBasketLockerRelease(LockerRelease* release) {
    if (!release || purchaseReleases_.count(release->m_strID)) return false;
    purchaseReleases_.emplace(release->m_strID, release);
    return true;
}

bool DataManager::AddLockerTrackToLockerRelease(LockerRelease* release, LockerTrack* track) {
    // The duplicate check has to come before the emplace: the map may build the owning entry
    // before it finds the id taken, and would then delete a track that the caller still holds. The
    // same goes for the other add operations that take a raw pointer.
    if (!release || !track || release->m_trackMap.count(track->m_strID)) return false;
    release->m_trackMap.emplace(track->m_strID, track);
    return true;
}

bool DataManager::AddDownloadUrlToLockerTrack(LockerTrack* track, DownloadUrl* url) {
    if (!track || !url || track->m_downloadUrlMap.count(url->m_strFormatID)) return false;
    track->m_downloadUrlMap.emplace(url->m_strFormatID, url);
    return true;
}

bool DataManager::RemoveLockerTrackFromLockerRelease(LockerRelease* release, const String& trackId) {
    return release && Erase(release->m_trackMap, trackId);
}

bool DataManager::RemoveDownloadUrlFromLockerTrack(LockerTrack* track, const String& formatId) {
    return track && Erase(track->m_downloadUrlMap, formatId);
}

// --- locker lists ----------------------------------------------------------------

bool DataManager::AddTrackToPurchasedList(PurchasedTrackInfo* track) {
    // Track ids are unique over the whole list, not per album, so a track already listed under
    // another album is refused and stays with the caller.
    if (!track || GetPurchasedTrackInfoByTrackId(track->m_strTrackID)) return false;
    purchasedTracks_.emplace_back(track);
    return true;
}

bool DataManager::AddAlbumToPurchasedList(PurchasedAlbumInfo* album) {
    if (!album || GetPurchasedAlbumInfoByAlbumId(album->m_strAlbumID)) return false;
    // Appending keeps the albums in the order they were added, which decides the ones
    // LimitPurchasedAblumListCount drops first.
    purchasedAlbums_.emplace_back(album);
    return true;
}

PurchasedTrackInfo* DataManager::GetPurchasedTrackInfoByTrackId(const String& trackId) const {
    for (const auto& track : purchasedTracks_) {
        if (track->m_strTrackID == trackId) return track.get();
    }
    return nullptr;
}

PurchasedAlbumInfo* DataManager::GetPurchasedAlbumInfoByAlbumId(const String& albumId) const {
    for (const auto& album : purchasedAlbums_) {
        if (album->m_strAlbumID == albumId) return album.get();
    }
    return nullptr;
}

PurchasedTrackInfo* DataManager::GetPurchasedTrack(int index) const {
    return index >= 0 && index < GetPurchasedTrackCount() ? purchasedTracks_[index].get() : nullptr;
}

PurchasedAlbumInfo* DataManager::GetPurchasedAlbum(int index) const {
    return index >= 0 && index < GetPurchasedAlbumCount() ? purchasedAlbums_[index].get() : nullptr;
}

void DataManager::LimitPurchasedAblumListCount(int max) {
    // The albums added first go, together with their tracks. With 25 albums and a maximum of 20
    // the excess is 5, so indexes 0 to 4 are dropped.
    int excess = GetPurchasedAlbumCount() - max;
    if (excess <= 0) return;
    for (int a = 0; a < excess; ++a) {
        const String& albumId = purchasedAlbums_[a]->m_strAlbumID;
        std::erase_if(purchasedTracks_, [&](const auto& t) { return t->m_strAlbumID == albumId; });
    }
    // The albums are erased only after the loop, because albumId refers to text inside the album
    // record and the indexes must not shift while tracks are being removed.
    purchasedAlbums_.erase(purchasedAlbums_.begin(), purchasedAlbums_.begin() + excess);
}

// --- cards -------------------------------------------------------------------------

bool DataManager::AddUserCard(Card* card) {
    if (!card || cards_.count(card->m_strID)) return false;
    cards_.emplace(card->m_strID, card);
    return true;
}

void DataManager::UpdateUserCard(Card* card) {
    if (!card) return;
    auto it = cards_.find(card->m_strID);
    // An unknown id is not added, and the card stays with the caller. The same pointer must return
    // here too, since resetting an owner to the object it already holds would delete that object
    // and keep a dangling pointer.
    if (it == cards_.end() || it->second.get() == card) return;
    // A different record of a stored id takes the stored one's place.
    it->second.reset(card);
}

Card* DataManager::GetUserCard(const String& id) const { return Find(cards_, id); }

Card* DataManager::GetUserCard(int index) const {
    if (index < 0 || index >= GetUserCardCount()) return nullptr;
    // The position follows the map's order by id, not the order of adding, so adding or removing a
    // card can shift the index of others.
    auto it = cards_.begin();
    std::advance(it, index);
    return it->second.get();
}

void DataManager::AddPaymentCardType(const String& id, const String& name) {
    // Ids and names sit in two parallel lists, where the same index means the same type. They must
    // grow and be cleared together, and a type added twice is listed twice.
    cardTypeIds_.push_back(id);
    cardTypeNames_.push_back(name);
}

bool DataManager::GetPaymentCardType(int index, String& id, String& name) const {
    if (index < 0 || index >= GetPaymentCardTypeCount()) return false;
    id = cardTypeIds_[index];
    name = cardTypeNames_[index];
    return true;
}

void DataManager::RemoveAllPaymentCardType() {
    cardTypeIds_.clear();
    cardTypeNames_.clear();
}

// --- service table -----------------------------------------------------------------

bool DataManager::LoadServiceData(const String& path) {
    std::string content;
    if (!Util::ReadWholeFile(path, content)) return false;
    TiXmlDocument document;
    if (!Util::ParseXml(document, content)) return false;
    const TiXmlElement* service = document.Error() ? nullptr : document.FirstChildElement("Service");
    if (!service) return false;
    // The old table is dropped only once the new file has proved readable, so a failed load leaves
    // the countries known before in place.
    serviceTable_.clear();
    for (const TiXmlElement* c = service->FirstChildElement("Country"); c; c = c->NextSiblingElement("Country")) {
        String mcc = Text(c->Attribute("mcc"));
        if (serviceTable_.count(mcc)) continue;   // the first entry of an MCC wins
        auto data = std::make_unique<ServiceData>();
        data->m_strCountryCode = ChildText(c, "Code");
        data->m_strHelpUrl = ChildText(c, "Help");
        serviceTable_.emplace(mcc, std::move(data));
    }
    // One line for the file: a line per country made every start write one each.
    LOG(LOG_TYPE_DETAIL, "Load service data !! (%d countries)", static_cast<int>(serviceTable_.size()));
    return true;
}

// The one lookup behind the three queries below: a country missing from the table counts as not
// available and gives an empty code and help address.
const ServiceData* DataManager::FindService(int mcc) const { return Find(serviceTable_, MccText(mcc)); }

bool DataManager::IsServiceAvailable(int mcc) const { return FindService(mcc) != nullptr; }

String DataManager::GetCountryCode(int mcc) const {
    const ServiceData* data = FindService(mcc);
    return data ? data->m_strCountryCode : String();
}

String DataManager::GetHelpUrl(int mcc) const {
    const ServiceData* data = FindService(mcc);
    return data ? data->m_strHelpUrl : String();
}
