// The comments of a product: the list 1012 paged by 25 with masked writers,
// the seller's reply and the own comment's icons, deleting from the list;
// the detail 1013 with its footer for an own comment, delete, and sharing
// through the SNS gateway stand-in with each of its answers; writing 1014
// and editing 1015 with the rating rules. Requests are read by python3's
// parser: texts arrive as typed, escaped once.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "QelPeer/RefusingPort.h"

#include "config/CMirelConfiguration.h"
#include "form/MirelPopupBase.h"
#include "form/MirelProductListFormBase.h"
#include "forms/MirelCommentDetailForm.h"
#include "forms/MirelCommentListForm.h"
#include "forms/MirelCommentRegisterForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewManager.h"
#include "widget/MirelRatingPicker.h"

#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using Qel::Social::Services::SnsGateway;

namespace {

using Fixtures = MirelProductDetailFixtures;

// Drives the comment screens against a scripted store server: replies are set first, the forms are
// then operated inside the RunStore lambda, and most checks of the recorded requests follow once
// it has returned. The list fixture is the base of the sharing and the writing fixtures, so both
// inherit its reset of the SNS gateway. Forms are stacked over 1003 with their ids in a
// MirelViewParam, and the helpers that open them return null on failure, which the caller must
// assert on. A fatal assertion inside a lambda leaves only that lambda, so checks after a
// successful RunStore still run.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }
CMirelConfiguration& Config() { return *CMirelUtil::GetInstance()->Config(); }
std::string Text(const char* id) { return MirelViewUtil::LocalizedString(id).ToUtf8(); }

// Builds one row of a commentList reply. The rating is fixed at 6, while the user id and the
// seller flag decide what the list tests expect: icons on the row whose userID equals the
// configured user, and a seller's row without stars.
MirelValues Comment(const std::string& id, const std::string& user, const std::string& login,
                    const std::string& text, bool seller = false)
{
    return {{"commentID", id},      {"userID", user},          {"loginID", login},
            {"averageRating", "6"}, {"productComment", text},  {"sellerCommentYn", seller ? "Y" : "N"}};
}

// The ids count up from `first`: Comments(26, 3) gives C26, C27 and C28. The rows belong to U-9,
// so none of them is the user's own when U-1 is configured.
std::string Comments(int first, int count)
{
    std::vector<MirelValues> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back(Comment("C" + std::to_string(i), "U-9", "other@mail.example", "Nice " + std::to_string(i)));
    return Fixtures::ListReply("commentList", rows);
}

// Asks the form for a new row item and reads the text from that, so the answer reflects the form's
// present data. The item is owned here and freed on return. "(no row)" keeps a null item, or one
// of another type, apart from a row whose text is empty.
std::string RowText(MirelCommentListForm& form, int row, int element)
{
    std::unique_ptr<Qel::Ui::Controls::ListItemBase> item(form.CreateItem(row, 480));
    auto* comment = dynamic_cast<MirelProductListItem*>(item.get());
    return comment ? comment->ElementText(element).ToUtf8() : "(no row)";
}

// A null item counts as having no element.
bool RowHas(MirelCommentListForm& form, int row, int element)
{
    std::unique_ptr<Qel::Ui::Controls::ListItemBase> item(form.CreateItem(row, 480));
    return item && item->HasElement(element);
}

}  // namespace

class MirelCommentFormsTest : public MirelShellTest {
protected:
    void TearDown() override
    {
        // The gateway's state is static and would carry over into the next test. Setting E_SUCCESS
        // disarms a failure that no request has used up.
        SnsGateway::FailNextRequest(E_SUCCESS);
        SnsGateway::SetSignedIn("facebook", false);
        SnsGateway::SetSignedIn("twitter", false);
        MirelShellTest::TearDown();
    }
    // The user id is set before the form is stacked, because the rows are judged own or foreign
    // against it. A form is returned as soon as it is on top, perhaps before its comments have
    // arrived, so callers wait for the item count themselves.
    static MirelCommentListForm* OpenList()
    {
        Config().SetUserId(String("U-1"));
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        params.AddParam(100004, "Lantern Keeper");
        params.AddParam(100059, "http://www.norwendapps.example/p/P-1");
        if (IsFailed(Manager().StackForm(1012, &params)) || !WaitForTopForm(1012)) return nullptr;
        return dynamic_cast<MirelCommentListForm*>(Manager().CurrentForm());
    }
    // Runs the loop until the form expects no more answers. The form is held by reference, so it
    // must stay alive for the whole wait.
    static bool Settled(MirelFormBase& form)
    {
        return qeltest::RunLoopUntil([&] { return form.ExpectedTransactionCount() == 0; });
    }
};

