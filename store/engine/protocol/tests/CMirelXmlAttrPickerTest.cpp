#include "protocol/CMirelXmlAttrPicker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

using Qel::Base::String;

namespace {

std::string Text(const char* text) { return text == nullptr ? std::string("<null>") : std::string(text); }

EMirelXmlFunctionId Fn(int id) { return static_cast<EMirelXmlFunctionId>(id); }

}  // namespace

TEST(CMirelXmlAttrPickerTest, FunctionTableRowsByIndexAndIdString) {
    struct Case { int index; const char* id; const char* name; };
    const Case cases[] = {
        {0, "2010", "categoryList"},   {10, "2080", "productDetail"}, {43, "2360", "sellerDetail"},
        {44, "2237", "getMainItems"},  {45, "2238", "getProductSetList"}, {48, "3021", "MODeliveryResult"},
        {76, "5094", "getUxbConfiguration"}, {80, "6011", "deregisterWebOTAService"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlFunctionIdString(Fn(c.index))), c.id);
        EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlFunctionName(Fn(c.index))), c.name);
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId(c.id), c.index);
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId(String(c.id)), c.index);
    }
}

TEST(CMirelXmlAttrPickerTest, EveryIdStringIsUniqueAndFindsItsOwnRow) {
    std::set<std::string> seen;
    for (int i = 0; i < EMirelXmlFunction_Count; ++i) {
        const char* id = CMirelXmlAttrPicker::GetXmlFunctionIdString(Fn(i));
        ASSERT_NE(id, nullptr);
        EXPECT_TRUE(seen.insert(id).second) << id;
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId(id), i);
    }
}

TEST(CMirelXmlAttrPickerTest, FunctionLookupsFailOutsideTheTable) {
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionName(EMirelXmlFunction_None), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionIdString(Fn(81)), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId("productDetail"), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId(""), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId(static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId(String()), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlFunctionId("20800"), -1);
}

TEST(CMirelXmlAttrPickerTest, RequestParameterNames) {
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlParamText(EMirelXmlReqAttr_startNum)), "startNum");
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlParamText(EMirelXmlReqAttr_gender2)), "gender");
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlParamText(EMirelXmlReqAttr_emailid)), "emailid");
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamText(static_cast<EMirelXmlReqAttrType>(116)), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("gender")), 71);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("GUID")), 32);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("guid")), 31);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("emailid")), 115);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("")), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("nothing")), -1);
}

TEST(CMirelXmlAttrPickerTest, FieldTablesOfFunctions) {
    struct Case { int function; int boundary; int row; const char* name; };
    const Case cases[] = {
        {10, 73, 0, "categoryID"},     {10, 73, 72, "rentalYn"},       {2, 29, 28, "recommendReasonType"},
        {36, 22, 21, "flexibleTabName"}, {36, 22, 0, "upgrade"},       {68, 13, 2, "emialID"},
        {78, 13, 12, "pushSvcYn"},     {44, 6, 3, "updatedCount"},     {32, 3, 0, "UpgradeCount"},
        {50, 10, 0, "downLoadURI"},    {57, 5, 2, "downloadUri"},      {76, 1, 0, "configurationUrl"},
        {54, 3, 2, "balanceInfo"},     {63, 0, 0, nullptr},            {48, 0, 0, nullptr},
        {73, -1, 0, nullptr},          {74, -1, 0, nullptr},           {81, 0, 0, nullptr},
        {-1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamBoundary(Fn(c.function)), c.boundary);
        EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlParamText(Fn(c.function), c.row)), Text(c.name));
        if (c.name != nullptr) {
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(c.function), c.name), c.row);
            EXPECT_NE(CMirelXmlAttrPicker::GetXmlParamTable(Fn(c.function)), nullptr);
        } else {
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamTable(Fn(c.function)), nullptr);
        }
    }
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlParamTable(Fn(0))), "categoryID");
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamText(Fn(36), 22), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamText(Fn(36), -1), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(10), String("categoryID")), 0);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(10), String("CategoryID")), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(10), String("")), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(10), static_cast<const char*>(nullptr)), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(73), "userID"), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(68), "emailID"), -1);
}

TEST(CMirelXmlAttrPickerTest, EveryFieldTableRowFitsItsSlotAndFindsItself) {
    for (int f = 0; f < EMirelXmlFunction_Count; ++f) {
        int count = CMirelXmlAttrPicker::GetXmlParamBoundary(Fn(f));
        for (int row = 0; row < count; ++row) {
            const char* name = CMirelXmlAttrPicker::GetXmlParamText(Fn(f), row);
            ASSERT_NE(name, nullptr);
            EXPECT_LT(std::strlen(name), static_cast<size_t>(MIREL_XML_NAME_SLOT));
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(f), name), row) << f << " " << name;
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(f), String(name)), row) << f << " " << name;
            // A name one unit shorter or longer is another name.
            std::string longer = std::string(name) + "x";
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(f), longer.c_str()), -1) << longer;
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(Fn(f), String(std::string(name).substr(1).c_str())),
                      -1) << name;
        }
    }
}

