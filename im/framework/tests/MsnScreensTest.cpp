// The MSN build's own screen rules through the UI driver with the scripted
// binding: the chat's send rules and text limit, the buddy list's block
// entries, blocked look and status texts, the conversations' block entries,
// the status screen's four rows, and leaving with push on.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ManagerFixture.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/GroupedListView.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListContextItem.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "navigation/ImEvents.h"
#include "navigation/ScreenStates.h"
#include "screens/BuddyScreen.h"
#include "screens/ChatScreen.h"
#include "Qel/Ui/Controls/Header.h"
#include "screens/BuddyController.h"
#include "screens/ConversationsController.h"
#include "screens/ConversationsScreen.h"
#include "screens/DeleteConvController.h"
#include "screens/SelfInfoView.h"
#include "screens/StatusScreen.h"
#include "screens/list/OwnedCustomItem.h"
#include "seam/PresenceStatus.h"
#include "Qel/Graphics/Bitmap.h"
#include "runtime/IMByteBuffer.h"
#include "store/Contact.h"
#include "store/ContactIcon.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/Group.h"
#include "store/GroupModel.h"
#include "store/Message.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"

using Qel::Base::String;

namespace {

// WaitForState is given these values after each navigation event. A test waits for the state first
// and only then casts GetCurrentForm, because the form of the wanted screen is there only once the
// state is reached.
constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kChat = 0x5009, kSelfInfo = 0x500B, kSettings = 0x500C,
                  kStatus = 0x500E;

// Expected words are looked up by resource id at run time and compared as UTF-8, so the checks
// follow the string resources instead of fixed wording.
std::string Text(const char* id) { return IMManager::GetStringFromResource(String(id)).ToUtf8(); }

// Creates a contact without saving it. The id also becomes user name and nickname, so a popup or
// row can be recognised by it, and the group name is fixed to "friends". The raw pointer goes to
// the caller, which wraps it in a unique_ptr or passes it along with a chat event.
Contact* NewContact(const char* id, int presence, bool onList, bool blocked)
{
    Contact* c = IMManager::GetContactModel()->CreateContact();
    c->SetContactId(IMString(id));
    c->SetUserName(IMString(id));
    c->SetNickName(IMString(id));
    c->SetGroupName(IMString("friends"));
    c->SetPresenceType(presence);
    c->SetOnBuddyList(onList);
    c->SetIsBlocked(blocked);
    return c;
}

// Saves a buddy that is on the contact list. The local contact is deleted on return, so the model
// may not rely on this object after SaveOrUpdate.
void Store(const char* id, int presence, bool blocked = false)
{
    std::unique_ptr<Contact> c(NewContact(id, presence, true, blocked));
    IMManager::GetContactModel()->SaveOrUpdate(c.get());
}

// Plays the binding's success callback from a worker and waits until the buddy list state is
// reached. Call it only once the login state has been reached. A failed ASSERT_TRUE leaves this
// helper alone, not the test body that called it.
void SignIn()
{
    ManagerTest::binding->PlayFromWorker(
        [](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
    ASSERT_TRUE(ManagerTest::WaitForState(kBuddies));
}

// The context entries of a row: "id:text" each.
std::vector<std::string> Entries(const Qel::Ui::Controls::ListItemBase& item)
{
    // The order of the entries is kept, so comparing whole vectors checks ids, texts and sequence
    // at once. A row without a context item gives an empty vector, the same result as a menu with
    // no entries.
    std::vector<std::string> out;
    if (item.GetContextItem() == nullptr) return out;
    for (const auto& e : item.GetContextItem()->GetElements()) out.push_back(std::to_string(e.id) + ":" + e.text.ToUtf8());
    return out;
}

}  // namespace

TEST_F(ManagerTest, MsnChatRefusesBlockedAndOfflineBuddies)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            // The four buddies are saved before sign-in, with the same presence and block flag as
            // the contacts opened later. "BOB" and "eve" are left out on purpose, as the cases for
            // people who are not on the list.
            Store("ann", 0);
            Store("bob", -1);
            Store("cyd", -2);
            Store("dee", -1, true);
            SignIn();
            // (contact opened, presence) -> sent or the popup shown.
            const struct {
                const char* id;
                int presence;
                bool onList;
                bool blocked;
                int popup;   // -1: sent
            } cases[] = {
                {"ann", 0, true, false, -1},
                {"bob", -1, true, false, ChatController::kMessagePopup},
                {"cyd", -2, true, false, ChatController::kMessagePopup},
                {"dee", -1, true, true, ChatController::kBlockedPopup},   // blocked comes first
                {"BOB", -1, false, false, -1},   // not on the contact list: ids differ in case
                {"eve", -2, false, false, -1},
            };
            // Each round opens a chat, tries to send, checks the result and goes back to the buddy
            // list, so the next case starts from the same state.
            for (const auto& c : cases) {
                SCOPED_TRACE(c.id);
                // The new contact travels with the event as a raw pointer and is not deleted here.
                IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), NewContact(c.id, c.presence, c.onList, c.blocked));
                ASSERT_TRUE(WaitForState(kChat));
                auto* chat = dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm());
                // The cast gives null if another form is current, so the form is tested before its
                // edit field is asked for.
                ASSERT_TRUE(chat && chat->GetChatEditField());
                EXPECT_EQ(400, chat->GetChatEditField()->GetTextLimitLength());
                // The id makes the text differ from round to round: "SendMessage hello bob" cannot
                // be confused with the call "SendMessage hello ann" from the round before.
                std::string words = std::string("hello ") + c.id;
                chat->GetChatEditField()->SetText(String(words.c_str()));
                chat->OnActionPerformed(*chat->GetSendButton(), ChatController::kSendAction);
                // One comparison covers both outcomes. For ann popup is -1, so the left side is
                // true and the call must be there; for bob it is a popup number, so the left side
                // is false and the call must be missing.
                EXPECT_EQ(c.popup < 0, binding->Called("SendMessage " + words));
                if (c.popup >= 0) {
                    ASSERT_TRUE(chat->HasPopup(c.popup));
                    // Popup number 0 must show the text about offline contacts. The other refusal
                    // is recognised by the contact's id, so for dee the tree has to contain "dee".
                    std::string text = c.popup == 0 ? Text("IDS_IM_POP_UNABLE_TO_SEND_MESSAGE_TO_OFFLINE_CONTACT")
                                                    : std::string(c.id);
                    Qel::Ui::UiDriver ui(IMManager::getFrame());
                    EXPECT_NE(std::string::npos, ui.DumpTree().find(text));
                    // Neither refusal loses the typed text.
                    EXPECT_EQ(String(words.c_str()), chat->GetChatEditField()->GetText());
                    // The popup is removed before the chat is left, so that it does not stay up
                    // during the change back to the buddy list.
                    chat->RemovePopup(c.popup);
                }
                IMManager::notifyEvent(BuildEvent(ImEvent::ToBuddyList));
                ASSERT_TRUE(WaitForState(kBuddies));
            }
        },
        kMsnBuild);
}