TEST_F(MirelCommentFormsTest, TheListPagesByTwentyFiveAndShowsWritersAsItShould)
{
    // Three special rows and the plain ones C4 to C25 make exactly 25, a full first page.
    std::vector<MirelValues> first = {Comment("C-own", "U-1", "me@mail.example", "Mine\nwith two lines"),
                                      Comment("C-seller", "S-1", "seller@x", "Thanks", true),
                                      Comment("C-plain", "U-9", "nobody", "No at sign")};
    for (int i = 4; i <= 25; ++i)
        first.push_back(Comment("C" + std::to_string(i), "U-9", "other@mail.example", "Nice"));
    // The replies are used in order: the full page for the first request, three more rows for the
    // second.
    server.SetReplies("commentList", {Fixtures::ListReply("commentList", first), Comments(26, 3)});
    // This delay belongs to the slow mode switched on further down. It leaves time to look at the
    // loading row and tap it again before the page arrives.
    server.SetSlowDelay(std::chrono::milliseconds(800));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentListForm* form = OpenList();
        ASSERT_NE(form, nullptr);
        Qel::Ui::Controls::ListView& list = *form->GetListView();
        // 25 comments and the row that fetches more, which therefore sits at index 25.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list.GetItemCount() == 26; }));
        EXPECT_TRUE(form->MoreRowShown());
        // The part after the at sign is masked even for the user's own comment.
        EXPECT_EQ(RowText(*form, 0, MirelCommentListForm::ELEMENT_WRITER), "me@***");
        // The line break in the comment becomes a space in the list row.
        EXPECT_EQ(RowText(*form, 0, MirelCommentListForm::ELEMENT_COMMENT), "Mine with two lines");
        EXPECT_TRUE(RowHas(*form, 0, MirelCommentListForm::ELEMENT_DELETE));
        EXPECT_TRUE(RowHas(*form, 0, MirelCommentListForm::ELEMENT_MODIFY));
        // A seller's row shows the localized word for the seller in place of the login "seller@x".
        EXPECT_EQ(RowText(*form, 1, MirelCommentListForm::ELEMENT_WRITER), Text("IDS_DELMA_BODY_SELLER"));
        EXPECT_TRUE(RowHas(*form, 1, MirelCommentListForm::ELEMENT_SELLER));
        EXPECT_FALSE(RowHas(*form, 1, MirelCommentListForm::ELEMENT_STARS));
        // A login without an at sign shows nothing of itself, only the mask.
        EXPECT_EQ(RowText(*form, 2, MirelCommentListForm::ELEMENT_WRITER), "@***");
        EXPECT_FALSE(RowHas(*form, 2, MirelCommentListForm::ELEMENT_DELETE));
        EXPECT_TRUE(RowHas(*form, 2, MirelCommentListForm::ELEMENT_STARS));
        EXPECT_EQ(RowText(*form, 25, MirelCommentListForm::ELEMENT_MORE), Text("IDS_DELMA_BODY_GET_MORE"));

        // The next page is slow: the row shows the loading text, a second tap does nothing.
        server.SetMode("commentList", QelPeer::StoreServer::Mode::Slow, 1);
        auto tapMore = [&] {
            form->OnListViewItemStateChanged(list, 25, -1, Qel::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        };
        tapMore();
        // State 2 is the state while the next page is being fetched. The form enters it within the
        // tap handler, so it can be checked without running the loop.
        EXPECT_EQ(form->MoreRowState(), 2);
        EXPECT_EQ(RowText(*form, 25, MirelCommentListForm::ELEMENT_MORE), Text("IDS_DELMA_BODY_LOADING_ING"));
        tapMore();
        // 25 + 3 comments without the extra row. Had that row stayed, the count would be 29.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return list.GetItemCount() == 28; }));
        EXPECT_FALSE(form->MoreRowShown());
        // The index that held the extra row now holds the first comment of the second page.
        EXPECT_EQ(form->RowKeys()[25], String("C26"));
        MirelProductDetailFixtures::SaveScreen("comment-list.png");
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "commentList");
    // Two requests for two pages: the second tap during loading sent none of its own.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(Fixtures::Param(asked[0], "productID"), "P-1");
    // Positions count from 1 and the end is included, so the second page asks for 26 to 50
    // although only three comments are left.
    EXPECT_EQ(Fixtures::Param(asked[0], "startNum"), "1");
    EXPECT_EQ(Fixtures::Param(asked[1], "startNum"), "26");
    EXPECT_EQ(Fixtures::Param(asked[1], "endNum"), "50");
}