// The hashed lookups give the first row of a name in every other table too.
TEST(CMirelXmlAttrPickerTest, EveryNameOfTheOtherTablesFindsItsFirstRow) {
    for (int p = 0; p < EMirelXmlReqAttr_Count; ++p) {
        const char* name = CMirelXmlAttrPicker::GetXmlParamText(static_cast<EMirelXmlReqAttrType>(p));
        int expected = p;
        for (int q = 0; q < p; ++q) {
            if (std::strcmp(CMirelXmlAttrPicker::GetXmlParamText(static_cast<EMirelXmlReqAttrType>(q)), name) == 0) {
                expected = q;
                break;
            }
        }
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String(name)), expected) << name;
    }
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlParamType(String("gender")), 71);
    for (int t = 0; t <= EMirelXmlContentType_all; ++t) {
        auto type = static_cast<EMirelXmlContentTypeAttr>(t);
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlContentTypeId(String(CMirelXmlAttrPicker::GetXmlContentTypeText(type))), type);
    }
    for (int a = 0; a <= EMirelXmlAlign_updated; ++a) {
        auto order = static_cast<EMirelXmlAlignTypeAttr>(a);
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAlignType(String(CMirelXmlAttrPicker::GetXmlAlignText(order))), order);
    }
    for (int e = 0; e < EMirelXmlElement_Count; ++e) {
        auto element = static_cast<EMirelXmlElement>(e);
        EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementType(CMirelXmlAttrPicker::GetXmlElementText(element)), e);
        for (int i = 0; CMirelXmlAttrPicker::GetXmlAttrText(element, i) != nullptr; ++i) {
            EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrType(element, CMirelXmlAttrPicker::GetXmlAttrText(element, i)), i);
        }
    }
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementType("valuf"), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementType(""), -1);
}

TEST(CMirelXmlAttrPickerTest, ElementsAndAttributes) {
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlElementText(EMirelXmlElement_NorwendProtocol)), "NorwendProtocol");
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlElementText(EMirelXmlElement_value)), "value");
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementText(EMirelXmlElement_Count), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementType("errorString"), 3);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementType("param"), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlElementType(nullptr), -1);
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_NorwendProtocol, 9)), "uxbVersion");
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_response, 6)), "transactionId");
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_list, 1), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_Count, 0), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrText(EMirelXmlElement_request, -1), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrType(EMirelXmlElement_response, "returnCode"), 2);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrType(EMirelXmlElement_errorString, "errorCode"), 1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrType(EMirelXmlElement_value, "Name"), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrType(EMirelXmlElement_Count, "name"), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAttrType(EMirelXmlElement_value, nullptr), -1);
}

TEST(CMirelXmlAttrPickerTest, ContentTypesAndSortOrders) {
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlContentTypeText(EMirelXmlContentType_all)), "all");
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlContentTypeText(EMirelXmlContentType_tts)),
              "content@application/vnd.svox.tts");
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlContentTypeText(EMirelXmlContentType_None), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlContentTypeText(static_cast<EMirelXmlContentTypeAttr>(13)), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlContentTypeId(String("WebApp")), 9);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlContentTypeId(String("webapp")), -1);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlContentTypeId(String("")), -1);
    EXPECT_EQ(Text(CMirelXmlAttrPicker::GetXmlAlignText(EMirelXmlAlign_bestselling)), "bestselling");
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAlignText(static_cast<EMirelXmlAlignTypeAttr>(9)), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAlignText(EMirelXmlAlign_None), nullptr);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAlignType(String("updated")), 8);
    EXPECT_EQ(CMirelXmlAttrPicker::GetXmlAlignType(String("Updated")), -1);
}

TEST(CMirelXmlAttrPickerTest, BoolFromString) {
    struct Case { const char* text; bool expected; };
    const Case cases[] = {
        {"1", true}, {"Y", true}, {"y", true}, {" Y ", true}, {"\t1\r\n", true},
        {"0", false}, {"N", false}, {"n", false}, {"true", false}, {"TRUE", false},
        {"yes", false}, {"", false}, {"  ", false}, {"11", false}, {"Y Y", false},
    };
    for (const Case& c : cases) {
        String text(c.text);
        EXPECT_EQ(CMirelXmlAttrPicker::BoolFromString(text), c.expected) << "'" << c.text << "'";
        EXPECT_EQ(text, String(c.text));
    }
}

TEST(CMirelXmlAttrPickerTest, IntFromString) {
    struct Case { const char* text; int expected; };
    const Case cases[] = {{"12", 12}, {"-7", -7}, {"0", 0}, {"abc", 0}, {"", 0}, {"12abc", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CMirelXmlAttrPicker::IntFromString(String(c.text)), c.expected) << c.text;
    }
}
