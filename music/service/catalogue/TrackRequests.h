#pragma once
// The track and search requests of the catalogue: the weekly track chart,
// one track's details (two types: the listing and the downloader's), the
// price of one track found by walking its release's track pages, the track
// pages of a release (for the album page and for adding to a play list),
// and the album, artist and track searches.

#include "catalogue/CatalogueRequest.h"

class TopTrackRequest : public CatalogueRequest {
public:
    TopTrackRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class TrackRequest : public CatalogueRequest {
public:
    TrackRequest(const RequestData& data, BaseRequestManager* manager, RequestType type = REQUEST_TYPE_TRACK);
    bool Request() override;

protected:
    bool Parse(const TiXmlElement* root) override;
};

// The downloader's track details: pictures by the exact rule.
class TrackRequest2 : public TrackRequest {
public:
    TrackRequest2(const RequestData& data, BaseRequestManager* manager);
};

class TrackPriceRequest : public CatalogueRequest {
public:
    TrackPriceRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

// Tracks of a release, page by page until the reply's total is reached; the
// listeners hear once, from the last page.
class TrackUnderAlbumRequest : public CatalogueRequest {
public:
    TrackUnderAlbumRequest(const RequestData& data, BaseRequestManager* manager,
                           RequestType type = REQUEST_TYPE_TRACK_UNDER_ALBUM);

protected:
    bool Parse(const TiXmlElement* root) override;
};

// The same for the tracks being added to a play list (exact picture rule).
class TrackToAddAlbumRequest : public TrackUnderAlbumRequest {
public:
    TrackToAddAlbumRequest(const RequestData& data, BaseRequestManager* manager);
};

class SearchAlbumRequest : public CatalogueRequest {
public:
    SearchAlbumRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class SearchArtistRequest : public CatalogueRequest {
public:
    SearchArtistRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class SearchTrackRequest : public CatalogueRequest {
public:
    SearchTrackRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};
