// The chat's small forms: the message deletion form (select-all rules,
// separators, a running transfer stopped, the summary, a renumbered
// message, an unreadable chat), the title editor (limit, Save enabled by the
// field's content, the title stored as the user's own, back without
// saving) and the message text viewer (emoticons, a tall message in one
// row, each kind of link opening its application).
#include <string>
#include <vector>

#include "ArrayListBean.h"
#include "ChatDBAdapter.h"
#include "ChatEditTitle.h"
#include "ChatInfoBeans.h"
#include "ChattingViewDelete.h"
#include "FileManager.h"
#include "QMRSystemUtil.h"
#include "ChatMessageViewer.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "MediaFormFixture.h"
#include "QMRChatMessageEmoticons.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Base/Integer.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSConst.h"

using Qel::Base::String;

namespace {

// Opens three small chat forms over a room, works them through the UI driver as a user would, and
// checks the screen and the store afterwards. WithStore opens a store inside the room and hands
// both to the test body. The forms are created with new, set up and passed to Open; once
// Reach("Room") has succeeded the form is closed and its pointer must not be used again. The
// deletion tests extend the fixture with a prepared chat and with readers for its texts and its
// summary.
class ChatFormsTest : public parlotest::MediaFormTest {
protected:
    // The key is set after the base fixture is up and before any DbManager is constructed.
    // TearDown goes the other way: it closes the store, resets the key and then leaves the rest to
    // the base.
    void SetUp() override {
        MediaFormTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        MediaFormTest::TearDown();
    }
    // The DbManager is put into the singleton so that the forms and adapters work on the same
    // store as the test. If Construct fails, the ASSERT returns from the lambda and the body does
    // not run.
    void WithStore(const std::function<void(parlotest::RecordingForm&, DbManager&)>& body) {
        OnRoom([&](parlotest::RecordingForm& room) {
            auto* db = new DbManager();
            ASSERT_EQ(db->Construct(), E_SUCCESS);
            SingleTone::GetInstance()->__pDbManager = db;
            body(room, *db);
        });
    }
    // Returns the title and its edit flag as one string, for example "Lake house|Y". A chat that
    // is not found gives just "|".
    static std::string Title(DbManager& db, int chatNo) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(
            String(("SELECT title, titleEditFlag FROM CHAT_SESSION WHERE chatNO = " + std::to_string(chatNo)).c_str())));
        String title, flag;
        if (rows && rows->MoveNext() == E_SUCCESS) {
            rows->GetStringAt(0, title);
            rows->GetStringAt(1, flag);
        }
        return title.ToUtf8() + "|" + flag.ToUtf8();
    }
};

TEST_F(ChatFormsTest, TheTitleEditorSavesOnlyATitle) {
    WithStore([&](parlotest::RecordingForm&, DbManager& db) {
        int ann = db.InsertBuddyInfoForNonBuddy(String("a1"), String("Ann"));
        int bo = db.InsertBuddyInfoForNonBuddy(String("b1"), String("Bo"));
        int chat = db.StartGroupChat(String((std::to_string(ann) + "," + std::to_string(bo)).c_str()));
        ASSERT_GT(chat, 0);
        // Taken with the flag included, so that the Cancel check also notices a title marked as
        // edited although its text stayed the same.
        std::string before = Title(db, chat);
        Qel::Ui::UiDriver driver;
        auto* editor = new ChatEditTitle(String("Old"), chat);
        Open(editor, "Title");
        Qel::Ui::Controls::EditField* field = editor->GetEditField();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetText().ToUtf8(), "Old");
        EXPECT_TRUE(editor->GetFooter()->IsItemEnabled(0));
        field->SetText(String());
        // After SetText the test calls the handler itself to let the form look at the empty field.
        // Typing through the driver below needs no such call.
        editor->OnTextValueChanged(*field);
        EXPECT_FALSE(editor->GetFooter()->IsItemEnabled(0));   // an empty title cannot be saved
        EXPECT_EQ(driver.Type(*field, String("x")), E_SUCCESS);
        EXPECT_TRUE(editor->GetFooter()->IsItemEnabled(0));
        field->SetText(String());
        // The text is one character too long. The field reports the overflow but keeps what fits:
        // 30 characters, everything up to the exclamation mark.
        EXPECT_EQ(driver.Type(*field, String("Weekend trip to the lake house!")), E_MAX_EXCEEDED);   // 31 characters
        EXPECT_EQ(field->GetTextLength(), 30);
        // Cancel keeps the old title.
        ASSERT_EQ(driver.TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_EQ(Title(db, chat), before);
        editor = new ChatEditTitle(String("Old"), chat);
        Open(editor, "Title");
        // No change handler is called here. Save is already enabled because the editor opened with
        // the title "Old".
        editor->GetEditField()->SetText(String("Lake house"));
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        // Saving sets the flag to Y along with the title, which marks the title as the user's own.
        EXPECT_EQ(Title(db, chat), "Lake house|Y");
        // Turned sideways, the header goes and the field stays in place.
        editor = new ChatEditTitle(String("Lake house"), chat);
        Open(editor, "Title");
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_LANDSCAPE), E_SUCCESS);
        EXPECT_FALSE(editor->GetHeader()->GetShowState());
        EXPECT_EQ(editor->GetEditField()->GetBounds().y, 50);
        ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
        EXPECT_TRUE(editor->GetHeader()->GetShowState());
    });
}

