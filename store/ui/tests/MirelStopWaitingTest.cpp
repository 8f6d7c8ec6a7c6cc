// Back on the store's waits other than a purchase's, the demo store's
// answer held by the fault proxy once the store has the request: a read (a
// sign-in, the comments' first page) is cancelled with nothing shown, the
// screen as it was (the comments are left) and the same step works next; a
// change (a free update, a wish, a comment, a comment deleted) is told that
// it may have been done and what the store holds is read again. The wait
// popup reads in both orientations (its boxes: MirelErrorPopupTest).

#include <memory>
#include <string>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "CMirelEngInterface.h"
#include "config/CMirelConfiguration.h"
#include "form/MirelProductDetailFormBase.h"
#include "forms/MirelCommentListForm.h"
#include "forms/MirelCommentRegisterForm.h"
#include "widget/MirelRatingPicker.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "qeltest/FaultProxy.h"

#include "Qel/Net/NetConnectionHost.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Label.h"

using Qel::Base::String;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string ButtonText(MirelProductDetailFormBase& page)
{
    return page.DownloadButton() ? page.DownloadButton()->GetText().ToUtf8() : "";
}

}  // namespace

// The demo store reached by name, its plain port through one fault proxy
// and its secure port through another that ends the client's TLS; only the
// requests of the function a test names meet the proxies' modes.
class MirelStopWaitingTest : public MirelShellTest {
protected:
    void SetUp() override
    {
        MirelShellTest::SetUp();
        KeepSim();
        UseSecureStore();
        UseDemoStore();
        SetProfile("account.login_id", "demo@example.com");
        SetProfile("account.password", "demo");
        SetProfile("storage.internal_free", std::to_string(500LL * 1048576));
        SetProfile("storage.external_free", "0");
        WriteFile("downloadui.txt", "icons=40\nwidgets=10\n");
        qeltest::FaultProxyOptions http;
        http.http = true;
        plain = std::make_unique<qeltest::FaultProxy>(server.Port(), http);
        ASSERT_TRUE(plain->Started());
        Qel::Net::NetConnectionHost::MapEndpoint("store.example", 80, plain->Port());
        secure = SecureStoreThroughFaultProxy();
        ASSERT_NE(secure, nullptr);
        // Far past the test: only Back ends a wait.
        CMirelEngInterface::SetStoreRequestBound(120000);
    }
    void TearDown() override
    {
        CMirelEngInterface::SetStoreRequestBound(0);
        plain.reset();
        secure.reset();
        MirelShellTest::TearDown();
    }
    // The next request of `function` through `proxy` is held.
    static void HoldNext(qeltest::FaultProxy& proxy, const std::string& function)
    {
        ASSERT_TRUE(proxy.Match(Hex("\"" + function + "\"")));
        ASSERT_TRUE(proxy.Next(1, "hold"));
    }
    // The store has the held request (its `count`-th of `function`) and the
    // wait popup shows; Back takes the popup away at once.
    void BackOnTheWait(qeltest::FaultProxy& proxy, const std::string& function, int count)
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return proxy.Stats().Requests("hold") >= 1 && SentToStore(function) == count &&
                   CurrentPopupId() == MIREL_POPUP_WAIT;
        })) << Qel::Ui::UiDriver().DumpTree();
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        EXPECT_NE(CurrentPopupId(), MIREL_POPUP_WAIT);
        ASSERT_TRUE(proxy.Match(""));
    }
    // A read's stop shows nothing, now or a little later.
    static void ExpectNothingShown()
    {
        qeltest::RunLoopFor(std::chrono::milliseconds(400));
        EXPECT_EQ(CurrentPopupId(), -1) << Qel::Ui::UiDriver().DumpTree();
    }
    // A change's stop says it may have been done; OK closes the box.
    static void ExpectMayHaveBeenDone()
    {
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == MIREL_POPUP_ERROR; }, std::chrono::seconds(3)))
            << Qel::Ui::UiDriver().DumpTree();
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE")));
        EXPECT_TRUE(Shows("(0xff30)"));
        EXPECT_EQ(PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str()), MIREL_RETURN_DEFAULT);
    }

    std::unique_ptr<qeltest::FaultProxy> plain;
    std::unique_ptr<qeltest::FaultProxy> secure;
};

