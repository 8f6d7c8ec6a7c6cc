// The documents sent to the content service (checked with python3's
// xml.etree) and the reading of its replies: status, Content-Length, short
// and trailing bodies, roots, DTDs, and the tokenRes, uploadRes and
// contentRes variants.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "qeltest/QelTest.h"
#include "service/PushText.h"
#include "service/ServiceDocument.h"
#include "service/ServiceReply.h"

using Qel::Base::String;
using Outcome = ServiceReply::Outcome;

namespace {

// What python3's xml.etree reads from the document: `expression` over its root `d`.
std::string Etree(const String& document, const std::string& expression)
{
    // One file per process: the cases run side by side.
    std::string file = ::testing::TempDir() + "/service-document-" + std::to_string(getpid()) + ".xml";
    // The temporary stream closes at the end of this statement, so the whole document is on disk
    // before python3 opens it.
    std::ofstream(file, std::ios::binary) << document.ToUtf8();
    // The program stands in single quotes for the shell, so `expression` must use double quotes
    // for its own strings. The answer is python's printed form, which is why the expected lists
    // show single quotes.
    const std::string read = qeltest::RunShell("/usr/bin/python3 -c 'import sys,xml.etree.ElementTree as E; "
                                               "d=E.parse(sys.argv[1]).getroot(); print(" + expression + ")' '" + file + "'");
    std::remove(file.c_str());
    return read;
}

}  // namespace

// Values with markup characters have to come back unchanged from an independent parser, which
// fails if one of them was left unescaped.
TEST(ServiceDocumentTest, TokenRequestEscapesAndRefusesOverLongValues)
{
    String doc;
    ASSERT_TRUE(ServiceDocument::TokenRequest(String(L"t<&>k"), false, String(L"3569"), String(L"lumora;A&B"), doc));
    EXPECT_EQ(Etree(doc, "[d.tag]+[(c.tag,c.text) for c in d]"),
              "['tokenReq', ('pushToken', 't<&>k'), ('actionType', 'silent'), ('deviceID', '3569'), "
              "('deviceName', 'lumora;A&B')]");
    ASSERT_TRUE(ServiceDocument::TokenRequest(String(L"tok"), true, String(L"d"), String(L"n"), doc));
    // Compared as raw text, because the parsed form would not show added blanks or a declaration
    // in front.
    EXPECT_EQ(doc, String(L"<tokenReq><pushToken>tok</pushToken><actionType>alert</actionType><deviceID>d</deviceID>"
                          L"<deviceName>n</deviceName></tokenReq>"));
    // The token alone is over the 512 characters, whatever the other elements add.
    std::wstring longToken(600, L'a');
    EXPECT_FALSE(ServiceDocument::TokenRequest(String(longToken.c_str()), true, String(L"d"), String(L"n"), doc));
    // `doc` still held the previous document before the call, so this shows that a refusal empties
    // it.
    EXPECT_TRUE(doc.IsEmpty());
}

TEST(ServiceDocumentTest, UploadRequestKeepsCDataClosedAndRecipientsInOrder)
{
    // The fields follow the order of the struct. The device id tests escaping, the title and text
    // try to close their CDATA section, and the second recipient carries markup.
    ServiceDocument::Upload upload{String(L"dev&1"), String(L"T"), String(L"a]]>b"), String(L"http://x/?a=1&b=2"),
                                   String(L""), String(L"line]]>]]>end"), {String(L"u1"), String(L"u<2>")}};
    String doc;
    ASSERT_TRUE(ServiceDocument::UploadRequest(upload, 128, doc));
    EXPECT_NE(doc.ToUtf8().find("<postType>device</postType>"), std::string::npos);
    // Pins the order of the elements as well as their presence.
    EXPECT_EQ(Etree(doc, "[c.tag for c in d]"),
              "['deviceID', 'type', 'postType', 'title', 'mainURL', 'subURL', 'text', 'shareUserList']");
    // The "&" in the URL needs no entity inside CDATA, and the empty subURL is still written and
    // reads as an empty string. Two "]]>" in a row are each broken up.
    EXPECT_EQ(Etree(doc, "[d.findtext(n) for n in (\"deviceID\",\"title\",\"mainURL\",\"subURL\",\"text\")]"),
              "['dev&1', 'a]] >b', 'http://x/?a=1&b=2', '', 'line]] >]] >end']");
    EXPECT_EQ(Etree(doc, "[u.text for u in d.iter(\"shareUserID\")]"), "['u1', 'u<2>']");
    // A recipient whose element would exceed the limit refuses the document.
    upload.recipients.push_back(String(std::wstring(80, L'x').c_str()));
    // 80 characters and the 50 of the tags make 130, over 128. The two short recipients before it
    // do not save the document.
    EXPECT_FALSE(ServiceDocument::UploadRequest(upload, 128, doc));
    // The same upload passes with the larger limit, so the refusal came from the length and not
    // from the content.
    EXPECT_TRUE(ServiceDocument::UploadRequest(upload, 256, doc));
}

