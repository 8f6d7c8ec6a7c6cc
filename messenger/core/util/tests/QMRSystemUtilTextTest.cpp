/*
 * Exercises the text, clean-up, device and popup helpers of QMRSystemUtil. The plain text and
 * container tests call the helpers directly and compare results, while the tests that open boxes,
 * popups or forms run their body through RunOnMainLoop, because timers and taps need a running
 * event loop. Those bodies are lambdas that hand results out through captured variables or check
 * them on the spot. The device fixture saves or resets the process-wide identity, profile and
 * string values, so each of its tests starts from the same state.
 */
#include <algorithm>
#include <memory>
#include <string>

#include "CommonPopup.h"
#include "InitConst.h"
#include "OnCallBacks.h"
#include "QMRIStorageInfo.h"
#include "StorageInfoPopup.h"
#include "Qel/Ui/Controls/Popup.h"
#include "Qel/Ui/UiDriver.h"
#include "Qel/Host/EventLoop.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/App/AppFrame.h"
#include "Qel/App/Application.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Host/DeviceProfile.h"
#include "Qel/Io/Directory.h"
#include "Qel/Io/File.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/MessageBox.h"
#include "Qel/Ui/Controls/Popup.h"
#include "StringTable.h"
#include "qeltest/QelTest.h"

using Qel::Base::String;
using namespace Qel::Base::Collection;
using Qel::Ui::Controls::MessageBox;

