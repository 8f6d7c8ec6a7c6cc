// The keyword search 1008: a suggestion request for every change of the
// text (an answer to an earlier text ignored even when it arrives last), the
// typed length highlighted, a suggestion opening its product, an emptied
// bar emptying the list; the search by the keypad's key with its keyword as
// typed on every page (read back by python3's parser), the sort item and the
// sort orders.

#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "form/MirelPopupBase.h"
#include "forms/MirelSearchListForm.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Graphics/TextElement.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/ListView.h"

using Qel::Base::String;
using Qel::Graphics::Color;

namespace {

using Fixtures = MirelProductDetailFixtures;

// Needs an existing view manager, as the pointer is not checked. The tests call it while the store
// is running.
MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Builds a successful reply with one list element per row. Names and values are inserted without
// escaping, so callers must pass text that is already valid inside XML. With no rows the reply
// still succeeds and simply holds no lists.
std::string ListReply(const std::string& function, const std::string& id, const std::vector<MirelValues>& rows)
{
    std::string lists;
    for (const auto& row : rows) {
        lists += "<list numValue=\"" + std::to_string(row.size()) + "\">\n";
        for (const auto& v : row) lists += "<value name=\"" + v.first + "\">" + v.second + "</value>\n";
        lists += "</list>\n";
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NorwendProtocol version=\"0.9\">\n<request id=\"" + id +
           "\" name=\"" + function + "\" numParam=\"0\"/>\n<response id=\"" + id + "\" name=\"" + function +
           "\" returnCode=\"0\" transactionId=\"1\">\n" + lists + "</response>\n</NorwendProtocol>\n";
}

// Each pair is a keyword and the product it opens. An empty vector gives a successful answer
// without suggestions, which keeps the list empty while a test types.
std::string Suggestions(const std::vector<std::pair<std::string, std::string>>& keywords)
{
    std::vector<MirelValues> rows;
    for (const auto& [keyword, product] : keywords) rows.push_back({{"keyword", keyword}, {"productID", product}});
    return ListReply("autoCompleteSearch", "2190", rows);
}

// Rows are numbered from first, so Products(26, 3) holds F26, F27 and F28, and a count of 0 stands
// for a search without results. The image address is left empty.
std::string Products(int first, int count)
{
    std::vector<MirelValues> rows;
    for (int i = first; i < first + count; ++i)
        rows.push_back({{"productID", "F" + std::to_string(i)},
                        {"productName", "Find " + std::to_string(i)},
                        {"productImgUrl", ""}});
    return ListReply("searchProductList", "2036", rows);
}

// One run of a title's text in a single colour.
struct Part {
    std::string text;
    bool highlighted;
};

// The parts of a suggestion row's title and whether each is highlighted.
std::vector<Part> TitleParts(MirelSearchListForm& form, int row)
{
    std::vector<Part> parts;
    // The item is created just for this call and owns the title, so the texts are copied into the
    // parts before it is deleted on return.
    std::unique_ptr<Qel::Ui::Controls::ListItemBase> item(form.CreateItem(row, 480));
    auto* product = dynamic_cast<MirelProductListItem*>(item.get());
    // If the row is not a product item or has no title, the result stays empty, and the callers'
    // size checks then fail instead of a null pointer being used.
    const Qel::Graphics::EnrichedText* title =
        product ? product->OwnedText(MirelProductListFormBase::ELEMENT_TITLE) : nullptr;
    for (int i = 0; title != nullptr && i < title->GetTextElementCount(); ++i) {
        const Qel::Graphics::TextElement* element = title->GetTextElementAt(i);
        // The colour must match exactly; an element in another colour counts as not highlighted.
        parts.push_back({element->GetText().ToUtf8(), element->GetTextColor() == Color(255, 245, 104, 255)});
    }
    return parts;
}

}  // namespace

class MirelSearchListFormTest : public MirelShellTest {
protected:
    // Returns nullptr when the form cannot be stacked, does not come to the top or has another
    // type, so callers assert on the result first.
    static MirelSearchListForm* OpenSearch()
    {
        if (IsFailed(Manager().StackForm(1008)) || !WaitForTopForm(1008)) return nullptr;
        return dynamic_cast<MirelSearchListForm*>(Manager().CurrentForm());
    }
    static bool SortItemEnabled(MirelSearchListForm& form) { return form.GetFooter()->IsItemEnabled(0); }
    // Taps the keypad's delete key.
    static result Delete(MirelSearchListForm& form)
    {
        Qel::Graphics::Rectangle pad = form.SearchBar()->GetKeypadBounds();
        // The point lies 20 to the right of the keypad's corner and 70 + 186 + 20 = 276 below it.
        // It follows the keypad when that moves, but a changed key layout needs new numbers here.
        return Qel::Ui::UiDriver().Tap(Qel::Graphics::Point(pad.x + 20, pad.y + 70 + 3 * 62 + 20));
    }
};

TEST_F(MirelSearchListFormTest, SuggestionsFollowEveryKeystrokeAndALateAnswerIsIgnored)
{
    // The first answer has one row and the second has two, so the size of the list tells which of
    // them was taken.
    server.SetReplies("autoCompleteSearch", {Suggestions({{"Hello Lamp", "P-0"}}),
                                             Suggestions({{"Harbour Atlas", "P-1"}, {"H", "P-2"}})});
    server.SetSlowDelay(std::chrono::milliseconds(1500));
    // Just the first request is slowed, so the answer to "Ha" overtakes the one to "H".
    server.SetMode("autoCompleteSearch", QelPeer::StoreServer::Mode::Slow, 1);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSearchListForm* form = OpenSearch();
        ASSERT_NE(form, nullptr);
        // Nothing is asked for until the user types; the keypad is open.
        EXPECT_TRUE(form->SearchBar()->IsKeypadOpen());
        EXPECT_EQ(form->SearchBar()->GetMode(), Qel::Ui::Controls::SEARCH_BAR_MODE_INPUT);
        EXPECT_FALSE(form->GetFooter()->GetShowState());
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form->SearchBar(), String("H")), E_SUCCESS);
        // The request for "H" must have reached the server before the next letter is typed;
        // otherwise the slow mode and the first reply could go to "Ha" instead.
        ASSERT_TRUE(WaitForFunction("autoCompleteSearch"));
        ASSERT_EQ(driver.Type(*form->SearchBar(), String("a")), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->Suggestions().size() == 2; }));
        // The slow answer to "H" comes last and changes nothing.
        qeltest::RunLoopFor(std::chrono::milliseconds(1800));
        ASSERT_EQ(form->Suggestions(), (std::vector<MIString>{String("Harbour Atlas"), String("H")}));
        EXPECT_TRUE(form->SuggestionMode());
        EXPECT_FALSE(SortItemEnabled(*form));
        EXPECT_EQ(form->GetListView()->GetItemCount(), 2);
        // Two typed letters: the first two highlighted; a shorter keyword all of it.
        const std::vector<Part> first = TitleParts(*form, 0);
        ASSERT_EQ(first.size(), 2u);
        EXPECT_EQ(first[0].text, "Ha");
        EXPECT_TRUE(first[0].highlighted);
        EXPECT_EQ(first[1].text, "rbour Atlas");
        EXPECT_FALSE(first[1].highlighted);
        const std::vector<Part> second = TitleParts(*form, 1);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].text, "H");
        EXPECT_TRUE(second[0].highlighted);

        // Deleting the whole text empties the list and asks for nothing.
        const std::size_t asked = Fixtures::SentParams(server, "autoCompleteSearch").size();
        ASSERT_EQ(Delete(*form), E_SUCCESS);
        ASSERT_EQ(form->SearchBar()->GetText(), String("H"));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Fixtures::SentParams(server, "autoCompleteSearch").size() == asked + 1; }));
        // Waits for the answer to "H" to be dealt with, so that no open request is left to refill
        // the list or blur the count once the bar is empty.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        ASSERT_EQ(Delete(*form), E_SUCCESS);
        EXPECT_EQ(form->SearchBar()->GetText(), String());
        // Checked without a wait, since the list is emptied while the key is handled and not by an
        // answer.
        EXPECT_EQ(form->GetListView()->GetItemCount(), 0);
        // Leaves time for an unwanted request to show up before the count is compared.
        qeltest::RunLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(Fixtures::SentParams(server, "autoCompleteSearch").size(), asked + 1);
        EXPECT_EQ(form->ExpectedTransactionCount(), 0);
    }), E_SUCCESS);
    // Three texts were asked for: "H", "Ha" and, after the first deletion, "H" again. The empty
    // text does not appear.
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "autoCompleteSearch");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(Fixtures::Param(asked[0], "keyword"), "H");
    EXPECT_EQ(Fixtures::Param(asked[1], "keyword"), "Ha");
    EXPECT_EQ(Fixtures::Param(asked[1], "countKeyword"), "25");
    EXPECT_EQ(Fixtures::Param(asked[2], "keyword"), "H");
}

