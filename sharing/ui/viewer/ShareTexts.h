#pragma once
// The texts a viewer hands to the message and e-mail composers: the item
// (by its kind), a line telling where it came from and the product page.
// The e-mail is HTML built from anchors, pictures and line breaks only:
// every text of the item is escaped for HTML, every address for an
// attribute, and a line break of a text ("<br>" or a line feed) stays one.

#include "Qel/Base/String.h"

namespace ShareTexts {

struct Item {
    int type = 0;   // 1 URL, 2 image, 3 text, 4 video, 5 location, 6 phone number
    Qel::Base::String pageUrl, contentUrl, title, description;
};

struct Links {
    Qel::Base::String placeLink;     // to which "lat,lon" is appended
    Qel::Base::String staticMap;     // to which "lat,lon" is appended
    Qel::Base::String productPage;
    Qel::Base::String sentFrom;      // "Sent from ..."
    Qel::Base::String greeting;      // "Hey there, ..."
    Qel::Base::String viewContent;   // "View content:"
};

// "text:" with the item, " \n", the sent-from line, "\n" and the product page.
Qel::Base::String Message(const Item& item, const Links& links);
// "text:" with the greeting, the item's HTML and the product page's anchor.
Qel::Base::String Email(const Item& item, const Links& links);

// Text for HTML: & < > " ' escaped, each "<br>" and line feed a "<br>".
Qel::Base::String EscapeText(const Qel::Base::String& text);
// An address inside a double-quoted attribute.
Qel::Base::String EscapeAttribute(const Qel::Base::String& url);
// "lat,lon" in the platform's decimal form of a double.
Qel::Base::String Coordinates(double latitude, double longitude);

}  // namespace ShareTexts
