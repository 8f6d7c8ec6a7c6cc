// The profile and privacy form: the privacy item heights, the hidden
// access code, the empty-name and empty-address checks, and a saved privacy change reaching
// the profile service before the form leads back to the settings list.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Social/Services/SocialFixture.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "common/ScreenEvents.h"
#include "profile/AmbrelProfileManager.h"
#include "profile/FormMyaccount.h"
#include "settings/FormSettings.h"

using Qel::Base::String;
using Qel::Social::Services::SocialFixture;

// Pins both sides of each width limit: item 0 grows from 84 to 114 between widths 740 and 741,
// item 1 from 76 to 102 between 864 and 865. The limit itself still gives the low height, and so
// does width 0.
TEST(FormMyaccountTest, PrivacyItemHeights)
{
    struct Case { int index, width, height; };
    for (const Case& c : {Case{0, 740, 84}, Case{0, 741, 114}, Case{1, 864, 76}, Case{1, 865, 102}, Case{0, 0, 84}})
        EXPECT_EQ(FormMyaccount::ItemHeight(c.index, c.width), c.height) << c.index << " " << c.width;
}

class MyaccountTest : public PelagoUiTest {
protected:
    // Opens the form and returns it once its profile data is in and the name field can be edited.
    // It returns a value, so it can't use the ASSERT macros; a failed wait is recorded and the
    // form still returned. Callers must check for null.
    FormMyaccount* Open(FormMain& main, Pelago& app)
    {
        AmbrelProfileManager* profile = app.GetProfileManager();
        // Lets a load or update already under way finish first, so that the wait after the switch
        // isn't met halfway through older work.
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return !profile->IsProgressingLoadOrUpdateMyProfileRelated(); }));
        EXPECT_EQ(main.SwitchForm(FormId::Myaccount, nullptr, -1, -1), E_SUCCESS);
        auto* form = Shown<FormMyaccount>(main);
        EXPECT_NE(form, nullptr);
        // All four conditions are needed: no load under way could also mean that none has begun,
        // so the two load-needed flags must be clear too, and the enabled name field shows that
        // the form has taken the data in.
        if (form) EXPECT_TRUE(qeltest::RunLoopUntil([&] {
            return !profile->IsMyProfileLoadNeeded() && !profile->IsSearchableLoadNeeded() &&
                   !profile->IsProgressingLoadOrUpdateMyProfileRelated() && form->GetNameField()->IsEnabled();
        }));
        return form;
    }
};

// Types the same code into both fields. The name field comes first, because debug mode once on
// would hide a wrong reaction there.
TEST_F(MyaccountTest, AccessCodeSwitchesDebugModeOnlyInThePhoneField)
{
    ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddUser("user-1", "Me"), E_SUCCESS);
    Screens([&](Pelago& app, FormMain& main) {
        FormMyaccount* form = Open(main, app);
        ASSERT_NE(form, nullptr);
        SaveScreen("profile");
        Qel::Ui::UiDriver driver;
        // Kept before the field is cleared, to compare with what the form puts back after the
        // code.
        const String phone = form->GetPhoneField()->GetText();
        ASSERT_FALSE(app.IsDebugMode());
        ASSERT_EQ(driver.Type(*form->GetNameField(), String(L"*#40718253*#")), E_SUCCESS);
        EXPECT_FALSE(app.IsDebugMode());
        form->GetNameField()->HideKeypad();
        // Emptied so that the field holds the code alone once it is typed. The number found there
        // afterwards must then have been restored by the form.
        form->GetPhoneField()->SetText(String(L""));
        ASSERT_EQ(driver.Type(*form->GetPhoneField(), String(L"*#40718253*#")), E_SUCCESS) << driver.DumpTree();
        EXPECT_TRUE(app.IsDebugMode());
        EXPECT_EQ(form->GetPhoneField()->GetText(), phone);
        EXPECT_FALSE(form->GetPhoneField()->IsKeypadOpen());
        // The log never holds the code or the phone number.
        std::string log = ReadFile("Home/log/ambrellog.txt");
        // Searches for the digits without the signs around them, so a partly logged code is found
        // too.
        EXPECT_EQ(log.find("40718253"), std::string::npos);
    });
}

TEST_F(MyaccountTest, EmptyNameIsRefusedAndAPrivacyChangeIsSaved)
{
    ASSERT_EQ(SocialFixture::SetMe("user-1"), E_SUCCESS);
    ASSERT_EQ(SocialFixture::AddUser("user-1", "Me"), E_SUCCESS);
    Screens([&](Pelago& app, FormMain& main) {
        FormMyaccount* form = Open(main, app);
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        // A blank name, then a blank address: each is asked for, nothing saved.
        const String name = form->GetNameField()->GetText(), email = form->GetEmailField()->GetText();
        struct Blank { Qel::Ui::Controls::EditField* field; const char* told; } blanks[] = {
            {form->GetNameField(), "Enter a name"}, {form->GetEmailField(), "Enter an e-mail address"}};
        for (const Blank& blank : blanks) {
            // Spaces and not an empty text, so the check must treat a name or address of spaces
            // alone as missing.
            blank.field->SetText(String(L"   "));
            // Counted before the tap, so that only boxes opened by this tap can satisfy the wait.
            const size_t boxes = main.MsgBoxes().size();
            ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS) << driver.DumpTree();
            // Waits for the expected text and also for the box to be gone, since an open box could
            // take the next tap.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                for (size_t i = boxes; i < main.MsgBoxes().size(); ++i)
                    if (main.MsgBoxes()[i].text == blank.told) return Qel::Ui::Controls::MessageBox::GetOpenBox() == nullptr;
                return false;
            })) << blank.told << driver.DumpTree();
            EXPECT_EQ(main.GetCurrentFormId(), FormId::Myaccount) << blank.told;
            // With the name back, the second round gets past the name check and reaches the one
            // for the address. On that round this line changes nothing.
            form->GetNameField()->SetText(name);
        }
        // The address was blanked last and is restored here, or the save below would be refused as
        // well.
        form->GetEmailField()->SetText(email);

        // Flip the privacy tick and save: the service gets it, then the settings list shows.
        const bool before = form->IsSearchableShown();
        ASSERT_EQ(driver.ChooseListItem(*form->GetPrivacyList(), 0), E_SUCCESS);
        EXPECT_NE(form->IsSearchableShown(), before) << driver.DumpTree();
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Settings; }));
        // The level follows the flipped tick: shown before means hidden now and level 1, hidden
        // before means shown now and level 2. The profile manager must agree with the service.
        EXPECT_EQ(SocialFixture::GetExposureLevel(), before ? 1 : 2);
        EXPECT_EQ(app.GetProfileManager()->GetSearchable(), !before);
    });
}