TEST_F(ChatFormsTest, TheMessageViewerShowsTheWholeTextWithLiveLinks) {
    // Declared outside the store block, because the list of started applications is read after the
    // room has closed.
    qeltest::AppControlProviders providers;
    providers.Silent(String("qel.appcontrol.CALL"), String("qel.appcontrol.operation.DEFAULT"));
    providers.Silent(String("qel.appcontrol.provider.browser"), String("qel.appcontrol.operation.view"));
    providers.Silent(String("qel.appcontrol.EMAIL"), String("qel.appcontrol.operation.EDIT"));
    // Each link alone between emoticons, so that it becomes a link.
    const std::string code = QMRChatMessageEmoticons::GetEmotiTextFromIndex(0).ToUtf8();
    const std::vector<std::string> links = {"010-555-1234", "http://parlo.example/a", "ann@parlo.example"};
    // Gives emoticon, phone number, emoticon, web address, emoticon, mail address, emoticon. The
    // forty repeats after that make the text taller than the list.
    std::string text = code;
    for (const std::string& link : links) text += link + code;
    for (int i = 0; i < 40; ++i) text += " and more words to make the message longer than the screen";
    WithStore([&](parlotest::RecordingForm&, DbManager&) {
        auto* viewer = new ChatMessageViewer();
        viewer->InitMessageViewer(String("Ann"), String("12:30"), String(text.c_str()));
        Open(viewer, "Viewer");
        Qel::Ui::UiDriver driver;
        Qel::Ui::Controls::ListView* list = viewer->GetList();
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-message-viewer.png"), E_SUCCESS);
        const Qel::Graphics::EnrichedText* rich = viewer->GetText();
        ASSERT_NE(rich, nullptr);
        // One row taller than the list: the message scrolls as a whole.
        EXPECT_GT(rich->GetTotalLineHeight(), list->GetBounds().height);
        // An average: the height of the whole text divided by its number of lines. It is used
        // below to turn a line number into a vertical position.
        int lineHeight = rich->GetTotalLineHeight() / rich->GetTotalLineCount();
        Qel::Graphics::Rectangle at = list->GetAbsoluteBounds();
        int index = 1;   // an emoticon counts as one character
        // Index is the position of the link's first character. It starts at 1 behind the first
        // emoticon and grows by the link's length plus one for the next emoticon: 1, then 1 + 12 +
        // 1 = 14, then 14 + 22 + 1 = 37.
        for (const std::string& link : links) {
            // Aims two characters into the link, so that the tap does not land on the border with
            // the emoticon.
            int line = rich->GetLineIndex(index + 2);
            int first = rich->GetFirstTextIndex(line), fitted = 0;
            Qel::Graphics::Dimension before;
            // Measures the text from the start of the line to the aimed character. Its width is
            // the horizontal offset of the tap, and this also works when the link has wrapped to a
            // later line.
            rich->GetTextExtent(first, index + 2 - first, before, fitted);
            ASSERT_EQ(driver.Tap(Qel::Graphics::Point(at.x + before.width, at.y + line * lineHeight + lineHeight / 2)),
                      E_SUCCESS) << link;
            index += static_cast<int>(link.size()) + 1;
        }
        // Opening the applications must leave the viewer in front.
        EXPECT_EQ(parlotest::Current(), "Viewer");
    });
    auto started = providers.Started();
    // An ASSERT, because the lines below index into the list. The entries are in the order of the
    // taps.
    ASSERT_EQ(started.size(), 3u);
    // The dashes of "010-555-1234" are dropped for the call.
    EXPECT_EQ(started[0].arguments[0].ToUtf8(), "tel:0105551234");
    EXPECT_EQ(started[0].arguments[1].ToUtf8(), "type:voice");
    EXPECT_EQ(started[1].appControlId.ToUtf8(), "qel.appcontrol.provider.browser");
    EXPECT_EQ(started[2].arguments[0].ToUtf8(), "to:ann@parlo.example");
}

}  // namespace

