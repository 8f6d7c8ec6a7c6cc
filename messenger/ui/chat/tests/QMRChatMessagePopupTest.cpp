// The chat room's popup menus over a room, through the UI driver: the
// insert menu's rows with each stand-in answer of the handset's pickers
// and camera (a path, none, cancelled, no provider), the two one-time
// warnings with and without the tick and across a restart, the location
// settings' answers, the failed-message menu while ready and while
// loading, the participants popup per kind of participant, and the
// emoticon picker (the 2000 limit, clear, insert, rotation). What reaches
// the room is recorded as its user events; PNGs of the popups are written
// as test artifacts.
#include <string>
#include <vector>

#include "ChatInfoBeans.h"
#include "ChattingView.h"
#include "DbAdapter.h"
#include "DbManager.h"
#include "FileManager.h"
#include "MediaFormFixture.h"
#include "QMRChatMessageEmoticons.h"
#include "QMRChatMessagePopup.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppControlConstants.h"
#include "Qel/Base/Integer.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/CheckButton.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IconListView.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "SMSConst.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

// The room, keeping what the popups report: "id kind value text" per event;
// the list (and the popup in it) is deleted as the room does.
class RecordingRoom : public ChattingView {
public:
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        if (id != QMRChatMessagePopup::EVENT_CLOSED && id != QMRChatMessagePopup::EVENT_RESULT) {
            ChattingView::OnUserEventReceivedN(id, args);
            return;
        }
        std::string line = std::to_string(id);
        for (int i = 1; args && i < args->GetCount(); ++i) {
            if (auto* n = dynamic_cast<Qel::Base::Integer*>(args->GetAt(i))) line += " " + std::to_string(n->ToInt());
            else if (auto* s = dynamic_cast<String*>(args->GetAt(i))) line += " '" + s->ToUtf8() + "'";
        }
        bool carriesPopup = args && args->GetCount() > 0 && dynamic_cast<QMRChatMessagePopup*>(args->GetAt(0));
        if (!carriesPopup) line += " (no popup)";
        events.push_back(line);
        // A popup the room opened itself goes as the room lets it go.
        if (carriesPopup && args->GetAt(0) == GetPopup()) {
            ChattingView::OnUserEventReceivedN(id, args);
            return;
        }
        if (args) args->RemoveAll(true);
        delete args;
    }
    std::vector<std::string> events;
};

class QMRChatMessagePopupTest : public parlotest::MediaFormTest {
protected:
    void SetUp() override {
        MediaFormTest::SetUp();
        ASSERT_TRUE(SMSConst::SetSecretKeyHex("5061726c6f546573744b657930303031"));
    }
    void TearDown() override {
        DbAdapter().DBDestruct();
        SMSConst::ResetSecretKey();
        MediaFormTest::TearDown();
    }
    // A room of Ann (a buddy with her number shown, "010-1234-5678"), Bo (a
    // blocked buddy) and Cy (no buddy) pushed over the stand-in room; body
    // gets the room and the store.
    void OnChat(const std::function<void(RecordingRoom&, DbManager&)>& body, bool group = true) {
        OnRoom([&](parlotest::RecordingForm&) {
            auto* db = new DbManager();
            ASSERT_EQ(db->Construct(), E_SUCCESS);
            SingleTone::GetInstance()->__pDbManager = db;
            int ann = db->InsertBuddyInfoForNonBuddy(String("a1"), String("Ann"));
            int bo = db->InsertBuddyInfoForNonBuddy(String("b1"), String("Bo"));
            int cy = db->InsertBuddyInfoForNonBuddy(String("c1"), String("Cy"));
            Exec(*db, "UPDATE BUDDY SET friendStatus = 'F', phoneNumber = '010-1234-5678', phoneNumberShowFlag = 'Y' "
                      "WHERE buddyNO = " + std::to_string(ann));
            Exec(*db, "UPDATE BUDDY SET friendStatus = 'B', phoneNumber = '0200', phoneNumberShowFlag = 'Y' "
                      "WHERE buddyNO = " + std::to_string(bo));
            std::string members = group ? std::to_string(ann) + "," + std::to_string(bo) + "," + std::to_string(cy)
                                        : std::to_string(ann);
            int chat = group ? db->StartGroupChat(String(members.c_str())) : db->StartChat(ann);
            auto* room = new RecordingRoom();
            ASSERT_EQ(room->Init(chat), E_SUCCESS);
            {
                // Bo is blocked: a group room says so once on entry.
                parlotest::BoxWatcher watcher;
                Open(room, "CHATTING");
                EXPECT_EQ(watcher.boxes.size(), group ? 1u : 0u);
            }
            body(*room, *db);
        });
    }
    static void Exec(DbManager& db, const std::string& sql) {
        std::unique_ptr<Qel::Io::DbEnumerator> rows(db.ExecuteSqlWithQuery(String(sql.c_str())));
    }
    // Opens a popup of that kind over the room.
    static QMRChatMessagePopup* OpenPopup(RecordingRoom& room, int kind, bool portrait = true, int inputLength = 0) {
        auto* popup = new QMRChatMessagePopup();
        popup->SetOrientation(portrait);
        popup->SetInputTextLen(inputLength);
        popup->InitPopup(&room, kind);
        return popup;
    }
    static ListView* List(QMRChatMessagePopup& popup) {
        return popup.GetPopup() ? dynamic_cast<ListView*>(popup.GetPopup()->GetControl(0)) : nullptr;
    }
    static std::string Rows(QMRChatMessagePopup& popup) {
        ListView* list = List(popup);
        std::string out;
        for (int i = 0; list && i < list->GetItemCount(); ++i) out += list->GetRowItem(i, true)->GetText().ToUtf8() + ";";
        return out;
    }
    static bool Wait(const std::function<bool()>& done) { return qeltest::RunLoopUntil(done, std::chrono::seconds(20)); }
};