namespace {

std::string Utf8(const String& s) { return s.ToUtf8(); }

// A Hangul syllable holds its initial at (code - U+AC00) / 588. For 힣, U+D7A3, that is 11171 / 588
// = 18, and U+1100 + 18 is U+1112. Doubled initials count as their plain form: 까 has index 1,
// U+1101, but U+1100 is expected. A name that does not start with a full syllable comes back
// whole, including a lone ㄱ and 1김.
TEST(TextUtilTest, InitialConsonantsOfNames) {
    struct Case {
        const char* name;
        const char* initial;
    } cases[] = {
        {"김철수", "\u1100"}, {"까치", "\u1100"}, {"하나", "\u1112"}, {"나무", "\u1102"}, {"따님", "\u1103"},
        {"빵", "\u1107"},     {"쌀", "\u1109"},   {"짜장", "\u110C"}, {"가", "\u1100"},   {"힣", "\u1112"},
        {"Anna", "Anna"},     {"", ""},           {"ㄱ", "ㄱ"},        {"1김", "1김"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8(QMRSystemUtil::GetInitialConsonant(String::FromUtf8(c.name))), c.initial) << c.name;
    }
}

TEST(TextUtilTest, PhoneNumbersAddressesAndPieces) {
    // The leading zero of the number is dropped behind 82 but kept behind 39, 225 and the unknown
    // code x. A number without a leading zero is appended as it is, and an empty one leaves just
    // the code.
    struct Msisdn {
        const char* code;
        const char* number;
        const char* full;
    } numbers[] = {{"82", "012", "8212"}, {"39", "012", "39012"}, {"225", "0123", "2250123"},
                   {"82", "1012", "821012"}, {"x", "012", "x012"}, {"44", "", "44"}};
    for (const Msisdn& m : numbers) {
        EXPECT_EQ(Utf8(QMRSystemUtil::MakeMSISDN(m.code, m.number)), m.full) << m.code << " " << m.number;
    }
    struct Address {
        const char* text;
        bool ip;
    } addresses[] = {{"10.0.0.1", true},   {"1.x", true},          {"255.1", true},  {"0.1.2.3", false},
                     {"256.1.1.1", false}, {"12", false},          {"chat.example", false},
                     {"", false},          {"-1.2.3.4", false},    {"1.", false}};
    for (const Address& a : addresses) EXPECT_EQ(QMRSystemUtil::IsIPAddress(a.text), a.ip) << a.text;

    ArrayList pieces(ElementOwnership::Owned);
    pieces.Construct(4);
    pieces.Add(new String("before"));
    // Pieces are appended to what the list already holds, and the result is the list's new count,
    // not the number of pieces. The empty piece between the two commas is skipped, so "before",
    // "a" and "b" make 3.
    EXPECT_EQ(QMRSystemUtil::GetTextByToken("a,,b", ",", &pieces), 3);
    EXPECT_EQ(*dynamic_cast<String*>(pieces.GetAt(2)), String("b"));
    // Each character of the delimiter string separates on its own, so this text adds three pieces
    // to the three present.
    EXPECT_EQ(QMRSystemUtil::GetTextByToken("1;2,3", ",;", &pieces), 6);

    // The name is the last piece that is not empty: a trailing slash does not hide b, and a path
    // of slashes alone gives an empty name.
    struct Name {
        const char* path;
        const char* name;
    } names[] = {{"/Home/Share/Media/3/photo.jpg", "photo.jpg"}, {"photo.jpg", "photo.jpg"}, {"/a/b/", "b"},
                 {"", ""}, {"///", ""}};
    for (const Name& n : names) EXPECT_EQ(Utf8(QMRSystemUtil::GetTextByToken_ImageName(n.path)), n.name);
}

TEST(TextUtilTest, LinesAreMeasuredEachOverItsOwnCharacters) {
    Qel::Graphics::Dimension box(400, 400);
    Qel::Graphics::EnrichedText* text =
        QMRSystemUtil::CreateText("ab\nabcdefgh\nabc", box, Qel::Graphics::TEXT_ALIGNMENT_LEFT, Qel::Graphics::Color(), 20);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextWrapStyle(), Qel::Graphics::TEXT_WRAP_CHARACTER_WRAP);
    ASSERT_EQ(text->GetTotalLineCount(), 3);
    Qel::Graphics::Dimension widest;
    int fitted = 0;
    // The middle line is the widest, with 8 characters. Measuring it from its own first index
    // gives the reference width; counting from the start of the text would take in characters of
    // the line above.
    ASSERT_EQ(text->GetTextExtent(text->GetFirstTextIndex(1), 8, widest, fitted), E_SUCCESS);
    Qel::Graphics::Dimension size = QMRSystemUtil::GetTextWidth(*text, box);
    // The helper adds 2 pixels to the widest line, while the height is the plain sum of the lines.
    EXPECT_EQ(size.width, widest.width + 2);
    EXPECT_EQ(size.height, text->GetTotalLineHeight());
    Qel::Graphics::Dimension narrow = QMRSystemUtil::GetTextWidth(*text, Qel::Graphics::Dimension(10, 5));
    // The box limits the width before the 2 pixels are added, so 10 becomes 12; the height is cut
    // to the box with nothing added.
    EXPECT_EQ(narrow.width, 12);
    EXPECT_EQ(narrow.height, 5);
    QMRSystemUtil::Delete(text);
    EXPECT_EQ(text, nullptr);
    // Delete has set the pointer to null, so this second call must accept null and do nothing.
    QMRSystemUtil::Delete(text);

    Qel::Graphics::EnrichedText* blank =
        QMRSystemUtil::CreateText("", box, Qel::Graphics::TEXT_ALIGNMENT_CENTER, Qel::Graphics::Color(), 20);
    // An empty text is created with one character in it, so callers do not get an object of length
    // 0. TextLineCount below still reports 0 lines for an empty string.
    EXPECT_EQ(blank->GetTextLength(), 1);
    QMRSystemUtil::Delete(blank);

