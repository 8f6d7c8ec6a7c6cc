// The reply lists the decoder fills and the response classes read: list
// bounds, repeated names, rows by function, texts converted on demand, the
// byte forms of the flag and content type readings against the string forms,
// and lists given as maps of platform strings.

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "response/CMirelReplyList.h"
#include "response/CMirelRespFieldReader.h"
#include "response/CMirelRespXmlProductElement.h"

#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/Integer.h"

using Qel::Base::String;
using Reader = CMirelRespFieldReader;

namespace {

constexpr EMirelXmlFunctionId kList = EMirelXmlFunction_categoryProductList;
constexpr EMirelXmlFunctionId kDetail = EMirelXmlFunction_productDetail;

std::string RowName(EMirelXmlFunctionId id, int row) { return CMirelXmlAttrPicker::GetXmlParamText(id, row); }

// Row and "name=text" of every value of a list, read under function id.
std::vector<std::pair<int, std::string>> Rows(const CMirelReplyList& list, EMirelXmlFunctionId id) {
    std::vector<std::pair<int, std::string>> rows;
    list.ForEach(id, [&rows](int row, std::string_view name, const CMirelReplyText& text) {
        rows.emplace_back(row, std::string(name) + "=" + std::string(text.Utf8()));
    });
    return rows;
}

TEST(ReplyLists, ListsKeepReplyOrderAndTheFirstValueOfAName) {
    CMirelReplyLists lists;
    lists.Close();   // nothing collected: no list
    lists.Add(RowName(kList, 2), "P1");
    lists.Add("unknownName", "x");
    lists.Add(RowName(kList, 2), "P1-again");
    lists.Close();
    lists.Add(RowName(kList, 2), "P2");   // the same name in the next list
    lists.Close();
    lists.Close();
    lists.Add(RowName(kList, 3), "open");
    ASSERT_EQ(lists.GetCount(), 2);

    using Rows_ = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(Rows(lists.Get(0), kList), (Rows_{{2, "productID=P1"}, {-1, "unknownName=x"}}));
    EXPECT_EQ(Rows(lists.Get(1), kList), (Rows_{{2, "productID=P2"}}));
    EXPECT_EQ(lists.OpenList().GetCount(), 1);
    EXPECT_EQ(Rows(lists.OpenList(), kList), (Rows_{{3, RowName(kList, 3) + "=open"}}));
}

TEST(ReplyLists, RowsFollowTheFunctionAskedFor) {
    CMirelReplyLists lists;
    lists.Add(RowName(kDetail, 0), "C1");
    lists.Close();
    CMirelReplyList list = lists.Get(0);
    int asList = CMirelXmlAttrPicker::GetXmlParamType(kList, RowName(kDetail, 0).c_str());
    // Asked alternately, each function gets its own row every time.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Rows(list, kDetail).at(0).first, 0);
        EXPECT_EQ(Rows(list, kList).at(0).first, asList);
        EXPECT_EQ(Rows(list, EMirelXmlFunction_None).at(0).first, -1);
    }
    ASSERT_TRUE(Reader::FindRow(list, kDetail, 0).has_value());
    EXPECT_EQ(Reader::FindRow(list, kDetail, 0)->Utf8(), "C1");
    EXPECT_FALSE(Reader::FindRow(list, kDetail, 1).has_value());      // a row without a value
    EXPECT_FALSE(Reader::FindRow(list, kDetail, 100000).has_value()); // no such row
    EXPECT_FALSE(Reader::FindRow(list, EMirelXmlFunction_None, 0).has_value());
}

TEST(ReplyLists, TextsBecomePlatformStringsAsTheUtf8ConstructorMakesThem) {
    const std::vector<std::string> texts = {"", "plain", "caf\xC3\xA9 \xE2\x98\xBA", "bad \xC3 end", "\xF0\x9F\x98\x80"};
    CMirelReplyLists lists;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        lists.Add("n" + std::to_string(i), texts[i]);
    }
    lists.Close();
    std::vector<String> got;
    lists.Get(0).ForEach(kList, [&got](int, std::string_view, const CMirelReplyText& text) { got.push_back(text); });
    ASSERT_EQ(got.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(got[i].ToStdString(), String(texts[i].c_str()).ToStdString()) << i;
    }
}

TEST(ReplyLists, ByteReadingsAnswerAsTheStringReadings) {
    const char* const texts[] = {"Y", "y", "1", " Y\t", "\nY\r\n", "N", "0", "YY", "", " ", "Yes", "\xC3\x9D",
                                 "\xC3", "application", " application", "widget", "WIDGET", "content@x",
                                 ("appli\xC3\xA7" "ation")};
    CMirelReplyLists lists;
    for (const char* text : texts) {
        lists.Add("v", text);
        lists.Close();
    }
    ASSERT_EQ(lists.GetCount(), static_cast<int>(std::size(texts)));
    for (int i = 0; i < lists.GetCount(); ++i) {
        lists.Get(i).ForEach(kList, [i](int, std::string_view, const CMirelReplyText& text) {
            String asString(text.ToString());
            EXPECT_EQ(Reader::ToBool(text), Reader::ToBool(asString)) << i;
            EXPECT_EQ(Reader::ToContentType(text), Reader::ToContentType(asString)) << i;
            EXPECT_EQ(Reader::ToInt(text), Reader::ToInt(asString)) << i;
        });
    }
}

TEST(ReplyLists, MapsOfPlatformStringsReadAsOneList) {
    Qel::Base::Collection::HashMap map(Qel::Base::Collection::ElementOwnership::Owned);
    ASSERT_EQ(map.Construct(16, 0.75f), E_SUCCESS);
    map.Add(new String(RowName(kList, 2).c_str()), new String("P9"));
    map.Add(new String(RowName(kList, 3).c_str()), new String(String::FromUtf8(std::string("a\0b", 3))));
    map.Add(new String("skipped"), new Qel::Base::Integer(4));   // not a text

    CMirelRespXmlProductElement element;
    element.SetFunctionId(kList);
    EXPECT_TRUE(element.Visit(&map));
    EXPECT_EQ(element.GetProductId().ToUtf8(), "P9");
    EXPECT_EQ(element.GetProductName().ToStdString(), std::u16string(u"a\0b", 3));   // not cut at the NUL
    EXPECT_FALSE(element.Visit(nullptr));
}

}  // namespace
