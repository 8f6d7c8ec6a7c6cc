/*
 * Parses the replies that concern tracks, along with the album, artist and track searches. Records
 * go to the data manager through Keep, while separate lists hold the ids in order. Two parsers can
 * span several replies: the price walk and the track pages of a release ask the request manager
 * for the next page and return true without reporting, so completion comes from the request that
 * ends the chain. The searches handle one page per request and rely on the page number in the
 * reply.
 */
#include "catalogue/TrackRequests.h"

#include "request/RequestManager.h"
#include "util/Log.h"

using Qel::Base::String;
using namespace catalogue;
using xmlreply::Attr;
using xmlreply::Int;
using xmlreply::Text;

#define LOG(type, ...) SONARA_LOG(type, "TrackRequest", __VA_ARGS__)

namespace {

// Used to work out the last page of the price walk. It must agree with the number of tracks a page
// holds, or the walk ends too early or runs on too long.
constexpr int kTrackPageSize = 200;

// The page number of a search or tagged reply; a page 1 starts the list anew.
bool IsFirstPage(const TiXmlElement* results) { return Int(results, "page", 0) == 1; }

}  // namespace

// --- chart --------------------------------------------------------------------------

TopTrackRequest::TopTrackRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_TOP_TRACK, "Top track request") {}

// Replaces the whole chart. Each item yields two records: a TopTrack with position and change, and
// a Track with the details, joined by the same id.
bool TopTrackRequest::Parse(const TiXmlElement* root) {
    Data().RemoveAllTopTrack();
    const TiXmlElement* chart = root->FirstChildElement("chart");
    for (const TiXmlElement* item = chart ? chart->FirstChildElement("chartItem") : nullptr; item;
         item = item->NextSiblingElement()) {
        const TiXmlElement* track = item->FirstChildElement("track");
        // Skipped before the two allocations, so nothing leaks.
        if (!track) continue;
        auto* entry = new TopTrack;
        auto* record = new Track;
        entry->m_strPosition = Text(item, "position");
        entry->m_strChange = Text(item, "change");
        ReadTrack(track, *record, false);
        // Copied while the track is certainly alive; Keep may delete it two steps later.
        entry->m_strID = record->m_strID;
        Keep(entry, [&](TopTrack* r) { return Data().AddTopTrack(r); });
        Keep(record, [&](Track* r) { return Data().AddTrack(r); });
    }
    // A chart without stored entries is a failure, with the code set for whoever handles the
    // error.
    if (Data().GetTopTrackCount() == 0) {
        Data().SetErrorCode("1003");
        return false;
    }
    return ReportCompleted();
}

// --- one track ---------------------------------------------------------------------------

TrackRequest::TrackRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : CatalogueRequest(data, manager, type, "Track request") {}

TrackRequest2::TrackRequest2(const RequestData& data, BaseRequestManager* manager)
    : TrackRequest(data, manager, REQUEST_TYPE_TRACK2) {}

bool TrackRequest::Request() {
    LOG(LOG_TYPE_DETAIL, "Request track - ID: %ls,  index: %d", data_.key1.GetPointer(), data_.index);
    return CatalogueRequest::Request();
}

// Shared by both single-track types. For REQUEST_TYPE_TRACK2 the exact image rule applies, so the
// small picture keeps the URL that was sent; the other type gets the 100-pixel one. A reply
// without a track still completes.
bool TrackRequest::Parse(const TiXmlElement* root) {
    if (const TiXmlElement* track = root->FirstChildElement("track")) {
        auto* record = new Track;
        ReadTrack(track, *record, requestType_ == REQUEST_TYPE_TRACK2);
        // Only the leading digits count, so a missing or non-numeric duration becomes 0.
        record->m_nDuration = ParseLeadingNumber(Text(track, "duration"));
        Keep(record, [&](Track* r) { return Data().AddTrack(r); });
    }
    return ReportCompleted();
}

// --- price walk -------------------------------------------------------------------------------

TrackPriceRequest::TrackPriceRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_TRACK_PRICE, "Track price request") {}

