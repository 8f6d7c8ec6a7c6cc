// The own profile and the searchable setting against the platform's
// profile and privacy services (the social fixture): loads and updates
// with their event families, kept values and their edge cases, failures
// that mark the values for loading again, the hub's chain to the
// searchable setting, and the Facebook account keys on a fresh install.

#include "app/tests/PelagoTestSupport.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SocialFixture.h"
#include "app/PelagoEvents.h"
#include "profile/AmbrelProfileManager.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

class AmbrelProfileManagerTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddUser("user-1", "N/A N/A"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddEmail("user-1", "one@example.com"), E_SUCCESS);
        ASSERT_EQ(SocialFixture::AddPhoneNumber("user-1", 2, "+1 555 0100"), E_SUCCESS);
    }
    void TearDown() override
    {
        SnsGateway::FailNextRequest(E_SUCCESS);
        PelagoTest::TearDown();
    }
    // The profile form shown; waits for the start-up loads (the hub asks for both).
    void Loaded(const std::function<void(Pelago&, FormMain&, AmbrelProfileManager&)>& body)
    {
        SignedIn(16, [&](Pelago& app, FormMain& form) {
            AmbrelProfileManager& m = *app.GetProfileManager();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !m.IsMyProfileLoadNeeded() && !m.IsSearchableLoadNeeded(); }));
            body(app, form, m);
        });
    }
};

TEST_F(AmbrelProfileManagerTest, LoadsEditsAndUpdates)
{
    Loaded([&](Pelago&, FormMain& form, AmbrelProfileManager& m) {
        ASSERT_TRUE(AwaitEvent(form, PelagoEvent::SuccessLoadMyProfile));
        ASSERT_TRUE(AwaitEvent(form, 9995));
        String name(L"x");
        m.GetMyUserName(name);
        EXPECT_EQ(name, String());   // "N/A N/A" reads as no name
        EXPECT_EQ(m.GetMyPhoneNumber(), String(L"+1 555 0100"));
        EXPECT_EQ(m.GetMyEmail(), String(L"one@example.com"));
        EXPECT_TRUE(m.GetSearchable());   // the fixture's default
        // Edits stay local until sent.
        EXPECT_EQ(m.SetMyUserName(String(L"  Ann Lee ")), E_SUCCESS);
        m.GetMyUserName(name);
        EXPECT_EQ(name, String(L"Ann Lee"));
        EXPECT_EQ(m.SetMyPhoneNumber(String(L"not a number!")), E_INVALID_ARG);
        EXPECT_EQ(m.SetMyPhoneNumber(String(L" 0200 ")), E_SUCCESS);
        EXPECT_EQ(m.GetMyPhoneNumber(), String(L"0200"));
        EXPECT_EQ(m.SetMyEmail(String(L" ann@example.org ")), E_SUCCESS);
        EXPECT_EQ(m.SetSearchable(false), E_SUCCESS);
        // Two updates in a row: one update runs and reports once both kinds are in.
        ASSERT_EQ(m.UpdateMyProfile(), E_SUCCESS);
        ASSERT_EQ(m.UpdateMyProfile(), E_SUCCESS);
        EXPECT_TRUE(m.IsProgressingLoadOrUpdateMyProfileRelated());
        ASSERT_EQ(m.UpdateSearchable(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, 9991));
        ASSERT_TRUE(AwaitEvent(form, 9999));
        EXPECT_EQ(EventCount(form, 9989), 2);
        EXPECT_EQ(EventCount(form, 9990), 0);
        EXPECT_FALSE(m.IsProgressingLoadOrUpdateMyProfileRelated());
        EXPECT_EQ(SocialFixture::GetExposureLevel(), 1);
        // Blanks remove the number; an address that exists is emptied.
        EXPECT_EQ(m.SetMyPhoneNumber(String(L"   ")), E_SUCCESS);
        EXPECT_EQ(m.GetMyPhoneNumber(), String());
        EXPECT_EQ(m.SetMyPhoneNumber(String(L"")), E_SUCCESS);
        // The server's values come back with the next load.
        m.SetMyProfileLoadNeeded(true);
        ASSERT_EQ(m.LoadMyProfile(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, PelagoEvent::SuccessLoadMyProfile, 2));
        m.GetMyUserName(name);
        EXPECT_EQ(name, String(L"Ann Lee"));
        EXPECT_EQ(m.GetMyPhoneNumber(), String(L"0200"));
        EXPECT_EQ(m.GetMyEmail(), String(L"ann@example.org"));
        EXPECT_FALSE(m.GetSearchable());
    });
}

TEST_F(AmbrelProfileManagerTest, FailuresMarkTheValuesForLoading)
{
    Loaded([&](Pelago&, FormMain& form, AmbrelProfileManager& m) {
        // A failed load.
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(m.LoadMyProfile(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, PelagoEvent::FailureLoadMyProfile));
        EXPECT_TRUE(m.IsMyProfileLoadNeeded());
        EXPECT_FALSE(m.IsProgressingLoadMyProfile());
        // An update whose first kind fails: 9990 once both answers are in.
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(m.UpdateMyProfile(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, PelagoEvent::FailureUpdateMyProfile));
        EXPECT_FALSE(m.IsProgressingUpdateMyProfile());
        // The searchable setting, read and written.
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(m.LoadSearchable(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, PelagoEvent::FailureLoadSearchable));
        EXPECT_TRUE(m.IsSearchableLoadNeeded());
        SnsGateway::FailNextRequest(E_SERVER);
        ASSERT_EQ(m.UpdateSearchable(), E_SUCCESS);
        ASSERT_TRUE(AwaitEvent(form, PelagoEvent::FailureUpdateSearchable));
        EXPECT_FALSE(m.IsProgressingLoadOrUpdateMyProfileRelated());
        EXPECT_EQ(EventCount(form, 9991) + EventCount(form, 9999), 0);
        // Nothing loaded yet: no address, so blanks are refused, and no number to remove.
        AmbrelProfileManager fresh;
        EXPECT_EQ(fresh.SetMyEmail(String(L"  ")), E_FAILURE);
        EXPECT_EQ(fresh.SetMyEmail(String(L"a@b.org")), E_SUCCESS);
        EXPECT_EQ(fresh.GetMyEmail(), String(L"a@b.org"));
        EXPECT_EQ(fresh.GetMyPhoneNumber(), String());
        EXPECT_FALSE(fresh.GetSearchable());
    });
}

TEST_F(AmbrelProfileManagerTest, AFreshInstallCreatesTheFacebookKeys)
{
    SignedIn(16, [&](Pelago& app, FormMain&) {
        String id(L"x"), password(L"y");
        EXPECT_EQ(app.GetProfileManager()->GetFacebookAccountFromReg(id, password), E_SUCCESS);
        EXPECT_EQ(id, String(L"-"));
        EXPECT_EQ(password, String(L"-"));
    });
    std::string reg = Registry();
    EXPECT_NE(reg.find("FACEBOOK_ID=-"), std::string::npos) << reg;
    EXPECT_NE(reg.find("FACEBOOK_PWD=-"), std::string::npos) << reg;
}