// Each row runs one reply through FromParts and then through TokenReplyEvents, so the events are
// checked for refused replies too, where there is no tree to read.
TEST(ServiceReplyTest, ReadingTable)
{
    struct Case {
        int status;
        // `length` is the header's text and not a number, so a missing field ("") can be told from
        // one that says "0". "<tokenRes>new</tokenRes>" is 24 bytes: 24 parses it, 40 makes it
        // Short, and 24 with "trailing" behind it reads only the document.
        std::string body, length;
        Outcome outcome;
        // Compared in order: 7511 has to come before 9964 for a short body.
        std::vector<long> tokenEvents;
    } cases[] = {
        {200, "<tokenRes>new</tokenRes>", "24", Outcome::Parsed, {9965}},
        {200, "<tokenRes>update</tokenRes>", "27", Outcome::Parsed, {9965}},
        {200, "<tokenRes><result>duplicate</result></tokenRes>", "47", Outcome::Parsed, {9965}},
        {200, "<tokenRes>other</tokenRes>", "26", Outcome::Parsed, {9964}},
        {200, "<tokenRes/>", "11", Outcome::Parsed, {9964}},
        {200, "<tokenRes>New</tokenRes>", "24", Outcome::Parsed, {9964}},
        {200, "<tokenAnswer>new</tokenAnswer>", "30", Outcome::BadDocument, {9964}},
        {200, "<tokenRes>new</tokenRes>", "", Outcome::BadDocument, {9964}},          // no Content-Length
        {200, "<tokenRes>new</tokenRes>", "40", Outcome::Short, {7511, 9964}},
        {200, "", "0", Outcome::Short, {7511, 9964}},
        {200, "<tokenRes>new</tokenRes>trailing", "24", Outcome::Parsed, {9965}},
        {200, "<tokenRes>new</tok", "18", Outcome::BadDocument, {9964}},
        {200, "<!DOCTYPE tokenRes [<!ENTITY w \"new\">]><tokenRes>&w;</tokenRes>", "63", Outcome::BadDocument, {9964}},
        {404, "<tokenRes>new</tokenRes>", "24", Outcome::NoReply, {9964}},
        {500, "", "", Outcome::NoReply, {9964}},
    };
    for (const Case& c : cases) {
        ServiceReply reply = ServiceReply::FromParts(c.status, c.body, c.length, "tokenRes");
        EXPECT_EQ(reply.GetOutcome(), c.outcome) << c.body << " / " << c.length;
        // The body and length are printed with a mismatch, since the rows have no names.
        EXPECT_EQ(reply.TokenReplyEvents(), c.tokenEvents) << c.body << " / " << c.length;
    }
}

TEST(ServiceReplyTest, UploadAndContentReplies)
{
    // Declares exactly the body's size, so these cases depend on the content alone and not on the
    // length rules.
    auto upload = [](const std::string& body) {
        return ServiceReply::FromParts(200, body, std::to_string(body.size()), "uploadRes");
    };
    // Only direct children with the asked name count: the userID inside the list and the two
    // failedUserList elements add nothing.
    EXPECT_EQ(upload("<uploadRes><contentID>c</contentID><succeededUserList><userID>a</userID></succeededUserList>"
                     "<failedUserList/><failedUserList/></uploadRes>").CountChildren("succeededUserList"), 1);
    EXPECT_EQ(upload("<uploadRes><failedUserList/></uploadRes>").CountChildren("succeededUserList"), 0);

    // Repeats `type` and `title` to show which one wins, mixes CDATA with an entity, and adds an
    // element the reader does not know. subURL and text are left out.
    std::string body = "<contentRes><contentID>c-1</contentID><type>X</type><type>I</type><type>Q</type>"
                       "<title>first</title><title><![CDATA[a <b> & c]]></title><mainURL>http://m</mainURL>"
                       "<userName>Ann &amp; Bo</userName><other>x</other></contentRes>";
    ServiceReply reply = ServiceReply::FromParts(200, body, std::to_string(body.size()), "contentRes");
    ASSERT_TRUE(reply.IsParsed());
    ServiceReply::Content c = reply.ReadContent();
    EXPECT_EQ(c.id, String(L"c-1"));
    EXPECT_EQ(c.type, String(L"I"));   // later letters overwrite, unknown ones do not
    EXPECT_EQ(c.title, String(L"a <b> & c"));
    EXPECT_EQ(c.sender, String(L"Ann & Bo"));
    // Valid although subURL and text were not in the reply.
    EXPECT_TRUE(ServiceReply::IsValidContent(c));
    // Id and type stay set, so the missing main URL alone makes the content invalid.
    c.mainUrl.Clear();
    EXPECT_FALSE(ServiceReply::IsValidContent(c));
}

TEST(PushTextTest, SplitTable)
{
    // The C++ literals double each backslash: L"a\\;b;c" is the text a\;b;c, which splits into
    // "a;b" and "c".
    struct Case { const wchar_t* text; std::vector<std::string> fields; } cases[] = {
        {L"action=e;cid=1;type=T", {"action=e", "cid=1", "type=T"}},
        {L"a\\;b;c", {"a;b", "c"}},
        {L"a\\b", {"a\\b"}},                   // a lone backslash stays
        {L"a\\\\b", {"a\\b"}},                 // an escaped backslash is one
        {L"a\\\\;b", {"a\\;b"}},               // "\;" is taken first: the semicolon stays
        {L"a;;b;", {"a", "b"}},                // empty fields drop out
        {L"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Converted to UTF-8 so that the fields compare with the table's plain strings and print
        // readably on a mismatch.
        for (const String& f : PushText::Split(String(c.text))) got.push_back(f.ToUtf8());
        EXPECT_EQ(got, c.fields) << String(c.text).ToUtf8();
    }
}
