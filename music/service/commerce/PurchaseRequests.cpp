#include "commerce/PurchaseRequests.h"

#include <cstdio>
#include <string>

#include "Qel/System/SystemInfo.h"
#include "catalogue/CatalogueRequest.h"
#include "data/DataManager.h"
#include "oauth/OAuth.h"
#include "oauth/OauthTokenRequests.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using xmlreply::Attr;
using xmlreply::Int;
using xmlreply::Text;

namespace {

DataManager& Data() { return *DataManager::ms_this; }

void ReadArtist(const TiXmlElement* artist, String& id, String& name, String& appearsAs, String& url) {
    id = Attr(artist, "id");
    name = Text(artist, "name");
    appearsAs = Text(artist, "appearsAs");
    url = Text(artist, "url");
}

LockerRelease* ReadRelease(const TiXmlElement* e) {
    auto* r = new LockerRelease;
    const TiXmlElement* release = e->FirstChildElement("release");
    r->m_strID = Attr(release, "id");
    r->m_strTitle = Text(release, "title");
    r->m_strVersion = Text(release, "version");
    r->m_strType = Text(release, "type");
    r->m_strUrl = Text(release, "url");
    r->m_strImageUrl = Text(release, "image");
    ReadArtist(release ? release->FirstChildElement("artist") : nullptr, r->m_strArtistID, r->m_strArtistName,
               r->m_strArtistAppearsAs, r->m_strArtistUrl);
    return r;
}

LockerTrack* ReadTrack(const TiXmlElement* e) {
    auto* t = new LockerTrack;
    const TiXmlElement* track = e->FirstChildElement("track");
    t->m_strID = Attr(track, "id");
    t->m_strTitle = Text(track, "title");
    t->m_strVersion = Text(track, "version");
    t->m_strUrl = Text(track, "url");
    ReadArtist(track ? track->FirstChildElement("artist") : nullptr, t->m_strArtistID, t->m_strArtistName,
               t->m_strArtistAppearsAs, t->m_strArtistUrl);
    t->m_nRemainingDownloads = Int(e, "remainingDownloads", 0);
    t->m_strPurchaseDate = Text(e, "purchaseDate");
    return t;
}

DownloadUrl* ReadDownloadUrl(const TiXmlElement* e) {
    auto* u = new DownloadUrl;
    u->m_strUrl = Text(e, "url");
    const TiXmlElement* format = e->FirstChildElement("format");
    u->m_strFormatID = Attr(format, "id");
    u->m_strFileFormat = Text(format, "fileFormat");
    u->m_nBitRate = Int(format, "bitRate", 0);
    u->m_bDrmFree = Text(format, "drmFree") == String(u"true");
    return u;
}

// An MP3 address wins; failing that the first usable one stays.
void ChooseDownload(const TiXmlElement* urls, PurchasedTrackInfo& track) {
    for (const TiXmlElement* e = urls ? urls->FirstChildElement("downloadUrl") : nullptr; e;
         e = e->NextSiblingElement()) {
        const TiXmlElement* format = e->FirstChildElement("format");
        if (!format || !format->FirstChildElement("fileFormat")) continue;
        String fileFormat;
        Text(format, "fileFormat").ToUpper(fileFormat);
        String url = Text(e, "url");
        int bitRate = Text(format, "bitRate").IsEmpty() ? 0 : Int(format, "bitRate", 0);
        bool mp3 = fileFormat == String(u"MP3");
        if (mp3 || track.m_strFileFormat.IsEmpty() || track.m_strDownloadUrl.IsEmpty()) {
            track.m_strFileFormat = fileFormat;
            track.m_nBitRate = bitRate;
            track.m_strDownloadUrl = url;
        }
        if (mp3) return;
    }
}

}  // namespace

// --- purchases ----------------------------------------------------------------------

// A purchase whose answer was lost may have gone through: it is never sent
// again on its own, the screen asks the basket and the locker instead.
PurchaseRequest::PurchaseRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : SignedRequest(data, manager, type) {
    resendable_ = false;
}

bool PurchaseRequest::SendMarked(const String& query, const char* what) {
    DataManager& d = Data();
    // What it buys: the item named, or the basket as it is sent.
    items_.clear();
    if (requestType_ == REQUEST_TYPE_PURCHASE_BUY_NOW) items_.emplace_back(data_.key2, data_.key1);
    for (int i = 0; requestType_ == REQUEST_TYPE_PURCHASE_BASKET && i < d.GetBasketItemCount(); ++i)
        if (BasketItem* item = d.GetBasketItem(i)) items_.emplace_back(item->m_strReleaseID, item->m_strTrackID);
    // A purchase that could not be written down would be forgotten by a
    // run that ends during its wait, and bought again by the next.
    if (!d.MarkPurchaseSent(items_)) {
        items_.clear();
        Fail(REQUEST_ERROR_STORAGE_FULL);   // removes the request
        return false;
    }
    return SendSigned(u"GET", query, Token::Access, what);
}

