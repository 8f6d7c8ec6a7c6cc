/*
 * Carries a catalogue request from URL to parsed reply and reads the elements that several replies
 * have in common. Request fills the type's URL template and sends it; RequestCompleted parses the
 * body and passes the root to the subclass's Parse. The readers copy fields into a record that the
 * caller owns, and they neither store nor delete it.
 */
#include "catalogue/CatalogueRequest.h"

#include "request/UrlTemplates.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using xmlreply::Attr;
using xmlreply::Text;

CatalogueRequest::CatalogueRequest(const RequestData& data, BaseRequestManager* manager, RequestType type,
                                   const char* logLine)
    : XmlRequest(data, manager, type), logLine_(logLine) {}

bool CatalogueRequest::Request() {
    // The URL is kept in the request data as well as sent, and the country is read at this moment,
    // so it must have been set before the request starts.
    data_.url = MakeCatalogueUrl(requestType_, data_, Data().GetCountryCode());
    return Send(data_.url, logLine_);
}

bool CatalogueRequest::RequestCompleted(ByteBuffer* body) {
    TiXmlDocument document;
    // The elements belong to the document, which lives only for this call. Parse must copy what it
    // needs and keep no element pointer. Without a root, Parse is not called and the request
    // fails.
    const TiXmlElement* root = ChecksStatus() ? ParseReply(body, document) : ParseRoot(body, document);
    return root && Parse(root);
}

namespace catalogue {

void ReadAlbum(const TiXmlElement* release, Album& album, int parts) {
    album.m_strID = Attr(release, "id");
    album.m_strTitle = Text(release, "title");
    // The guard is needed because calling a member on a null release is not allowed; the same
    // pattern protects the other nested lookups.
    const TiXmlElement* artist = release ? release->FirstChildElement("artist") : nullptr;
    album.m_strArtistID = Attr(artist, "id");
    album.m_strArtistName = Text(artist, "name");
    ApplyImageRule(Text(release, "image"), false, album.m_strSmallImageUrl, album.m_strMiddleImageUrl,
                   album.m_strLargeImageUrl);
    album.m_strReleaseDate = Text(release, "releaseDate");
    // The parts are bits: ALBUM_ALL is 3, which is price (1) plus label (2), so both tests pass.
    // With ALBUM_PRICE alone the label is skipped.
    if (parts & ALBUM_PRICE) {
        const TiXmlElement* price = release ? release->FirstChildElement("price") : nullptr;
        album.m_strCurrency = Text(price, "currency");
        album.m_fPrice = ParsePrice(Text(price, "value"));
        album.m_strFormattedPrice = Text(price, "formattedPrice");
    }
    if (parts & ALBUM_LABEL) album.m_strLabelName = Text(release ? release->FirstChildElement("label") : nullptr, "name");
}

void ReadTrack(const TiXmlElement* track, Track& record, bool exactImage) {
    record.m_strID = Attr(track, "id");
    record.m_strTitle = Text(track, "title");
    const TiXmlElement* artist = track ? track->FirstChildElement("artist") : nullptr;
    record.m_strArtistID = Attr(artist, "id");
    record.m_strArtistName = Text(artist, "name");
    const TiXmlElement* release = track ? track->FirstChildElement("release") : nullptr;
    record.m_strReleaseID = Attr(release, "id");
    record.m_strReleaseTitle = Text(release, "title");
    // Without a release element the three picture URLs keep the values they had.
    if (release)
        ApplyImageRule(Text(release, "image"), exactImage, record.m_strSmallImageUrl, record.m_strMiddleImageUrl,
                       record.m_strLargeImageUrl);
}

// Kept apart from ReadTrack so that a caller can read a price without the other fields, as the
// price walk does.
void ReadTrackPrice(const TiXmlElement* track, Track& record) {
    const TiXmlElement* price = track ? track->FirstChildElement("price") : nullptr;
    record.m_strCurrency = Text(price, "currency");
    record.m_fPrice = ParsePrice(Text(price, "value"));
    record.m_strFormattedPrice = Text(price, "formattedPrice");
}

void ReadArtist(const TiXmlElement* artist, Artist& record) {
    record.m_strID = Attr(artist, "id");
    record.m_strName = Text(artist, "name");
    ApplyImageRule(Text(artist, "image"), false, record.m_strSmallImageUrl, record.m_strMiddleImageUrl,
                   record.m_strLargeImageUrl);
}

}  // namespace catalogue