    EXPECT_EQ(QMRSystemUtil::TextLineCount("", box, 20, Qel::Graphics::TEXT_ALIGNMENT_LEFT), 0);
    EXPECT_EQ(QMRSystemUtil::TextLineCount("one\ntwo", box, 20, Qel::Graphics::TEXT_ALIGNMENT_LEFT), 2);
    // Words wrap at blanks.
    int words = QMRSystemUtil::TextLineCount("aaaa bbbb", Qel::Graphics::Dimension(60, 400), 20,
                                             Qel::Graphics::TEXT_ALIGNMENT_LEFT);
    EXPECT_EQ(words, 2);
    EXPECT_GT(QMRSystemUtil::GetStringWidth("abcdef", box, 20), QMRSystemUtil::GetStringWidth("abc", box, 20));
}

// The containers under test live on the stack and are only emptied, whereas the nested ones come
// from new and must be deleted together with their content. Both are needed: clearing an outer
// container alone would leak the strings of lists that own nothing.
TEST(TextUtilTest, DeepRemovalDeletesNestedListsMapsAndKeys) {
    HashMap map(ElementOwnership::Owned);
    map.Construct();
    for (const char* key : {"one", "two"}) {
        auto* list = new ArrayList();   // owns nothing itself: the removal deletes the strings
        list->Construct(2);
        list->Add(new String("x"));
        list->Add(new String("y"));
        map.Add(new String(key), list);
    }
    QMRSystemUtil::RemoveAll(&map);
    EXPECT_EQ(map.GetCount(), 0);
    // The cast picks the map overload, as a bare nullptr has no type to choose by. A null map is
    // accepted.
    QMRSystemUtil::RemoveAll(static_cast<IMap*>(nullptr));

    ArrayList outer;
    outer.Construct(2);
    auto* inner = new HashMap();
    inner->Construct();
    inner->Add(new String("k"), new String("v"));
    outer.Add(inner);
    // One list may mix containers and plain strings, so the removal has to treat each element by
    // its actual type.
    outer.Add(new String("z"));
    QMRSystemUtil::RemoveAll(&outer);
    EXPECT_EQ(outer.GetCount(), 0);

    // Three levels: a list holding a map whose value is a map holding a
    // list (the leak check sees any string left behind).
    ArrayList top;
    top.Construct(1);
    auto* record = new HashMap();
    auto* fields = new HashMap();
    auto* names = new ArrayList();
    names->Construct(1);
    names->Add(new String("n"));
    fields->Add(new String("names"), names);
    fields->Add(new String("id"), new String("7"));
    record->Add(new String("fields"), fields);
    top.Add(record);
    QMRSystemUtil::RemoveAll(&top);
    EXPECT_EQ(top.GetCount(), 0);

    LinkedList linked;
    linked.Add(new String("a"));
    // The linked list goes in by reference, unlike the pointers above, and is emptied in the same
    // way.
    QMRSystemUtil::RemoveAll(linked);
    EXPECT_EQ(linked.GetCount(), 0);
}

class DeviceUtilTest : public qeltest::HostRootTest {
protected:
    // The base class sets up first here and tears down last below, so the lines of this fixture
    // run while the host root is in place. The two identity values are saved because GetIMEIMODEL
    // overwrites them for the whole process.
    void SetUp() override {
        HostRootTest::SetUp();
        imei_ = InitConst::IMEI;
        model_ = InitConst::APP_MODEL;
    }
    void TearDown() override {
        InitConst::IMEI = imei_;
        InitConst::APP_MODEL = model_;
        for (const char* key : {"device.imei", "device.model_name", "device.phone_number", "storage.internal_free"}) {
            Qel::Host::DeviceProfile::Set(key, "");
        }
        MessageBox::ClearScriptedAnswers();
        StringTable::ms_this.Clear();
        HostRootTest::TearDown();
    }
    String imei_, model_;
};