void PurchaseRequest::RequestErrorOccurred() {
    if (DataManager::ms_this) {
        Data().SetPurchaseInDoubt(OutcomeUnknown());
        if (OutcomeUnknown()) MarkOutcomeInDoubt();
        else Data().SettlePurchase(items_, ChangesInDoubt::Outcome::REFUSED);
    }
    SignedRequest::RequestErrorOccurred();
}

void PurchaseRequest::MarkOutcomeInDoubt() {
    if (!DataManager::ms_this) return;
    DataManager& d = Data();
    d.SetPurchaseInDoubt(true);
    d.SetBasketInDoubt(true);
    d.SetLockerInDoubt(true);
    d.SettlePurchase(items_, ChangesInDoubt::Outcome::UNKNOWN);
}

String PurchaseRequest::DeviceTag() {
    String model;
    if (Qel::System::SystemInfo::GetValue(String(u"ModelName"), model) != E_SUCCESS) model = String();
    return String(u"norwend_") + model;
}

PurchaseBasketRequest::PurchaseBasketRequest(const RequestData& data, BaseRequestManager* manager)
    : PurchaseRequest(data, manager, REQUEST_TYPE_PURCHASE_BASKET) {}

bool PurchaseBasketRequest::Request() {
    requestType_ = REQUEST_TYPE_PURCHASE_BASKET;
    String query = String(u"/1.2/user/purchase/basket?basketid=") + OAuth::UrlEncodeEx(data_.key1) +
                   String(u"&country=") + OAuth::UrlEncodeEx(Data().GetCountryCode()) + String(u"&tag_device=") +
                   OAuth::UrlEncodeEx(DeviceTag());
    return SendMarked(query, "Purchase basket request");
}

PurchaseBuyNowRequest::PurchaseBuyNowRequest(const RequestData& data, BaseRequestManager* manager)
    : PurchaseRequest(data, manager, REQUEST_TYPE_PURCHASE_BUY_NOW) {}

bool PurchaseBuyNowRequest::Request() {
    requestType_ = REQUEST_TYPE_PURCHASE_BUY_NOW;
    char price[24];
    std::snprintf(price, sizeof(price), "%.2f", static_cast<double>(data_.price));
    String query = String(u"/1.2/user/purchase/item?releaseId=") + OAuth::UrlEncodeEx(data_.key2) +
                   String(u"&trackId=") + OAuth::UrlEncodeEx(data_.key1) + String(u"&price=") + String(price) +
                   String(u"&country=") + OAuth::UrlEncodeEx(Data().GetCountryCode()) + String(u"&tag_device=") +
                   OAuth::UrlEncodeEx(DeviceTag());
    return SendMarked(query, "Buy now request");
}

bool PurchaseRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;
    DataManager& d = Data();
    // Made: its marks stay until the basket no longer holds what it bought.
    d.SettlePurchase(items_, ChangesInDoubt::Outcome::BOUGHT);
    d.RemoveAllPurchaseBasketLockerRlease();
    if (const TiXmlElement* purchase = root->FirstChildElement("purchase")) {
        d.SetPurchaseBasketItemPurchaseId(Attr(purchase, "id"));
        d.SetPurchaseBasketItemPurchaseDate(Text(purchase, "purchaseDate"));
        const TiXmlElement* releases = purchase->FirstChildElement("lockerReleases");
        for (const TiXmlElement* r = releases ? releases->FirstChildElement("lockerRelease") : nullptr; r;
             r = r->NextSiblingElement()) {
            LockerRelease* release = ReadRelease(r);
            const TiXmlElement* tracks = r->FirstChildElement("lockerTracks");
            for (const TiXmlElement* t = tracks ? tracks->FirstChildElement("lockerTrack") : nullptr; t;
                 t = t->NextSiblingElement()) {
                LockerTrack* track = ReadTrack(t);
                const TiXmlElement* urls = t->FirstChildElement("downloadUrls");
                for (const TiXmlElement* u = urls ? urls->FirstChildElement("downloadUrl") : nullptr; u;
                     u = u->NextSiblingElement())
                    catalogue::Keep(ReadDownloadUrl(u), [&](DownloadUrl* x) { return d.AddDownloadUrlToLockerTrack(track, x); });
                catalogue::Keep(track, [&](LockerTrack* x) { return d.AddLockerTrackToLockerRelease(release, x); });
            }
            catalogue::Keep(release, [&](LockerRelease* x) { return d.AddPurchaseBasketLockerRelease(x); });
        }
    }
    return ReportCompleted();
}