// Looks for the price of track key2 on the current page of key1's tracks. A hit is written to the
// data manager and to the request data and then reported; a miss moves on to the next page until
// the pages run out.
bool TrackPriceRequest::Parse(const TiXmlElement* root) {
    const TiXmlElement* tracks = root->FirstChildElement("tracks");
    bool found = false;
    int seen = 0;
    for (const TiXmlElement* t = tracks ? tracks->FirstChildElement("track") : nullptr; t; t = t->NextSiblingElement()) {
        ++seen;
        // A local record is enough, since only its price fields are read and nothing is handed
        // over.
        Track price;
        ReadTrackPrice(t, price);
        const String id = Attr(t, "id");
        // Every track's price on the page is kept under key1, not just the wanted one. This is
        // also why the loop goes on after a match.
        Data().KeepTrackPrice(data_.key1, id, {price.m_strFormattedPrice, price.m_strCurrency, price.m_fPrice});
        if (id != data_.key2) continue;
        Data().SetTrackPrice(data_.key2, price.m_strFormattedPrice, price.m_strCurrency, price.m_fPrice);
        // The request data must be filled before ReportCompleted below, so that the price is in
        // place when completion is reported.
        data_.key3 = price.m_strCurrency;
        data_.priceText = price.m_strFormattedPrice;
        data_.price = price.m_fPrice;
        found = true;
    }
    if (found) return ReportCompleted();
    // The walk ends on a page that brings nothing or that reaches the
    // release's last page: the price is not to be found.
    long long lastPage = (static_cast<long long>(Int(tracks, "totalItems", 0)) + kTrackPageSize - 1) / kTrackPageSize;
    // The last page is the total divided by the page size, rounded up: 450 tracks give (450 + 199)
    // / 200 = 3, and 400 give 2. The test for an empty page ends the walk even when the stated
    // total promises more.
    if (seen == 0 || data_.pageNo >= lastPage) {
        requestError_ = REQUEST_ERROR_BAD_REPLY;
        return false;
    }
    // The new request carries the same keys and index, with the page number raised by one.
    if (RequestManager::ms_this)
        RequestManager::ms_this->RequestTrackPrice(data_.key1, data_.key2, data_.index, data_.pageNo + 1, -1, -1);
    return true;
}

// --- track pages of a release -------------------------------------------------------------------

TrackUnderAlbumRequest::TrackUnderAlbumRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : CatalogueRequest(data, manager, type,
                       type == REQUEST_TYPE_TRACK_UNDER_ALBUM ? "Tracks under album request"
                                                              : "Tracks to add album request") {}

TrackToAddAlbumRequest::TrackToAddAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : TrackUnderAlbumRequest(data, manager, REQUEST_TYPE_TRACK_TO_ADD_ALBUM) {}

// Collects the tracks of a release page by page for one of two lists, chosen by the request type.
// Both work alike except for the image rule and the request used for the next page.
bool TrackUnderAlbumRequest::Parse(const TiXmlElement* root) {
    const bool forAlbum = requestType_ == REQUEST_TYPE_TRACK_UNDER_ALBUM;
    DataManager& d = Data();
    auto count = [&] { return forAlbum ? d.GetTrackCountUnderAlbum() : d.GetTrackCountToAddAlbum(); };
    if (data_.pageNo == 1) forAlbum ? d.RemoveAllTrackUnderAlbum() : d.RemoveAllTrackToAddAlbum();
    // Taken after the clearing on page 1, so the comparison below measures what this page alone
    // added.
    const int before = count();
    // Stays 0 when the reply gives no total; no further page is then asked for and the request
    // completes.
    int total = 0;
    if (const TiXmlElement* tracks = root->FirstChildElement("tracks")) {
        if (xmlreply::Has(tracks, "totalItems")) {
            total = Int(tracks, "totalItems", 0);
            forAlbum ? d.SetTrackUnderAlbumTotal(total) : d.SetTrackToAddAlbumTotal(total);
        }
        for (const TiXmlElement* t = tracks->FirstChildElement("track"); t; t = t->NextSiblingElement()) {
            auto* record = new Track;
            // The list for adding uses the exact image rule, the list under an album the listing
            // rule.
            ReadTrack(t, *record, !forAlbum);
            ReadTrackPrice(t, *record);
            // The id is listed before Keep, which may delete the record.
            forAlbum ? d.AddTrackUnderAlbum(record->m_strID) : d.AddTrackToAddAlbum(record->m_strID);
            Keep(record, [&](Track* r) { return d.AddTrack(r); });
        }
    }
    // The next page, while the total is not reached and this page brought tracks.
    if (total != 0 && count() < total && count() > before && RequestManager::ms_this) {
        // With a total of 450 and pages of 200, the count goes 200, 400, 450: pages 1 and 2 each
        // ask for another, and page 3 completes. The check that the count has grown stops the
        // chain when a page adds nothing, which would otherwise repeat without end.
        if (forAlbum)
            RequestManager::ms_this->RequestTrackUnderAlbum(data_.key1, data_.pageNo + 1, -1);
        else
            RequestManager::ms_this->RequestTrackToAddAlbum(data_.key1, data_.pageNo + 1, -1);
        // This page counts as handled, but completion is left to the request just queued.
        return true;
    }
    return ReportCompleted();
}

