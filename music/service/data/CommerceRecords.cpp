#include "data/CommerceRecords.h"

ServiceData::~ServiceData() = default;
BasketItem::~BasketItem() = default;
DownloadUrl::~DownloadUrl() = default;
LockerTrack::~LockerTrack() = default;
LockerRelease::~LockerRelease() = default;
PurchasedAlbumInfo::~PurchasedAlbumInfo() = default;
PurchasedTrackInfo::~PurchasedTrackInfo() = default;
Card::~Card() = default;