// --- locker -------------------------------------------------------------------------------

UserLockerRequest::UserLockerRequest(const RequestData& data, BaseRequestManager* manager)
    : SignedRequest(data, manager, REQUEST_TYPE_USER_LOCKER) {}

bool UserLockerRequest::Request() {
    requestType_ = REQUEST_TYPE_USER_LOCKER;
    String query = String(u"/1.2/user/locker?pagesize=") +
                   String(std::to_string(Data().GetUserLockerPageSize()).c_str()) + String(u"&page=") +
                   String(std::to_string(data_.pageNo).c_str());
    if (!data_.key2.IsEmpty()) query = query + String(u"&sort=") + OAuth::UrlEncodeEx(data_.key2);
    return SendSigned(u"GET", query, Token::Access, "User locker request");
}

bool UserLockerRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    const TiXmlElement* root = ParseReply(body, document);
    if (!root) return false;
    DataManager& d = Data();
    if (data_.pageNo == 1) {
        d.RemoveAllPurchasedTracks();
        d.RemoveAllPurchasedAlbums();
        d.SetLockerInDoubt(false);
    }
    int count = 0;
    const TiXmlElement* locker = root->FirstChildElement("locker");
    const TiXmlElement* releases = locker ? locker->FirstChildElement("lockerReleases") : nullptr;
    for (const TiXmlElement* r = releases ? releases->FirstChildElement("lockerRelease") : nullptr; r;
         r = r->NextSiblingElement(), ++count) {
        const TiXmlElement* release = r->FirstChildElement("release");
        auto* albumInfo = new PurchasedAlbumInfo;
        albumInfo->m_strAlbumID = Attr(release, "id");
        if (!d.GetAlbum(albumInfo->m_strAlbumID)) {
            auto* album = new Album;
            album->m_strID = albumInfo->m_strAlbumID;
            album->m_strTitle = Text(release, "title");
            album->m_strSmallImageUrl = Text(release, "image");
            album->m_strReleaseDate = Text(release, "releaseDate");
            const TiXmlElement* artist = release ? release->FirstChildElement("artist") : nullptr;
            album->m_strArtistID = Attr(artist, "id");
            album->m_strArtistName = Text(artist, "name");
            catalogue::Keep(album, [&](Album* a) { return d.AddAlbum(a); });
        }
        const TiXmlElement* tracks = r->FirstChildElement("lockerTracks");
        for (const TiXmlElement* t = tracks ? tracks->FirstChildElement("lockerTrack") : nullptr; t;
             t = t->NextSiblingElement()) {
            auto* info = new PurchasedTrackInfo;
            info->m_strAlbumID = albumInfo->m_strAlbumID;
            const TiXmlElement* track = t->FirstChildElement("track");
            info->m_strTrackID = Attr(track, "id");
            if (!d.GetTrack(info->m_strTrackID)) {
                auto* record = new Track;
                record->m_strID = info->m_strTrackID;
                record->m_strReleaseID = info->m_strAlbumID;
                record->m_strTitle = Text(track, "title");
                record->m_strArtistName = Text(track ? track->FirstChildElement("artist") : nullptr, "name");
                catalogue::Keep(record, [&](Track* x) { return d.AddTrack(x); });
            }
            info->m_nRemainingDownloads = Int(t, "remainingDownloads", 0);
            ChooseDownload(t->FirstChildElement("downloadUrls"), *info);
            if (!d.AddTrackToPurchasedList(info)) {
                delete info;
                continue;
            }
            info->UpdateStatus();
            ++albumInfo->m_nTrackCount;
            if (info->m_nStatus == PurchasedTrackInfo::DOWNLOADED || info->m_nStatus == PurchasedTrackInfo::NO_DOWNLOADS_LEFT)
                ++albumInfo->m_nFinishedCount;
        }
        catalogue::Keep(albumInfo, [&](PurchasedAlbumInfo* a) { return d.AddAlbumToPurchasedList(a); });
    }
    data_.size = count;
    return ReportCompleted();
}