namespace {

// Adds a chat with six entries, of which four can be deleted, and two readers that look at the
// tables directly and so do not depend on the form under test.
class ChattingViewDeleteTest : public ChatFormsTest {
protected:
    // A chat with Ann: a date separator, two texts, a running picture
    // transfer, a bar line and a last text.
    int Chat(DbManager& db, std::vector<int>& numbers) {
        // Only the four deletable messages go into numbers: 0 is "hello", 1 "how are you?", 2 the
        // picture and 3 "last words". The date separator and the bar line are saved but not
        // recorded, so these indexes differ from the positions in the loaded list.
        int chat = db.StartChat(db.InsertBuddyInfoForNonBuddy(String("a1"), String("Ann")));
        db.SaveBarMessage(chat, 13, String(), QMRSystemUtil::GetCurrentTime());
        numbers.push_back(db.SaveChatMessage(chat, String("hello"), String()));
        numbers.push_back(db.SaveChatMessage(chat, String("how are you?"), String()));
        numbers.push_back(db.SaveMediaMessage(chat, 1, String("/Home/p.jpg")));
        db.UpdateMessageStatus(numbers.back(), 5);
        db.SaveBarMessage(chat, 12, String("Bo joined"), QMRSystemUtil::GetCurrentTime());
        numbers.push_back(db.SaveChatMessage(chat, String("last words"), String()));
        return chat;
    }
    // Filters on the message types T and M, so separators and bar lines do not show up in the
    // result. Each text is followed by a "|".
    static std::string Texts(DbManager& db, int chat) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(
            String(("SELECT message FROM CHAT_MESSAGE WHERE chatNO = " + std::to_string(chat) + " AND msgType IN ('T', 'M') "
                    "ORDER BY chatMsgNO").c_str())));
        std::string out;
        while (rows && rows->MoveNext() == E_SUCCESS) {
            String text;
            rows->GetStringAt(0, text);
            out += text.ToUtf8() + "|";
        }
        return out;
    }
    static std::string Summary(DbManager& db, int chat) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(
            String(("SELECT lastMessage FROM CHAT_SESSION WHERE chatNO = " + std::to_string(chat)).c_str())));
        String text;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, text);
        return text.ToUtf8();
    }
};