TEST_F(MirelCommentFormsTest, AnOwnCommentIsDeletedFromItsIconAndTheListStartsAgain)
{
    SetReplyText("commentList", Fixtures::ListReply("commentList", {Comment("C-own", "U-1", "me@mail.example", "Mine")}));
    SetReplyText("commentDelete", Reply("commentDelete", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentListForm* form = OpenList();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 1; }));
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*form->GetListView(), 0, MirelCommentListForm::ELEMENT_DELETE),
                  E_SUCCESS);
        // The reload is seen by the number of list requests. The item count would not show it,
        // since the scripted reply holds the same single row before and after the deletion.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Fixtures::SentParams(server, "commentList").size() == 2; }));
        // Lets the second list answer arrive before the form is checked and the store run ends.
        ASSERT_TRUE(Settled(*form));
        EXPECT_EQ(TopFormId(), 1012);
    }), E_SUCCESS);
    std::vector<MirelValues> deleted = Fixtures::SentParams(server, "commentDelete");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(Fixtures::Param(deleted[0], "productID"), "P-1");
    EXPECT_EQ(Fixtures::Param(deleted[0], "commentID"), "C-own");
    // After a deletion the list is asked for from the first position again.
    EXPECT_EQ(Fixtures::Param(Fixtures::SentParams(server, "commentList")[1], "startNum"), "1");
}

