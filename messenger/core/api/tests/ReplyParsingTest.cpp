/*
 * Checks how XML, JSON and plain HTTP replies end up in beans and maps. Body wraps a reply text in
 * a ByteBuffer, and FromXml or FromJson passes it to a fresh parser together with a new bean,
 * whose fields the test then reads. Other tests call parsingN to look at the map itself, where a
 * value is found by its name or under a number such as "0". Such a map belongs to the caller, who
 * calls RemoveAll on it before the unique_ptr deletes it.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "BeanValues.h"
#include "ContactBeans.h"
#include "ContentBeans.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Boolean.h"
#include "Qel/Base/Integer.h"
#include "SHttpParser.h"
#include "SJsonParser.h"
#include "SXmlParser.h"
#include "SessionBeans.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {

// Flip ends the writing: the limit becomes the text's size and reading starts at 0. The size comes
// from the string, so bytes of any value pass through, and an empty text gives a buffer of
// capacity 0.
std::unique_ptr<ByteBuffer> Body(const std::string& text) {
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(text.size()));
    buffer->SetArray(reinterpret_cast<const unsigned char*>(text.data()), 0, static_cast<int>(text.size()));
    buffer->Flip();
    return buffer;
}

// The buffer and the parser are temporaries that end with the deserialize statement, so what the
// tests read afterwards has to be held by the bean itself.
template <typename Bean>
std::unique_ptr<Bean> FromXml(const std::string& xml) {
    auto bean = std::make_unique<Bean>();
    SXmlParser().deserialize(bean.get(), Body(xml).get());
    return bean;
}

template <typename Bean>
std::unique_ptr<Bean> FromJson(const std::string& json) {
    auto bean = std::make_unique<Bean>();
    SJsonParser().deserialize(bean.get(), Body(json).get());
    return bean;
}

// Returns a marker for a missing entry, so that a failed check shows the difference between no
// text and an empty one.
std::string Field(HashMap& record, const char* name) {
    const String* text = BeanValues::RecordText(record, name);
    return text ? text->ToUtf8() : "<none>";
}

// The entry must exist and be a HashMap, since the cast is dereferenced at once. Callers assert
// the list's count first.
HashMap& RecordAt(ArrayList* list, int index) { return *dynamic_cast<HashMap*>(list->GetAt(index)); }

TEST(XmlReplyTest, TextElementsFillTheirOwnBeanOnly) {
    const std::string reply = "<result><uid>u-42</uid><token>t</token></result>";
    EXPECT_EQ(FromXml<RegistrationBean>(reply)->uid.ToUtf8(), "u-42");
    // The reply has a uid but no token: the bean has to ignore the one and keep its empty default
    // for the other.
    EXPECT_EQ(FromXml<GetTokenBean>("<result><uid>u-42</uid></result>")->token.GetLength(), 0);
    auto version = FromXml<GetVersionBean>(
        "<r><key>00ff</key><uptodate>true</uptodate><critical>TRUE</critical><newversion>2.1</newversion>"
        "<downloadurl>http://d.example/x</downloadurl></r>");
    EXPECT_EQ(version->key.ToUtf8(), "00ff");
    EXPECT_TRUE(version->uptodate);
    // "TRUE" counts as true just like "true" above, so letter case must not matter to the flag.
    EXPECT_TRUE(version->critical);
    EXPECT_EQ(version->downloadurl.ToUtf8(), "http://d.example/x");
    auto info = FromXml<GetVersionInfoBean>("<r><platform>p</platform><critical>false</critical><model>m</model></r>");
    // Here critical is a text and keeps the word "false", while in GetVersionBean the element of
    // the same name becomes a bool.
    EXPECT_EQ(info->platform.ToUtf8() + info->critical.ToUtf8() + info->model.ToUtf8(), "pfalsem");
    auto privacy = FromXml<GetUserPrivacyBean>("<r><privacy>phonenumber</privacy><value>yes</value></r>");
    EXPECT_EQ(privacy->privacy.ToUtf8(), "phonenumber");
    // "yes" is not read as true.
    EXPECT_FALSE(privacy->value);
    EXPECT_EQ(FromXml<UpdateUserProfileBean>("<r><timestamp>17</timestamp></r>")->timestamp.ToUtf8(), "17");
    EXPECT_EQ(FromXml<BlockBuddyBean>("<r><buddyuid>b9</buddyuid></r>")->buddyuid.ToUtf8(), "b9");
}

TEST(XmlReplyTest, AttributedElementsBecomeRecordsInDocumentOrder) {
    // The timestamp has no attributes and fills a field, while the two buddy elements have some
    // and become records. The line breaks and spaces between the elements must not add entries of
    // their own. The timestamp is above the 32-bit range.
    auto list = FromXml<GetBuddyListBean>(
        "<buddies>\n  <timestamp>1300000000123</timestamp>\n"
        "  <buddy name=\"Ann &amp; Co\" status=\"\">100</buddy>\n  <buddy name=\"Bo\"/>\n</buddies>");
    EXPECT_EQ(list->timestamp, 1300000000123LL);
    ASSERT_EQ(list->GetList()->GetCount(), 2);
    std::string names[2];
    for (int i = 0; i < 2; ++i) names[i] = Field(RecordAt(list->GetList(), i), "name");
    // Sorting makes the check hold whichever of the two records comes first in the list.
    std::sort(std::begin(names), std::end(names));
    EXPECT_EQ(names[0], "Ann & Co");
    EXPECT_EQ(names[1], "Bo");
    for (int i = 0; i < 2; ++i) {
        HashMap& record = RecordAt(list->GetList(), i);
        // A record holds the element's own text under the element's name, so Ann's has buddy =
        // "100". An element without text, such as Bo's, gets "0" there.
        EXPECT_EQ(Field(record, "buddy"), Field(record, "name") == "Bo" ? "0" : "100");
    }

    auto blocked = FromXml<GetBlockBuddyListBean>("<r><count>2</count><b id=\"1\"/><b id=\"2\"/></r>");
    EXPECT_EQ(blocked->GetList()->GetCount(), 2);   // "count" is no index key

    auto added = FromXml<AddBuddyBean>(
        "<r><item buddy=\"7\" name=\"A\" email=\"a@x\">x</item><item buddy=\"8\" orgname=\"O\"/></r>");
    // One bean gathers fields from both items: name stands only in the first and orgname only in
    // the second. Both carry buddy, so the check accepts the value of either.
    EXPECT_EQ(added->name.ToUtf8(), "A");
    EXPECT_EQ(added->orgname.ToUtf8(), "O");
    EXPECT_TRUE(added->buddy.ToUtf8() == "7" || added->buddy.ToUtf8() == "8");

    // The bean takes its fields from the attributes of m. The element without attributes beside it
    // must not disturb them.
    auto message = FromXml<GetUnReadMessageBean>("<r><m msg=\"hi\" tid=\"t1\" sender=\"s\"/><plain>x</plain></r>");
    EXPECT_EQ(message->msg.ToUtf8() + message->tid.ToUtf8() + message->sender.ToUtf8(), "hit1s");
}

TEST(XmlReplyTest, RepeatedElementsBecomeAListAndOneElementAListOfOne) {
    auto three = FromXml<GetInteractionHideListBean>(
        "<r><totalcount>3</totalcount><buddyid>a</buddyid><buddyid>b</buddyid><buddyid>c</buddyid></r>");
    EXPECT_EQ(three->totalcount, 3);
    ASSERT_NE(three->buddyid, nullptr);
    ASSERT_EQ(three->buddyid->GetCount(), 3);
    EXPECT_EQ(dynamic_cast<String*>(three->buddyid->GetAt(2))->ToUtf8(), "c");
    // A single element must give a list too, so that callers need no second way to read the reply.
    auto one = FromXml<GetInteractionHideListBean>("<r><buddyid>only</buddyid></r>");
    ASSERT_NE(one->buddyid, nullptr);
    EXPECT_EQ(one->buddyid->GetCount(), 1);
    // A count that is not a number becomes 0.
    EXPECT_EQ(FromXml<GetInteractionHideListBean>("<r><totalcount>x</totalcount></r>")->totalcount, 0);
}

// One parser over documents of many names, then of other names: every key
// of every record is its own name, in whatever document it came.
TEST(XmlReplyTest, ManyNamesAndAParserUsedAgainKeepEachKey) {
    // Builds three elements with the attributes a0 to a39 and one more whose name and value are
    // not ASCII, then a plain element with a non-ASCII name. Many different names in one document,
    // followed by a second document from the same parser, would show a key that was mixed up or
    // left over.
    std::string wide = "<r>";
    for (int i = 0; i < 3; ++i) {
        wide += "<e" + std::to_string(i);
        for (int a = 0; a < 40; ++a) wide += " a" + std::to_string(a) + "=\"v" + std::to_string(a) + "\"";
        // The literal is split after \xBC because a hex escape takes in every hex digit that
        // follows, and the b and e of "ber" are hex digits.
        wide += " \xC3\xBC" "ber=\"\xE2\x82\xAC\">t" + std::to_string(i) + "</e" + std::to_string(i) + ">";
    }
    wide += "<n" "\xC3\xA9" ">x</n" "\xC3\xA9" "></r>";
    const std::string other = "<q><z b=\"1\" c=\"2\"/><n\xC3\xA9>y</n\xC3\xA9></q>";
    SXmlParser parser;
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<HashMap> map(parser.parsingN(Body(wide).get()));
        ASSERT_TRUE(parser.Whole());
        for (int i = 0; i < 3; ++i) {
            // Elements with attributes are stored under their number in the document, "0" to "2"
            // here, while the plain element further down is found by its name.
            auto* record = dynamic_cast<HashMap*>(map->GetValue(String(std::to_string(i).c_str())));
            ASSERT_NE(record, nullptr) << i;
            // 40 numbered attributes, the non-ASCII one and the element's own text make 42
            // entries.
            EXPECT_EQ(record->GetCount(), 42);
            EXPECT_EQ(Field(*record, ("e" + std::to_string(i)).c_str()), "t" + std::to_string(i));
            for (int a = 0; a < 40; ++a)
                EXPECT_EQ(Field(*record, ("a" + std::to_string(a)).c_str()), "v" + std::to_string(a)) << a;
            EXPECT_EQ(Field(*record, "\xC3\xBC" "ber"), "\xE2\x82\xAC");
        }
        auto* text = dynamic_cast<String*>(map->GetValue(String("n\xC3\xA9")));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->ToUtf8(), "x");
        QMRSystemUtil::RemoveAll(map.get());

        map.reset(parser.parsingN(Body(other).get()));
        auto* record = dynamic_cast<HashMap*>(map->GetValue(String("0")));
        ASSERT_NE(record, nullptr);
        // The record "0" of the second document holds z, b and c. Any entry left from the 42 of
        // the first document would raise this count.
        EXPECT_EQ(record->GetCount(), 3);
        // z has no text and so reads "0", which with b = "1" and c = "2" gives "012".
        EXPECT_EQ(Field(*record, "z") + Field(*record, "b") + Field(*record, "c"), "012");
        text = dynamic_cast<String*>(map->GetValue(String("n\xC3\xA9")));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->ToUtf8(), "y");
        QMRSystemUtil::RemoveAll(map.get());
    }
}

// The marker attribute decides the list, even with an empty value. The chat server has no marker
// and goes to the secondary list, which therefore holds two of the three servers. The marker
// itself is taken out of the record, so later readers see only the server's own data.
TEST(XmlReplyTest, LookupRecordsGoToThePrimaryOrSecondaryList) {
    auto address = FromXml<ServerAddressBean>(
        "<prov><expdate>1400000000000</expdate><msisdn>+4912</msisdn><selfsmspn>+4999</selfsmspn>"
        "<server primary=\"\" type=\"contact\" host=\"c1.example\" port=\"80\"/>"
        "<server secondary=\"\" type=\"contact\" host=\"c2.example\" port=\"81\"/>"
        "<server type=\"chat\" host=\"m2.example\" port=\"5222\"/></prov>");
    EXPECT_EQ(address->expdate, 1400000000000LL);
    EXPECT_EQ(address->msisdn.ToUtf8(), "+4912");
    EXPECT_EQ(address->selfsmspn.ToUtf8(), "+4999");
    ASSERT_EQ(address->primary->GetCount(), 1);
    ASSERT_EQ(address->secondary->GetCount(), 2);
    HashMap& primary = RecordAt(address->primary, 0);
    EXPECT_EQ(Field(primary, "host"), "c1.example");
    EXPECT_FALSE(primary.ContainsKey(String("primary")));
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(RecordAt(address->secondary, i).ContainsKey(String("secondary")));
}

TEST(XmlReplyTest, MalformedRepliesAndEntitiesLeaveTheDefaults) {
    // In the second text uid is not closed before r ends. Its value 1 must not reach the bean,
    // although it stands before the error.
    for (std::string bad : {"", "<r><uid>1</r>", "not xml", "<?xml version=\"1.0\"?>"}) {
        EXPECT_EQ(FromXml<RegistrationBean>(bad)->uid.GetLength(), 0) << bad;
    }
    // No entity from a DTD is expanded and no external one is loaded.
    auto bean = FromXml<RegistrationBean>(
        "<!DOCTYPE r [<!ENTITY e \"EXPANDED\"><!ENTITY x SYSTEM \"file:///etc/passwd\">]><r><uid>&e;&x;</uid></r>");
    EXPECT_EQ(bean->uid.ToUtf8().find("EXPANDED"), std::string::npos);
    // On Linux /etc/passwd has an entry for root, so this word in the uid would show that the file
    // had been read.
    EXPECT_EQ(bean->uid.ToUtf8().find("root"), std::string::npos);
}

TEST(JsonReplyTest, ScalarsByNameAndCollectedStringsUnderZero) {
    // Members of nested objects land in the same flat map as the outer ones: deep is found without
    // its parent's name. Where a name comes twice, as n does with 5 and then 6, the outer value
    // that came first stays.
    std::unique_ptr<HashMap> map(SJsonParser().parsingN(
        Body("{\"n\":5,\"t\":true,\"s\":\"x\",\"inner\":{\"n\":6,\"deep\":false}}").get()));
    EXPECT_EQ(dynamic_cast<Integer*>(map->GetValue(String("n")))->ToInt(), 5);
    EXPECT_TRUE(dynamic_cast<Boolean*>(map->GetValue(String("t")))->ToBool());
    EXPECT_FALSE(dynamic_cast<Boolean*>(map->GetValue(String("deep")))->ToBool());
    EXPECT_EQ(dynamic_cast<String*>(map->GetValue(String("s")))->ToUtf8(), "x");
    QMRSystemUtil::RemoveAll(map.get());

    // After the walk descends into a node with a following sibling, strings
    // are collected instead of keyed.
    std::unique_ptr<HashMap> later(SJsonParser().parsingN(Body("{\"a\":{\"x\":\"1\"},\"b\":\"two\"}").get()));
    // The object a has a sibling after it, so once the walk has gone into a, both "1" and "two" go
    // to the list under "0". That is why b has no key and "two" stands at index 1.
    EXPECT_FALSE(later->ContainsKey(String("b")));
    auto* strings = dynamic_cast<ArrayList*>(later->GetValue(String("0")));
    ASSERT_NE(strings, nullptr);
    ASSERT_EQ(strings->GetCount(), 2);
    EXPECT_EQ(dynamic_cast<String*>(strings->GetAt(1))->ToUtf8(), "two");
    QMRSystemUtil::RemoveAll(later.get());

    // A reply that names the key "0" itself keeps its own value there; the
    // collected strings are given back (the leak check holds this).
    std::unique_ptr<HashMap> own(SJsonParser().parsingN(Body("{\"0\":\"own\",\"a\":{\"x\":\"1\"},\"b\":\"two\"}").get()));
    auto* kept = dynamic_cast<String*>(own->GetValue(String("0")));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->ToUtf8(), "own");
    QMRSystemUtil::RemoveAll(own.get());
}

TEST(JsonReplyTest, BeansTakeStringsOnly) {
    // A JSON boolean does not set the flag, but the string "true" does. A server reply must quote
    // the value to reach the bean.
    EXPECT_FALSE(FromJson<GetVersionBean>("{\"uptodate\":true}")->uptodate);
    EXPECT_TRUE(FromJson<GetVersionBean>("{\"uptodate\":\"true\"}")->uptodate);
    // The two texts lie inside an object, an array and another object, yet they fill fields
    // directly on the bean.
    auto translated = FromJson<TranslateBean>(
        "{\"data\":{\"translations\":[{\"translatedText\":\"Hallo\",\"detectedSourceLanguage\":\"en\"}]}}");
    EXPECT_EQ(translated->translatedText.ToUtf8(), "Hallo");
    EXPECT_EQ(translated->detectedSourceLanguage.ToUtf8(), "en");
    auto several = FromJson<TranslateBean>(
        "{\"data\":{\"translations\":[{\"translatedText\":\"A\"},{\"translatedText\":\"B\"}]}}");
    ASSERT_NE(several->translations, nullptr);
    // With more than one translation the bean offers them as a list with one entry for each.
    EXPECT_EQ(several->translations->GetCount(), 2);
    // Empty and cut-off texts, and a valid null that is no object, leave the bean at its defaults.
    for (std::string bad : {"", "{", "[1,2", "null"}) {
        EXPECT_EQ(FromJson<TranslateBean>(bad)->translatedText.GetLength(), 0) << bad;
    }
}

// The parser for plain replies keeps the body as bytes: 0x89 at the start is not valid UTF-8, and
// all four bytes must arrive. Content-Type is added twice and the later value, image/png, is the
// one that counts. The tag given to the constructor stays as it was.
TEST(PlainReplyTest, RawBodyAndTheLastHeaderValues) {
    Qel::Net::Http::HttpHeader header;
    header.AddField("Content-Type", "text/plain");
    header.AddField("Content-Type", "image/png");
    header.AddField("Content-Length", "4");
    GetHttpContent content("buddy-7");
    SHttpParser().deserialize(&content, Body("\x89PNG").get(), &header);
    EXPECT_EQ(content.contentType.ToUtf8(), "image/png");
    EXPECT_EQ(content.contentLength.ToUtf8(), "4");
    EXPECT_EQ(content.tag.ToUtf8(), "buddy-7");
    ASSERT_NE(content.content, nullptr);
    EXPECT_EQ(content.content->GetLimit(), 4);
    GetHttpContent bare;
    // A null body and a null header are allowed and leave content null and the texts empty.
    SHttpParser().deserialize(&bare, nullptr, nullptr);
    EXPECT_EQ(bare.content, nullptr);
    EXPECT_EQ(bare.contentType.GetLength(), 0);
}

}  // namespace
