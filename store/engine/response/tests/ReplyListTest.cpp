// The reply lists the decoder fills and the response classes read: list
// bounds, repeated names, rows by function, texts collected in pieces and
// trimmed, texts converted on demand, the byte forms of the flag and content
// type readings against the string forms, and lists given as maps of
// platform strings.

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

TEST(ReplyLists, TextsCollectedInPiecesAreTrimmedAndKeptOrDropped) {
    struct Case {
        std::vector<std::string> pieces;
        const char* kept;   // the value's text; null when it is dropped
        bool repeat;        // the name already has a value in the list
    };
    const Case cases[] = {
        {{"\n\t\t", "  P1", "\t"}, "P1", false},
        {{"Tom ", "&", " Jerry"}, "Tom & Jerry", false},
        {{"a ", " ", "\n", "b  \r\n"}, "a  \nb", false},   // inner blanks stay
        {{"\n\t", "  "}, "", false},
        {{}, "", false},
        {{"caf\xC3\xA9\x01"}, "caf\xC3\xA9", false},
        {{"second"}, nullptr, true},
    };
    CMirelReplyLists lists;
    int first = lists.NameId("first");
    lists.AppendText("1", 1);
    lists.AddPendingText(first);
    for (const Case& c : cases) {
        for (const std::string& piece : c.pieces) {
            lists.AppendText(piece.data(), piece.size());
        }
        lists.AddPendingText(c.repeat ? first : lists.NameId("n" + std::to_string(&c - cases)));
        EXPECT_EQ(lists.PendingText(), "");
    }
    lists.AppendText("dropped", 7);
    EXPECT_EQ(lists.PendingText(), "dropped");
    lists.DropPendingText();
    lists.AppendText(" open ", 6);
    lists.Close();   // a text being read when its list closes is dropped
    EXPECT_EQ(lists.PendingText(), "");
    ASSERT_EQ(lists.GetCount(), 1);

    std::vector<std::string> got;
    lists.Get(0).ForEach(kList, [&got](int, std::string_view, const CMirelReplyText& text) {
        got.emplace_back(text.Utf8());
        EXPECT_EQ(text.Utf8().data()[text.Utf8().size()], '\0');   // each text ends in a NUL
    });
    std::vector<std::string> expected{"1"};
    for (const Case& c : cases) {
        if (c.kept != nullptr) {
            expected.emplace_back(c.kept);
        }
    }
    EXPECT_EQ(got, expected);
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