TEST_F(ManagerTest, OtherBuildsKeepTheLongerChatText)
{
    // No build is passed to RunClient here, so this runs with its default. The same offline
    // contact that is refused in the test above has its message sent, and the text limit is 800
    // instead of 400.
    RunClient([&] {
        ASSERT_TRUE(WaitForState(kLogin));
        SignIn();
        IMManager::notifyEvent(ImEvent::ToChat, NewContact("bob", -1, true, false));
        ASSERT_TRUE(WaitForState(kChat));
        auto* chat = dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm());
        ASSERT_TRUE(chat);
        EXPECT_EQ(800, chat->GetChatEditField()->GetTextLimitLength());
        // Only the MSN build refuses offline buddies.
        chat->GetChatEditField()->SetText(String("later"));
        chat->OnActionPerformed(*chat->GetSendButton(), ChatController::kSendAction);
        EXPECT_TRUE(binding->Called("SendMessage later"));
    });
}

TEST_F(ManagerTest, MsnBuddyRowsOfferBlockingAndShowTheBlockedLook)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            SignIn();
            auto* screen = dynamic_cast<BuddyScreen*>(IMManager::getFrame()->GetCurrentForm());
            ASSERT_NE(nullptr, screen);
            // Menus: block or unblock between view detail and delete; the own entry only views.
            std::unique_ptr<Contact> ann(NewContact("ann", 0, true, false));
            // Both contacts get a custom message, so that the missing text in dee's row comes from
            // the block and not from an empty message.
            ann->SetCustomMessage(IMString("at the beach"));
            std::unique_ptr<Contact> dee(NewContact("dee", 2, true, true));
            dee->SetCustomMessage(IMString("hidden"));
            // The rows are built by calling the screen directly, without a list. The second
            // argument is the group: 1 stands for an ordinary group, and 0 is used further down
            // for the own entry. The test owns the returned item, and each reset deletes the one
            // before.
            std::unique_ptr<Qel::Ui::Controls::CustomItem> row(screen->CreateGeneralContactItem(ann.get(), 1, false, false));
            EXPECT_EQ((std::vector<std::string>{"202:" + Text("IDS_VIEW_DETAIL"), "204:" + Text("IDS_BLOCK"),
                                                "203:" + Text("IDS_DELETE")}),
                      Entries(*row));
            EXPECT_NE(std::string::npos, row->GetText().ToUtf8().find("at the beach"));
            // A blocked buddy: unblock, and no custom message.
            row.reset(screen->CreateGeneralContactItem(dee.get(), 1, false, false));
            // Blocking and unblocking have ids of their own here, 204 and 206, in the same middle
            // place. The conversations' menu further down uses 113 for both.
            EXPECT_EQ((std::vector<std::string>{"202:" + Text("IDS_VIEW_DETAIL"), "206:" + Text("IDS_UNBOCK"),
                                                "203:" + Text("IDS_DELETE")}),
                      Entries(*row));
            EXPECT_EQ(std::string::npos, row->GetText().ToUtf8().find("hidden"));
            // Group 0 without a custom message: the presence's text.
            const struct {
                // Several values share a text: 99 reads as online like 0, 999 as away like 9, and
                // -2 as offline like -1.
                int presence;
                const char* text;
            } texts[] = {{0, "IDS_BUDDY_CAME_ONLINE"}, {99, "IDS_BUDDY_CAME_ONLINE"}, {2, "IDS_BUSY"},
                         {9, "IDS_AWAY"},  {999, "IDS_AWAY"},  {-1, "IDS_OFFLINE"}, {-2, "IDS_OFFLINE"}};
            for (const auto& t : texts) {
                // This contact has no custom message, which is what makes the row fall back to the
                // text of its presence.
                std::unique_ptr<Contact> me(NewContact("me", t.presence, true, false));
                row.reset(screen->CreateGeneralContactItem(me.get(), 0, false, false));
                EXPECT_NE(std::string::npos, row->GetText().ToUtf8().find(Text(t.text))) << t.presence;
                EXPECT_EQ((std::vector<std::string>{"202:" + Text("IDS_VIEW_DETAIL")}), Entries(*row));
            }
            // Another group leaves the line empty.
            std::unique_ptr<Contact> cyd(NewContact("cyd", 9, true, false));
            // Presence 9 gives the away text in group 0, as checked above. Its absence in group 2
            // shows that the group decides, not the presence.
            row.reset(screen->CreateGeneralContactItem(cyd.get(), 2, false, false));
            EXPECT_EQ(std::string::npos, row->GetText().ToUtf8().find(Text("IDS_AWAY")));

            // The conversations' menu: block or unblock for buddies, nothing more for strangers.
            ConversationsController* cc = ConversationsController::Get();
            const struct {
                bool blocked, onList;
                std::vector<std::string> extra;
            } menus[] = {{false, true, {"113:" + Text("IDS_BLOCK")}},
                         {true, true, {"113:" + Text("IDS_UNBOCK")}},
                         {false, false, {}}};
            for (const auto& m : menus) {
                // Each case gets a fresh item, constructed before the menu is set, so no entries
                // are left over from the case before.
                OwnedCustomItem item;
                item.Construct(Qel::Graphics::Dimension(480, 100), Qel::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
                cc->SetContextItem(m.blocked, m.onList, &item);
                // The first two entries are common to all cases and the extra ones are appended. A
                // blocked buddy must therefore have exactly 111, 112 and 113 in that order, a
                // stranger just 111 and 112.
                std::vector<std::string> expected = {"111:" + Text("IDS_END_CONVERSATION"),
                                                     "112:" + Text("IDS_SAVE_CONVERSATION")};
                expected.insert(expected.end(), m.extra.begin(), m.extra.end());
                EXPECT_EQ(expected, Entries(item)) << m.blocked << m.onList;
            }

            // The delete-conversations list: the blocked look, and no device type.
            std::unique_ptr<Contact> shy(NewContact("shy", 2, true, true));
            shy->SetDeviceType(1);
            // The contact has device type 1, yet the expected icon is asked for with 0, so an icon
            // that took the device into account would show up as a difference. The second check
            // clears the block and expects the ordinary icon for presence 2.
            EXPECT_EQ(IMManager::GetPresenceIconByType(2, true, 0), DeleteConvController::PresenceIcon(*shy));
            shy->SetIsBlocked(false);
            EXPECT_EQ(IMManager::GetPresenceIconByType(2, false, 0), DeleteConvController::PresenceIcon(*shy));
        },
        kMsnBuild);
}