TEST_F(QMRChatMessagePopupTest, InsertMenuRowsAndCancel) {
    OnChat([&](RecordingRoom& room, DbManager&) {
        QMRChatMessagePopup* popup = OpenPopup(room, QMRChatMessagePopup::KIND_INSERT);
        ASSERT_NE(popup->GetPopup(), nullptr);
        EXPECT_TRUE(popup->GetPopup()->GetShowState());
        EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(448, 476));
        EXPECT_EQ(popup->GetItemCount(), 8);
        EXPECT_EQ(Rows(*popup), "Image;Video;Take photo;Take video;Voice recording;Contact;Calendar;Location;");
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "parlo-insert-menu.png"), E_SUCCESS);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*popup->GetCancelButton()), E_SUCCESS);
        ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.events, (std::vector<std::string>{"7661"}));
    });
}

TEST_F(QMRChatMessagePopupTest, EmoticonPickerLimitClearInsertAndRotation) {
    OnChat([&](RecordingRoom& room, DbManager&) {
        // The room's input leaves room for exactly two of the first code;
        // the room opens the picker as its emoticon button does.
        String code = QMRChatMessageEmoticons::GetEmotiTextFromIndex(0);
        ASSERT_FALSE(code.IsEmpty());
        room.GetInput()->SetText(String(std::string(QMRChatMessagePopup::TEXT_LIMIT - 2 * code.GetLength(), 'x').c_str()));
        room.OnActionPerformed(*room.GetSendButton(), ChattingView::ACTION_EMOTICON);
        QMRChatMessagePopup* popup = room.GetPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(438, 590));
        IconListView* grid = popup->GetEmoticonGrid();
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetItemCount(), QMRChatMessagePopup::EMOTICON_COUNT);
        EXPECT_FALSE(popup->GetInsertButton()->IsEnabled());
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.ChooseListItem(*grid, 0), E_SUCCESS);
        ASSERT_EQ(driver.ChooseListItem(*grid, 0), E_SUCCESS);
        EXPECT_EQ(popup->GetCodeField()->GetText(), code + code);
        EXPECT_TRUE(popup->GetInsertButton()->IsEnabled());
        EXPECT_EQ(driver.SavePng(qeltest::ArtifactFolder() + "parlo-emoticon-picker.png"), E_SUCCESS);
        // The third would pass 2000: refused with the notice, the field unchanged.
        parlotest::BoxWatcher boxes;
        ASSERT_EQ(driver.ChooseListItem(*grid, 0), E_SUCCESS);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0], "|" + QMRSystemUtil::GetStringTableStr(String("IDS_CHATVIEW_EXCEED_TEXT_LIMIT")).ToUtf8() +
                                      "|3000");
        EXPECT_EQ(popup->GetCodeField()->GetText(), code + code);
        // Clear takes one whole code off per press and gives its room back;
        // a longer code than the room left is still refused.
        popup->OnActionPerformed(*popup->GetInsertButton(), QMRChatMessagePopup::ACTION_CLEAR);
        EXPECT_EQ(popup->GetCodeField()->GetText().ToUtf8(), code.ToUtf8());
        String longer = QMRChatMessageEmoticons::GetEmotiTextFromIndex(1);
        ASSERT_GT(longer.GetLength(), code.GetLength());
        ASSERT_EQ(driver.ChooseListItem(*grid, 1), E_SUCCESS);
        EXPECT_EQ(boxes.boxes.size(), 2u);
        EXPECT_EQ(popup->GetCodeField()->GetText().ToUtf8(), code.ToUtf8());
        ASSERT_EQ(driver.ChooseListItem(*grid, 0), E_SUCCESS);
        EXPECT_EQ(popup->GetCodeField()->GetText().ToUtf8(), (code + code).ToUtf8());
        popup->OnActionPerformed(*popup->GetInsertButton(), QMRChatMessagePopup::ACTION_CLEAR);
        popup->OnActionPerformed(*popup->GetInsertButton(), QMRChatMessagePopup::ACTION_CLEAR);
        EXPECT_EQ(popup->GetCodeField()->GetText(), String());
        EXPECT_FALSE(popup->GetInsertButton()->IsEnabled());
        popup->OnActionPerformed(*popup->GetInsertButton(), QMRChatMessagePopup::ACTION_CLEAR);   // nothing left
        EXPECT_EQ(popup->GetCodeField()->GetText(), String());
        // Turning the screen: the room lays the window and its two bottom buttons out anew.
        const struct {
            Qel::Ui::OrientationStatus status;
            int height;
        } turns[] = {{Qel::Ui::ORIENTATION_STATUS_LANDSCAPE, 420}, {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, 590}};
        for (const auto& turn : turns) {
            ASSERT_EQ(driver.Rotate(turn.status), E_SUCCESS);
            EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(438, turn.height));
            int client = popup->GetPopup()->GetClientAreaBounds().height;
            EXPECT_EQ(popup->GetInsertButton()->GetBounds().y, client - 90);
            EXPECT_EQ(popup->GetCancelButton()->GetBounds().y, client - 90);
            EXPECT_EQ(grid->GetBounds().height, client - 212);
        }
        ASSERT_EQ(driver.ChooseListItem(*grid, 2), E_SUCCESS);
        ASSERT_EQ(driver.Tap(*popup->GetInsertButton()), E_SUCCESS);
        ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.events,
                  (std::vector<std::string>{"7664 3 '" + QMRChatMessageEmoticons::GetEmotiTextFromIndex(2).ToUtf8() + "'"}));
    });
}

