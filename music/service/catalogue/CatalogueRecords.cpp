/*
 * Holds the record destructors and the text conversions that the reply readers share: picture
 * URLs, prices and leading numbers.
 */
#include "catalogue/CatalogueRecords.h"

#include <limits>

#include "Qel/Base/Float.h"

using Qel::Base::String;

Track::~Track() = default;
Album::~Album() = default;
Artist::~Artist() = default;
TopTrack::~TopTrack() = default;
TopAlbum::~TopAlbum() = default;
FeaturedAlbum::~FeaturedAlbum() = default;

namespace {

String Replaced(const String& text, const char16_t* from, const char16_t* to) {
    String out(text);
    out.Replace(String(from), String(to), 0);
    return out;
}

}  // namespace

// For "a_50.jpg" the listing rule gives "a_100.jpg", "a_100.jpg" and "a_350.jpg"; the exact rule
// keeps "a_50.jpg" as the small one.
void ApplyImageRule(const String& sentUrl, bool exact, String& small, String& middle, String& large) {
    String hundred = Replaced(sentUrl, u"_50.", u"_100.");
    small = exact ? sentUrl : hundred;
    middle = hundred;
    large = Replaced(sentUrl, u"_50.", u"_350.");
}

float ParsePrice(const String& text) {
    float value = 0;
    if (text.IsEmpty() || Qel::Base::Float::Parse(text, value) != E_SUCCESS) return 0;
    return value;
}

// Stops at the first character that is not a digit, so "215.7" gives 215 and "-5" gives 0.
int ParseLeadingNumber(const String& text) {
    long long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        mchar c = text[i];
        if (c < u'0' || c > u'9') break;
        value = value * 10 + (c - u'0');
        // Checked after each digit, so the wider type cannot overflow; larger numbers are held at
        // the int maximum.
        if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}
