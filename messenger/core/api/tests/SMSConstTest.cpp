/*
 * Checks the starting values of SMSConst's static fields, some fixed server texts and the form of
 * the time stamp. The first test needs its slots untouched, so a test in the same process that
 * sets one must put it back, as SMSHttpTaskTest does with CU_URL.
 */
#include <thread>

#include <gtest/gtest.h>

#include "SMSConst.h"

TEST(SMSConstTest, SlotsStartEmptyExceptTheEncipheredLookupUrls) {
    for (const auto* slot : {&SMSConst::CU_URL, &SMSConst::FU_URL, &SMSConst::MU_URL, &SMSConst::SU_URL,
                             &SMSConst::VU_URL, &SMSConst::VM_KEY, &SMSConst::NT_EXPDATE}) {
        EXPECT_EQ(slot->GetLength(), 0);
    }
    EXPECT_EQ(SMSConst::GU_URL.GetLength(), 64);
    EXPECT_EQ(SMSConst::GUS_URL.GetLength(), 64);
    EXPECT_FALSE(SMSConst::VM_UPTODATE || SMSConst::VM_CRITICAL);
}

TEST(SMSConstTest, NamesHaveTheServersTexts) {
    EXPECT_EQ(SMSConst::PN_GETALLBUDDY.ToUtf8(), "/v2/buddies");
    EXPECT_EQ(SMSConst::PN_HIDE.ToUtf8(), "/interaction/hide");
    EXPECT_EQ(SMSConst::AN_RANDOMVALUE.ToUtf8(), "r");
    EXPECT_EQ(SMSConst::HTTP_CONTENT_TYPE_XML.ToUtf8(), "text/xml;charset=utf-8");
    EXPECT_EQ(SMSConst::UN_TRANSLATE.ToUtf8(), "TRANSLATE");
}

TEST(SMSConstTest, TimeStampIsTheDecimalTickCount) {
    std::string first = SMSConst::GetTimeStamp().ToUtf8();
    ASSERT_FALSE(first.empty());
    // Digits only: a sign or a space would also fail here, before stoll could accept it.
    EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
    std::this_thread::yield();
    // Less or equal, since both calls can fall within the same tick.
    EXPECT_LE(std::stoll(first), std::stoll(SMSConst::GetTimeStamp().ToUtf8()));
}