TEST_F(QMRChatMessagePopupTest, FailedMessageMenuWhileReadyAndWhileLoading) {
    struct Case {
        bool loading;
        const char* rows;
        int tappedRow, element;
        const char* event;
    } cases[] = {
        {false, "Send again;Send via message;Delete;", 0, QMRChatMessagePopup::ELEMENT_SEND_AGAIN, "7664 0 5"},
        {false, "", 1, QMRChatMessagePopup::ELEMENT_VIA_MESSAGE, "7664 1 5 'PARTICIPANTS'"},
        {false, "", 2, QMRChatMessagePopup::ELEMENT_DELETE, "7664 2 5"},
        {true, "Send via message;Delete;", 1, QMRChatMessagePopup::ELEMENT_DELETE, "7664 2 5"},
    };
    // Each row is tapped on its text and at its left edge, beside the text
    // (where a script's choice of the row lands).
    for (const Case& c : cases) for (bool onText : {true, false}) {
        SCOPED_TRACE(onText ? "on the text" : "at the row's edge");
        OnChat([&](RecordingRoom& room, DbManager& db) {
            if (c.loading) room.GetHeader()->PlayWaitingAnimation(HEADER_ANIMATION_POSITION_TITLE);
            QMRChatMessagePopup* popup = OpenPopup(room, QMRChatMessagePopup::KIND_FAILED);
            popup->SetSelectedItem(5);
            EXPECT_EQ(popup->IsResendable(), !c.loading);
            int rows = c.loading ? 2 : 3;
            EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(448, rows * 76 + 172));
            if (*c.rows) EXPECT_EQ(Rows(*popup), c.rows);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*List(*popup), c.tappedRow, onText ? c.element : -1),
                      E_SUCCESS);
            ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
            ChatRoomInfoBean info;
            db.GetChatRoomInfo(room.GetChatNo(), &info);
            std::string expected = c.event;
            size_t at = expected.find("PARTICIPANTS");
            if (at != std::string::npos) expected.replace(at, 12, info.participants.ToUtf8());
            EXPECT_EQ(room.events, (std::vector<std::string>{expected})) << c.element;
        });
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
}

