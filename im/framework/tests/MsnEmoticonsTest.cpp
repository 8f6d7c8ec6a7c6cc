// The MSN build's emoticons: the table and its picture numbers, the parse
// of message texts, and the picker through the UI driver (pages per
// orientation, picks, the strip, insert, cancel and a fresh map each time).

#include <memory>
#include <string>

#include "ManagerFixture.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Ui/Controls/ExpandableEditArea.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "app/IMManager.h"
#include "emoticon/EmotIconListViewListener.h"
#include "emoticon/EmoticonTables.h"
#include "navigation/ImEvents.h"
#include "screens/ChatScreen.h"
#include "store/Contact.h"
#include "store/ContactModel.h"

using Qel::Base::String;

namespace {

constexpr STATE_T kLogin = 0x5004, kBuddies = 0x5005, kChat = 0x5009;

std::string Found(const char* text)
{
    std::string out;
    for (const EmoticonPos& p : ParseText(String(text)))
        out += std::to_string(p.row + 1) + "@" + std::to_string(p.position) + ":" + std::to_string(p.length) + ":" +
               p.image.ToUtf8() + " ";
    return out;
}

ChatScreen* Chat() { return dynamic_cast<ChatScreen*>(IMManager::getFrame()->GetCurrentForm()); }

void OpenPicker(Qel::Ui::UiDriver& ui)
{
    ASSERT_EQ(E_SUCCESS, ui.Tap(String("IDC_CHAT_MORE")));
    ASSERT_NE(nullptr, Chat()->GetMorePopup());
    ASSERT_EQ(E_SUCCESS, ui.Tap(*ui.FindByText(IMManager::GetStringFromResource(String("IDS_EMOTICONS")))));
    ASSERT_NE(nullptr, ChatController::Get()->GetPickerPopup());
}

void Act(int action) { ChatController::Get()->processAction(*Chat(), action, Chat()); }

}  // namespace

TEST(MsnEmoticons, TableRowsAndPictureNumbers)
{
    ASSERT_EQ(75, kMsnEmoticonCount);
    for (int i = 0; i < kMsnEmoticonCount; ++i) {
        int number = i < 69 ? i + 1 : i + 2;   // no picture 70
        char panel[32], picker[32];
        std::snprintf(panel, sizeof panel, "MSN/30/emo%02d.png", number);
        std::snprintf(picker, sizeof picker, "MSN/80/emo%02d.png", number);
        EXPECT_STREQ(panel, kMsnEmoticons[i].panelImage) << i;
        EXPECT_STREQ(picker, kMsnEmoticons[i].pickerImage) << i;
        // No code holds another, letter case ignored.
        for (int j = 0; j < kMsnEmoticonCount; ++j) {
            if (i == j) continue;
            String a(kMsnEmoticons[i].code), b(kMsnEmoticons[j].code);
            a.ToUpperCase();
            b.ToUpperCase();
            int at = -1;
            EXPECT_TRUE(IsFailed(b.IndexOf(a, 0, at)) || at < 0) << kMsnEmoticons[i].code << " in " << kMsnEmoticons[j].code;
        }
    }
    EXPECT_STREQ(":)", kMsnEmoticons[0].code);
    EXPECT_STREQ("(bah)", kMsnEmoticons[68].code);
    EXPECT_STREQ("*-)", kMsnEmoticons[69].code);
    EXPECT_STREQ("('.')", kMsnEmoticons[74].code);
}