// The form puts select-all on row 0, so the rows are: 1 date, 2 "hello", 3 "how are you?", 4 the
// picture, 5 the bar line, 6 "last words". That makes 7 items, of which 4 can be selected.
TEST_F(ChattingViewDeleteTest, SelectAllSkipsSeparatorsAndDeleteKeepsTheRest) {
    WithStore([&](parlotest::RecordingForm&, DbManager& db) {
        std::vector<int> numbers;
        int chat = Chat(db, numbers);
        ChatDBAdapter adapter;
        std::unique_ptr<ArrayListBean> messages(adapter.LoadAllMessage(chat));
        ASSERT_EQ(messages->GetCount(), 6);
        // Lives on the test's stack, like the message list above, and the form is given pointers
        // to both. They have to outlast the form, which closes before this block ends.
        FileManager store;
        auto* form = new ChattingViewDelete();
        ASSERT_EQ(form->Init(chat, messages.get()), E_SUCCESS);
        form->GetFileManagerInstance(&store);
        form->GetPreFormOrientationStatus(Qel::Ui::ORIENTATION_STATUS_PORTRAIT);
        Open(form, "Delete");
        Qel::Ui::UiDriver driver;
        Qel::Ui::Controls::ListView& list = *form->GetList();
        EXPECT_EQ(form->GetItemCount(), 7);
        EXPECT_EQ(form->GetSelectable(), 4);
        EXPECT_FALSE(list.IsItemChecked(0));
        ASSERT_EQ(driver.ChooseListItem(list, 0), E_SUCCESS);   // select all: the four messages
        EXPECT_EQ(form->GetSelected(), 4);
        for (int row : {1, 5}) EXPECT_FALSE(list.IsItemChecked(row)) << row;
        EXPECT_EQ(form->GetStrip()->GetText().ToUtf8(), "4 messages selected");
        ASSERT_EQ(driver.ChooseListItem(list, 2), E_SUCCESS);   // one off: select-all goes off
        EXPECT_FALSE(list.IsItemChecked(0));
        // Ticking the last missing message must bring the select-all check back without touching
        // row 0.
        ASSERT_EQ(driver.ChooseListItem(list, 2), E_SUCCESS);   // and on again
        EXPECT_TRUE(list.IsItemChecked(0));
        ASSERT_EQ(driver.ChooseListItem(list, 0), E_SUCCESS);   // none
        EXPECT_EQ(form->GetSelected(), 0);
        EXPECT_FALSE(form->GetFooter()->IsItemEnabled(0));
        // A tap on the row itself, not on a check box, of the date separator must not select
        // anything.
        ASSERT_EQ(driver.ChooseListItem(list, 1, ChattingViewDelete::ELEMENT_ROW), E_SUCCESS);   // a separator
        EXPECT_EQ(form->GetSelected(), 0);
        // The running picture and the last text go.
        ASSERT_EQ(driver.ChooseListItem(list, 4), E_SUCCESS);
        EXPECT_EQ(form->GetStrip()->GetText().ToUtf8(), "1 message selected");
        ASSERT_EQ(driver.ChooseListItem(list, 6), E_SUCCESS);
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-delete-messages.png"), E_SUCCESS);
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(Reach("Room"));
        EXPECT_EQ(Texts(db, chat), "hello|how are you?|");
        // The summary was "last words", which is now deleted. The bar line was saved after "how
        // are you?", yet it does not become the summary; a real message does.
        EXPECT_EQ(Summary(db, chat), "how are you?");   // from the newest message left
    });
}

TEST_F(ChattingViewDeleteTest, AnUnreadableChatShowsNoRowsAndARenumberedMessageIsReplaced) {
    WithStore([&](parlotest::RecordingForm& room, DbManager& db) {
        auto* broken = new ChattingViewDelete();
        // No chat has this number and there is no list, so Init fails. The form can still be
        // opened and left with Cancel, but it has no rows at all, not even select-all.
        EXPECT_NE(broken->Init(999, nullptr), E_SUCCESS);
        Open(broken, "Delete");
        EXPECT_EQ(broken->GetItemCount(), 0);
        EXPECT_FALSE(broken->GetFooter()->IsItemEnabled(0));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);   // Cancel
        ASSERT_TRUE(Reach("Room"));

        std::vector<int> numbers;
        int chat = Chat(db, numbers);
        ChatDBAdapter adapter;
        std::unique_ptr<ArrayListBean> messages(adapter.LoadAllMessage(chat));
        auto* form = new ChattingViewDelete();
        ASSERT_EQ(form->Init(chat, messages.get()), E_SUCCESS);
        Open(form, "Delete");
        // Saved just to get a new valid number that differs from those the form has loaded.
        int renumbered = db.SaveChatMessage(chat, String("resent"), String());
        // The event carries three integers in a fixed order: the position in the list, the old
        // message number and the new one.
        auto* args = new Qel::Base::Collection::ArrayList();
        args->Construct(3);
        args->Add(new Qel::Base::Integer(99));   // a stale position: found by its number
        args->Add(new Qel::Base::Integer(numbers[1]));
        args->Add(new Qel::Base::Integer(renumbered));
        form->SendUserEvent(ChattingViewDelete::EVENT_RENUMBERED, args);
        // The event is handled by the loop, so the result is polled for. The cast gives null for
        // an entry of another type, and the test on m covers that before the number is read.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            auto* m = dynamic_cast<ChatMessageInfoBean*>(form->GetMessages()->GetAt(3));
            return m && m->chatMsgNO == renumbered;
        }));
        (void)room;
    });
}

}  // namespace