TEST_F(MirelCommentFormsTest, ARowOpensItsDetailAndAnotherUsersCommentOffersNothing)
{
    SetReplyText("commentList", Fixtures::ListReply("commentList", {Comment("C-9", "U-9", "other@mail.example", "Theirs")}));
    SetReplyText("commentDetail", Reply("commentDetail", {{"loginID", "other@mail.example"},
                                                          {"userID", "U-9"},
                                                          {"ratingValue", "8"},
                                                          {"productComment", "Theirs\nsecond line"},
                                                          {"sellerID", "S-1"},
                                                          {"sellerComment", "We thank you"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentListForm* form = OpenList();
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 1; }));
        // No element is given, so the tap goes to the row itself and opens the detail instead of
        // acting on an icon.
        ASSERT_EQ(Qel::Ui::UiDriver().ChooseListItem(*form->GetListView(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1013));
        auto* detail = dynamic_cast<MirelCommentDetailForm*>(Manager().CurrentForm());
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(Settled(*detail));
        // Product name and link were given to the list only. The detail has them because the list
        // hands them on when it opens the row.
        String product, link;
        detail->ViewParam().GetParam(100004, product);
        detail->ViewParam().GetParam(100059, link);
        EXPECT_EQ(product, String("Lantern Keeper"));
        EXPECT_EQ(link, String("http://www.norwendapps.example/p/P-1"));
        // Another user's id is masked in the title too; the reply follows the comment.
        EXPECT_TRUE(Shows("other@***"));
        // The full id must not appear anywhere on the screen, which the masked text alone would
        // not prove.
        EXPECT_FALSE(Shows("other@mail.example"));
        EXPECT_TRUE(Shows("We thank you"));
        EXPECT_TRUE(Shows(Text("IDS_DELMA_BODY_SELLER")));
        // A comment by someone else leaves the footer empty: nothing to modify, delete or share.
        EXPECT_EQ(detail->GetFooter()->GetItemCount(), 0);
        EXPECT_EQ(detail->ShareMenu(), nullptr);
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "commentDetail");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(Fixtures::Param(asked[0], "commentID"), "C-9");
}

// Prepares a detail reply whose user id equals the one OpenOwn configures, so the form treats the
// comment as the user's own. Its text carries an escaped ampersand, which must come out as a plain
// one when the comment is shared.
class MirelCommentDetailShareTest : public MirelCommentFormsTest {
protected:
    void SetUp() override
    {
        MirelCommentFormsTest::SetUp();
        SetReplyText("commentDetail", Reply("commentDetail", {{"loginID", "me@mail.example"},
                                                              {"userID", "U-1"},
                                                              {"ratingValue", "6"},
                                                              {"productComment", "Lovely &amp; calm"}}));
        SetReplyText("commentDelete", Reply("commentDelete", {}));
    }
    // Stacks the detail of an own comment. The sharing capability is 6 or 0 and is set before the
    // form is stacked, as the footer depends on it: three items with sharing, two without. The
    // form is returned only when its answers are in, so text, footer and menu can be checked at
    // once.
    static MirelCommentDetailForm* OpenOwn(bool sharing)
    {
        Config().SetUserId(String("U-1"));
        Config().SetSnsServiceCapability(sharing ? 6 : 0, false);
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        params.AddParam(100017, "C-own");
        params.AddParam(100004, "Lantern Keeper");
        params.AddParam(100059, "http://www.norwendapps.example/p/P-1");
        if (IsFailed(Manager().StackForm(1013, &params)) || !WaitForTopForm(1013)) return nullptr;
        auto* form = dynamic_cast<MirelCommentDetailForm*>(Manager().CurrentForm());
        if (form == nullptr || !Settled(*form)) return nullptr;
        return form;
    }
    // Shares through the menu item of `provider` and waits for the share to end.
    static void ShareBy(MirelCommentDetailForm& form, int menuItem)
    {
        // Fatal assertions need a function returning void and leave only this helper, so the
        // calling test goes on after a failure here.
        ASSERT_NE(form.ShareMenu(), nullptr);
        // The menu's item hands its action to the form.
        form.HandleButtonAction(form.ShareMenu()->GetItemActionIdAt(menuItem));
        // Sharing() turns false on success and on failure alike. A popup may still come up
        // afterwards, so callers wait for it separately.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return !form.Sharing(); }));
    }
    // Reads parameter 100041 of the open popup: 0 after a successful post, otherwise the error
    // code. With no popup the result is -1.
    static int PopupCode()
    {
        int code = -1;
        if (Manager().CurrentPopup() != nullptr) Manager().CurrentPopup()->ViewParam().GetParam(100041, code);
        return code;
    }
    static void ClosePopup()
    {
        // Having nothing to close is a normal case: the failure without a popup comes through here
        // too.
        if (Manager().CurrentPopup() == nullptr) return;
        // The return value is set while the popup is still there, before the manager is told to
        // close it.
        Manager().CurrentPopup()->SetReturnValue(-1);
        Manager().ClosePopup(2003);
    }
};

TEST_F(MirelCommentDetailShareTest, AnOwnCommentIsSharedWithEachAnswerOfTheGateway)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentDetailForm* form = OpenOwn(true);
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(Shows("me@mail.example"));
        // One item more than the same comment has without sharing.
        ASSERT_EQ(form->GetFooter()->GetItemCount(), 3);
        // This order is what the indices passed to ShareBy rely on: 0 is Twitter, 1 is Facebook.
        EXPECT_EQ(form->ShareMenu()->GetItemTextAt(0).ToUtf8(), Text("IDS_DELMA_BUTTON_TWITTER"));
        EXPECT_EQ(form->ShareMenu()->GetItemTextAt(1).ToUtf8(), Text("IDS_DELMA_BUTTON_FACEBOOK"));
        // The share text is the unescaped comment, the product name in brackets directly after it,
        // then a space and the link.
        EXPECT_EQ(form->ShareText().ToUtf8(),
                  "Lovely & calm[Lantern Keeper] http://www.norwendapps.example/p/P-1");

        // Signed in to Facebook: posted at once, then "sent".
        SnsGateway::SetSignedIn("facebook", true);
        ShareBy(*form, 1);
        ASSERT_TRUE(WaitForPopup(2003));
        // Success and failure use the same popup 2003, so the code is what tells them apart.
        EXPECT_EQ(PopupCode(), 0);
        EXPECT_TRUE(Shows(Text("IDS_DELMA_POP_SENT_SUCCESSFULLY")));
        ClosePopup();
        // Not signed in to Twitter: the sign-in comes first, then the post.
        ShareBy(*form, 0);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_EQ(PopupCode(), 0);
        ClosePopup();
        // The sign-in made on the way to the post stays in the gateway, which is why TearDown
        // signs out of both services.
        EXPECT_TRUE(SnsGateway::IsSignedIn("twitter"));
        // The gateway's failures: network, server, and one without a popup.
        const std::vector<std::pair<result, int>> failures = {
            {0xA0000516, 0xFF1E}, {0xA0000B56, 0xFF1F}, {0xA0000A29, 0xFF1F}, {E_FAILURE, -1}};
        for (const auto& [failure, code] : failures) {
            // Arms a failure for one request, so it has to be set again in each round. Facebook is
            // still signed in here, so the failure meets the post and not a sign-in.
            SnsGateway::FailNextRequest(failure);
            ShareBy(*form, 1);
            // There is no event to wait for when no popup is expected. The loop runs another 100
            // ms so that a late one would still be caught.
            if (code == -1) {
                qeltest::RunLoopFor(std::chrono::milliseconds(100));
                EXPECT_EQ(CurrentPopupId(), -1) << std::hex << failure;
            } else {
                ASSERT_TRUE(WaitForPopup(2003)) << std::hex << failure;
                EXPECT_EQ(PopupCode(), code) << std::hex << failure;
            }
            // Closed in each round, otherwise the next WaitForPopup could be satisfied by the
            // popup of the round before.
            ClosePopup();
        }
    }), E_SUCCESS);
    const std::string posts = ReadFile("sns-posts.log");
    EXPECT_NE(posts.find("facebook\tLovely & calm[Lantern Keeper] http://www.norwendapps.example/p/P-1\n"),
              std::string::npos)
        << posts;
    EXPECT_NE(posts.find("twitter\tLovely & calm"), std::string::npos) << posts;
}

