#pragma once
// A parsed URI (generic syntax): scheme ":" "//" authority path "?" query
// "#" fragment, the authority split into user info "@" host ":" port.
// SetUri keeps the components as written; the Get... accessors return them
// percent-decoded (UTF-8), the GetEncoded... ones as written. Text outside
// the URI character set (spaces, non-ASCII) is accepted and escaped by
// GetEncodedString. A plain value; one owner, one thread.

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Base { namespace Utility {

class Uri : public Object {
public:
    Uri() = default;
    Uri(const Uri& other) = default;
    Uri& operator=(const Uri& other) = default;

    // Parses text; a bad scheme, port or "%" escape is E_INVALID_ARG and
    // leaves the URI unchanged.
    result SetUri(const String& text);
    void Clear();

    String GetScheme() const { return scheme_; }
    String GetAuthority() const;
    String GetUserInfo() const;
    String GetHost() const { return host_; }
    int GetPort() const { return port_; }   // -1 when none is given
    String GetPath() const;
    String GetQuery() const;
    String GetFragment() const;
    String GetEncodedAuthority() const { return authority_; }
    String GetEncodedUserInfo() const { return userInfo_; }
    String GetEncodedPath() const { return path_; }
    String GetEncodedQuery() const { return query_; }
    String GetEncodedFragment() const { return fragment_; }
    bool HasAuthority() const { return hasAuthority_; }
    bool IsAbsolute() const { return !scheme_.IsEmpty(); }

    // The URI as set.
    String ToString() const;
    // The URI with every character outside the URI character set escaped
    // as %XX of its UTF-8 bytes.
    String GetEncodedString() const;
    // A URI component: the UTF-8 bytes of text with everything but
    // A-Z, a-z, 0-9 and "-._~" escaped as %XX (a space is %20).
    static String EncodeComponent(const String& text);

    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

private:
    result ParseAuthority(const String& authority);

    String scheme_;
    bool hasAuthority_ = false;
    String authority_;
    String userInfo_;
    String host_;
    int port_ = -1;
    String path_;
    bool hasQuery_ = false;
    String query_;
    bool hasFragment_ = false;
    String fragment_;
};

}}}  // namespace Qel::Base::Utility
