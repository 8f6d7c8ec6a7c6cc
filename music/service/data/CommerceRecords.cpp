/*
 * Holds the records' out-of-line destructors and works out the download status of a bought track
 * from its remaining downloads, the file on the phone and the downloaded-files table.
 */
#include "data/CommerceRecords.h"

#include "download/DBManager.h"
#include "download/DownloadPaths.h"

ServiceData::~ServiceData() = default;
BasketItem::~BasketItem() = default;
DownloadUrl::~DownloadUrl() = default;
LockerTrack::~LockerTrack() = default;
LockerRelease::~LockerRelease() = default;
PurchasedAlbumInfo::~PurchasedAlbumInfo() = default;
PurchasedTrackInfo::~PurchasedTrackInfo() = default;
Card::~Card() = default;

void PurchasedTrackInfo::UpdateStatus() {
    m_nStatus = NOT_DOWNLOADED;
    // Tested first, so a track with no downloads left reports that even when its file is on the
    // phone. QUEUED is not among the results here, so a call replaces it.
    if (m_nRemainingDownloads <= 0) {
        m_nStatus = NO_DOWNLOADS_LEFT;
        return;
    }
    if (download::IsDownFileExist(m_strTrackID, m_strFileFormat)) {
        m_nStatus = DOWNLOADED;
        return;
    }
    // Only a table entry found with the value 0 counts as a started download; without a DBManager
    // the track stays NOT_DOWNLOADED.
    int row = -1;
    if (DBManager::ms_this && DBManager::ms_this->GetFileStatusFromDB(m_strTrackID, row) && row == 0)
        m_nStatus = PARTLY_DOWNLOADED;
}
