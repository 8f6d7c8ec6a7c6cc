/*
 * Splits a URI into its parts, gives them back decoded and joins them again. SetUri walks the text
 * once from left to right, with each part ending where the next one's marker begins, and
 * ParseAuthority divides the authority further. The parts are stored still escaped and decoded in
 * the getters, so ToString can rebuild the text without turning an escaped delimiter into a real
 * one. Equality and hash both use that rebuilt text, which keeps them in agreement.
 */
#include "Qel/Base/Utility/Uri.h"

#include <cstring>
#include <string>

#include "utility/PercentCoding.h"

namespace Qel { namespace Base { namespace Utility {

namespace {

bool IsSchemeChar(mchar ch, bool first) {
    bool letter = (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
    if (first) return letter;
    return letter || (ch >= u'0' && ch <= u'9') || ch == u'+' || ch == u'-' || ch == u'.';
}

// Characters that may stand in a URI as they are (unreserved, reserved, "%").
bool IsUriChar(unsigned char ch) {
    // Zero is ruled out first because strchr would match it against the string's own terminator.
    return Percent::IsUnreserved(ch) || (ch != 0 && std::strchr(":/?#[]@!$&'()*+,;=%", ch) != nullptr);
}

// Index of the first of the characters in stops at or after from, or the length.
int FindAny(const String& text, int from, const char16_t* stops) {
    for (int i = from; i < text.GetLength(); ++i) {
        for (const char16_t* s = stops; *s != 0; ++s) {
            if (text[i] == *s) return i;
        }
    }
    return text.GetLength();
}

String Slice(const String& text, int start, int end) {
    String out;
    text.SubString(start, end - start, out);
    return out;
}

String Decoded(const String& text) {
    std::string bytes;
    // Text that does not decode is returned as it stands, since the getters have no way to report
    // an error.
    if (IsFailed(Percent::Decode(text, false, bytes))) return text;
    return String::FromUtf8(bytes);
}

// Reads "port" digits; empty gives -1.
bool ParsePort(const String& text, int& port) {
    port = -1;
    if (text.IsEmpty()) return true;
    // Five digits are enough for 65535 and keep value far from overflow; "000080" is refused for
    // its length.
    if (text.GetLength() > 5) return false;
    int value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') return false;
        value = value * 10 + (text[i] - u'0');
    }
    if (value > 65535) return false;
    port = value;
    return true;
}

// Length of a valid scheme followed by ':' at the start of text, 0 when none.
int SchemeLength(const String& text) {
    int colon = FindAny(text, 0, u":/?#");
    // A "/", "?" or "#" before the first colon means there is no scheme: "a/b:c" is a relative
    // path.
    if (colon >= text.GetLength() || text[colon] != u':' || colon == 0) return 0;
    for (int i = 0; i < colon; ++i) {
        // -1 marks a colon that follows something unfit as a scheme, such as "1a:b", which SetUri
        // rejects.
        if (!IsSchemeChar(text[i], i == 0)) return -1;
    }
    return colon;
}

}  // namespace

result Uri::ParseAuthority(const String& authority) {
    int at = -1;
    // The last "@" ends the user info, so an earlier one stays part of it.
    authority.LastIndexOf(u'@', authority.GetLength() > 0 ? authority.GetLength() - 1 : 0, at);
    String hostPort = at >= 0 ? Slice(authority, at + 1, authority.GetLength()) : authority;
    userInfo_ = at >= 0 ? Slice(authority, 0, at) : String();
    int portColon = -1;
    if (hostPort.StartsWith(String(u"["))) {   // IPv6 literal
        int close = -1;
        if (IsFailed(hostPort.IndexOf(u']', 0, close))) return E_INVALID_ARG;
        // Colons within the brackets belong to the address; after "]" only a port or the end may
        // follow.
        if (close + 1 < hostPort.GetLength() && hostPort[close + 1] != u':') return E_INVALID_ARG;
        portColon = close + 1 < hostPort.GetLength() ? close + 1 : -1;
    } else if (hostPort.GetLength() > 0) {
        hostPort.LastIndexOf(u':', hostPort.GetLength() - 1, portColon);
    }
    // For "[::1]:80" close is 4 and portColon 5, so the host is "[::1]", brackets included, and
    // the port text is "80".
    host_ = portColon >= 0 ? Slice(hostPort, 0, portColon) : hostPort;
    String port = portColon >= 0 ? Slice(hostPort, portColon + 1, hostPort.GetLength()) : String();
    return ParsePort(port, port_) ? E_SUCCESS : E_INVALID_ARG;
}

result Uri::SetUri(const String& text) {
    if (!Percent::HasValidEscapes(text)) return E_INVALID_ARG;
    int schemeLength = SchemeLength(text);
    if (schemeLength < 0) return E_INVALID_ARG;
    // Parsing fills a separate object, so a rejected text leaves this one unchanged.
    Uri parsed;
    parsed.scheme_ = Slice(text, 0, schemeLength);
    int pos = schemeLength > 0 ? schemeLength + 1 : 0;
    if (text.StartsWith(String(u"//"), pos)) {
        int end = FindAny(text, pos + 2, u"/?#");
        parsed.hasAuthority_ = true;
        parsed.authority_ = Slice(text, pos + 2, end);
        if (IsFailed(parsed.ParseAuthority(parsed.authority_))) return E_INVALID_ARG;
        pos = end;
    }
    int pathEnd = FindAny(text, pos, u"?#");
    parsed.path_ = Slice(text, pos, pathEnd);
    pos = pathEnd;
    if (pos < text.GetLength() && text[pos] == u'?') {
        int end = FindAny(text, pos + 1, u"#");
        // The flag is needed besides the text: "a?" has an empty query and must not be rebuilt as
        // "a".
        parsed.hasQuery_ = true;
        parsed.query_ = Slice(text, pos + 1, end);
        pos = end;
    }
    if (pos < text.GetLength() && text[pos] == u'#') {
        parsed.hasFragment_ = true;
        parsed.fragment_ = Slice(text, pos + 1, text.GetLength());
    }
    *this = parsed;
    return E_SUCCESS;
}

void Uri::Clear() { *this = Uri(); }

String Uri::GetAuthority() const { return Decoded(authority_); }
String Uri::GetUserInfo() const { return Decoded(userInfo_); }
String Uri::GetPath() const { return Decoded(path_); }
String Uri::GetQuery() const { return Decoded(query_); }
String Uri::GetFragment() const { return Decoded(fragment_); }

String Uri::ToString() const {
    String text;
    if (!scheme_.IsEmpty()) text += scheme_ + String(u":");
    if (hasAuthority_) text += String(u"//") + authority_;
    text += path_;
    if (hasQuery_) text += String(u"?") + query_;
    if (hasFragment_) text += String(u"#") + fragment_;
    return text;
}

String Uri::GetEncodedString() const {
    String encoded;
    // "%" counts as a URI character, so existing escapes are not escaped again: "a b%20" becomes
    // "a%20b%20".
    Percent::Encode(ToString(), IsUriChar, false, encoded);
    return encoded;
}

String Uri::EncodeComponent(const String& text) {
    String encoded;
    Percent::Encode(text, Percent::IsUnreserved, false, encoded);
    return encoded;
}

bool Uri::Equals(const Object& other) const {
    const auto* uri = dynamic_cast<const Uri*>(&other);
    return uri != nullptr && uri->ToString() == ToString();
}

int Uri::GetHashCode() const { return ToString().GetHashCode(); }

}}}  // namespace Qel::Base::Utility