// An update of a free product: its order (a change) is told that it may
// have been made and the page is read again, and Update goes through next.
TEST_F(MirelStopWaitingTest, AnUpdateStoppedIsToldItMayHaveBeenDoneAndGoesThroughNext)
{
    WriteFile("packages.txt", "q4mz7rk2wd|1|2.1.0|0\ndemo.d-1|1|1.0.0|0\ndemo.d-3|1|1.0.0|0\ndemo.d-6|1|1.0.0|0\n");
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-3");
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(ButtonText(*page), "Update");
        const int pages = SentToStore("productDetail");
        HoldNext(*secure, "EasybuyPurchase");
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BackOnTheWait(*secure, "EasybuyPurchase", 1));
        ASSERT_NO_FATAL_FAILURE(ExpectMayHaveBeenDone());
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return SentToStore("productDetail") == pages + 1 && page->DownloadButton() != nullptr &&
                   page->ExpectedTransactionCount() == 0;
        })) << Qel::Ui::UiDriver().DumpTree();
        EXPECT_EQ(ButtonText(*page), "Update");
        EXPECT_EQ(CurrentPopupId(), -1);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(*page->DownloadButton()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return ButtonText(*page) == "Launch"; }, std::chrono::seconds(20)))
            << ButtonText(*page);
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    EXPECT_NE(ReadFile("packages.txt").find("demo.d-3|1|1.1.0|0\n"), std::string::npos);
    // The second one the user's own Update.
    EXPECT_EQ(SentToStore("EasybuyPurchase"), 2);
}

// The store sign-in: Back leaves the user signed out with nothing shown;
// signing in again works.
TEST_F(MirelStopWaitingTest, ASignInStoppedLeavesTheUserSignedOutAndTheNextSignInWorks)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
        Config().SetLoggedIn(false);
        Config().SetLoginConfirmed(true);
        HoldNext(*secure, "login");
        ASSERT_EQ(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BackOnTheWait(*secure, "login", 1));
        ExpectNothingShown();
        EXPECT_FALSE(Config().GetLoggedIn());
        EXPECT_EQ(TopFormId(), 1003);
        ASSERT_EQ(Manager().CurrentForm()->SendLoginRequest(), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Config().GetLoggedIn(); }));
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == -1; }));
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("login"), 2);
}

// A wish the store took: the page says it may have been done, and the
// wish list read afterwards shows it; it was sent once.
TEST_F(MirelStopWaitingTest, AWishStoppedSaysItMayHaveBeenDoneAndTheListShowsIt)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelProductDetailFormBase* page = OpenProduct("D-2");
        ASSERT_NE(page, nullptr);
        HoldNext(*plain, "createWishList");
        page->HandleButtonAction(4082);
        ASSERT_TRUE(WaitForPopup(2009));
        EXPECT_NE(PressPopupButton(2009, Text("IDS_DELMA_SK_YES_ABB").c_str()), -2);
        ASSERT_NO_FATAL_FAILURE(BackOnTheWait(*plain, "createWishList", 1));
        ASSERT_NO_FATAL_FAILURE(ExpectMayHaveBeenDone());
        EXPECT_EQ(TopFormId(), 1009);
        ASSERT_EQ(Manager().StackForm(1044), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1044));
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return Shows("Paper Orchard"); })) << Qel::Ui::UiDriver().DumpTree();
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("createWishList"), 1);
}

// A comment the store took: the box says it may have been saved, the text
// stays, and the comments are read again when the form goes.
TEST_F(MirelStopWaitingTest, ACommentStoppedKeepsItsTextAndTheListIsReadAgain)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        MirelViewParam params;
        params.AddParam(100003, "D-2");
        ASSERT_EQ(Manager().StackForm(1012, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1012));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
        const int lists = SentToStore("commentList");
        ASSERT_EQ(Manager().StackForm(1014, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1014));
        auto* form = dynamic_cast<MirelCommentRegisterForm*>(Manager().CurrentForm());
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->TextArea() != nullptr && form->Picker() != nullptr; }));
        const Qel::Graphics::Rectangle stars = form->Picker()->StarLabel()->GetAbsoluteBounds();
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(
                      stars.x + form->Picker()->StarLeft(3) + form->Picker()->StarWidth() / 2,
                      stars.y + form->Picker()->StarWidth() / 2)),
                  E_SUCCESS);
        form->TextArea()->SetText(String("Held, then kept"));
        HoldNext(*plain, "commentRegister");
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BackOnTheWait(*plain, "commentRegister", 1));
        ASSERT_NO_FATAL_FAILURE(ExpectMayHaveBeenDone());
        EXPECT_EQ(TopFormId(), 1014);
        EXPECT_EQ(form->TextArea()->GetText(), String("Held, then kept"));
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1012));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("commentList") == lists + 1; }));
        EXPECT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == -1; }));
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("commentRegister"), 1);
}

// The comments' first page (a read) waited for in the wait popup: Back
// leaves the list, which opens whole the next time.
TEST_F(MirelStopWaitingTest, TheCommentsStoppedOnTheirFirstPageAreLeftAndOpenNextTime)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_NE(OpenProduct("D-2"), nullptr);
        MirelViewParam params;
        params.AddParam(100003, "D-2");
        HoldNext(*plain, "commentList");
        ASSERT_EQ(Manager().StackForm(1012, &params), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BackOnTheWait(*plain, "commentList", 1));
        ASSERT_TRUE(WaitForTopForm(1009)) << Qel::Ui::UiDriver().DumpTree();
        ExpectNothingShown();
        ASSERT_EQ(Manager().StackForm(1012, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1012));
        auto* list = dynamic_cast<MirelCommentListForm*>(Manager().CurrentForm());
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return list->GetListView() && list->GetListView()->GetItemCount() > 0; }));
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("commentList"), 2);
}