// Suggestions that fail (the server errs, refuses, cuts its answer) open no
// box: the keypad stays, the user types on and the search goes out with the
// whole word; a bar whose keypad was closed opens it again when tapped.
TEST_F(MirelSearchListFormTest, AFailedSuggestionNeverStopsTyping)
{
    using Mode = QelPeer::StoreServer::Mode;
    // The refusal, return code 5000, is the standing answer; the server error set next replaces it
    // for the first request alone. So "T" meets the error and the later letters meet the refusal.
    SetReplyText("autoCompleteSearch", MirelShellTest::Reply("autoCompleteSearch", {}, 5000));
    server.SetMode("autoCompleteSearch", Mode::ServerError, 1);
    SetReplyText("searchProductList", Products(1, 2));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSearchListForm* form = OpenSearch();
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        struct Step {
            const char* letter;
            const char* what;
        };
        const Step steps[] = {{"T", "server error"}, {"i", "refused"}, {"d", "refused again"}};
        for (const Step& step : steps) {
            ASSERT_EQ(driver.Type(*form->SearchBar(), String(step.letter)), E_SUCCESS) << step.what;
            // The failure must have been handled before the popup is looked for; checked earlier,
            // its absence would prove nothing. A popup id of -1 means that none is open.
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; })) << step.what;
            EXPECT_EQ(CurrentPopupId(), -1) << step.what;
            EXPECT_TRUE(form->SearchBar()->IsKeypadOpen()) << step.what;
        }
        // Closed by a touch on the content, the keypad comes back with a tap on the bar.
        form->OnTouchPressed(*form->SearchBar()->GetContent(), Qel::Graphics::Point(10, 10), Qel::Ui::TouchEventInfo());
        ASSERT_FALSE(form->SearchBar()->IsKeypadOpen());
        ASSERT_EQ(driver.Tap(*form->SearchBar()), E_SUCCESS);
        EXPECT_TRUE(form->SearchBar()->IsKeypadOpen());
        ASSERT_EQ(driver.Type(*form->SearchBar(), String("e")), E_SUCCESS);
        // The fourth suggestion request is finished before the search starts, so a failure that
        // came late could not be mistaken for one of the search.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        ASSERT_EQ(driver.PressKeypadAction(*form->SearchBar()), E_SUCCESS);
        // Two products are fewer than a page of 25, so no get-more row is added and the count is
        // exactly 2.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 2; }));
        EXPECT_EQ(CurrentPopupId(), -1);
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "autoCompleteSearch");
    // Each letter sent the whole text so far: "T", "Ti", "Tid" and "Tide". The failed answers
    // caused no repeats, and the key sent a single search.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(Fixtures::Param(asked[3], "keyword"), "Tide");
    std::vector<MirelValues> searched = Fixtures::SentParams(server, "searchProductList");
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(Fixtures::Param(searched[0], "keyword"), "Tide");
}

