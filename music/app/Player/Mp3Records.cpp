#include "Player/Mp3Records.h"

using Qel::Base::Collection::ElementOwnership;

MP3Info::MP3Info(const StreamingMp3AddInfo& info)
    : m_eType(E_MP3_TYPE_STREAMING),
      m_strTitle(info.m_strTitle),
      m_strArtist(info.m_strArtist),
      m_strAlbum(info.m_strAlbum),
      m_strTrackId(info.m_strTrackId),
      m_strAlbumId(info.m_strAlbumId),
      m_strImageUrl(info.m_strImageUrl),
      m_strMiddleImageUrl(info.m_strMiddleImageUrl),
      m_strLargeImageUrl(info.m_strLargeImageUrl),
      m_strPriceUnit(info.m_strPriceUnit),
      m_strFormattedPrice(info.m_strFormattedPrice),
      m_fPrice(info.m_fPrice) {}

StreamingMp3AddInfo MP3Info::ToStreamingInfo() const {
    StreamingMp3AddInfo info;
    info.m_strTitle = m_strTitle;
    info.m_strArtist = m_strArtist;
    info.m_strAlbum = m_strAlbum;
    info.m_strTrackId = m_strTrackId;
    info.m_strAlbumId = m_strAlbumId;
    info.m_strImageUrl = m_strImageUrl;
    info.m_strMiddleImageUrl = m_strMiddleImageUrl;
    info.m_strLargeImageUrl = m_strLargeImageUrl;
    info.m_strPriceUnit = m_strPriceUnit;
    info.m_strFormattedPrice = m_strFormattedPrice;
    info.m_fPrice = m_fPrice;
    return info;
}

Playlist::Playlist() : m_mp3List(ElementOwnership::Owned) { m_mp3List.Construct(10); }

Playlist::~Playlist() { m_mp3List.RemoveAll(true); }

Playlist& Playlist::operator=(const Playlist& other) {
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_mp3List.RemoveAll(true);
    for (int i = 0; i < other.GetCount(); ++i)
        if (const MP3Info* entry = other.GetAt(i)) m_mp3List.Add(new MP3Info(*entry));
    return *this;
}

MP3Info* Playlist::GetAt(int index) const {
    if (index < 0 || index >= m_mp3List.GetCount()) return nullptr;
    return static_cast<MP3Info*>(const_cast<Qel::Base::Collection::ArrayList&>(m_mp3List).GetAt(index));
}