TEST_F(MirelCommentDetailShareTest, WithoutSharingTheOwnCommentOffersModifyAndDelete)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentDetailForm* form = OpenOwn(false);
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->GetFooter()->GetItemCount(), 2);
        EXPECT_EQ(form->ShareMenu(), nullptr);
        // Footer item 1 is delete when sharing is off. Once the store has answered, the detail
        // goes away and 1003 is on top again.
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(1), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    std::vector<MirelValues> deleted = Fixtures::SentParams(server, "commentDelete");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(Fixtures::Param(deleted[0], "commentID"), "C-own");
}

class MirelCommentWritingTest : public MirelCommentFormsTest {
protected:
    // Opens 1014 or 1015 with the same parameters, both being a MirelCommentRegisterForm.
    // TextArea() can still be null when the form reaches the top, so the wait is needed before a
    // test may set or read the text.
    static MirelCommentRegisterForm* Open(int formId)
    {
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        params.AddParam(100017, "C-own");
        if (IsFailed(Manager().StackForm(formId, &params)) || !WaitForTopForm(formId)) return nullptr;
        auto* form = dynamic_cast<MirelCommentRegisterForm*>(Manager().CurrentForm());
        if (form == nullptr || !qeltest::RunLoopUntil([&] { return form->TextArea() != nullptr; })) return nullptr;
        return form;
    }
    // Reads the code of the open popup and then closes it, in that order because the code lives in
    // the popup's parameters. The form can be used again afterwards. Call it once per popup, and
    // check the popup's texts before it.
    static int RefusalCode()
    {
        int code = -1;
        if (Manager().CurrentPopup() != nullptr) Manager().CurrentPopup()->ViewParam().GetParam(100041, code);
        if (Manager().CurrentPopup() != nullptr) {
            Manager().CurrentPopup()->SetReturnValue(-1);
            Manager().ClosePopup(2003);
        }
        return code;
    }
    // Taps the middle of the n-th star as drawn: the star picture's width
    // apart by 12 pixels.
    static void Stars(MirelCommentRegisterForm& form, int stars)
    {
        // The width comes from the picture itself, so the tap follows the drawn stars and not a
        // fixed size.
        const int width = MirelResourceRepository::Instance()->BitmapById(MIREL_BITMAP_BIG_RATING_ON)->GetWidth();
        const Qel::Graphics::Rectangle at = form.Picker()->StarLabel()->GetAbsoluteBounds();
        // With a picture 50 wide, star 3 is tapped at x + 2 * 62 + 25 = x + 149. The height uses
        // half the width as well, so the tap lands 25 below the top of the label.
        const Qel::Graphics::Point middle(at.x + (stars - 1) * (width + 12) + width / 2, at.y + width / 2);
        ASSERT_EQ(Qel::Ui::UiDriver().Tap(middle), E_SUCCESS);
    }
};