TEST_F(ManagerTest, MsnStatusScreenRowsSendTheChosenPresence)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            SignIn();
            // The own status is set before the screen opens, because the row marked at the start
            // is taken from it: presence 2 gives row 1.
            IMManager::GetSelfStatus()->SetPresenceStatus(2);
            IMManager::GetSelfStatus()->SetCustomStatusMessage(String("out"));
            // The status screen is entered by way of the settings, and the back key at the end is
            // expected to return there.
            IMManager::notifyEvent(BuildEvent(ImEvent::ToSettings));
            ASSERT_TRUE(WaitForState(kSettings));
            IMManager::notifyEvent(BuildEvent(ImEvent::ToStatus));
            ASSERT_TRUE(WaitForState(kStatus));
            auto* screen = dynamic_cast<StatusScreen*>(IMManager::getFrame()->GetCurrentForm());
            ASSERT_NE(nullptr, screen);
            EXPECT_EQ(4, StatusController::Get()->processGetItemCount(screen));
            EXPECT_EQ(1, screen->GetSelectedStatus());   // busy
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            // (row) -> what the binding is handed; the custom message stays, also for invisible.
            const std::pair<int, const char*> rows[] = {{0, "SetClientPresence 0 dnd0 inv0 out"},
                                                        {1, "SetClientPresence 2 dnd1 inv0 out"},
                                                        {2, "SetClientPresence 9 dnd0 inv0 out"},
                                                        {3, "SetClientPresence -1 dnd0 inv1 out"}};
            for (const auto& [row, call] : rows) {
                ASSERT_EQ(E_SUCCESS, ui.ChooseListItem(*screen->GetStatusList(), row));
                EXPECT_TRUE(binding->Called(call)) << call;
                EXPECT_EQ(row, screen->GetSelectedStatus());
            }
            EXPECT_EQ("out", IMManager::GetSelfStatus()->GetCustomStatusMessage().ToUtf8());
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            EXPECT_TRUE(WaitForState(kSettings));
        },
        kMsnBuild);
}

