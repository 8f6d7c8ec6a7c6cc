// Every list screen whose answer holds no rows: its "No data" notice shows,
// readable and over the empty list, whether the list is a product list, the
// search, the downloads, the wish list, the vouchers or the comments; below
// the rows of a short list the screen shows the form's colour.

#include <functional>
#include <string>
#include <vector>

#include "tests/MirelProductDetailFixtures.h"
#include "tests/MirelShellTestSupport.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelSearchListForm.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/SearchBar.h"

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// A reply of the function without a single list.
std::string Empty(const std::string& function)
{
    std::string document = MirelShellTest::Reply(function, {});
    const std::string list = "<list numValue=\"0\">\n</list>\n";
    return document.replace(document.find(list), list.size(), "");
}

struct EmptyList {
    const char* what;
    int form;
    std::vector<const char*> functions;   // answered without rows
    std::vector<std::pair<int, const char*>> params;
    std::function<void()> ask;             // what the user does on the screen first, if anything
};

// The search's keyword typed and sent with the keypad's action key.
void Search(const char* keyword)
{
    auto* form = dynamic_cast<MirelSearchListForm*>(Manager().CurrentForm());
    ASSERT_NE(form, nullptr);
    Qel::Ui::UiDriver driver;
    ASSERT_EQ(driver.Type(*form->SearchBar(), Qel::Base::String(keyword)), E_SUCCESS);
    ASSERT_EQ(driver.PressKeypadAction(*form->SearchBar()), E_SUCCESS);
}

}  // namespace

class MirelEmptyListsTest : public MirelShellTest {};

TEST_F(MirelEmptyListsTest, EachEmptyListShowsItsNoticeReadable)
{
    const std::vector<EmptyList> cases = {
        {"search", 1008, {"autoCompleteSearch", "searchProductList"}, {}, [] { Search("zzq"); }},
        {"downloads", 1017, {"purchaseListEx"}, {}, nullptr},
        {"wish list", 1044, {"wishList"}, {}, nullptr},
        {"vouchers", 1021, {"customerCouponList"}, {}, nullptr},
        {"comments", 1012, {"commentList"}, {{100003, "P-1"}, {100004, "Lantern Keeper"}}, nullptr},
        {"category products", 1007, {"categoryProductList"}, {{100000, "C-2"}, {100001, "02"}, {100002, "Tools"}},
         nullptr},
    };
    for (const EmptyList& c : cases)
        for (const char* function : c.functions) SetReplyText(function, Empty(function));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        const std::string notice = MirelViewUtil::LocalizedString("IDS_DELMA_BODY_NO_DATA").ToUtf8();
        CMirelUtil::GetInstance()->Config()->SetLoggedIn(true);
        for (const EmptyList& c : cases) {
            SCOPED_TRACE(c.what);
            MirelViewParam params;
            for (const auto& [key, value] : c.params) params.AddParam(key, value);
            ASSERT_EQ(Manager().StackForm(c.form, &params), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(c.form));
            if (c.ask) c.ask();
            ASSERT_TRUE(WaitForFunction(c.functions.back()));
            MirelFormBase* form = Manager().CurrentForm();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
            // The notice is on the screen, readable (the picture asserts every text is).
            bool shown = false;
            for (const Qel::Ui::TextFinding& f : Qel::Ui::UiDriver().TextReport())
                shown = shown || (f.text.ToUtf8() == notice && f.IsReadable());
            EXPECT_TRUE(shown) << Qel::Ui::UiDriver().TextReportLines();
            MirelProductDetailFixtures::SaveScreen(std::string("empty-") + std::to_string(c.form) + ".png");
            server.ClearDocuments();
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}

TEST_F(MirelEmptyListsTest, BelowTheRowsOfAShortListIsTheFormsColour)
{
    struct ShortList {
        const char* what;
        int form;
        const char* function;   // answered with the demo's few rows
    };
    const std::vector<ShortList> cases = {
        {"vouchers", 1021, "customerCouponList"},
        {"downloads", 1017, "purchaseListEx"},
        {"wish list", 1044, "wishList"},
    };
    for (const ShortList& c : cases) SetDemoReply(c.function);
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        CMirelUtil::GetInstance()->Config()->SetLoggedIn(true);
        Qel::Media::Image decoder;
        ASSERT_EQ(decoder.Construct(), E_SUCCESS);
        for (const ShortList& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_EQ(Manager().StackForm(c.form), E_SUCCESS);
            ASSERT_TRUE(WaitForTopForm(c.form));
            ASSERT_TRUE(WaitForFunction(c.function));
            MirelFormBase* form = Manager().CurrentForm();
            ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->ExpectedTransactionCount() == 0; }));
            qeltest::RunLoopFor(std::chrono::milliseconds(300));
            // The screen as drawn, read back: just above the footer, below every row.
            ASSERT_EQ(Qel::Ui::UiDriver().SavePng(HostPath("Home/below-the-rows.png")), E_SUCCESS);
            std::unique_ptr<Qel::Graphics::Bitmap> screen(
                decoder.DecodeN(Qel::Base::String("/Home/below-the-rows.png"), Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
            ASSERT_NE(screen, nullptr);
            Qel::Graphics::Color below;
            ASSERT_EQ(screen->GetPixel(240, 690, below), E_SUCCESS);
            EXPECT_EQ(below.GetRGB32() & 0xFFFFFF, form->GetBackgroundColor().GetRGB32() & 0xFFFFFF) << std::hex
                << below.GetRGB32();
            server.ClearDocuments();
            Manager().RemoveAllForms(1);
            ASSERT_TRUE(WaitForTopForm(1003));
        }
    }), E_SUCCESS);
}
