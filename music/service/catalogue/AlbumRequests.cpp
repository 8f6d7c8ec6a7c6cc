/*
 * Turns album and artist replies into records and lists held by the data manager. Each class
 * passes its request type and log line to CatalogueRequest, which sends the request and calls
 * Parse with the root element of a usable reply. The parsers empty the target list where a new one
 * begins, store full records through Keep, put ids or small entries in the list, and end with
 * ReportCompleted. The chart and new-release parsers treat an empty result as a failure, while the
 * others complete even when the expected element is absent.
 */
#include "catalogue/AlbumRequests.h"

#include "util/Log.h"

using Qel::Base::String;
using namespace catalogue;
using xmlreply::Attr;
using xmlreply::Has;
using xmlreply::Int;
using xmlreply::Text;

#define LOG(type, ...) SONARA_LOG(type, "AlbumRequest", __VA_ARGS__)

namespace {

// Fills an album from a release element and stores it and its id in the list.
template <typename AddId> void KeepAlbum(DataManager& d, const TiXmlElement* release, int parts, AddId addId) {
    // The record is on the heap because the data manager takes it over when it accepts it; Keep
    // deletes it otherwise.
    auto* album = new Album;
    if (release) ReadAlbum(release, *album, parts);
    // The id is handed out before Keep, because a refused album is deleted there and could no
    // longer be read. The list therefore receives the id whether or not the record itself is
    // accepted.
    addId(album->m_strID);
    Keep(album, [&](Album* a) { return d.AddAlbum(a); });
}

}  // namespace

// --- chart and new releases -----------------------------------------------------------

TopAlbumRequest::TopAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_TOP_ALBUM, "Top album request") {}

bool TopAlbumRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    // The old chart is dropped before anything is read, so a reply without a chart element ends in
    // the empty-chart failure below instead of showing old entries.
    d.RemoveAllTopAlbum();
    const TiXmlElement* chart = root->FirstChildElement("chart");
    for (const TiXmlElement* item = chart ? chart->FirstChildElement("chartItem") : nullptr; item;
         item = item->NextSiblingElement()) {
        const TiXmlElement* release = item->FirstChildElement("release");
        // Items without a release are passed over before anything is allocated, so there is
        // nothing to free on this path.
        if (!release) continue;
        auto* entry = new TopAlbum;
        auto* album = new Album;
        entry->m_strPosition = Text(item, "position");
        entry->m_strChange = Text(item, "change");
        // Only the price is read in addition to the basic fields; the label name stays empty for
        // albums that come from the chart.
        ReadAlbum(release, *album, ALBUM_PRICE);
        // The entry carries only position, change and id; the album's details are held in the
        // separate Album record with the same id. The id must be copied before the album goes to
        // Keep, which may delete it.
        entry->m_strID = album->m_strID;
        Keep(entry, [&](TopAlbum* r) { return d.AddTopAlbum(r); });
        Keep(album, [&](Album* a) { return d.AddAlbum(a); });
    }
    // The count comes from the data manager and not from the loop, so it reflects what was really
    // stored. Returning false after setting the code fails the request.
    if (d.GetTopAlbumCount() == 0) {
        d.SetErrorCode("1003");
        return false;
    }
    return ReportCompleted();
}

NewReleaseRequest::NewReleaseRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_NEW_RELEASE, "New release request") {}

// Each reply replaces the whole list, with no regard to a page number. The list holds ids, and the
// albums are stored with both price and label.
bool NewReleaseRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    d.RemoveAllNewRelease();
    const TiXmlElement* releases = root->FirstChildElement("releases");
    for (const TiXmlElement* r = releases ? releases->FirstChildElement("release") : nullptr; r;
         r = r->NextSiblingElement())
        KeepAlbum(d, r, ALBUM_ALL, [&](const String& id) { d.AddNewRelease(id); });
    // Covers both a missing releases element and one without any release, since the loop does
    // nothing in either case.
    if (d.GetNewReleaseCount() == 0) {
        d.SetErrorCode("1003");
        return false;
    }
    return ReportCompleted();
}

// --- editorial feed ---------------------------------------------------------------------

FeaturedAlbumRequest::FeaturedAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_FEATURED_ALBUM, "Featured album request") {}

// Takes every child element of the root as an entry, whatever its name, and reads its texts from
// attributes. The status check is off for this type, so the root comes straight from ParseRoot. A
// feed without entries clears the list and still completes.
bool FeaturedAlbumRequest::Parse(const TiXmlElement* root) {
    Data().RemoveAllFeaturedAlbum();
    for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
        auto* featured = new FeaturedAlbum;
        featured->m_strID = Attr(e, "releaseid");
        featured->m_strTitle = Attr(e, "title");
        featured->m_strDescription = Attr(e, "description");
        Keep(featured, [&](FeaturedAlbum* f) { return Data().AddFeaturedAlbum(f); });
    }
    return ReportCompleted();
}

// --- one release, one artist ---------------------------------------------------------------

AlbumRequest::AlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_ALBUM, "Album request") {}

// Logs which album is asked for, then leaves building the URL and sending to the base class.
bool AlbumRequest::Request() {
    LOG(LOG_TYPE_DETAIL, "Request album - ID: %ls,  index: %d", data_.key1.GetPointer(), data_.index);
    return CatalogueRequest::Request();
}

// A single album belongs to no list, so the id callback is empty and the album is only stored as a
// record. A reply without a release still reports completion, so a listener cannot take completion
// as proof that the album was stored.
bool AlbumRequest::Parse(const TiXmlElement* root) {
    if (const TiXmlElement* release = root->FirstChildElement("release"))
        KeepAlbum(Data(), release, ALBUM_ALL, [](const String&) {});
    return ReportCompleted();
}

