#pragma once
// The commerce records the data manager keeps: a country of the service
// table, basket items, the releases, tracks and download addresses of a
// purchase, the user's locker entries and payment cards. Plain data holders
// with public fields, empty texts and zero numbers when built. A record
// handed to a data-manager add operation that returns true belongs to the
// data manager; maps inside a record own their entries.

#include <map>
#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class ServiceData : public Qel::Base::Object {
public:
    ~ServiceData() override;
    Qel::Base::String m_strCountryCode;
    Qel::Base::String m_strHelpUrl;
};

class BasketItem : public Qel::Base::Object {
public:
    ~BasketItem() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strType;   // "release" or "track"
    Qel::Base::String m_strItemName;
    Qel::Base::String m_strArtistName;
    Qel::Base::String m_strTrackID;
    Qel::Base::String m_strReleaseID;
    Qel::Base::String m_strCurrency;
    Qel::Base::String m_strFormattedPrice;
    float m_fPrice = 0;
};

class DownloadUrl : public Qel::Base::Object {
public:
    ~DownloadUrl() override;
    Qel::Base::String m_strUrl;
    Qel::Base::String m_strFormatID;
    Qel::Base::String m_strFileFormat;
    int m_nBitRate = 0;
    bool m_bDrmFree = false;
};

class LockerTrack : public Qel::Base::Object {
public:
    ~LockerTrack() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strVersion;
    Qel::Base::String m_strArtistID;
    Qel::Base::String m_strArtistName;
    Qel::Base::String m_strArtistAppearsAs;
    Qel::Base::String m_strArtistUrl;
    Qel::Base::String m_strUrl;
    int m_nRemainingDownloads = 0;
    Qel::Base::String m_strPurchaseDate;
    std::map<Qel::Base::String, std::unique_ptr<DownloadUrl>> m_downloadUrlMap;   // by format id
};

class LockerRelease : public Qel::Base::Object {
public:
    ~LockerRelease() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strVersion;
    Qel::Base::String m_strType;
    Qel::Base::String m_strArtistID;
    Qel::Base::String m_strArtistName;
    Qel::Base::String m_strArtistAppearsAs;
    Qel::Base::String m_strArtistUrl;
    Qel::Base::String m_strUrl;
    Qel::Base::String m_strImageUrl;
    std::map<Qel::Base::String, std::unique_ptr<LockerTrack>> m_trackMap;   // by track id
};

class PurchasedAlbumInfo : public Qel::Base::Object {
public:
    ~PurchasedAlbumInfo() override;
    Qel::Base::String m_strAlbumID;
    int m_nTrackCount = 0;
    int m_nFinishedCount = 0;   // tracks needing no download
};

// One bought track as the locker lists it, with its download status.
class PurchasedTrackInfo : public Qel::Base::Object {
public:
    enum Status { NOT_DOWNLOADED = 0, DOWNLOADED = 1, PARTLY_DOWNLOADED = 2, NO_DOWNLOADS_LEFT = 3, QUEUED = 4 };
    ~PurchasedTrackInfo() override;
    // Works the status out: no downloads left, the file on the phone, or a
    // download started and not finished (the downloaded-files table).
    void UpdateStatus();
    Qel::Base::String m_strAlbumID;
    Qel::Base::String m_strTrackID;
    Qel::Base::String m_strDownloadUrl;
    int m_nBitRate = 0;
    int m_nRemainingDownloads = 0;
    Qel::Base::String m_strFileFormat;   // upper case, the file's extension
    int m_nStatus = NOT_DOWNLOADED;
};

// A payment card of the user; the full number is never kept.
class Card : public Qel::Base::Object {
public:
    ~Card() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strLast4Digits;
    Qel::Base::String m_strType;
    bool m_bDefault = false;
};