TEST_F(MirelCommentWritingTest, WritingNeedsTextAndStarsAndSendsTheTextAsTyped)
{
    // Authority 0 lets the user rate. The tests that answer 1 or 4 get a form without a picker.
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "0"}, {"ratingValue", "0"}}));
    SetReplyText("commentRegister", Reply("commentRegister", {}));
    // Holds an ampersand, quotes and angle brackets, which XML escapes, and blanks at both ends,
    // which must survive as well.
    const std::string typed = "  Calm & \"quiet\" <really>  ";
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentRegisterForm* form = Open(1014);
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->RatingAllowed());
        ASSERT_NE(form->Picker(), nullptr);
        form->TextArea()->SetText(String("Fine"));
        form->HandleButtonAction(MirelCommentRegisterForm::ACTION_SAVE);
        // Text without stars is refused. RefusalCode also closes the box, which clears the way for
        // the next attempt.
        EXPECT_EQ(RefusalCode(), 0xFF19);
        Stars(*form, 3);
        form->TextArea()->SetText(String("   "));
        form->HandleButtonAction(MirelCommentRegisterForm::ACTION_SAVE);
        // Stars with blank text are refused with the same code, so neither half is enough when
        // rating is allowed.
        EXPECT_EQ(RefusalCode(), 0xFF19);
        form->TextArea()->SetText(String(typed.c_str()));
        MirelProductDetailFixtures::SaveScreen("comment-write.png");
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    std::vector<MirelValues> sent = Fixtures::SentParams(server, "commentRegister");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Fixtures::Param(sent[0], "productID"), "P-1");
    // Blanks alone do not count as text, yet the blanks around real text are sent unchanged.
    EXPECT_EQ(Fixtures::Param(sent[0], "comment"), typed);
    // Three stars are sent as 6, two for each star.
    EXPECT_EQ(Fixtures::Param(sent[0], "rating"), "6");
    // An ampersand escaped twice would show up in the raw body as this sequence, while a single
    // escape does not match.
    for (const auto& document : server.Documents()) EXPECT_EQ(document.body.find("&amp;amp;"), std::string::npos);
}