ArtistRequest::ArtistRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_ARTIST, "Artist request") {}

// Works like the single album: the artist is stored if present, and completion is reported in both
// cases.
bool ArtistRequest::Parse(const TiXmlElement* root) {
    if (const TiXmlElement* a = root->FirstChildElement("artist")) {
        auto* artist = new Artist;
        ReadArtist(a, *artist);
        Keep(artist, [&](Artist* r) { return Data().AddArtist(r); });
    }
    return ReportCompleted();
}

// --- genre lists ---------------------------------------------------------------------------

GenreAlbumRequest::GenreAlbumRequest(const RequestData& data, BaseRequestManager* manager, RequestType type)
    : CatalogueRequest(data, manager, type,
                       type == REQUEST_TYPE_GENRE_TOP_ALBUM ? "Genre top album request" : "Genre new album request") {}

GenreTopAlbumRequest::GenreTopAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : GenreAlbumRequest(data, manager, REQUEST_TYPE_GENRE_TOP_ALBUM) {}

GenreNewAlbumRequest::GenreNewAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : GenreAlbumRequest(data, manager, REQUEST_TYPE_GENRE_NEW_ALBUM) {}

// Serves both genre lists; the request type given to the constructor selects which list is cleared
// and extended.
bool GenreAlbumRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    const bool top = requestType_ == REQUEST_TYPE_GENRE_TOP_ALBUM;
    const TiXmlElement* results = root->FirstChildElement("taggedResults");
    // Without the results element the stored list and total stay as they were, because the
    // clearing comes after this check.
    if (!results) return ReportCompleted();
    // The page number is taken from the reply. Page 1 starts the list anew and later pages append;
    // a reply without a page number reads as 0 and so appends too.
    if (Int(results, "page", 0) == 1) top ? d.RemoveAllGenreTopAlbum() : d.RemoveAllGenreNewAlbum();
    if (!top && Has(results, "totalItems")) d.SetGenreNewAlbumTotal(Int(results, "totalItems", 0));
    // The lists are filled with basic albums, leaving price and label at their empty defaults. The
    // name is matched for the first item only; the step to the next sibling accepts any element.
    for (const TiXmlElement* item = results->FirstChildElement("taggedItem"); item; item = item->NextSiblingElement())
        KeepAlbum(d, item->FirstChildElement("release"), ALBUM_BASIC,
                  [&](const String& id) { top ? d.AddGenreTopAlbum(id) : d.AddGenreNewAlbum(id); });
    return ReportCompleted();
}

// --- artist pages --------------------------------------------------------------------------

ArtistAlbumRequest::ArtistAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_ARTIST_ALBUM, "Artist album request") {}

bool ArtistAlbumRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    // Here the page comes from the request, and clearing precedes the look at the reply. A first
    // page without a releases element therefore leaves an empty list, unlike the genre lists,
    // which are kept in that case.
    if (data_.pageNo == 1) d.RemoveAllArtistAlbum();
    const TiXmlElement* releases = root->FirstChildElement("releases");
    if (!releases) return ReportCompleted();
    // The total is overwritten only when the reply carries one, so a later page that omits it does
    // not reset it to 0.
    if (Has(releases, "totalItems")) d.SetArtistAlbumTotal(Int(releases, "totalItems", 0));
    for (const TiXmlElement* r = releases->FirstChildElement("release"); r; r = r->NextSiblingElement())
        KeepAlbum(d, r, ALBUM_ALL, [&](const String& id) { d.AddArtistAlbum(id); });
    return ReportCompleted();
}

ArtistTopTrackRequest::ArtistTopTrackRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_ARTIST_TOP_TRACK, "Artist top track request") {}

// Pages the same way as the artist's albums, but stores Track records. No price is read here, so
// the price fields keep their defaults.
bool ArtistTopTrackRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    if (data_.pageNo == 1) d.RemoveAllArtistTopTrack();
    const TiXmlElement* tracks = root->FirstChildElement("tracks");
    if (!tracks) return ReportCompleted();
    if (Has(tracks, "totalItems")) d.SetArtistTopTrackTotal(Int(tracks, "totalItems", 0));
    for (const TiXmlElement* t = tracks->FirstChildElement("track"); t; t = t->NextSiblingElement()) {
        auto* track = new Track;
        // False selects the listing image rule, so the small picture is the 100-pixel one.
        ReadTrack(t, *track, false);
        // Listed before Keep, since a refused track is deleted there.
        d.AddArtistTopTrack(track->m_strID);
        Keep(track, [&](Track* r) { return d.AddTrack(r); });
    }
    return ReportCompleted();
}

// --- similar releases ----------------------------------------------------------------------

SimilarAlbumRequest::SimilarAlbumRequest(const RequestData& data, BaseRequestManager* manager)
    : CatalogueRequest(data, manager, REQUEST_TYPE_SIMILAR_ALBUM, "Similar album request") {}

bool SimilarAlbumRequest::Parse(const TiXmlElement* root) {
    DataManager& d = Data();
    const TiXmlElement* results = root->FirstChildElement("recommendations");
    if (!results) return ReportCompleted();
    // As with the genre lists, the reply's own page number decides whether the list starts anew,
    // and a reply without recommendations changes nothing.
    if (Int(results, "page", 0) == 1) d.RemoveAllSimilarAlbum();
    if (Has(results, "totalItems")) d.SetSimilarAlbumTotal(Int(results, "totalItems", 0));
    for (const TiXmlElement* item = results->FirstChildElement("recommendedItem"); item;
         item = item->NextSiblingElement())
        KeepAlbum(d, item->FirstChildElement("release"), ALBUM_ALL, [&](const String& id) { d.AddSimilarAlbum(id); });
    return ReportCompleted();
}