TEST_F(ManagerTest, MsnOwnProfileSavesTheChosenRowAndMessage)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            SignIn();
            // The starting point is away with the message "lunch". The first save changes just the
            // row, so its call must carry "lunch" although the test types nothing.
            IMManager::GetSelfStatus()->SetPresenceStatus(9);
            IMManager::GetSelfStatus()->SetCustomStatusMessage(String("lunch"));
            // The order of these saves matters, since each one starts from the status the previous
            // one left. The second repeats row 1 with the same message and so has nothing to send;
            // moved to another place it would be a real change.
            const std::pair<int, const char*> saves[] = {
                {1, "SetClientPresence 2 dnd1 inv0 lunch"},
                {1, nullptr},                                   // unchanged: nothing is sent
                {2, "SetClientPresence 9 dnd1 inv0 back soon"},   // away sets do-not-disturb here
                {3, "SetClientPresence -1 dnd0 inv1 back soon"},  // invisible keeps the message
            };
            for (const auto& [row, call] : saves) {
                // The flag is a static member and outlives the screen, so it is set again before
                // every opening.
                SelfInfoController::isFromBuddyList = 0;
                IMManager::notifyEvent(BuildEvent(ImEvent::ToOwnProfile));
                ASSERT_TRUE(WaitForState(kSelfInfo));
                auto* screen = dynamic_cast<SelfInfoView*>(IMManager::getFrame()->GetCurrentForm());
                ASSERT_NE(nullptr, screen);
                EXPECT_EQ(4, SelfInfoController::Get()->processGetItemCount(0, screen));
                EXPECT_EQ(225, screen->GetStatusList()->GetBounds().y);
                EXPECT_EQ(462, screen->GetStatusList()->GetBounds().height);
                // The header shows the build's title and icon.
                ASSERT_NE(nullptr, screen->GetHeader());
                EXPECT_TRUE(screen->GetHeader()->HasTitleIcon());
                EXPECT_EQ(Text("IDS_MSN_TITLE"), screen->GetHeader()->GetTitleText().ToUtf8());
                Qel::Ui::UiDriver ui(IMManager::getFrame());
                ASSERT_EQ(E_SUCCESS, ui.ChooseGroupedListItem(*screen->GetStatusList(), 0, row));
                EXPECT_EQ(row, screen->GetSelectedStatus());
                // The field is filled only when the expected call contains the new message. In the
                // other rounds it keeps what the screen put there.
                if (call != nullptr && std::string(call).find("back soon") != std::string::npos)
                    screen->GetMessageField()->SetText(String("back soon"));
                // The count is taken after the row is chosen and before the save, so only calls
                // caused by saving and leaving are measured.
                size_t before = binding->Calls().size();
                screen->OnActionPerformed(*screen->GetMessageField(), SelfInfoController::kSave);
                ASSERT_TRUE(WaitForState(kBuddies));
                // With no expected call the length of the record is compared, which rules out a
                // call of any kind, not just SetClientPresence.
                if (call == nullptr) {
                    EXPECT_EQ(before, binding->Calls().size());
                } else {
                    EXPECT_TRUE(binding->Called(call)) << call;
                    // The binding reports the new presence back as the own one.
                    *IMManager::GetSelfStatus() = *SelfInfoController::Get()->SentPresence();
                }
            }
            // The message must also have reached the properties model and still be there after the
            // last save, which was the invisible one.
            EXPECT_EQ("back soon", IMManager::GetPropertiesModel()->GetCustomMessage().ToUtf8());
        },
        kMsnBuild);
}