// A comment the store took whose answer was lost: sent once, the box says
// it may have been saved, the text stays for the user, and the comments
// under the form are read again when the form goes.
TEST_F(MirelCommentWritingTest, ACommentWhoseAnswerIsLostIsSentOnceAndTheListIsReadAgain)
{
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "0"}, {"ratingValue", "0"}}));
    SetReplyText("commentRegister", Reply("commentRegister", {}));
    server.SetMode("commentRegister", QelPeer::StoreServer::Mode::Lost);
    // Counts the list requests recorded so far, each time it is called.
    auto lists = [&] { return Fixtures::SentParams(server, "commentList").size(); };
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // The list is stacked first so that there is a form under the writing form which has
        // comments to read again.
        MirelViewParam params;
        params.AddParam(100003, "P-1");
        ASSERT_EQ(Manager().StackForm(1012, &params), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1012));
        // The first list request must be sent and answered before writing starts. Any later rise
        // in the count then comes from the reload.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return lists() == 1 && Manager().CurrentForm()->ExpectedTransactionCount() == 0; }));
        MirelCommentRegisterForm* form = Open(1014);
        ASSERT_NE(form, nullptr);
        Stars(*form, 3);
        form->TextArea()->SetText(String("Kept as typed"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        // Checked before RefusalCode, which closes the box and takes this text off the screen.
        EXPECT_TRUE(Shows(MirelViewUtil::LocalizedString("IDS_DELMA_POP_STORE_DID_NOT_CONFIRM").ToUtf8()));
        EXPECT_EQ(RefusalCode(), 0xFF2C);
        EXPECT_EQ(TopFormId(), 1014);
        EXPECT_EQ(form->TextArea()->GetText(), String("Kept as typed"));
        // No reload happens while the writing form is still on top. It comes only after the form
        // is removed below.
        EXPECT_EQ(lists(), 1u);
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1012));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return lists() == 2; }));
    }), E_SUCCESS);
    // The store already took the comment, so sending it again on its own could have saved it
    // twice.
    EXPECT_EQ(Fixtures::SentParams(server, "commentRegister").size(), 1u);
}

// A comment whose connection the store refuses, and refuses again when it
// is sent once more: the network box, the text kept, nothing at the store.
TEST_F(MirelCommentWritingTest, ACommentRefusedTwiceEndsInTheNetworkBoxWithTheTextKept)
{
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "0"}, {"ratingValue", "0"}}));
    SetReplyText("commentRegister", Reply("commentRegister", {}));
    // Created outside the lambda so that the refusing port exists for the whole store run.
    QelPeer::RefusingPort refusing;
    ASSERT_GT(refusing.Port(), 0);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentRegisterForm* form = Open(1014);
        ASSERT_NE(form, nullptr);
        // The answer about the rating must be in before the address changes, otherwise that
        // request could end up at the refusing port as well.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        // From here the store's requests go to a port that refuses connections, and the scripted
        // server sees none of them.
        CMirelUtil::GetInstance()->Config()->SetHostAddr(
            String::FromUtf8("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/store"));
        Stars(*form, 4);
        form->TextArea()->SetText(String("Typed before the refusal"));
        ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2003));
        EXPECT_TRUE(Shows(MirelViewUtil::LocalizedString("IDS_DELMA_POP_NETWORK_UNAVAILABLE").ToUtf8()));
        // The box shows the code in lower-case hex next to the message. It is the same number that
        // the popup carries in its parameters.
        EXPECT_TRUE(Shows("(0xff02)"));
        EXPECT_EQ(RefusalCode(), 0xFF02);
        EXPECT_EQ(TopFormId(), 1014);
        EXPECT_EQ(form->TextArea()->GetText(), String("Typed before the refusal"));
    }), E_SUCCESS);
    // Proves that the scripted server was never reached, neither by the first attempt nor by a
    // repeat.
    EXPECT_TRUE(Fixtures::SentParams(server, "commentRegister").empty());
}

TEST_F(MirelCommentWritingTest, ATapOnTheNthDrawnStarSendsTwiceN)
{
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "0"}, {"ratingValue", "0"}}));
    SetReplyText("commentRegister", Reply("commentRegister", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        // One form per star count in a single store run. Each save must bring 1003 back to the top
        // before the next form is opened.
        for (int n = 1; n <= 5; ++n) {
            MirelCommentRegisterForm* form = Open(1014);
            ASSERT_NE(form, nullptr);
            ASSERT_NE(form->Picker(), nullptr);
            form->TextArea()->SetText(String("Stars"));
            Stars(*form, n);
            // The picker counts in stars from 1 to 5. Doubling happens only on the way to the
            // store, so star 4 is 4 here and "8" in the request.
            EXPECT_EQ(form->Picker()->Rating(), n);
            ASSERT_EQ(Qel::Ui::UiDriver().TapFooterItem(0), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(1003)) << n;
        }
    }), E_SUCCESS);
    std::vector<MirelValues> sent = Fixtures::SentParams(server, "commentRegister");
    ASSERT_EQ(sent.size(), 5u);
    // Requests are recorded in the order of the saves, so the one for n stars is at index n - 1.
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(Fixtures::Param(sent[n - 1], "rating"), std::to_string(2 * n)) << n;
}

