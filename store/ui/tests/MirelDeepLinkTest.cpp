// Deep links: each kind of link opens its form with its view parameters
// once the store is ready; before that the target is remembered and opened
// when the splash form gives way, exactly once.

#include <string>

#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelFormBase.h"
#include "util/CMirelUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/App/Application.h"
#include "Qel/Base/Collection/ArrayList.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// A new launch of the running store client with the link as its data.
void Launch(const std::string& link)
{
    auto* args = new Qel::Base::Collection::ArrayList();
    args->Construct(3);
    args->Add(new String("qel.launch.NORMAL"));
    args->Add(new String("qel.operation.MAIN"));
    args->Add(new String(String::FromUtf8(link)));
    Qel::App::Application::GetInstance()->SendUserEvent(0xFFFF0001, args);
    qeltest::RunLoopFor(std::chrono::milliseconds(50));
}

std::string Param(int key)
{
    MirelFormBase* form = Manager().CurrentForm();
    String value;
    if (form == nullptr || IsFailed(form->ViewParam().GetParam(key, value))) return "<none>";
    return value.ToUtf8();
}

}  // namespace

TEST_F(MirelShellTest, EachKindOfLinkOpensItsFormWithItsParameters)
{
    struct Case { const char* link; int formId; int key; const char* value; };
    const Case cases[] = {
        {"NORWENDAPPS://PRODUCTDETAIL/ABC", 1010, 100028, "ABC"},
        {"norwendapps://productdetail/ABC", 1010, 100028, "ABC"},
        {"NORWENDAPPS://CATEGORYLIST/C7", 1007, 100000, "C7"},
        {"NORWENDAPPS://CATEGORYLIST/C7", 1007, 100002, ""},
        {"NORWENDAPPS://PRODUCTSETLIST/S9", 1011, 100029, "S9"},
        {"NORWENDAPPS://PRODUCTLIST/THEMELIST", 1054, 100012, "THEMELIST"},
        {"market://details/G-5", 1010, 100028, "/G-5"},   // another scheme: the whole path is a GUID
    };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const Case& c : cases) {
            Launch(c.link);
            EXPECT_TRUE(WaitForTopForm(c.formId)) << c.link;
            EXPECT_EQ(Param(c.key), c.value) << c.link;
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003)) << c.link;
        }
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, LinksThatCannotBeFollowedChangeNothing)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        for (const char* link : {"NORWENDAPPS://PRODUCTDETAIL/", "NORWENDAPPS://PRODUCTDETAIL", "NORWENDAPPS://UNKNOWN/X",
                                 "NORWENDAPPS://CATEGORYLIST/"}) {
            Launch(link);
            EXPECT_EQ(Manager().FormCount(), 1) << link;
        }
        // Fewer than three launch arguments: consumed, nothing opens.
        auto* args = new Qel::Base::Collection::ArrayList();
        args->Construct(2);
        args->Add(new String("qel.launch.NORMAL"));
        args->Add(new String("NORWENDAPPS://PRODUCTDETAIL/ABC"));
        Qel::App::Application::GetInstance()->SendUserEvent(0xFFFF0001, args);
        qeltest::RunLoopFor(std::chrono::milliseconds(100));
        EXPECT_EQ(Manager().FormCount(), 1);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ASecondProductLinkReplacesTheOpenProductPage)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Launch("NORWENDAPPS://PRODUCTDETAIL/ONE");
        ASSERT_TRUE(WaitForTopForm(1010));
        Launch("NORWENDAPPS://PRODUCTDETAIL/TWO");
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Param(100028) == "TWO" && Manager().FormCount() == 2; }));
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, TheMainPageLinkReturnsToTheFeaturedTab)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        Manager().StackForm(1033);
        Manager().StackForm(1034);
        Manager().StackForm(1016);
        ASSERT_EQ(Manager().FormCount(), 4);
        Launch("NORWENDAPPS://MAINPAGE");
        ASSERT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(Manager().FormCount(), 1);
        // From another bottom form the link switches it to the featured tab.
        Manager().SwitchForm(1004);
        ASSERT_TRUE(WaitForTopForm(1004));
        Launch("NORWENDAPPS://MAINPAGE");
        EXPECT_TRUE(WaitForTopForm(1003));
        EXPECT_EQ(Manager().FormCount(), 1);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, ALinkBeforeTheStoreIsReadyOpensOnceAfterTheSplash)
{
    server.SetSlowDelay(std::chrono::milliseconds(600));
    server.SetMode("countrySearchEx", QelPeer::StoreServer::Mode::Slow, 1);
    ASSERT_EQ(RunStore([&] {
        ASSERT_EQ(TopFormId(), 1000);
        ASSERT_FALSE(Manager().ReadyToUse());
        Launch("NORWENDAPPS://PRODUCTLIST/THEMELIST");
        EXPECT_EQ(TopFormId(), 1000);
        EXPECT_EQ(CMirelUtil::GetInstance()->Config()->GetInitialAppId(), String("THEMELIST"));
        // The same form and parameters as the same link when ready.
        ASSERT_TRUE(WaitForTopForm(1054));
        EXPECT_EQ(Param(100012), "THEMELIST");
        EXPECT_EQ(Manager().FormCount(), 2);
        EXPECT_EQ(CMirelUtil::GetInstance()->Config()->GetInitialAppId(), String(""));
        // Back through the splash (a restart of the store): it is not opened again.
        Manager().RemoveAllForms(1);
        ASSERT_TRUE(WaitForTopForm(1003));
        Manager().SwitchForm(1000);
        ASSERT_TRUE(WaitForTopForm(1000));
        ASSERT_TRUE(WaitForTopForm(1003));
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(Manager().FormCount(), 1);
    }), E_SUCCESS);
}

TEST_F(MirelShellTest, RememberedCategoryAndProductSetOpenInTheirOrder)
{
    server.SetSlowDelay(std::chrono::milliseconds(600));
    server.SetMode("countrySearchEx", QelPeer::StoreServer::Mode::Slow, 1);
    ASSERT_EQ(RunStore([&] {
        Launch("NORWENDAPPS://PRODUCTSETLIST/S1");
        Launch("NORWENDAPPS://CATEGORYLIST/C1");
        ASSERT_TRUE(WaitForTopForm(1007));
        EXPECT_EQ(Param(100000), "C1");
        // Only the first remembered kind opens; the other one stays.
        EXPECT_EQ(CMirelUtil::GetInstance()->Config()->GetInitialProductSetId(), String("S1"));
    }), E_SUCCESS);
}
