#pragma once
// The frame of the catalogue requests: the URL is the type's template filled
// from the request data and the current country, stored in the data's url;
// a usable reply (root status "ok") is handed to Parse, which stores records
// through the data manager and reports (or queues the next page). Readers
// of the reply's release, track and artist elements are shared here.

#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"
#include "request/XmlRequest.h"

class CatalogueRequest : public XmlRequest {
public:
    CatalogueRequest(const RequestData& data, BaseRequestManager* manager, RequestType type, const char* logLine);
    bool Request() override;

protected:
    bool RequestCompleted(Qel::Base::ByteBuffer* body) override;
    // Parses a usable reply; false (after setting the error) fails the request.
    virtual bool Parse(const TiXmlElement* root) = 0;
    // Whether the status check applies (the editorial feed has none).
    virtual bool ChecksStatus() const { return true; }
    DataManager& Data() const { return *DataManager::ms_this; }

private:
    const char* logLine_;
};

namespace catalogue {

enum AlbumParts { ALBUM_BASIC = 0, ALBUM_PRICE = 1, ALBUM_LABEL = 2, ALBUM_ALL = 3 };

// Id, title, artist, image (listing rule), release date, and the parts asked.
void ReadAlbum(const TiXmlElement* release, Album& album, int parts);
// Id, title, artist and the release (id, title, image by the rule asked).
void ReadTrack(const TiXmlElement* track, Track& record, bool exactImage);
// The price element's currency, value and formatted price.
void ReadTrackPrice(const TiXmlElement* track, Track& record);
void ReadArtist(const TiXmlElement* artist, Artist& record);

// Stores a record through the data manager's add, deleting it when refused.
template <typename Record, typename Add> void Keep(Record* record, Add add) {
    if (!add(record)) delete record;
}

}  // namespace catalogue
