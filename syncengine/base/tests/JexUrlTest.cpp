// URLs parsed into records and written back, with encoded query values.

#include <gtest/gtest.h>

#include "JexTestSupport.h"
#include "JexUrl.h"

namespace {

std::string s(const JexString& value) { return value.isNull() ? "<null>" : narrow(value); }

TEST(JexUrlTest, Parsing) {
  // The back column is the text rebuilt by getUrlStr(false), which need not equal the input: p/q
  // gains a leading slash, and id=7&x comes back as x&id=7. A text without a port gives port 0.
  const struct {
    const char16_t* text;
    const char *scheme, *host, *path, *back;
    int port;
  } cases[] = {
      {u"s://mail.h:8080/sync/push?id=7&x", "s", "mail.h", "sync/push", "s://mail.h:8080/sync/push?x&id=7", 8080},
      {u"a.b", "<null>", "a.b", "<null>", "a.b", 0},
      {u"p/q", "<null>", "<null>", "p/q", "/p/q", 0},
      {u"a.b:443", "<null>", "a.b", "<null>", "a.b:443", 443},
      {u"s://h:8080", "s", "h", "<null>", "s://h:8080", 8080},
      {u"s://h:8080/", "s", "h", "", "s://h:8080/", 8080},
      {u"s://h/p?q=1?r=2", "s", "h", "q=1", "s://h/q=1?r=2", 0},
      {u"http://host:65535/x", "http", "host", "x", "http://host:65535/x", 65535},
  };
  for (const auto& c : cases) {
    JexUrl url(c.text);
    SCOPED_TRACE(narrow(std::u16string(c.text)));
    EXPECT_EQ(s(url.getScheme()), c.scheme);
    EXPECT_EQ(s(url.getHost()), c.host);
    EXPECT_EQ(s(url.getPath()), c.path);
    EXPECT_EQ(url.getPort(), c.port);
    EXPECT_EQ(s(url.getUrlStr(false)), c.back);
  }
  JexUrl url(u"s://mail.h/sync?id=7&x");
  // An argument without an equals sign reads as null here, yet the first table row shows it is
  // still written back as a bare x.
  EXPECT_TRUE(url.getQueryArgs().get(JexString(u"x")).isNull());
  EXPECT_EQ(s(JexString(url.getQueryArgs().get(JexString(u"id")))), "7");
}

TEST(JexUrlTest, QueryArguments) {
  JexUrl url(u"s://h");
  url.setQueryArg(u"x", u"a b/c");
  // With true the value is percent-encoded in lower-case hex, slash included; with false it is
  // given as stored.
  EXPECT_EQ(s(url.getQueryStr(true)), "x=a%20b%2fc");
  EXPECT_EQ(s(url.getQueryStr(false)), "x=a b/c");
  url.setQueryArg(u"x", u"2");
  // Setting x again replaces its value instead of adding a second argument.
  EXPECT_EQ(url.getQueryArgs().getSize(), 1);
  // With no path set, a slash is still written between host and query.
  EXPECT_EQ(s(url.getUrlStr(false)), "s://h/?x=2");
  url.setPath(JexString(u"p"));
  EXPECT_EQ(s(url.getPathAndQueryStr()), "p?x=2");
  EXPECT_EQ(s(url.getPath()), "p");
  // An empty query string clears the arguments, so no question mark remains in the URL.
  url.setQueryStr(JexString(u""));
  EXPECT_EQ(s(url.getUrlStr(false)), "s://h/p");
  url.setQueryStr(JexString(u"a=1&b=2&a=3"));
  // The repeated a keeps its last value, 3, and comes out after b.
  EXPECT_EQ(s(url.getQueryStr(false)), "b=2&a=3");
  // Quotes and angle brackets pass through unencoded, and the percent sign itself becomes %25.
  EXPECT_EQ(s(JexUrl::encodeURL(JexString(u"~-._\"<>!*'();:@&=+$,/?#[]% "))), "~-._\"<>%21%2a%27%28%29%3b%3a%40%26%3d%2b%24%2c%2f%3f%23%5b%5d%25%20");
}

}  // namespace
