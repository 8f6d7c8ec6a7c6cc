/*
 * Checks how a URI is split into components, refused when malformed, and written back in plain and
 * encoded form. The component getters return decoded text while ToString gives back the text that
 * was set, so the two are compared separately.
 */
#include <gtest/gtest.h>

#include "Qel/Base/Utility/Uri.h"

using Qel::Base::String;
using Qel::Base::Utility::Uri;

namespace {

// One address with its expected parts. A port of -1 means the address names none, and an absent
// text part is an empty string.
struct UriCase {
    const char* text;
    const char* scheme;
    const char* authority;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* fragment;
};

TEST(Uri, SplitsComponents) {
    // The authority keeps user info and port where the host drops them, though an IPv6 host keeps
    // its brackets. Without a double slash after the scheme, as in mailto, the rest is path.
    const UriCase cases[] = {
        {"NORWENDAPPS://PRODUCTDETAIL/000012345", "NORWENDAPPS", "PRODUCTDETAIL", "PRODUCTDETAIL", -1, "/000012345", "", ""},
        {"http://user:pw@example.com:8080/a/b?x=1&y=2#top", "http", "user:pw@example.com:8080", "example.com", 8080,
         "/a/b", "x=1&y=2", "top"},
        {"https://[::1]:443/", "https", "[::1]:443", "[::1]", 443, "/", "", ""},
        {"mailto:someone@example.com", "mailto", "", "", -1, "someone@example.com", "", ""},
        {"/relative/path?q", "", "", "", -1, "/relative/path", "q", ""},
        {"ambrel://content/12?id=%41%20b", "ambrel", "content", "content", -1, "/12", "id=A b", ""},
        {"file:///tmp/x", "file", "", "", -1, "/tmp/x", "", ""},
        {"NORWENDAPPS://MAINPAGE", "NORWENDAPPS", "MAINPAGE", "MAINPAGE", -1, "", "", ""},
    };
    for (const UriCase& c : cases) {
        Uri uri;
        ASSERT_EQ(uri.SetUri(String(c.text)), E_SUCCESS) << c.text;
        EXPECT_EQ(uri.GetScheme().ToUtf8(), c.scheme) << c.text;
        EXPECT_EQ(uri.GetAuthority().ToUtf8(), c.authority) << c.text;
        EXPECT_EQ(uri.GetHost().ToUtf8(), c.host) << c.text;
        EXPECT_EQ(uri.GetPort(), c.port) << c.text;
        EXPECT_EQ(uri.GetPath().ToUtf8(), c.path) << c.text;
        EXPECT_EQ(uri.GetQuery().ToUtf8(), c.query) << c.text;
        EXPECT_EQ(uri.GetFragment().ToUtf8(), c.fragment) << c.text;
        EXPECT_EQ(uri.ToString().ToUtf8(), c.text);
    }
}

TEST(Uri, RejectsBadTextAndKeepsTheOldValue) {
    Uri uri;
    ASSERT_EQ(uri.SetUri(String(u"http://ok/")), E_SUCCESS);
    // In order: port above 65535, port with a letter, scheme starting with a digit, space in the
    // scheme, broken escape, unclosed bracket.
    for (const char* bad : {"http://host:99999/", "http://host:8x/", "1http://x", "a b:c", "http://x/%zz", "http://[::1/"}) {
        EXPECT_EQ(uri.SetUri(String(bad)), E_INVALID_ARG) << bad;
    }
    EXPECT_EQ(uri.ToString().ToUtf8(), "http://ok/");
}

TEST(Uri, EncodedFormsEscapeOnlyWhatMustBe) {
    Uri uri;
    ASSERT_EQ(uri.SetUri(String(u"http://h/a b/caf\u00E9?q=1%202#f")), E_SUCCESS);
    // The space is escaped but the %20 already present stays as it is; escaping its percent sign
    // again would give %2520.
    EXPECT_EQ(uri.GetEncodedString().ToUtf8(), "http://h/a%20b/caf%C3%A9?q=1%202#f");
    EXPECT_EQ(uri.GetEncodedQuery().ToUtf8(), "q=1%202");
    EXPECT_EQ(uri.GetQuery().ToUtf8(), "q=1 2");
    // A component is escaped more strictly than a whole address: the separators &, = and / are
    // encoded too, and a space becomes %20, not a plus.
    EXPECT_EQ(Uri::EncodeComponent(String(u"a b&c=d/~\u00E9")).ToUtf8(), "a%20b%26c%3Dd%2F~%C3%A9");
    Uri same;
    same.SetUri(uri.ToString());
    EXPECT_TRUE(same.Equals(uri));
}

}  // namespace