TEST_F(ManagerTest, MsnOwnPictureIsLookedUpUnderTheFullAddress)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            // A 40 x 40 picture stored for pat@msn.example; the default is 64 x 64.
            std::ifstream file(std::string(IM_RES_DIR) + "/Right_Icon.png", std::ios::binary);
            // The extra parentheses around the first iterator are needed: without them C++ reads
            // the line as the declaration of a function. A file that cannot be opened gives an
            // empty string, which the next line catches.
            std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            ASSERT_FALSE(png.empty());
            std::unique_ptr<ContactIcon> icon(IMManager::GetContactIconModel()->CreateContactIcon());
            IMByteBuffer buffer;
            buffer.Construct(static_cast<int>(png.size()));
            buffer.SetArray(reinterpret_cast<const byte*>(png.data()), 0, static_cast<int>(png.size()));
            // Flip follows the writing and comes before the icon receives the buffer, the usual
            // step from filling a buffer to reading it.
            buffer.Flip();
            icon->SetImageByteBuffer(&buffer);
            icon->SetContactId(IMString("pat@msn.example"));
            ASSERT_TRUE(IMManager::GetContactIconModel()->SaveOrUpdate(icon.get()));
            // (user name) -> the picture's width: without '@' the build's mail
            // domain is added; with it the name is used as it is.
            const std::pair<const char*, int> names[] = {{"pat", 40}, {"pat@msn.example", 40}, {"pat@other.example", 64}};
            for (const auto& [name, width] : names) {
                IMManager::GetPropertiesModel()->SetUserName(String(name));
                std::unique_ptr<Qel::Graphics::Bitmap> picture(IMManager::GetSelfIcon());
                ASSERT_TRUE(picture) << name;
                EXPECT_EQ(width, picture->GetWidth()) << name;
            }
        },
        kMsnBuild);
}

