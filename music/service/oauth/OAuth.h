#pragma once
// OAuth 1.0 signing (HMAC-SHA1) of the user-specific catalogue calls. A URL
// handed to MakeOAuthSignitureURL is in its wire form: its query values are
// percent-encoded where needed. Normalisation decodes each value to its raw
// text and encodes it exactly once with UrlEncodeEx, so the parameters that
// are signed are the ones that are sent; nothing is cut. Stateless apart
// from the nonce generator; main thread only.

#include "Qel/Base/String.h"

class OAuth {
public:
    virtual ~OAuth();

    // method "GET" or "POST"; token and secret may be empty (no
    // "oauth_token" parameter then). Empty text when the URL is unusable.
    static Qel::Base::String MakeOAuthSignitureURL(const Qel::Base::String& method, const Qel::Base::String& url,
                                                   const Qel::Base::String& token,
                                                   const Qel::Base::String& tokenSecret);
    // The percent-encoded Base64 of the HMAC-SHA1 over the base string.
    static Qel::Base::String MakeOAuthSignature(Qel::Base::String baseUrl, Qel::Base::String parameters,
                                                const Qel::Base::String& consumerSecret,
                                                const Qel::Base::String& tokenSecret,
                                                const Qel::Base::String& method);
    // Pairs sorted by name (character codes), first of a name kept, pairs
    // without name or value dropped, values encoded once.
    static Qel::Base::String SortOAuthParameter(const Qel::Base::String& parameters);
    // True when the text splits at "=" into exactly a name and a value.
    static bool ParsingPairs(Qel::Base::String pair, Qel::Base::String& name, Qel::Base::String& value);
    // Percent-encoding of everything but A-Z a-z 0-9 - . _ ~ (UTF-8 bytes).
    static Qel::Base::String UrlEncodeEx(const Qel::Base::String& text);
    // The same, keeping @ . / \ - _ : and encoding ~ (user name, password).
    static Qel::Base::String UrlEncode(const Qel::Base::String& text);
    static Qel::Base::String GetRandomString(int length, bool letters, bool digits, bool punctuation);
    // Seconds since 1970-01-01 00:00:00 UTC, in decimal.
    static Qel::Base::String GetCurrentTimeStamp();
    // The wire form's raw text: "%XX" escapes decoded, everything else kept.
    static Qel::Base::String UrlDecode(const Qel::Base::String& text);
};
