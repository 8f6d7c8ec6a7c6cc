#pragma once
// The album and artist requests of the catalogue: the weekly release chart,
// new releases between two dates, the editorial feed, one release, one
// artist, a genre's top and new releases, an artist's releases and top
// tracks, and the releases similar to one release.

#include "catalogue/CatalogueRequest.h"

class TopAlbumRequest : public CatalogueRequest {
public:
    TopAlbumRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class NewReleaseRequest : public CatalogueRequest {
public:
    NewReleaseRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class FeaturedAlbumRequest : public CatalogueRequest {
public:
    FeaturedAlbumRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
    bool ChecksStatus() const override { return false; }
};

class AlbumRequest : public CatalogueRequest {
public:
    AlbumRequest(const RequestData& data, BaseRequestManager* manager);
    bool Request() override;

protected:
    bool Parse(const TiXmlElement* root) override;
};

class ArtistRequest : public CatalogueRequest {
public:
    ArtistRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

// A genre's top (19) or new (20) releases; only the new ones keep a total.
class GenreAlbumRequest : public CatalogueRequest {
public:
    GenreAlbumRequest(const RequestData& data, BaseRequestManager* manager, RequestType type);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class GenreTopAlbumRequest : public GenreAlbumRequest {
public:
    GenreTopAlbumRequest(const RequestData& data, BaseRequestManager* manager);
};

class GenreNewAlbumRequest : public GenreAlbumRequest {
public:
    GenreNewAlbumRequest(const RequestData& data, BaseRequestManager* manager);
};

class ArtistAlbumRequest : public CatalogueRequest {
public:
    ArtistAlbumRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class ArtistTopTrackRequest : public CatalogueRequest {
public:
    ArtistTopTrackRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};

class SimilarAlbumRequest : public CatalogueRequest {
public:
    SimilarAlbumRequest(const RequestData& data, BaseRequestManager* manager);

protected:
    bool Parse(const TiXmlElement* root) override;
};
