// The MSN build's login screen through the UI driver: the account-type row
// and popup, the domain each type puts after the ID's name part, what is
// stored, cancel, rotation and the sign-in that still works below the row.

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "screens/MsnLoginController.h"
#include "screens/MsnLoginScreen.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005;

std::string Text(const char* id) { return IMManager::GetStringFromResource(String(id)).ToUtf8(); }

MsnLoginScreen* Login() { return dynamic_cast<MsnLoginScreen*>(IMManager::getFrame()->GetCurrentForm()); }

bool TypePopupShown() { return Login()->TypePopup() != nullptr && Login()->TypePopup()->GetShowState(); }

// Opens the popup from the row and chooses the type.
void ChooseType(Qel::Ui::UiDriver& ui, int row)
{
    ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*Login()->TypeRow(), 0));
    ASSERT_TRUE(TypePopupShown());
    ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*Login()->TypeList(), row));
    EXPECT_FALSE(TypePopupShown());
}

}  // namespace

TEST(MsnLoginController, AppendEditfieldCutsAtTheFirstAt)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"pat", "pat"}, {"pat@a.example", "pat"}, {"pat@a@b", "pat"}, {"@x", ""}, {"", ""}};
    for (const auto& c : cases) {
        String id(c.in);
        MsnLoginController::appendEditfield(&id);
        EXPECT_EQ(c.out, id.ToUtf8()) << c.in;
    }
}

TEST_F(ManagerTest, MsnLoginAccountTypeReplacesTheDomain)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            ASSERT_NE(nullptr, Login());
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            std::string tree = ui.DumpTree();
            EXPECT_NE(std::string::npos, tree.find(Text("IDS_SELECT_TYPE"))) << tree;
            // The row's white text stands on the dark row, the title whole.
            qeltest::ExpectScreenReadable(ui, "MSN login");
            EXPECT_NE(std::string::npos, tree.find(Text("IDS_MSN_ID"))) << tree;
            // The row sits on top; the login form starts below it.
            EXPECT_EQ(0, Login()->TypeRow()->GetBounds().y);
            EXPECT_EQ(100, Login()->TypeRow()->GetBounds().height);
            EXPECT_EQ(100, Login()->IdLabel()->GetBounds().y);
            EXPECT_EQ(156, Login()->IdField()->GetBounds().y);
            EXPECT_FALSE(TypePopupShown());

            // The popup lists the four kinds (the list shows two rows at a time).
            ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String("pat")));
            ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*Login()->TypeRow(), 0));
            ASSERT_TRUE(TypePopupShown());
            EXPECT_EQ(464, Login()->TypePopup()->GetBounds().width);
            EXPECT_EQ(386, Login()->TypePopup()->GetBounds().height);
            tree = ui.DumpTree();
            EXPECT_EQ(4, PopupListListener().GetItemCount());
            for (const char* id : {"IDS_SELECT_TYPE", "IDS_LIVE", "IDS_HOTMAIL", "IDS_CANCEL"})
                EXPECT_NE(std::string::npos, tree.find(Text(id))) << id;
            // Cancel hides it and changes nothing.
            ASSERT_EQ(E_SUCCESS, ui.Tap(*Login()->TypeCancel()));
            EXPECT_FALSE(TypePopupShown());
            EXPECT_EQ("pat", Login()->IdField()->GetText().ToUtf8());

            // Action 128 shows the privacy policy in the notice popup.
            MsnLoginController::Get()->processAction(*Login(), MsnLoginController::kPrivacyPolicyAction, Login());
            ASSERT_NE(nullptr, Login()->PopupOfType(LoginScreen::kNoticesPopup));
            EXPECT_TRUE(Login()->PopupOfType(LoginScreen::kNoticesPopup)->GetShowState());
            tree = ui.DumpTree();
            EXPECT_NE(std::string::npos, tree.find(Text("IDS_VIEW_PRIVACY_POLICY").substr(0, 20))) << tree;
            Login()->PopupOfType(LoginScreen::kNoticesPopup)->SetShowState(false);

            // (typed id, chosen row) -> the id afterwards: the domain after the name part.
            const struct {
                const char* typed;
                int row;
                std::string expected;
            } cases[] = {
                {"pat", 1, "pat" + Text("IDS_HOTMAIL")},
                {nullptr, 0, "pat" + Text("IDS_LIVE")},   // another type: the old domain goes first
                {nullptr, 2, "pat" + Text("IDS_MSN")},
                {"kim@elsewhere.example", 3, "kim@"},
                {"", 1, Text("IDS_HOTMAIL")},
            };
            for (const auto& c : cases) {
                if (c.typed != nullptr) Login()->IdField()->Clear();
                if (c.typed != nullptr) ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_ID"), String(c.typed)));
                ChooseType(ui, c.row);
                EXPECT_EQ(c.expected, Login()->IdField()->GetText().ToUtf8()) << c.row;
                PropertiesModel* properties = PropertiesModel::GetInstance();
                EXPECT_EQ(c.expected, properties->GetUserName().ToUtf8());
                // (an id without a name part gets the mail domain as its e-mail id)
                if (c.expected[0] != '@') EXPECT_EQ(c.expected, properties->GetEmailId().ToUtf8());
            }
            // The password goes to the properties model even while saving it
            // is off (the model writes it empty then).
            Login()->PasswordField()->SetText(String("secret"));   // (typing scrolls the row away)
            ChooseType(ui, 2);
            EXPECT_EQ("secret", PropertiesModel::GetInstance()->GetPassword().ToUtf8());

            // Rotation keeps the popup's geometry and widens the row.
            ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE));
            int w = Login()->GetClientAreaBounds().width;
            EXPECT_EQ(w, Login()->TypeRow()->GetBounds().width);
            EXPECT_EQ(w - 24, Login()->IdField()->GetBounds().width);
            EXPECT_EQ(452, Login()->TypeList()->GetBounds().width);
            EXPECT_EQ(52, Login()->TypeCancel()->GetBounds().x);
            EXPECT_EQ(216, Login()->TypeCancel()->GetBounds().y);
            ASSERT_EQ(E_SUCCESS, ui.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT));

            // The login form below the row still signs in.
            Login()->PasswordField()->Clear();
            ASSERT_EQ(E_SUCCESS, ui.Type(String("IDC_LOGIN_PASSWORD"), String("pw")));
            ASSERT_EQ(E_SUCCESS, ui.TapFooterItem(0));
            EXPECT_TRUE(binding->Called("SignIn"));
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
            EXPECT_TRUE(WaitForState(kBuddies));
        },
        kMsnBuild);
}