TEST(MsnEmoticons, ParseFindsCodesRowByRowIgnoringCase)
{
    SelectImBuild(kMsnBuild, nullptr);
    // (text) -> row@position:length:picture, rows in table order.
    const struct {
        const char* text;
        std::string found;
    } cases[] = {
        {"brb: (BRB) and :p", "5@15:2:MSN/30/emo05.png 65@5:5:MSN/30/emo65.png "},
        {"sleepy *-)", "70@7:3:MSN/30/emo71.png "},
        {"a(||)b(||)", "56@1:4:MSN/30/emo56.png 56@6:4:MSN/30/emo56.png "},
        {":):)", "1@0:2:MSN/30/emo01.png 1@2:2:MSN/30/emo01.png "},
        {"plain", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.found, Found(c.text)) << c.text;
    SelectImBuild(kYahooBuild, nullptr);   // no section: nothing is found
    EXPECT_EQ("", Found(":) (brb)"));
}

TEST(MsnEmoticons, PagesPerOrientation)
{
    // (entries, items a page) -> pages and the last page's items: 16 a page
    // on a 480-pixel-wide client area, 8 on a wider one.
    const struct {
        int entries, perPage, pages, last;
    } cases[] = {{75, 16, 5, 11}, {75, 8, 10, 3}, {16, 16, 1, 16}, {0, 8, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.pages, ChatController::PageCount(c.entries, c.perPage)) << c.entries << "/" << c.perPage;
        EXPECT_EQ(c.last, ChatController::ItemsOnPage(c.entries, c.perPage, c.pages));
        EXPECT_EQ(0, ChatController::ItemsOnPage(c.entries, c.perPage, c.pages + 1));
    }
}

TEST_F(ManagerTest, MsnEmoticonPickerPagesPicksAndInserts)
{
    RunClient(
        [&] {
            ASSERT_TRUE(WaitForState(kLogin));
            binding->PlayFromWorker([](NonModelResponseDelegate& d, ModelResponseDelegate&) { d.OnSignInSuccess(); });
            ASSERT_TRUE(WaitForState(kBuddies));
            Contact* pal = IMManager::GetContactModel()->CreateContact();
            pal->SetContactId(IMString("pal"));
            pal->SetUserName(IMString("pal"));
            IMManager::notifyEvent(BuildEvent(ImEvent::ToChat), pal);
            ASSERT_TRUE(WaitForState(kChat));
            Qel::Ui::UiDriver ui(IMManager::getFrame());
            ChatController* cc = ChatController::Get();
            EXPECT_EQ(nullptr, cc->GetHashMap());   // nothing loaded before the picker opens

            // Portrait: 5 pages of 16, the last with 11 (keys 64 to 74).
            OpenPicker(ui);
            ASSERT_NE(nullptr, cc->GetHashMap());
            EXPECT_EQ(75, cc->GetHashMap()->GetCount());
            EXPECT_EQ(5, cc->totalPageNo);
            EXPECT_EQ(16, cc->GetItemCount());
            for (int page = 2; page <= 6; ++page) Act(ChatController::kNextPageAction);
            EXPECT_EQ(5, cc->currPageNo);
            EXPECT_EQ(11, cc->GetItemCount());
            // Every item exists: all pictures load.
            for (int i = 0; i < 11; ++i) EXPECT_NE(nullptr, std::unique_ptr<Qel::Ui::Controls::IconListViewItem>(cc->CreateItem(i))) << i;
            EXPECT_EQ(nullptr, cc->CreateItem(11));
            // A pick on the last page is the 65th emoticon.
            cc->OnIconListViewItemStateChanged(*cc->GetPickerGrid(), 0, Qel::Ui::Controls::ICON_LIST_VIEW_ITEM_SELECTED);
            ASSERT_NE(nullptr, cc->GetSelectedEmotStrings());
            EXPECT_EQ("(brb)", static_cast<String*>(cc->GetSelectedEmotStrings()->GetAt(0))->ToUtf8());
            // Cancel drops picks and map and leaves the entry alone.
            Act(ChatController::kCancelPickerAction);
            EXPECT_EQ(nullptr, cc->GetHashMap());
            EXPECT_EQ(nullptr, cc->GetSelectedEmotStrings());
            EXPECT_EQ(nullptr, cc->GetPickerPopup());
            EXPECT_TRUE(Chat()->GetChatEditField()->GetText().IsEmpty());

            // Row 1 three times, inserted with nothing in between.
            OpenPicker(ui);
            EXPECT_EQ(1, cc->currPageNo);
            for (int i = 0; i < 3; ++i) cc->OnIconListViewItemStateChanged(*cc->GetPickerGrid(), 0, Qel::Ui::Controls::ICON_LIST_VIEW_ITEM_SELECTED);
            EXPECT_EQ(3, cc->GetCountEmotIconSelected());
            Act(ChatController::kInsertAction);
            EXPECT_EQ(":):):)", Chat()->GetChatEditField()->GetText().ToUtf8());
            EXPECT_EQ(nullptr, cc->GetHashMap());
            EXPECT_EQ(nullptr, cc->GetSelectedEmotStrings());

            // A second opening is a new map; nine picks show the last eight,
            // clear takes the last one back.
            OpenPicker(ui);
            EXPECT_EQ(0, cc->GetCountEmotIconSelected());
            for (int i = 0; i < 9; ++i)
                cc->OnIconListViewItemStateChanged(*cc->GetPickerGrid(), i, Qel::Ui::Controls::ICON_LIST_VIEW_ITEM_SELECTED);
            EmotIconListViewListener strip(*cc);
            std::unique_ptr<Qel::Ui::Controls::ListItemBase> row(strip.CreateItem(0, 452));
            EXPECT_EQ(9, row->GetElementCount());   // eight pictures and the clear button
            EXPECT_FALSE(row->HasElement(EmotIconListViewListener::kFirstPickElement + 8));
            strip.OnListViewItemStateChanged(*cc->GetStrip(), 0, EmotIconListViewListener::kClearElement,
                                             Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
            EXPECT_EQ(8, cc->GetSelectedEmotStrings()->GetCount());
            EXPECT_EQ(8, cc->GetCountEmotIconSelected());
            Act(ChatController::kInsertAction);
            EXPECT_EQ(":):):):):D;):-O:P(H):@:$", Chat()->GetChatEditField()->GetText().ToUtf8());

        },
        kMsnBuild);
}
