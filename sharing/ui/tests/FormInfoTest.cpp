// The information page's lines (each shown whole) and the debug log view,
// reached from the settings list and left with the back key.

#include "tests/PelagoUiTestSupport.h"

#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "common/ScreenEvents.h"
#include "info/FormDebug.h"
#include "info/FormVersioninfo.h"
#include "settings/FormSettings.h"

using Qel::Base::String;

// Checks the text splitting without any form on the screen. Each case is the raw version text and
// the four lines it must give, and the fifth line is the same in every case.
TEST(FormVersioninfoLines, VersionNoticesAndLastUpdate)
{
    struct Case { const wchar_t* version; const char* lines[4]; };
    const Case cases[] = {
        {L"Version %s\nOne\nTwo\nThree", {"Version 1.5.2.181", "One", "Two", "Three"}},
        {L"  Release  \nOnly one", {"Release 1.5.2.181", "Only one", "", ""}},
        {L"", {" 1.5.2.181", "", "", ""}},
        {L"V %s\\nA\\nB\\nC\\nD", {"V 1.5.2.181", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        // Indexes 0 to 3 take the version and the notices, index 4 the last update, so the array
        // needs all five places.
        String lines[5];
        FormVersioninfo::BuildLines(String(c.version), String(L"Last updated: %s"), lines);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i].ToUtf8(), c.lines[i]) << String(c.version).ToUtf8() << " " << i;
        EXPECT_EQ(lines[4].ToUtf8(), "Last updated: 2011.11.21");
    }
}

TEST_F(PelagoUiTest, InformationAndDebugFormsGoBackToSettings)
{
    Screens([&](Pelago&, FormMain& main) {
        Qel::Ui::UiDriver driver;
        for (int id : {FormId::Versioninfo, FormId::Debug}) {
            // Settings is opened first on each round, so that it is the previous form when the
            // back key is tapped.
            ASSERT_EQ(main.SwitchForm(FormId::Settings, nullptr, -1, -1), E_SUCCESS);
            ASSERT_EQ(main.SwitchForm(id, nullptr, -1, -1), E_SUCCESS);
            EXPECT_EQ(main.GetPreviousFormId(), FormId::Settings);
            Qel::Ui::Controls::Form* form = main.GetActiveForm();
            if (id == FormId::Versioninfo) {
                // The cast gives null for a missing control as well as for one of another type, so
                // the assertion below covers both.
                auto* version = dynamic_cast<Qel::Ui::Controls::Label*>(form->GetControl(String(L"IDC_LBAPPVER")));
                ASSERT_NE(version, nullptr);
                EXPECT_EQ(version->GetText(), String(L"Version 1.5.2.181"));
                SaveScreen("version_info");
                qeltest::ExpectScreenReadable(driver, "the application information");   // every notice whole
                // The first notice wraps to two lines, the others stand below it.
                auto* first = dynamic_cast<Qel::Ui::Controls::Label*>(form->GetControl(String(L"IDC_LBNOTICE1")));
                auto* second = dynamic_cast<Qel::Ui::Controls::Label*>(form->GetControl(String(L"IDC_LBNOTICE2")));
                ASSERT_NE(first, nullptr);
                ASSERT_NE(second, nullptr);
                EXPECT_EQ(first->GetText(), String(L"Collect on your PC, keep on your phone."));
                EXPECT_GT(first->GetBounds().height, 30);
                EXPECT_LE(first->GetBounds().y + first->GetBounds().height, second->GetBounds().y);
            } else {
                auto* area = dynamic_cast<Qel::Ui::Controls::EditArea*>(form->GetControl(String(L"IDC_EDITAREA")));
                ASSERT_NE(area, nullptr);
                EXPECT_EQ(area->GetText(), String(L"log"));
                EXPECT_EQ(form->GetHeader()->GetTitleText(), String(L"Debug : Log View"));
            }
            // The form may change only as the event loop runs, so the current form is waited for
            // and not read straight after the tap.
            ASSERT_EQ(driver.TapFooterBackButton(), E_SUCCESS);
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return main.GetCurrentFormId() == FormId::Settings; }));
            EXPECT_NE(Shown<FormSettings>(main), nullptr);
        }
    });
}
