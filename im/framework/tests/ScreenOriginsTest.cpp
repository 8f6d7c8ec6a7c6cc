// Where Back leads from the own-profile and settings screens (the opener
// sets their origin), and the application title bar.

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Header.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenStates.h"
#include "screens/ChatScreen.h"
#include "screens/ProfileScreens.h"

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kConversations = 0x5006, kChat = 0x5009,
                  kOwnProfile = 0x500B, kSettings = 0x500D;

// A plain screen whose form has a header.
class HeaderScreen : public PlainScreen {
public:
    HeaderScreen() : PlainScreen("HeaderScreen", "IDS_CHAT") {}
    // The header style given to Construct is what makes GetHeader usable in the title bar test.
    // True means the form was built.
    bool Initialize() override
    {
        return !IsFailed(Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR | Qel::Ui::Controls::FORM_STYLE_HEADER));
    }
};

}  // namespace

TEST_F(ManagerTest, BackFromProfileAndSettingsReturnsToTheOrigin)
{
    // origin points at the static that is set to value before the open event; back is the state
    // that Back must then reach.
    struct Case {
        EVENT_T open;
        STATE_T opened;
        int* origin;
        int value;
        STATE_T back;
    };
    // In both groups 0 leads to the buddy list and 1 to the conversations. The chat is reached
    // with 2 from the settings and with 7 from the own profile, where 7 is simply a value other
    // than 0 and 1.
    const Case cases[] = {
        {ImEvent::ToSettings, kSettings, &SettingsController::isBuddyList, 0, kBuddies},
        {ImEvent::ToSettings, kSettings, &SettingsController::isBuddyList, 1, kConversations},
        {ImEvent::ToSettings, kSettings, &SettingsController::isBuddyList, 2, kChat},
        {ImEvent::ToOwnProfile, kOwnProfile, &SelfInfoController::isFromBuddyList, 1, kConversations},
        {ImEvent::ToOwnProfile, kOwnProfile, &SelfInfoController::isFromBuddyList, 0, kBuddies},
        {ImEvent::ToOwnProfile, kOwnProfile, &SelfInfoController::isFromBuddyList, 7, kChat},
    };
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        IMManager::notifyEvent(ImEvent::SignedIn);
        ASSERT_TRUE(WaitForState(kBuddies));
        // The cases share one client, so each starts where the previous Back ended. The second
        // opens the settings from the buddy list yet must return to the conversations: Back
        // follows the static, not the screen really shown before. Reordering the rows changes
        // these starting points.
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << c.open << " origin " << c.value);
            *c.origin = c.value;
            IMManager::notifyEvent(c.open);
            ASSERT_TRUE(WaitForState(c.opened));
            auto* screen = dynamic_cast<IMScreen*>(IMManager::GetScreenStatesObj()->getCurrentScreen());
            ASSERT_TRUE(screen != nullptr);
            ASSERT_TRUE(screen->RequestBack());
            ASSERT_TRUE(WaitForState(c.back));
        }
    });
    // The origins are statics that outlive the client, so they are put back to 0 for later tests.
    SettingsController::isBuddyList = 0;
    SelfInfoController::isFromBuddyList = 0;
    ChatController::isBuddyList = 0;
}

TEST_F(ManagerTest, TitleBarCarriesTheBuildTitleLogoutAndMessages)
{
    // Each build gets a client of its own, because the profile is handed to RunClient when it
    // starts.
    for (const BuildProfile* build : {&kYahooBuild, &kMsnBuild}) {
        RunClient(
            [&] {
                HeaderScreen screen;
                ASSERT_TRUE(screen.Initialize());
                screen.InitialiseTitleBar();
                Qel::Ui::Controls::Header* header = screen.GetHeader();
                EXPECT_EQ(IMManager::GetStringFromResource(Qel::Base::String(build->titleId)), header->GetTitleText());
                EXPECT_FALSE(header->GetTitleText().IsEmpty());
                std::string state;
                header->DescribeState(state);
                EXPECT_EQ(" style=0 left=#150 right=#151 background", state);
                screen.InitialiseTitleBar();   // again: the same bar
                // Emptied first, so that the comparison sees the second description alone. It must
                // equal the first, or the repeated call has changed the bar.
                state.clear();
                header->DescribeState(state);
                EXPECT_EQ(" style=0 left=#150 right=#151 background", state);

                // A plain screen has no header: nothing happens.
                PlainScreen plain("PlainScreen", "IDS_CHAT");
                ASSERT_TRUE(plain.Initialize());
                plain.InitialiseTitleBar();
            },
            *build);
    }
}