TEST_F(QMRChatMessagePopupTest, ParticipantsPopupButtonsPerKind) {
    qeltest::AppControlProviders providers;
    providers.Silent(String(Qel::App::APPCONTROL_CALL), String(Qel::App::OPERATION_DEFAULT));
    providers.Silent(String(Qel::App::APPCONTROL_MESSAGE), String(Qel::App::OPERATION_DEFAULT));
    providers.Silent(String(Qel::App::APPCONTROL_MESSAGE), String(L"qel.appcontrol.operation.COMPOSE"));
    OnChat([&](RecordingRoom& room, DbManager&) {
        QMRChatMessagePopup* popup = OpenPopup(room, QMRChatMessagePopup::KIND_PARTICIPANTS);
        EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(448, 400));
        ListView* list = List(*popup);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(Qel::Ui::UiDriver().SavePng(qeltest::ArtifactFolder() + "parlo-participants-popup.png"), E_SUCCESS);
        using P = QMRChatMessagePopup;
        const struct {
            int row;
            std::vector<int> present, absent;
        } kinds[] = {
            {0, {P::ICON_CALL, P::ICON_MESSAGE, P::ICON_VIDEO_CALL, P::ICON_DETAIL, P::ICON_BLOCK}, {}},   // Ann
            {1, {P::ICON_CALL, P::ICON_MESSAGE, P::ICON_VIDEO_CALL, P::ICON_DETAIL}, {P::ICON_BLOCK}},    // Bo, blocked
            {2, {P::ICON_DETAIL, P::ICON_BLOCK}, {P::ICON_CALL, P::ICON_MESSAGE, P::ICON_VIDEO_CALL}},   // Cy
        };
        for (const auto& k : kinds) {
            ListItemBase* row = list->GetRowItem(k.row, true);
            ASSERT_NE(row, nullptr);
            for (int id : k.present) EXPECT_TRUE(row->HasElement(id)) << k.row << " " << id;
            for (int id : k.absent) EXPECT_FALSE(row->HasElement(id)) << k.row << " " << id;
        }
        // Ann's call button: the popup closes, the number goes without "-".
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, 0, P::ICON_CALL), E_SUCCESS);
        ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
        EXPECT_EQ(room.events, (std::vector<std::string>{"7661"}));
        std::vector<Qel::App::AppControlRequest> started = providers.Started();
        ASSERT_EQ(started.size(), 1u);
        EXPECT_EQ(started[0].appControlId, String(Qel::App::APPCONTROL_CALL));
        EXPECT_EQ(started[0].arguments, (std::vector<String>{String("tel:01012345678"), String("type:voice")}));
    });
    OnChat(
        [&](RecordingRoom& room, DbManager&) {
            QMRChatMessagePopup* popup = OpenPopup(room, QMRChatMessagePopup::KIND_PARTICIPANTS);
            EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(448, 268));
            ASSERT_EQ(Qel::Ui::UiDriver().Tap(*popup->GetCancelButton()), E_SUCCESS);
            ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
        },
        false);
}

