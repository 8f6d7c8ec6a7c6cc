/*
 * Copies and converts the player's records. An MP3Info keeps its less common texts in one
 * separately allocated block, reached through Extra and SetExtra, and a copied entry gets a block
 * of its own, so two entries share no state. A Playlist owns its entries and is copied entry by
 * entry. Converting between a streamed entry and a StreamingMp3AddInfo leaves out the URL, the
 * duration and the image ids.
 */
#include "Player/Mp3Records.h"

using Qel::Base::Collection::ElementOwnership;

MP3Info::MP3Info(const StreamingMp3AddInfo& info)
    : m_eType(E_MP3_TYPE_STREAMING),
      m_strTitle(info.m_strTitle),
      m_strArtist(info.m_strArtist),
      m_strAlbum(info.m_strAlbum),
      m_strTrackId(info.m_strTrackId),
      m_strAlbumId(info.m_strAlbumId),
      m_strFormattedPrice(info.m_strFormattedPrice),
      m_fPrice(info.m_fPrice) {
    // These go through the setters, so an info with none of the four texts allocates no block.
    SetImageUrl(info.m_strImageUrl);
    SetMiddleImageUrl(info.m_strMiddleImageUrl);
    SetLargeImageUrl(info.m_strLargeImageUrl);
    SetPriceUnit(info.m_strPriceUnit);
}

MP3Info::MP3Info(const MP3Info& other)
    : Object(other),
      m_eType(other.m_eType),
      m_strPathOrUrl(other.m_strPathOrUrl),
      m_strTitle(other.m_strTitle),
      m_strArtist(other.m_strArtist),
      m_strAlbum(other.m_strAlbum),
      m_strTrackId(other.m_strTrackId),
      m_strAlbumId(other.m_strAlbumId),
      m_strFormattedPrice(other.m_strFormattedPrice),
      m_fPrice(other.m_fPrice),
      m_nDuration(other.m_nDuration),
      m_pExtras(other.m_pExtras ? std::make_unique<Extras>(*other.m_pExtras) : nullptr) {}

MP3Info& MP3Info::operator=(const MP3Info& other) {
    if (this == &other) return *this;
    m_eType = other.m_eType;
    m_strPathOrUrl = other.m_strPathOrUrl;
    m_strTitle = other.m_strTitle;
    m_strArtist = other.m_strArtist;
    m_strAlbum = other.m_strAlbum;
    m_strTrackId = other.m_strTrackId;
    m_strAlbumId = other.m_strAlbumId;
    m_strFormattedPrice = other.m_strFormattedPrice;
    m_fPrice = other.m_fPrice;
    m_nDuration = other.m_nDuration;
    // A source without a block also drops the one this entry had, so no old picture ids stay
    // behind.
    m_pExtras = other.m_pExtras ? std::make_unique<Extras>(*other.m_pExtras) : nullptr;
    return *this;
}

MP3Info::~MP3Info() = default;

StreamingMp3AddInfo MP3Info::ToStreamingInfo() const {
    StreamingMp3AddInfo info;
    info.m_strTitle = m_strTitle;
    info.m_strArtist = m_strArtist;
    info.m_strAlbum = m_strAlbum;
    info.m_strTrackId = m_strTrackId;
    info.m_strAlbumId = m_strAlbumId;
    info.m_strImageUrl = ImageUrl();
    info.m_strMiddleImageUrl = MiddleImageUrl();
    info.m_strLargeImageUrl = LargeImageUrl();
    info.m_strPriceUnit = PriceUnit();
    info.m_strFormattedPrice = m_strFormattedPrice;
    info.m_fPrice = m_fPrice;
    return info;
}

// The text is chosen by member pointer. Without a block the result refers to a shared empty text,
// so callers need no null check.
const Qel::Base::String& MP3Info::Extra(Qel::Base::String Extras::*text) const {
    static const Qel::Base::String kNone;
    return m_pExtras ? (*m_pExtras).*text : kNone;
}

void MP3Info::SetExtra(Qel::Base::String Extras::*text, const Qel::Base::String& value) {
    if (!m_pExtras) {
        // Setting an empty text must not allocate the block; once the block exists, an empty text
        // is stored like any other.
        if (value.IsEmpty()) return;
        m_pExtras = std::make_unique<Extras>();
    }
    (*m_pExtras).*text = value;
}

const Qel::Base::String& MP3Info::ImageIdOf(int type) const {
    static const Qel::Base::String kNone;
    switch (type) {
    case 10: return ImageId();
    case 11: return MiddleImageId();
    case 12: return LargeImageId();
    default: return kNone;
    }
}

void MP3Info::SetImageIdOf(int type, const Qel::Base::String& id) {
    switch (type) {
    case 10: SetImageId(id); break;
    case 11: SetMiddleImageId(id); break;
    case 12: SetLargeImageId(id); break;
    default: break;
    }
}

// The type decides, not which field is filled: an entry of type E_MP3_TYPE_NONE gives an empty id
// and an empty path.
const Qel::Base::String& MP3Info::ListedTrackId() const {
    static const Qel::Base::String kNone;
    return m_eType == E_MP3_TYPE_STREAMING ? m_strTrackId : kNone;
}

const Qel::Base::String& MP3Info::ListedPath() const {
    static const Qel::Base::String kNone;
    return m_eType == E_MP3_TYPE_LOCAL ? m_strPathOrUrl : kNone;
}

Playlist::Playlist() : m_mp3List(ElementOwnership::Owned) { m_mp3List.Construct(10); }

Playlist::~Playlist() { m_mp3List.RemoveAll(true); }

Playlist& Playlist::operator=(const Playlist& other) {
    // Without this test, assigning a list to itself would delete the entries it is about to copy.
    if (this == &other) return *this;
    m_strName = other.m_strName;
    m_mp3List.RemoveAll(true);
    for (int i = 0; i < other.GetCount(); ++i)
        if (const MP3Info* entry = other.GetAt(i)) m_mp3List.Add(new MP3Info(*entry));
    return *this;
}

// Gives null outside the list, which includes the index -1. The list keeps ownership of the entry.
MP3Info* Playlist::GetAt(int index) const {
    if (index < 0 || index >= m_mp3List.GetCount()) return nullptr;
    return static_cast<MP3Info*>(const_cast<Qel::Base::Collection::ArrayList&>(m_mp3List).GetAt(index));
}