TEST_F(MirelCommentWritingTest, WithoutRatingAnyTextIsSavedWithRatingZero)
{
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "4"}}));
    SetReplyText("commentRegister", Reply("commentRegister", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentRegisterForm* form = Open(1014);
        ASSERT_NE(form, nullptr);
        EXPECT_FALSE(form->RatingAllowed());
        // Without the right to rate there is no picker at all, so tests must not call Stars on
        // such a form.
        EXPECT_EQ(form->Picker(), nullptr);
        form->TextArea()->SetText(String("  "));
        form->HandleButtonAction(MirelCommentRegisterForm::ACTION_SAVE);
        // Blank text is refused here too, but with 0xFF18, where a form that also wants stars
        // gives 0xFF19.
        EXPECT_EQ(RefusalCode(), 0xFF18);
        form->TextArea()->SetText(String("Works"));
        // Saving from the keypad sends the comment just as the form's own save action does.
        form->HandleButtonAction(MirelCommentRegisterForm::ACTION_KEYPAD_SAVE);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    std::vector<MirelValues> sent = Fixtures::SentParams(server, "commentRegister");
    ASSERT_EQ(sent.size(), 1u);
    // The rating is still sent for a new comment, as 0, when the user could not choose one.
    EXPECT_EQ(Fixtures::Param(sent[0], "rating"), "0");
}

TEST_F(MirelCommentWritingTest, EditingShowsTheCommentAndItsHalvedRating)
{
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "0"}}));
    SetReplyText("commentDetail", Reply("commentDetail", {{"ratingValue", "7"}, {"productComment", "Was fine"}}));
    SetReplyText("commentModify", Reply("commentModify", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentRegisterForm* form = Open(1015);
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->Picker(), nullptr);
        // The stored 7 is halved to whole stars: 7 / 2 = 3, the odd half being dropped.
        EXPECT_EQ(form->Picker()->Rating(), 3);
        EXPECT_EQ(form->TextArea()->GetText(), String("Was fine"));
        Stars(*form, 5);
        form->TextArea()->SetText(String("Is great"));
        form->HandleButtonAction(MirelCommentRegisterForm::ACTION_SAVE);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    std::vector<MirelValues> sent = Fixtures::SentParams(server, "commentModify");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(Fixtures::Param(sent[0], "commentID"), "C-own");
    EXPECT_EQ(Fixtures::Param(sent[0], "comment"), "Is great");
    // Five stars become 10. Editing sends the number as ratingValue, where a new comment uses the
    // name rating.
    EXPECT_EQ(Fixtures::Param(sent[0], "ratingValue"), "10");
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "commentDetail");
    ASSERT_EQ(asked.size(), 1u);
    // The edit form fetches the comment itself from the ids it was opened with, so its text and
    // stars come from the store's answer.
    EXPECT_EQ(Fixtures::Param(asked[0], "productID"), "P-1");
}

TEST_F(MirelCommentWritingTest, EditingWithoutRatingSendsNoRatingValue)
{
    SetReplyText("ratingAuthority", Reply("ratingAuthority", {{"authorityRating", "1"}}));
    SetReplyText("commentDetail", Reply("commentDetail", {{"ratingValue", "8"}, {"productComment", "Text only"}}));
    SetReplyText("commentModify", Reply("commentModify", {}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelCommentRegisterForm* form = Open(1015);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->Picker(), nullptr);
        EXPECT_EQ(form->TextArea()->GetText(), String("Text only"));
        // Saved without touching the text: the comment loaded from the store is enough to pass the
        // check for blank text.
        form->HandleButtonAction(MirelCommentRegisterForm::ACTION_SAVE);
        ASSERT_TRUE(WaitForTopForm(1003));
    }), E_SUCCESS);
    std::vector<MirelValues> sent = Fixtures::SentParams(server, "commentModify");
    ASSERT_EQ(sent.size(), 1u);
    // The stored 8 is not sent back. Param reports "(none)" here, unlike the "0" that a new
    // comment without rating carries.
    EXPECT_EQ(Fixtures::Param(sent[0], "ratingValue"), "(none)");
}
