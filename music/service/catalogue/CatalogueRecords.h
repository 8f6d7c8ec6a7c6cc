#pragma once
// The catalogue records that the reply parsers fill and hand to the data
// manager: tracks, releases (albums), artists, the chart entries and the
// editorial feed entries. Plain data holders: public fields, empty texts
// and zero numbers when built. Owned by the data manager once it accepts
// one; a refused record is deleted by the parser.

#include "Qel/Base/Object.h"
#include "Qel/Base/String.h"

class Track : public Qel::Base::Object {
public:
    ~Track() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strArtistID;
    Qel::Base::String m_strArtistName;
    Qel::Base::String m_strReleaseID;
    Qel::Base::String m_strReleaseTitle;
    Qel::Base::String m_strSmallImageUrl;
    Qel::Base::String m_strMiddleImageUrl;
    Qel::Base::String m_strLargeImageUrl;
    Qel::Base::String m_strCurrency;
    Qel::Base::String m_strFormattedPrice;
    Qel::Base::String m_strSmallBitmapID;
    Qel::Base::String m_strMiddleBitmapID;
    Qel::Base::String m_strLargeBitmapID;
    float m_fPrice = 0;
    int m_nDuration = 0;
};

class Album : public Qel::Base::Object {
public:
    ~Album() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strArtistID;
    Qel::Base::String m_strArtistName;
    Qel::Base::String m_strReleaseDate;
    Qel::Base::String m_strLabelName;
    Qel::Base::String m_strSmallImageUrl;
    Qel::Base::String m_strMiddleImageUrl;
    Qel::Base::String m_strLargeImageUrl;
    Qel::Base::String m_strCurrency;
    Qel::Base::String m_strFormattedPrice;
    Qel::Base::String m_strSmallBitmapID;
    Qel::Base::String m_strMiddleBitmapID;
    Qel::Base::String m_strLargeBitmapID;
    float m_fPrice = 0;
};

class Artist : public Qel::Base::Object {
public:
    ~Artist() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strName;
    Qel::Base::String m_strSmallImageUrl;
    Qel::Base::String m_strMiddleImageUrl;
    Qel::Base::String m_strLargeImageUrl;
    Qel::Base::String m_strSmallBitmapID;
    Qel::Base::String m_strMiddleBitmapID;
    Qel::Base::String m_strLargeBitmapID;
};

class TopTrack : public Qel::Base::Object {
public:
    ~TopTrack() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strPosition;
    Qel::Base::String m_strChange;
};

class TopAlbum : public Qel::Base::Object {
public:
    ~TopAlbum() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strPosition;
    Qel::Base::String m_strChange;
};

class FeaturedAlbum : public Qel::Base::Object {
public:
    ~FeaturedAlbum() override;
    Qel::Base::String m_strID;
    Qel::Base::String m_strTitle;
    Qel::Base::String m_strDescription;
};

// The three picture URLs derived from the 50-pixel one the catalogue sends.
// Listing rule: small and middle "_100.", large "_350."; exact rule: small
// unchanged, middle "_100.", large "_350.". A URL without "_50." goes
// unchanged into all three.
void ApplyImageRule(const Qel::Base::String& sentUrl, bool exact, Qel::Base::String& small,
                    Qel::Base::String& middle, Qel::Base::String& large);

// A price text as a float; 0 when absent or not a number.
float ParsePrice(const Qel::Base::String& text);
// The leading decimal digits of a text; 0 without any.
int ParseLeadingNumber(const Qel::Base::String& text);