TEST_F(DeviceUtilTest, IdentityFoldersAndFileSizes) {
    Qel::Host::DeviceProfile::Set("device.imei", "490154203237518");
    Qel::Host::DeviceProfile::Set("device.model_name", "QH-T1");
    Qel::Host::DeviceProfile::Set("device.phone_number", "01012345678");
    // Copies the profile values into InitConst, so the profile has to be filled before this call.
    QMRSystemUtil::GetIMEIMODEL();
    EXPECT_EQ(InitConst::IMEI, String("490154203237518"));
    EXPECT_EQ(InitConst::APP_MODEL, String("QH-T1"));
    EXPECT_EQ(QMRSystemUtil::GetModelName(), String("QH-T1"));
    EXPECT_EQ(QMRSystemUtil::GetMSISDN(), String("01012345678"));

    QMRSystemUtil::MakeDirectory("/Home/Share/Media/7");
    // WriteFile takes the path without a leading slash, and the helpers then find the same file
    // under /Home.
    WriteFile("Home/Share/Media/7/a.jpg", "12345");
    EXPECT_EQ(QMRSystemUtil::GetSizeFile("/Home/Share/Media/7/a.jpg"), 5);
    // A missing file reports size 0, the same as an empty one, so the size alone does not prove
    // that a file exists.
    EXPECT_EQ(QMRSystemUtil::GetSizeFile("/Home/Share/Media/7/none.jpg"), 0);
    QMRSystemUtil::MakeDirectory("/Home/Share/Media/7");   // already there: nothing happens
    EXPECT_TRUE(Qel::Io::File::IsFileExist("/Home/Share/Media/7/a.jpg"));
    // Without the second argument set, a folder that still holds a file is refused; with it, the
    // folder goes together with its content. The order matters, since the second call needs the
    // file to have survived the first.
    EXPECT_NE(QMRSystemUtil::RemoveChatNoDirectory(7, false), E_SUCCESS);   // not empty
    EXPECT_EQ(QMRSystemUtil::RemoveChatNoDirectory(7, true), E_SUCCESS);
    EXPECT_FALSE(Qel::Io::File::IsFileExist("/Home/Share/Media/7/a.jpg"));
}

// Answers the message box that is open when the timer fires, keeping its title.
class BoxReader : public Qel::Base::Runtime::ITimerEventListener {
public:
    // Runs from the event loop while the MessageBox call is still waiting, the only time the box
    // can be read. With no box open the fields keep their defaults, and the title and timeout
    // checks of the test then fail.
    void OnTimerExpired(Qel::Base::Runtime::Timer&) override {
        if (MessageBox* box = MessageBox::GetOpenBox()) {
            seen = true;
            title = box->GetTitleText();
            timeout = box->GetTimeout();
            MessageBox::AnswerOpenBox(Qel::Ui::Controls::MSGBOX_RESULT_CLOSE);
        }
    }
    bool seen = false;
    String title;
    unsigned long timeout = 0;
};