TEST_F(MirelSearchListFormTest, ASuggestionOpensItsProduct)
{
    SetReplyText("autoCompleteSearch", Suggestions({{"Harbour Atlas", "P-1"}}));
    // Prepared because choosing the suggestion opens page 1009, which asks for this detail.
    SetReplyText("productDetail", MirelProductDetailFixtures::Detail({{"productID", "P-1"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSearchListForm* form = OpenSearch();
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form->SearchBar(), String("Har")), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 1; }));
        // The keypad closes over the content before the row is tapped.
        form->OnTouchPressed(*form->SearchBar()->GetContent(), Qel::Graphics::Point(10, 10), Qel::Ui::TouchEventInfo());
        EXPECT_FALSE(form->SearchBar()->IsKeypadOpen());
        // The footer is hidden while the keypad is open and comes back when it closes.
        EXPECT_TRUE(form->GetFooter()->GetShowState());
        ASSERT_EQ(driver.ChooseListItem(*form->GetListView(), 0), E_SUCCESS);
        ASSERT_TRUE(WaitForTopForm(1009));
        String product;
        // The product id comes from the suggestion's productID value, not from its keyword, and is
        // passed on under key 100003.
        Manager().CurrentForm()->ViewParam().GetParam(100003, product);
        EXPECT_EQ(product, String("P-1"));
    }), E_SUCCESS);
}