// --- searches ----------------------------------------------------------------------------------

SearchAlbumRequest::SearchAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_SEARCH_ALBUM, "Search album request") {}

// Handles one page of album hits. A reply without results completes and leaves the earlier hits
// and total alone.
bool SearchAlbumRequest::Parse(const TiXmlElement* root) {
    const TiXmlElement* results = root->FirstChildElement("searchResults");
    if (!results) return ReportCompleted();
    if (IsFirstPage(results)) Data().RemoveAllSearchAlbum();
    // A page that carries no total keeps the one already stored.
    if (xmlreply::Has(results, "totalItems")) Data().SetSearchAlbumTotal(Int(results, "totalItems", 0));
    for (const TiXmlElement* r = results->FirstChildElement("searchResult"); r; r = r->NextSiblingElement()) {
        auto* album = new Album;
        if (const TiXmlElement* release = r->FirstChildElement("release")) ReadAlbum(release, *album, ALBUM_ALL);
        // The search list keeps ids in the order of the hits; the albums themselves, with price
        // and label, go to the common store.
        Data().AddSearchAlbum(album->m_strID);
        Keep(album, [&](Album* a) { return Data().AddAlbum(a); });
    }
    return ReportCompleted();
}

SearchArtistRequest::SearchArtistRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_SEARCH_ARTIST, "Search artist request") {}

// Follows the album search step by step, with artists as the records.
bool SearchArtistRequest::Parse(const TiXmlElement* root) {
    const TiXmlElement* results = root->FirstChildElement("searchResults");
    if (!results) return ReportCompleted();
    if (IsFirstPage(results)) Data().RemoveAllSearchArtist();
    if (xmlreply::Has(results, "totalItems")) Data().SetSearchArtistTotal(Int(results, "totalItems", 0));
    for (const TiXmlElement* r = results->FirstChildElement("searchResult"); r; r = r->NextSiblingElement()) {
        auto* artist = new Artist;
        if (const TiXmlElement* a = r->FirstChildElement("artist")) ReadArtist(a, *artist);
        // Read from the artist before Keep, which deletes a refused record.
        Data().AddSearchArtist(artist->m_strID);
        Keep(artist, [&](Artist* a) { return Data().AddArtist(a); });
    }
    return ReportCompleted();
}

SearchTrackRequest::SearchTrackRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_SEARCH_TRACK, "Search track request") {}

// Differs from the other two searches by filtering: a hit must have an id and must not be in the
// search list yet.
bool SearchTrackRequest::Parse(const TiXmlElement* root) {
    const TiXmlElement* results = root->FirstChildElement("searchResults");
    if (!results) return ReportCompleted();
    if (IsFirstPage(results)) Data().RemoveAllSearchTrack();
    if (xmlreply::Has(results, "totalItems")) Data().SetSearchTrackTotal(Int(results, "totalItems", 0));
    for (const TiXmlElement* r = results->FirstChildElement("searchResult"); r; r = r->NextSiblingElement()) {
        const TiXmlElement* t = r->FirstChildElement("track");
        String id = Attr(t, "id");
        // Tested before the allocation, so a skipped hit costs nothing. As the list grows across
        // pages, a track repeated on a later page is dropped too, and the list can end up shorter
        // than the stated total.
        if (id.IsEmpty() || Data().GetSearchTrack(id)) continue;   // listed once
        auto* track = new Track;
        ReadTrack(t, *track, false);
        // Uses the local copy of the id, which stays valid whatever Keep does with the track.
        Data().AddSearchTrack(id);
        Keep(track, [&](Track* r2) { return Data().AddTrack(r2); });
    }
    return ReportCompleted();
}
