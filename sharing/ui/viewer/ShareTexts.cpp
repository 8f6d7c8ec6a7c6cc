/*
 * Builds the strings for sharing an item: Message as plain text, Email as HTML. Both begin with
 * "text:", switch on the item's type and close with the sent-from text and the product page, so an
 * unknown type still yields those. For a location, the coordinates and address are read out of the
 * description. Anchor and Picture escape the addresses they are given.
 */
#include "viewer/ShareTexts.h"

#include "Qel/Base/Utility/UrlEncoder.h"
#include "app/Pelago.h"

using Qel::Base::String;

namespace ShareTexts {

namespace {

// The order matters. "&" goes first, or the ampersands of the later entities would be escaped
// again. "<br>" is put in after "<" and ">" are escaped, or it would show as text. "\r\n" goes
// before "\n", or a stray "\r" would stay in front of the break.
String EscapePiece(const String& piece)
{
    String out(piece);
    out.Replace(String(L"&"), String(L"&amp;"));
    out.Replace(String(L"<"), String(L"&lt;"));
    out.Replace(String(L">"), String(L"&gt;"));
    out.Replace(String(L"\""), String(L"&quot;"));
    out.Replace(String(L"'"), String(L"&#39;"));
    out.Replace(String(L"\r\n"), String(L"<br>"));
    out.Replace(String(L"\n"), String(L"<br>"));
    return out;
}

// The url is escaped here but inner goes in as it is, so callers must pass finished HTML: a
// Picture or the result of EscapeText.
void Anchor(String& out, const String& url, const String& inner)
{
    out.Append(L"<a href=\"");
    out.Append(EscapeAttribute(url));
    out.Append(L"\">");
    out.Append(inner);
    out.Append(L"</a>");
}

String Picture(const String& url)
{
    String out(L"<img src=\"");
    out.Append(EscapeAttribute(url));
    out.Append(L"\">");
    return out;
}

}  // namespace

// Cuts the text at each "<br>", escapes the pieces and joins them with the same break. For
// "a<b<br>c" the first break is found at 3, "a<b" becomes "a&lt;b", the search resumes at 7 and
// "c" ends the loop, giving "a&lt;b<br>c".
String EscapeText(const String& text)
{
    const String br(L"<br>");
    String out;
    int at = 0;
    while (at <= text.GetLength()) {
        int next = -1;
        // A failed search means no break is left, so the rest of the text is the last piece.
        if (IsFailed(text.IndexOf(br, at, next)) || next < 0) next = text.GetLength();
        String piece;
        text.SubString(at, next - at, piece);
        out.Append(EscapePiece(piece));
        if (next >= text.GetLength()) break;
        out.Append(br);
        at = next + br.GetLength();
    }
    return out;
}

String EscapeAttribute(const String& url)
{
    // "&" comes first here too, for the same reason as in EscapePiece.
    String out(url);
    out.Replace(String(L"&"), String(L"&amp;"));
    out.Replace(String(L"\""), String(L"&quot;"));
    out.Replace(String(L"<"), String(L"&lt;"));
    out.Replace(String(L">"), String(L"&gt;"));
    out.Replace(String(L"'"), String(L"&#39;"));
    return out;
}

String Coordinates(double latitude, double longitude)
{
    String out;
    out.Append(latitude);
    out.Append(L",");
    out.Append(longitude);
    return out;
}

String Message(const Item& item, const Links& links)
{
    String out(L"text:");
    switch (item.type) {
    case 1:
    case 4: out.Append(item.pageUrl); break;
    case 2: out.Append(item.contentUrl); break;
    case 3: {
        String text(item.description);
        // A message is plain text, so the stored HTML break becomes a line feed.
        text.Replace(String(L"<br>"), String(L"\n"));
        out.Append(text);
        break;
    }
    case 5: {
        double latitude = 0, longitude = 0;
        String address, encoded;
        Pelago::ReadLocationAndAddress(item.description, latitude, longitude, address);
        // The coordinates become part of a link in plain text, so they are URL-encoded before
        // being appended.
        Qel::Base::Utility::UrlEncoder::Encode(Coordinates(latitude, longitude), String(L"UTF-8"), encoded);
        out.Append(links.placeLink);
        out.Append(encoded);
        break;
    }
    case 6: out.Append(item.description); break;
    default: break;
    }
    out.Append(L" \n");
    out.Append(links.sentFrom);
    out.Append(L"\n");
    out.Append(links.productPage);
    return out;
}

String Email(const Item& item, const Links& links)
{
    const String gap(L"<br><br>");
    // A copy, because Trim changes the string and links is const.
    String greeting(links.greeting);
    greeting.Trim();
    String out(L"text:");
    out.Append(EscapeText(greeting));
    out.Append(L"<br>");
    out.Append(EscapeText(links.viewContent));
    switch (item.type) {
    case 1:
        out.Append(gap);
        Anchor(out, item.pageUrl, EscapeText(item.title));
        out.Append(gap);
        break;
    case 2:
        out.Append(gap);
        out.Append(Picture(item.contentUrl));
        out.Append(gap);
        break;
    case 4:
        out.Append(gap);
        Anchor(out, item.pageUrl, Picture(item.contentUrl));
        out.Append(gap);
        break;
    case 3:
    case 6:
        out.Append(gap);
        out.Append(EscapeText(item.description));
        out.Append(gap);
        break;
    case 5: {
        double latitude = 0, longitude = 0;
        String address;
        Pelago::ReadLocationAndAddress(item.description, latitude, longitude, address);
        String place(links.placeLink);
        place.Append(Coordinates(latitude, longitude));
        String map(links.staticMap);
        map.Append(Coordinates(latitude, longitude));
        // These plain "&" signs turn into "&amp;" when Picture escapes the whole address.
        map.Append(L"&zoom=12&size=400x400&sensor=false");
        out.Append(gap);
        Anchor(out, place, Picture(map));
        out.Append(gap);
        Anchor(out, place, EscapeText(address));
        out.Append(gap);
        break;
    }
    default: break;
    }
    out.Append(L" ");
    Anchor(out, links.productPage, EscapeText(links.sentFrom));
    return out;
}

}  // namespace ShareTexts