TEST_F(DeviceUtilTest, MessageBoxTitlesAndTheStorageThreshold) {
    // Number 0 leaves the title alone; another number is appended, so 7 turns "Error" into "Error
    // : 7".
    struct Case {
        int number;
        const char* title;
    } cases[] = {{0, "Error"}, {7, "Error : 7"}};
    for (const Case& c : cases) {
        BoxReader reader;
        bool closed = false;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      Qel::Base::Runtime::Timer timer;
                      timer.Construct(reader);
                      // The timer has to run before the box opens, because the call below returns
                      // only once the box is closed. The reader is declared outside the lambda and
                      // so outlives the timer that refers to it.
                      timer.Start(10);
                      closed = QMRSystemUtil::MessageBox("Error", "Something failed", c.number);
                  }),
                  E_SUCCESS);
        EXPECT_TRUE(closed);
        EXPECT_EQ(reader.title, String(c.title));
        EXPECT_EQ(reader.timeout, 5000u);
    }

    // The limit itself still counts as enough: 1048576 is 1024 * 1024, and one less brings up the
    // notice.
    struct Storage {
        const char* free;
        bool enough;
    } storage[] = {{"1048576", true}, {"1048575", false}};
    for (const Storage& s : storage) {
        Qel::Host::DeviceProfile::Set("storage.internal_free", s.free);
        bool enough = true, shown = false, ended = false;
        ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                      enough = QMRIStorageInfo::InternalStorageCheck();
                      // The low-memory notice, whose button ends the application.
                      auto* notice = dynamic_cast<StorageInfoPopup*>(StartNoticePopup::GetShown());
                      shown = notice != nullptr && notice->GetPopup() != nullptr && notice->GetPopup()->GetShowState();
                      // With enough storage there is no notice to tap; leaving here keeps ended
                      // false, which is what the check after the loop expects.
                      if (!shown) return;
                      Qel::Ui::UiDriver driver;
                      ASSERT_NE(driver.FindByName(Qel::Base::String("IDC_STORAGE_DONE")), nullptr);
                      ASSERT_EQ(driver.Tap(Qel::Base::String("IDC_STORAGE_DONE")), E_SUCCESS);
                      // The tap only has to lead to a quit request, so the loop is run until the
                      // quitting flag shows, for at most 5 seconds.
                      ended = qeltest::RunLoopUntil([] { return Qel::Host::EventLoop::Current()->IsQuitting(); },
                                                    std::chrono::seconds(5));
                      // The notice is held in static state, so it is released before the next
                      // round asks for the shown one again.
                      StartNoticePopup::ReleaseShown();
                  }),
                  E_SUCCESS);
        EXPECT_EQ(enough, s.enough) << s.free;
        EXPECT_EQ(shown, !s.enough);   // the low-memory notice
        EXPECT_EQ(ended, !s.enough);
    }
}

TEST_F(DeviceUtilTest, TimedMessagePopupClosesFromItsTimer) {
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  OnCallBacks owner;
                  owner.MessagePopupView_Start(false, "Saved", 20);
                  ASSERT_NE(owner.GetMessagePopup(), nullptr);
                  // The popup closes from its own timer, which can fire only while events are
                  // handled; a plain sleep here would wait in vain.
                  EXPECT_TRUE(qeltest::RunLoopUntil([&] { return owner.GetMessagePopup() == nullptr; }));
                  // Calls back after the popup is gone, so the handler has to cope with there
                  // being none.
                  owner.OnCallBack(true, false);
              }),
              E_SUCCESS);
}

