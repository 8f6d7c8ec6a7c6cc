// View parameters: typed values kept as text, their round trips, the
// failures that leave the output alone, and Clone.

#include "view/MirelViewParam.h"

#include <gtest/gtest.h>

using Qel::Base::String;

// Checks the parameter set that is handed to forms and popups. Values go in under an integer key
// as int, bool, double or text, and the type of the output argument decides how the stored text is
// read back, so a value can be read as another type if its text allows it. Callers have to look at
// the result, because an output left alone by a failure still holds its earlier value.
TEST(MirelViewParamTest, TypedValuesRoundTripThroughTheirText)
{
    MirelViewParam p;
    ASSERT_EQ(p.AddParam(100041, 65282), E_SUCCESS);
    ASSERT_EQ(p.AddParam(100099, true), E_SUCCESS);
    ASSERT_EQ(p.AddParam(100098, false), E_SUCCESS);
    ASSERT_EQ(p.AddParam(100056, 2.5), E_SUCCESS);
    ASSERT_EQ(p.AddParam(100003, String("P-1")), E_SUCCESS);
    ASSERT_EQ(p.AddParam(100040, -1), E_SUCCESS);

    struct Text { int key; const char* text; };
    // Each key is read as a String whatever type it was added with, which pins down the stored
    // spelling: words for booleans, and 2.5 without trailing zeros.
    for (const Text& t : {Text{100041, "65282"}, Text{100099, "true"}, Text{100098, "false"}, Text{100056, "2.5"},
                          Text{100003, "P-1"}, Text{100040, "-1"}}) {
        String value;
        ASSERT_EQ(p.GetParam(t.key, value), E_SUCCESS) << t.key;
        EXPECT_EQ(value, String(t.text)) << t.key;
    }
    int number = 0;
    EXPECT_EQ(p.GetParam(100041, number), E_SUCCESS);
    EXPECT_EQ(number, 65282);
    bool flag = false;
    EXPECT_EQ(p.GetParam(100099, flag), E_SUCCESS);
    EXPECT_TRUE(flag);
    double real = 0;
    EXPECT_EQ(p.GetParam(100056, real), E_SUCCESS);
    EXPECT_DOUBLE_EQ(real, 2.5);
    // An integer key read as a double, as the screens that exchange 100056 do.
    p.AddParam(100056, 3);
    EXPECT_EQ(p.GetParam(100056, real), E_SUCCESS);
    EXPECT_DOUBLE_EQ(real, 3.0);
}

TEST(MirelViewParamTest, ReplacingKeepsOneEntryAndFailuresLeaveTheOutput)
{
    MirelViewParam p;
    // Plain literals on purpose matter here: without an overload for them, a pointer would convert
    // to bool before String, and the stored text would be "true".
    p.AddParam(100003, "a");
    p.AddParam(100003, "b");
    EXPECT_EQ(p.GetCount(), 1);
    String text;
    p.GetParam(100003, text);
    EXPECT_EQ(text, String("b"));

    // The outputs start as 7, true and "kept", which differ from the 0, false and empty text that
    // a careless failure might write.
    int number = 7;
    EXPECT_NE(p.GetParam(100040, number), E_SUCCESS);
    EXPECT_EQ(number, 7);
    EXPECT_NE(p.GetParam(100003, number), E_SUCCESS);   // "b" is not a number
    EXPECT_EQ(number, 7);
    bool flag = true;
    EXPECT_NE(p.GetParam(100099, flag), E_SUCCESS);
    EXPECT_TRUE(flag);
    String kept("kept");
    EXPECT_NE(p.GetParam(100042, kept), E_SUCCESS);
    EXPECT_EQ(kept, String("kept"));

    EXPECT_TRUE(p.HasParam(100003));
    p.RemoveParam(100003);
    EXPECT_FALSE(p.HasParam(100003));
}

TEST(MirelViewParamTest, CloneCopiesEveryEntryAndOutlivesTheSource)
{
    MirelViewParam copy;
    // This entry must vanish: Clone replaces the contents and does not merge, so 3 entries remain
    // and not 4.
    copy.AddParam(100012, "old");
    {
        // The source is destroyed before the copy is read, so the copy has to hold entries of its
        // own.
        MirelViewParam source;
        source.AddParam(100028, "GUID-1");
        source.AddParam(100041, 3001);
        source.AddParam(100099, false);
        copy.Clone(source);
    }
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_FALSE(copy.HasParam(100012));
    String guid;
    copy.GetParam(100028, guid);
    EXPECT_EQ(guid, String("GUID-1"));
    int code = 0;
    copy.GetParam(100041, code);
    EXPECT_EQ(code, 3001);
    copy.RemoveAllParam();
    EXPECT_EQ(copy.GetCount(), 0);
}
