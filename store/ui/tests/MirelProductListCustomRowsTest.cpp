// The product list base's help for forms that build custom-list rows: the
// row format by download state, the elements it fills, and text buttons.

#include <memory>
#include <string>

#include "tests/MirelShellTestSupport.h"

#include "form/MirelProductListFormBase.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "response/CMirelRespXmlProductList.h"
#include "util/MirelViewUtil.h"
#include "view/MirelViewManager.h"
#include "widget/MirelCustomListItem.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {

MirelViewManager& Manager() { return *MirelViewManager::Existing(); }

// Asks for one page of new products.
class NewProductsForm : public MirelProductListFormBase {
public:
    // Sets the function id and nothing else, so the class leaves the range of products at the
    // request's defaults. The request is a local, and its address is good only until this method
    // returns.
    MIResult SendInitialRequest() override
    {
        CMirelReqXmlProductList request;
        request.SetFunctionId(EMirelXmlFunction_newProductList);
        return SendRequest(EMirelInterface_Xml, &request);
    }
};

}  // namespace

TEST_F(MirelShellTest, CustomListRowsOfProductsTakeTheirFormatAndElements)
{
    // One product with everything the rows can show: a full price of 3.00, a discount price of
    // 2.00 with its flag set, a rating, and a content type that earns a badge. It has no picture
    // URL.
    SetReplyText("newProductList",
                 Reply("newProductList", {{"productID", "P1"}, {"productName", "Tide Table"},
                                          {"currencyUnit", "EUR"}, {"price", "3.00"}, {"discountPrice", "2.00"},
                                          {"discountFlag", "Y"}, {"averageRating", "4"}, {"contentType", "theme"}}));
    ASSERT_EQ(RunStore([&] {
        ASSERT_TRUE(WaitForTopForm(1003));
        auto* form = new NewProductsForm();
        ASSERT_EQ(StackTestForm(form), E_SUCCESS);
        // The element comes with the answer, so nothing about rows can be checked before it is
        // there.
        ASSERT_TRUE(qeltest::RunLoopUntil([&] { return form->GetProductElement(0) != nullptr; }));
        CMirelRespXmlProductElement* element = form->GetProductElement(0);
        int w = form->ClientRect().width;
        ASSERT_NE(form->ProductItemFormat(), nullptr);
        // Both rectangles end 12 pixels before the right edge: 236 + w - 248 and 104 + w - 116 are
        // each w - 12. For a width of 480 the first is 232 wide and the second 364.
        EXPECT_EQ(form->ProductItemFormat()->GetElement(10005), Rectangle(236, 54, w - 248, 36));
        EXPECT_EQ(form->DownloadingItemFormat()->GetElement(10002), Rectangle(104, 54, w - 116, 36));
        EXPECT_EQ(form->FindCustomListItemFormat(element), form->ProductItemFormat());
        // A null element gives no format instead of a default one.
        EXPECT_EQ(form->FindCustomListItemFormat(nullptr), nullptr);

        MirelCustomListItem item;
        ASSERT_EQ(item.Construct(100), E_SUCCESS);
        // The format comes before the elements, which are placed by the ids it defines.
        ASSERT_EQ(item.SetItemFormat(*form->ProductItemFormat()), E_SUCCESS);
        // The product has no picture of its own: the default one shows.
        ASSERT_EQ(form->SetProductListItemBaseElements(element, &item), E_SUCCESS);
        EXPECT_EQ(item.ElementById(10001)->Text(), String("Tide Table"));
        EXPECT_TRUE(item.HasElement(10000));
        EXPECT_TRUE(item.HasElement(10007));  // the theme badge
        ASSERT_EQ(form->SetProductListItemExtendedElements(element, &item), E_SUCCESS);
        // The extended call adds to the item the base call has filled, so both work on the same
        // row.
        EXPECT_TRUE(item.HasElement(10008));
        String full = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("3.00"));
        String current = MirelViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String("EUR"), String("2.00"));
        // With a discount, element 10005 holds both prices in one text, the full price first: 3.00
        // and then 2.00, each with its currency.
        EXPECT_EQ(item.ElementById(10005)->Text(), full + current);
        // A null element is refused with an error code, so a form may pass on what
        // GetProductElement returned for a missing index.
        EXPECT_NE(form->SetProductListItemBaseElements(nullptr, &item), E_SUCCESS);

        // While it downloads: the downloading format, the progress and the state text.
        Manager().AddProductIdByTransactionId(992, String("P1"));
        String id("P1");
        Manager().ReportAppDownloadProgress(EMirelProgress_Downloading, id, 40);
        // Same element pointer as before: the format follows the download state held by the
        // manager, not anything in the answer.
        EXPECT_EQ(form->FindCustomListItemFormat(element), form->DownloadingItemFormat());
        // A fresh item, since the first one already carries the product format and its elements.
        MirelCustomListItem downloading;
        ASSERT_EQ(downloading.Construct(100), E_SUCCESS);
        ASSERT_EQ(downloading.SetItemFormat(*form->DownloadingItemFormat()), E_SUCCESS);
        ASSERT_EQ(form->SetProductListItemDownloadingElements(element, &downloading), E_SUCCESS);
        // The 40 reported to the manager above arrives in the row unchanged.
        EXPECT_EQ(downloading.ProgressValue(), 40);
        EXPECT_EQ(downloading.ElementById(10002)->Text(), String("Downloading..."));
        // Takes back the entry made for transaction 992, so P1 no longer counts as downloading.
        Manager().RemoveProductIdByTransactionId(992);

        // A text button in its two states, as wide as asked and 60 high.
        Qel::Graphics::Bitmap* normal = nullptr;
        Qel::Graphics::Bitmap* pressed = nullptr;
        ASSERT_EQ(form->BuildListButtonBitmap(String("Update"), 120, static_cast<MirelBitmapId>(13026),
                                              static_cast<MirelBitmapId>(13027), &normal, &pressed),
                  E_SUCCESS);
        // The caller owns both bitmaps. They are wrapped before the null checks, so a failing
        // ASSERT there still frees the other one.
        std::unique_ptr<Qel::Graphics::Bitmap> normalOwned(normal), pressedOwned(pressed);
        ASSERT_NE(normal, nullptr);
        ASSERT_NE(pressed, nullptr);
        EXPECT_EQ(normal->GetWidth(), 120);
        EXPECT_EQ(normal->GetHeight(), 60);
        EXPECT_EQ(pressed->GetWidth(), 120);
    }), E_SUCCESS);
}
