#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <unistd.h>

#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "SXmlCreate.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;

namespace {

using Pairs = std::initializer_list<std::pair<const char*, const char*>>;

HashMap* Map(Pairs pairs) {
    auto* map = new HashMap();
    for (const auto& [key, value] : pairs) map->Add(new String(String::FromUtf8(key)), new String(String::FromUtf8(value)));
    return map;
}

// The body composed from the type and its maps, or "<null>".
std::string Compose(const char* type, std::initializer_list<Pairs> maps) {
    ArrayList list;
    list.Add(new String(String::FromUtf8(type)));
    for (const Pairs& pairs : maps) list.Add(Map(pairs));
    std::unique_ptr<ByteBuffer> body(SXmlCreate::Serialize(&list));
    QMRSystemUtil::RemoveAll(&list);
    if (!body) return "<null>";
    return std::string(reinterpret_cast<const char*>(body->GetPointer()), body->GetLimit());
}

// xmllint's canonical form of the document (CDATA as escaped text), or
// "<invalid>" when xmllint refuses it.
std::string Canonical(const std::string& xml) {
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("parlo-xml-" + std::to_string(getpid()));
    std::ofstream(file, std::ios::binary) << xml;
    std::string out;
    if (FILE* pipe = popen(("xmllint --nonet --c14n " + file.string() + " 2>/dev/null || echo '<invalid>'").c_str(), "r")) {
        char chunk[512];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
        pclose(pipe);
    }
    std::filesystem::remove(file);
    return out;
}

TEST(SXmlCreateTest, FixedTypesWriteTheirKeysInOrder) {
    const struct {
        const char* type;
        Pairs fields;
        const char* expected;
    } cases[] = {
        {"GETREGISTER",
         {{"name", "n"}, {"model", "d"}, {"imsi", "s"}, {"osversion", "o"}, {"pushtype", "p"}, {"regid", "g"},
          {"imei", "i"}, {"msisdn", "m"}},
         "<param><msisdn>m</msisdn><imei>i</imei><regid>g</regid><pushtype>p</pushtype><osversion>o</osversion>"
         "<imsi>s</imsi><model>d</model><name>n</name></param>"},
        {"SetUserPrivacy", {{"value", "false"}}, "<param><value>false</value></param>"},
        {"UpdateUserProfile", {{"status", ""}, {"name", "A<B"}, {"other", "x"}},
         "<param><name>A&lt;B</name><status></status></param>"},
    };
    for (const auto& c : cases) {
        std::string body = Compose(c.type, {c.fields});
        EXPECT_EQ(body.find("<?xml"), std::string::npos) << c.type;
        EXPECT_EQ(Canonical(body), c.expected) << c.type;
    }
}

TEST(SXmlCreateTest, RecordTypesWriteAttributesAndCData) {
    std::string body = Compose("address", {{{"address", "1"}, {"group", "b"}, {"name", "a & c"}}, {{"name", "c"}, {"address", "2"}}});
    EXPECT_NE(body.find("<![CDATA[1]]>"), std::string::npos);
    EXPECT_NE(body.find("<address name=\"a &amp; c\" group=\"b\">"), std::string::npos);   // table order
    EXPECT_EQ(Canonical(body), "<param><address group=\"b\" name=\"a &amp; c\">1</address><address name=\"c\">2</address></param>");
    EXPECT_EQ(Canonical(Compose("relation", {{{"recv", "4"}, {"relation", "r"}, {"buddyid", "9"}}})),
              "<param><relation buddyid=\"9\" recv=\"4\">r</relation></param>");
    EXPECT_EQ(Canonical(Compose("msgtid", {{{"msgtid", "m1"}, {"b", "2"}, {"a", "1"}}})),
              "<param><msgtid a=\"1\" b=\"2\">m1</msgtid></param>");
    // A content holding the CDATA end marker stays one well-formed text.
    EXPECT_EQ(Canonical(Compose("buddyid", {{{"buddyid", "x]]>y"}, {"hide", "true"}}})),
              "<param><buddyid hide=\"true\">x]]&gt;y</buddyid></param>");
    EXPECT_EQ(Canonical(Compose("address", {})), "<param></param>");
}

TEST(SXmlCreateTest, MalformedDescriptionsComposeNothing) {
    EXPECT_EQ(SXmlCreate::Compose(nullptr), nullptr);
    ArrayList empty;
    EXPECT_EQ(SXmlCreate::Compose(&empty), nullptr);
    ArrayList notAType;
    notAType.Add(new HashMap());
    EXPECT_EQ(SXmlCreate::Compose(&notAType), nullptr);
    QMRSystemUtil::RemoveAll(&notAType);
    EXPECT_EQ(Compose("GETREGISTER", {}), "<null>");
    ArrayList badRecord;
    badRecord.Add(new String("address"));
    badRecord.Add(new String("not a record"));
    EXPECT_EQ(SXmlCreate::Compose(&badRecord), nullptr);
    QMRSystemUtil::RemoveAll(&badRecord);
}

}  // namespace