TEST_F(MirelSearchListFormTest, TheKeywordTravelsAsTypedOnEveryPageAndTheSortOrdersApply)
{
    // These characters have a meaning in XML, so the keyword comes back unchanged only if it is
    // escaped exactly once on its way out.
    const std::string typed = "Tom & \"Jerry\" <2>";
    SetReplyText("autoCompleteSearch", Suggestions({}));
    // One reply for each search in turn: a full page, a short last page, the result in the new
    // order and an empty result. An extra or missing search would shift the later ones.
    server.SetReplies("searchProductList", {Products(1, 25), Products(26, 3), Products(1, 2), Products(1, 0)});
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSearchListForm* form = OpenSearch();
        ASSERT_NE(form, nullptr);
        Qel::Ui::UiDriver driver;
        ASSERT_EQ(driver.Type(*form->SearchBar(), String(typed.c_str())), E_SUCCESS);
        ASSERT_EQ(driver.PressKeypadAction(*form->SearchBar()), E_SUCCESS);
        // 25 products and the get-more row make 26.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 26; }));
        EXPECT_FALSE(form->SuggestionMode());
        EXPECT_FALSE(form->SearchBar()->IsKeypadOpen());
        EXPECT_EQ(form->SearchBar()->GetText(), String(typed.c_str()));
        EXPECT_TRUE(SortItemEnabled(*form));
        MirelProductDetailFixtures::SaveScreen("search-results.png");
        // The get-more row asks for the next page with the same keyword.
        ASSERT_EQ(driver.ChooseListItem(*form->GetListView(), 25), E_SUCCESS);
        // The second page brings 3 products, and being short it ends the paging: 25 + 3 = 28 rows,
        // with no get-more row left.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 28; }));

        // The sort popup starts at the last choice; low price searches again from 1.
        ASSERT_EQ(driver.TapFooterItem(0), E_SUCCESS);
        ASSERT_TRUE(WaitForPopup(2016));
        // Preset to -1, so that the 0 expected below can come only from the popup's parameter.
        int index = -1;
        Manager().CurrentPopup()->ViewParam().GetParam(100097, index);
        EXPECT_EQ(index, 0);
        // The value has to be set before the popup is closed, since closing hands it to the form.
        // 7052 selects sort index 1, the low price order.
        Manager().CurrentPopup()->SetReturnValue(7052);
        Manager().ClosePopup(2016);
        // First the request, then the rows: the list still holds the 28 old rows until the answer
        // replaces them with 2.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Fixtures::SentParams(server, "searchProductList").size() == 3; }));
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetListView()->GetItemCount() == 2; }));
        EXPECT_EQ(form->SortIndex(), 1);
        // A new search through the keypad uses the most recent order again.
        ASSERT_EQ(driver.PressKeypadAction(*form->SearchBar()), E_SUCCESS);
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return Fixtures::SentParams(server, "searchProductList").size() == 4; }));
        // An empty result gives no row to wait for, so the end of the open request shows that the
        // answer has been handled.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
        // No results: the sort item stays off.
        EXPECT_FALSE(SortItemEnabled(*form));
    }), E_SUCCESS);
    std::vector<MirelValues> asked = Fixtures::SentParams(server, "searchProductList");
    ASSERT_EQ(asked.size(), 4u);
    // Start number, end number and order of the four searches. The second moves on by 25 within
    // the same order; the third and fourth begin at 1 again, and the last is back to "recent"
    // although low price had been chosen before it.
    const std::vector<std::vector<std::string>> expected = {
        {"1", "25", "recent"}, {"26", "50", "recent"}, {"1", "25", "lowPrice"}, {"1", "25", "recent"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(Fixtures::Param(asked[i], "keyword"), typed) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "startNum"), expected[i][0]) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "endNum"), expected[i][1]) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "alignOrder"), expected[i][2]) << i;
        EXPECT_EQ(Fixtures::Param(asked[i], "imgWidth"), "128") << i;
    }
    // An ampersand escaped twice would show up as this text, so it must not occur in any document
    // sent, suggestion requests included.
    for (const auto& document : server.Documents()) EXPECT_EQ(document.body.find("&amp;amp;"), std::string::npos);
}

TEST_F(MirelSearchListFormTest, ChoosingAnOrderWithAnEmptyBarOnlyKeepsIt)
{
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        MirelSearchListForm* form = OpenSearch();
        ASSERT_NE(form, nullptr);
        // The form is told of the choice directly, without opening the popup. 7054 stands for sort
        // index 3, the high rating order.
        form->OnPopupClosed(2016, 7054);
        EXPECT_EQ(form->SortIndex(), 3);
        EXPECT_EQ(form->SortOrder(), EMirelXmlAlign_highRating);
        // 1 is not one of the sort choices, as when the popup is left without choosing, so the
        // order picked before must stay.
        form->OnPopupClosed(2016, 1);
        EXPECT_EQ(form->SortIndex(), 3);
        // Lets a search that was wrongly started reach the server before the check below. With no
        // keyword in the bar, none may be sent.
        qeltest::RunLoopFor(std::chrono::milliseconds(200));
    }), E_SUCCESS);
    EXPECT_TRUE(Fixtures::SentParams(server, "searchProductList").empty());
}