// An own comment deleted, the answer held: the box says it may have been
// done and stays to be read; its OK reads the list again.
TEST_F(MirelStopWaitingTest, ACommentDeletionStoppedIsToldAndTheListReadAgainAfterTheBox)
{
    SetReplyText("commentList", MirelProductDetailFixtures::ListReply(
        "commentList", {{{"commentID", "C-own"}, {"userID", "U-1"}, {"loginID", "demo@example.com"},
                         {"averageRating", "6"}, {"productComment", "Mine"}, {"sellerCommentYn", "N"}}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        Config().SetUserId(String("U-1"));
        MirelViewParam params;
        params.AddParam(100003, "P-9");
        ASSERT_EQ(Manager().StackForm(1012, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1012));
        auto* list = dynamic_cast<MirelCommentListForm*>(Manager().CurrentForm());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list->GetListView() && list->GetListView()->GetItemCount() == 1; }));
        HoldNext(*plain, "commentDelete");
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*list->GetListView(), 0, MirelCommentListForm::ELEMENT_DELETE),
                  E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(BackOnTheWait(*plain, "commentDelete", 1));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return CurrentPopupId() == MIREL_POPUP_ERROR; }, std::chrono::seconds(3)));
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(SentToStore("commentList"), 1);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_STOPPED_WAITING_MAY_HAVE_BEEN_DONE")));
        EXPECT_TRUE(Shows("(0xff30)"));
        // OK: the list's own wait takes the box's place.
        PressPopupButton(MIREL_POPUP_ERROR, Text("IDS_DELMA_SK_OK").c_str());
        EXPECT_EQ(Manager().LastClosedPopupId(), MIREL_POPUP_ERROR);
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return SentToStore("commentList") == 2 && CurrentPopupId() == -1; }));
        EXPECT_TRUE(qeltest::RunLoopUntil([&] { return list->GetListView()->GetItemCount() == 1; }));
        EXPECT_EQ(TopFormId(), 1012);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("commentDelete"), 1);
}

// A popup's own wait (the card's removal from my page): Back ends it and
// the box says the removal may have been done.
TEST_F(MirelStopWaitingTest, APopupsOwnWaitEndsOnBack)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        SignedInWithACard();
        Config().SetUserId(String("U-1"));
        HoldNext(*plain, "resetEasybuySetting");
        HoldNext(*secure, "resetEasybuySetting");
        ASSERT_EQ(Manager().OpenPopup(2008), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2008));
        EXPECT_NE(PressPopupButton(2008, Text("IDS_DELMA_SK_YES_ABB").c_str()), -2);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] {
            return plain->Stats().Requests("hold") + secure->Stats().Requests("hold") == 1 &&
                   SentToStore("resetEasybuySetting") == 1;
        }));
        ASSERT_EQ(CurrentPopupId(), 2008);
        ASSERT_EQ(Qel::Ui::UiDriver().PressBack(), E_SUCCESS);
        ASSERT_NO_FATAL_FAILURE(ExpectMayHaveBeenDone());
        EXPECT_EQ(TopFormId(), 1003);
    }), E_SUCCESS);
    EXPECT_EQ(SentToStore("resetEasybuySetting"), 1);
}

// The wait popup reads upright and turned, and Back takes it away even
// when nothing is waited for.
TEST_F(MirelStopWaitingTest, TheWaitPopupReadsInBothOrientations)
{
    using namespace Qel::Ui;
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        ASSERT_TRUE(qeltest::RunLoopUntil([] { return Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
        UiDriver driver;
        for (OrientationStatus turn : {ORIENTATION_STATUS_PORTRAIT, ORIENTATION_STATUS_LANDSCAPE}) {
            const std::string name = turn == ORIENTATION_STATUS_LANDSCAPE ? "turned" : "upright";
            SCOPED_TRACE(name);
            ASSERT_EQ(driver.Rotate(turn), E_SUCCESS);
            ASSERT_EQ(Manager().CurrentForm()->SetShowProcessing(true), E_SUCCESS);
            ASSERT_TRUE(WaitForPopup(MIREL_POPUP_WAIT));
            EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_WAITING_ING")));
            qeltest::ExpectScreenReadable(driver, "the wait popup, " + name);
            MirelProductDetailFixtures::SaveScreen("wait-popup-" + name + ".png");
            // Back takes it away whatever waits.
            ASSERT_EQ(driver.PressBack(), E_SUCCESS);
            EXPECT_EQ(CurrentPopupId(), -1);
            EXPECT_EQ(Manager().CurrentForm()->ProcessingCount(), 0);
        }
        ASSERT_EQ(driver.Rotate(ORIENTATION_STATUS_PORTRAIT), E_SUCCESS);
    }), E_SUCCESS);
}