TEST_F(QMRChatMessagePopupTest, AnswersOfThePickersCameraAndSettings) {
    using P = QMRChatMessagePopup;
    const String media(Qel::App::APPCONTROL_MEDIA), camera(Qel::App::APPCONTROL_CAMERA),
        contact(Qel::App::APPCONTROL_CONTACT), calendar(Qel::App::APPCONTROL_CALENDAR),
        pick(Qel::App::OPERATION_PICK), capture(Qel::App::OPERATION_CAPTURE);
    struct Case {
        int element;
        String control, operation;
        std::vector<String> answer;   // empty: no provider
        std::vector<String> arguments;
        const char* notice;           // the box shown, "" for none
        int noticeMs = 3000;
    } cases[] = {
        // The path goes to the room, which finds no such file.
        {P::ELEMENT_IMAGE, media, pick, {"Succeeded", "/Media/Images/a.jpg"}, {"type:image", "selectionType:single"},
         "IDS_FILE_DOES_NOT_EXIST", 4000},
        {P::ELEMENT_VIDEO, media, pick, {"Succeeded"}, {"type:video", "selectionType:single"}, "IDS_FILE_DOES_NOT_EXIST"},
        {P::ELEMENT_IMAGE, media, pick, {"Canceled"}, {"type:image", "selectionType:single"}, ""},
        {P::ELEMENT_TAKE_PHOTO, camera, capture, {"Succeeded"}, {"type:camera"}, "IDS_FILE_DOES_NOT_EXIST"},
        {P::ELEMENT_CONTACT, contact, pick, {"Succeeded", "other", "/x.vcf"}, {"selectionMode:single", "returnType:vcard"}, ""},
        {P::ELEMENT_CONTACT, contact, pick, {"Canceled"}, {"selectionMode:single", "returnType:vcard"}, ""},
        {P::ELEMENT_CALENDAR, calendar, pick, {"Failed"}, {"itemType:event", "selectionMode:single"}, ""},
        // No gallery on the phone: told so.
        {P::ELEMENT_IMAGE, media, pick, {}, {}, "IDS_APPCONTROL_NOT_AVAILABLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        qeltest::AppControlProviders providers;
        if (!c.answer.empty()) providers.Answer(c.control, c.operation, c.answer);
        OnChat([&](RecordingRoom& room, DbManager&) {
            parlotest::BoxWatcher boxes;
            QMRChatMessagePopup* popup = OpenPopup(room, P::KIND_INSERT);
            ListView* list = List(*popup);
            int row = 0;
            while (row < 8 && !list->GetRowItem(row, true)->HasElement(c.element)) ++row;
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list, row, c.element), E_SUCCESS);
            ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
            qeltest::RunLoopFor(std::chrono::milliseconds(50));
            EXPECT_EQ(room.events, (std::vector<std::string>{"7661"}));   // exactly once
            std::vector<Qel::App::AppControlRequest> started = providers.Started();
            if (c.answer.empty()) {
                EXPECT_TRUE(started.empty());
            } else {
                ASSERT_EQ(started.size(), 1u);
                EXPECT_EQ(started[0].arguments, c.arguments);
                EXPECT_TRUE(started[0].hasListener);
            }
            std::string notice = *c.notice ? QMRSystemUtil::GetStringTableStr(String(c.notice)).ToUtf8() : "";
            EXPECT_EQ(boxes.boxes.empty() ? "" : boxes.boxes[0], *c.notice ? "|" + notice + "|" + std::to_string(c.noticeMs) : "");
        });
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
}