// The timed popup grows to the lines its text wraps into and shows each
// text whole, upright and turned: a short one, a sentence of several
// lines, a word wider than the popup, a text with a line break and a
// Korean sentence.
TEST_F(DeviceUtilTest, TimedMessagePopupShowsItsWholeText) {
    const struct {
        const char* text;
        bool taller;   // than the usual 200 pixels
    } cases[] = {
        {"Saved", false},
        {"The server did not answer, so it is not known whether this was done. Check before you try again.", true},
        {"IDS_SETTINGS_DELETEACCOUNT_SUCCESS_AND_SOME_MORE_OF_IT", false},
        {"Sync finished.\nThe next one runs tonight.", false},
        {"\xEC\x84\x9C\xEB\xB2\x84\xEA\xB0\x80 \xEC\x9D\x91\xEB\x8B\xB5\xED\x95\x98\xEC\xA7\x80 \xEC\x95\x8A\xEC\x95\x84 "
         "\xEC\xB2\x98\xEB\xA6\xAC\xEB\x90\x98\xEC\x97\x88\xEB\x8A\x94\xEC\xA7\x80 \xEC\x95\x8C \xEC\x88\x98 "
         "\xEC\x97\x86\xEC\x8A\xB5\xEB\x8B\x88\xEB\x8B\xA4. \xED\x99\x95\xEC\x9D\xB8\xED\x95\x9C \xED\x9B\x84 "
         "\xEB\x8B\xA4\xEC\x8B\x9C \xEC\x8B\x9C\xEB\x8F\x84\xED\x95\x98\xEC\x84\xB8\xEC\x9A\x94.",
         false}};
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  Qel::Ui::UiDriver driver;
                  for (const auto& c : cases) {
                      SCOPED_TRACE(c.text);
                      const Qel::Base::String text = Qel::Base::String::FromUtf8(c.text);
                      OnCallBacks owner;
                      // The long time keeps the timer from closing the popup during the two
                      // rotations; the explicit stop at the end of the round closes it instead.
                      owner.MessagePopupView_Start(false, text, 60000);
                      ASSERT_NE(owner.GetMessagePopup(), nullptr);
                      // The height is read before the first rotation, with the popup still
                      // upright.
                      EXPECT_EQ(owner.GetMessagePopup()->GetHeight() > 200, c.taller);
                      for (auto turn : {Qel::Ui::ORIENTATION_STATUS_PORTRAIT, Qel::Ui::ORIENTATION_STATUS_LANDSCAPE}) {
                          ASSERT_EQ(driver.Rotate(turn), E_SUCCESS);
                          const std::vector<Qel::Ui::TextFinding> report = driver.TextReport();
                          // The report must contain the full string as one entry, so a text that
                          // is cut short does not match. The next check covers whether it can be
                          // read.
                          EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                                                  [&](const Qel::Ui::TextFinding& f) { return f.text == text; }));
                          EXPECT_TRUE(driver.UnreadableTexts().empty()) << driver.TextReportLines(true);
                      }
                      // Turned back so that the next text is also measured upright.
                      ASSERT_EQ(driver.Rotate(Qel::Ui::ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
                      owner.MessagePopupView_Stop(false);
                  }
              }),
              E_SUCCESS);
}

}  // namespace

namespace {

TEST_F(DeviceUtilTest, FormsBelowTheCurrentOneAndPopupsAreDisposed) {
    std::string left;
    ASSERT_EQ(qeltest::RunOnMainLoop([&] {
                  Qel::Ui::Controls::Frame* frame = Qel::App::Application::GetInstance()->GetAppFrame()->GetFrame();
                  for (const char* name : {"HOME", "LIST", "ROOM"}) {
                      auto* form = new Qel::Ui::Controls::Form();
                      form->Construct(Qel::Ui::Controls::FORM_STYLE_INDICATOR);
                      form->SetName(name);
                      // The frame takes each form in turn, and the last one set, ROOM, ends up as
                      // the current form.
                      frame->AddControl(*form);
                      frame->SetCurrentForm(*form);
                  }
                  // The two calls together remove just LIST, the form directly below the current
                  // one; HOME and ROOM stay in their order.
                  QMRSystemUtil::PopFormWithoutDrawShow(1);
                  QMRSystemUtil::PopFormWithoutDrawShow(0);
                  for (int i = 0; i < frame->GetControlCount(); ++i) left += frame->GetControl(i)->GetName().ToUtf8() + " ";

                  auto* popup = new Qel::Ui::Controls::Popup();
                  popup->Construct(false, Qel::Graphics::Dimension(200, 100));
                  popup->AddControl(*new Qel::Ui::Controls::Label());
                  QMRSystemUtil::Delete(popup);
                  EXPECT_EQ(popup, nullptr);
                  auto* other = new Qel::Ui::Controls::Popup();
                  other->Construct(false, Qel::Graphics::Dimension(200, 100));
                  // Deleting through the base pointer must dispose of a popup just as well, and
                  // must null the base pointer too.
                  Qel::Ui::Control* control = other;
                  QMRSystemUtil::Delete(control);
                  EXPECT_EQ(control, nullptr);
                  Qel::Graphics::Bitmap* bitmap = nullptr;
                  QMRSystemUtil::Delete(bitmap);
              }),
              E_SUCCESS);
    // Each name is followed by a blank, hence the one at the end.
    EXPECT_EQ(left, "HOME ROOM ");
}

}  // namespace