TEST_F(ManagerTest, MsnListsRefreshAtOnce)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            // The group's id equals the group name that NewContact gives every contact, which puts
            // ann and bob into it. It is expanded so that their rows can appear in the dumped
            // tree.
            std::unique_ptr<Group> friends(IMManager::GetGroupModel()->CreateGroup());
            friends->SetGroupId(IMString("friends"));
            friends->SetGroupName(IMString("Friends"));
            friends->SetIsExpanded(true);
            IMManager::GetGroupModel()->SaveOrUpdate(friends.get());
            Store("ann", 0);
            SignIn();
            auto* screen = dynamic_cast<BuddyScreen*>(IMManager::getFrame()->GetCurrentForm());
            ASSERT_NE(nullptr, screen);
            // A contact-list change while a finger holds a row: refreshed at once.
            Qel::Ui::UiDriver(IMManager::getFrame()).Settle();
            // The hold is simulated by setting the screen's flag, with no touch involved. It must
            // be set before the callback is played, or the refresh would not take place during a
            // hold.
            screen->setContactPressedAndHold(1);
            Store("bob", 2);
            binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& m) { m.OnAllPresenceReceived(); });
            // The callback starts on a worker, so the loop has to run until the result is visible.
            // The list is checked for null first, and the tree is searched for bob only when there
            // is one.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] {
                return BuddyController::Get()->GetList() != nullptr &&
                       Qel::Ui::UiDriver(IMManager::getFrame()).DumpTree().find("bob") != std::string::npos;
            }));
            // Bob's row is visible while the hold flag is still set, and nothing may be left
            // pending for the moment the finger is lifted.
            EXPECT_FALSE(screen->isBuddyListRefreshPending());
            screen->setContactPressedAndHold(0);

            // A block-list refresh while the conversations are shown rebuilds them.
            auto store = [](const char* with, int id) {
                std::unique_ptr<Message> m(IMManager::GetMessageModel()->CreateMessage());
                m->SetOtherUserId(IMString(with));
                m->SetMessage(IMString("stored"));
                m->SetMessageId(id);
                IMManager::GetMessageModel()->SaveOrUpdate(m.get());
            };
            store("ann", 4241);
            IMManager::notifyEvent(BuildEvent(ImEvent::ToConversations));
            ASSERT_TRUE(WaitForState(0x5006));
            ConversationsController* cc = ConversationsController::Get();
            // Before the list exists this counts as 0, so the waits below can poll it from the
            // start.
            auto users = [&] { return cc->GetConversationsList() ? cc->GetConversationsList()->size() : 0u; };
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return users() == 1; }));
            store("bob", 4242);   // stored without a notification
            // The loop runs for a while without any event, to show that the stored message alone
            // does not change the list. Only then does going from 1 to 2 prove that the block-list
            // callback caused the rebuild.
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
            EXPECT_EQ(1u, users());
            binding->PlayFromWorker([](NonModelResponseDelegate&, ModelResponseDelegate& d) { d.OnIgnoreListRefreshed(); });
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return users() == 2; }));
        },
        kMsnBuild);
}

TEST(StatusRows, TheOwnPresenceMarksItsRow)
{
    // (own presence) -> the marked row: with the away row 9 is away, any
    // other value invisible; without it 9 shows as invisible too.
    const struct {
        // The same row number can mean different things: presence 9 marks row 2 in both builds,
        // but that is the away row where there are four rows and the invisible one where there are
        // three. Presence 3 has no row of its own and lands on the last one, 3 or 2.
        int presence, msnRow, otherRow;
    } marks[] = {{0, 0, 0}, {2, 1, 1}, {9, 2, 2}, {-1, 3, 2}, {999, 3, 2}, {3, 3, 2}};
    for (const BuildProfile* build : {&kMsnBuild, &kYahooBuild}) {
        SelectImBuild(*build, nullptr);
        bool msn = build == &kMsnBuild;
        EXPECT_EQ(msn ? 4 : 3, StatusController::RowCount());
        for (const auto& m : marks)
            EXPECT_EQ(msn ? m.msnRow : m.otherRow, StatusController::RowOfPresence(m.presence)) << m.presence;
        // The invisible row is last in both builds, so it is addressed through RowCount: index 3
        // with four rows, index 2 with three.
        EXPECT_EQ(-1, StatusController::Row(StatusController::RowCount() - 1).presence);
        EXPECT_TRUE(StatusController::Row(StatusController::RowCount() - 1).invisible);
    }
    // Names the build to leave selected, so that the end state does not depend on the order of the
    // loop above.
    SelectImBuild(kYahooBuild, nullptr);
}

TEST_F(ManagerTest, MsnLeavingWithPushDisconnectsInsteadOfSigningOut)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            SignIn();
            // Push is switched on after sign-in and before the back key, because leaving is what
            // reads the setting.
            IMManager::GetPropertiesModel()->SetIsPushEnabled(true);
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            ASSERT_EQ(E_SUCCESS, ui.PressBack());
            // Both checks are needed: the first shows that the disconnect command was sent, the
            // second that no sign-out went along with it.
            EXPECT_TRUE(binding->Called("sendDisconnectCommand"));
            EXPECT_FALSE(binding->Called("SignOut"));
        },
        kMsnBuild);
}