// Each row of the insert menu acts when tapped at its left edge, beside its
// text (where a script's choice of the row lands): its picker or the camera
// starts, its one-time warning opens first, or the recorder comes up.
TEST_F(QMRChatMessagePopupTest, EveryInsertMenuRowActsOnATapBesideItsText) {
    using P = QMRChatMessagePopup;
    qeltest::AppControlProviders providers;
    providers.Silent(String(Qel::App::APPCONTROL_MEDIA), String(Qel::App::OPERATION_PICK));
    providers.Silent(String(Qel::App::APPCONTROL_CAMERA), String(Qel::App::OPERATION_CAPTURE));
    providers.Silent(String(Qel::App::APPCONTROL_CONTACT), String(Qel::App::OPERATION_PICK));
    providers.Silent(String(Qel::App::APPCONTROL_CALENDAR), String(Qel::App::OPERATION_PICK));
    const struct {
        int row;
        const char* started;   // the first argument of what starts, or null
        int warningHeight;     // the warning opened instead, or 0
    } rows[] = {
        {0, "type:image", 0}, {1, "type:video", 0}, {2, "type:camera", 0}, {3, nullptr, 362}, {4, nullptr, 0},
        {5, "selectionMode:single", 0}, {6, "itemType:event", 0}, {7, nullptr, 392},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        OnChat([&](RecordingRoom& room, DbManager&) {
            size_t before = providers.Started().size();
            QMRChatMessagePopup* popup = OpenPopup(room, P::KIND_INSERT);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*List(*popup), r.row), E_SUCCESS);
            std::vector<Qel::App::AppControlRequest> started = providers.Started();
            if (r.started) {
                ASSERT_EQ(started.size(), before + 1);
                ASSERT_FALSE(started.back().arguments.empty());
                EXPECT_EQ(started.back().arguments[0], String(r.started));
            } else {
                EXPECT_EQ(started.size(), before);
            }
            if (r.warningHeight) {
                ASSERT_NE(popup->GetPopup(), nullptr);
                EXPECT_TRUE(popup->GetPopup()->GetShowState());
                EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(448, r.warningHeight));
            }
            if (r.started == nullptr && r.warningHeight == 0) {   // the recorder: the menu is done
                ASSERT_TRUE(Wait([&] { return !room.events.empty(); }));
                EXPECT_EQ(room.events, (std::vector<std::string>{"7661"}));
                return;
            }
            delete popup;   // nothing answers here
        });
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
}

TEST_F(QMRChatMessagePopupTest, OneTimeWarningsBeforeTheCamcorderAndTheMap) {
    using P = QMRChatMessagePopup;
    qeltest::AppControlProviders providers;
    providers.Silent(String(Qel::App::APPCONTROL_CAMERA), String(Qel::App::OPERATION_CAPTURE));
    struct Case {
        bool tick;
        bool flagAfter;   // the warning will not come again
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        OnChat([&](RecordingRoom& room, DbManager&) {
            EXPECT_TRUE(FileManager::VideoResolutionPopup_IsShow());
            size_t before = providers.Started().size();
            QMRChatMessagePopup* popup = OpenPopup(room, P::KIND_INSERT);
            ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*List(*popup), 3, P::ELEMENT_TAKE_VIDEO), E_SUCCESS);
            ASSERT_NE(popup->GetPopup(), nullptr);
            EXPECT_EQ(popup->GetPopup()->GetSize(), Qel::Graphics::Dimension(448, 362));
            EXPECT_EQ(providers.Started().size(), before);   // the warning first
            if (c.tick) ASSERT_EQ(Qel::Ui::UiDriver().Tap(String("IDC_DO_NOT_SHOW_AGAIN")), E_SUCCESS);
            popup->OnActionPerformed(*popup->GetPopup(), P::ACTION_VIDEO_OK);
            EXPECT_EQ(FileManager::VideoResolutionPopup_IsShow(), !c.flagAfter);
            std::vector<Qel::App::AppControlRequest> started = providers.Started();
            ASSERT_EQ(started.size(), before + 1);
            EXPECT_EQ(started.back().arguments,
                      (std::vector<String>{String("type:camcorder"), String("maxRecordingSize:3072")}));
            delete popup;   // the camcorder never answers here
        });
        DbAdapter().DBDestruct();
        qeltest::RunShell("rm -f '" + HostPath("Home/qmr.db") + "'");
    }
    // The flag survives a restart of the application: straight to the camcorder.
    OnChat([&](RecordingRoom& room, DbManager&) {
        size_t before = providers.Started().size();
        QMRChatMessagePopup* popup = OpenPopup(room, P::KIND_INSERT);
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*List(*popup), 3, P::ELEMENT_TAKE_VIDEO), E_SUCCESS);
        EXPECT_EQ(providers.Started().size(), before + 1);
        delete popup;
    });
}

}  // namespace
