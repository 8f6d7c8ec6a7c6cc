/*
 * A test form that runs the engine from a list request to drawn thumbnails. The soft key sends the
 * list request; its answer arrives in RequestComplete, fills the rows and sends one image request
 * per product. An image request's transaction id is a base value plus the product's index, which
 * is how the answer finds its row again. The product list is copied into the form, because the
 * image answers come later and need the names once more.
 */
#include "devtest/CMirelEngTestForm.h"

#include "protocol/CMirelReqImgBase.h"
#include "protocol/CMirelReqXmlProductList.h"
#include "response/CMirelRespXmlProductDetailBase.h"
#include "response/CMirelRespXmlProductList.h"
#include "util/CMirelUtil.h"
#include "util/MirelLog.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Media/Image.h"
#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItem.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/Frame.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;

namespace {
// These ids tie the rectangles in the row format to the content set on each row, so both places
// must use the same ones.
enum { ELEMENT_IMAGE = 0, ELEMENT_TEXT = 1 };
}  // namespace

// The utility may be null, in which case the working folders aren't prepared here.
CMirelEngTestForm::CMirelEngTestForm() : engine_(new CMirelEngInterface())
{
    util_ = CMirelUtil::GetInstance();
    if (util_) util_->EstabilishMirelEnvironment();
}

// The callback is withdrawn before the engine is destroyed, and only if it was registered, as
// Construct may have failed earlier.
CMirelEngTestForm::~CMirelEngTestForm()
{
    if (registered_) engine_->ReleaseInterfaceCb(this);
    engine_.reset();
}

// Sets up the engine first, then the form, and the list last, returning at the first failure. An
// object whose Construct failed can still be destroyed, because the destructor goes by
// registered_.
MIResult CMirelEngTestForm::Construct(Qel::Ui::Controls::Frame* frame)
{
    result r = engine_->Construct();
    if (IsFailed(r)) return r;
    r = engine_->AppendInterfaceCb(this);
    if (IsFailed(r)) return r;
    // Set right after the registration, so the destructor also withdraws the callback when a later
    // step fails.
    registered_ = true;
    r = Form::Construct(35);   // indicator, title, first soft key
    if (IsFailed(r)) return r;
    SetName(String("CMirelEngTestForm"));
    SetTitleText(String("Mirel Eng Test v1.0"));
    SetSoftkeyText(Qel::Ui::Controls::SOFTKEY_0, String("GetList"));
    SetSoftkeyActionId(Qel::Ui::Controls::SOFTKEY_0, ACTION_GET_LIST);
    AddSoftkeyActionListener(Qel::Ui::Controls::SOFTKEY_0, *this);
    if (frame == nullptr) return E_INVALID_ARG;
    r = frame->AddControl(*this);
    if (IsFailed(r)) return r;
    Rectangle client = GetClientAreaBounds();
    list_ = new Qel::Ui::Controls::CustomList();
    if (IsFailed(list_->Construct(Rectangle(0, 0, client.width, client.height - 38),
                                  Qel::Ui::Controls::CUSTOM_LIST_STYLE_NORMAL, true))) {
        // Until AddControl succeeds the list belongs to this method. It is deleted and the pointer
        // cleared, and the response handlers test that pointer before they use the list.
        delete list_;
        list_ = nullptr;
        return E_FAILURE;
    }
    list_->SetName(String("IDC_ENGTEST_LIST"));
    list_->AddCustomItemEventListener(*this);
    if (IsFailed(AddControl(*list_))) {
        delete list_;
        list_ = nullptr;
        return E_FAILURE;
    }
    Show();
    return E_SUCCESS;
}

void CMirelEngTestForm::OnActionPerformed(const Qel::Ui::Control&, int actionId)
{
    if (actionId == ACTION_GET_LIST) TestGetList();
}

// Only sends the request; the products arrive in RequestComplete. The paid list is one of the
// functions TestGetImgFromList accepts.
MIResult CMirelEngTestForm::TestGetList()
{
    CMirelReqXmlProductList request;
    request.SetFunctionId(EMirelXmlFunction_paidProductList);
    request.SetTransactionId(LIST_TRANSACTION_ID);
    request.SetContentType(static_cast<EMirelXmlContentTypeAttr>(0));
    request.SetStartNum(0);
    request.SetEndNum(10);
    request.SetImgWidth(128);
    request.SetImgHeight(128);
    return engine_->SendRequest(EMirelInterface_Xml, &request);
}

void CMirelEngTestForm::ReportAppDownloadProgress(int, double done, double total)
{
    // The test for a positive total avoids a division by zero. 50 of 200 gives 25, and fractions
    // are cut off.
    MIREL_LOG("[MirelEngTest]Progress = %d", total > 0 ? static_cast<int>(done / total * 100) : 0);
}

// The interface type decides which class the response is cast to. The casts are unchecked, so they
// rely on the engine pairing type and class correctly; other types are ignored.
void CMirelEngTestForm::RequestComplete(EMirelInterfaceType type, CMirelRespBase* response)
{
    if (response == nullptr) return;
    if (type == EMirelInterface_Xml) TestGetImgFromList(static_cast<CMirelRespXmlBase*>(response));
    else if (type == EMirelInterface_Img) DrawThumbnail(static_cast<CMirelRespImgBase*>(response));
}

void CMirelEngTestForm::SendImage(const MIString& url, int transactionId)
{
    String copy = url;
    CMirelReqImgBase request(copy, transactionId);
    engine_->SendRequest(EMirelInterface_Img, &request);
}

// Handles two kinds of answer: a product detail leads to a single image request, a product list to
// rows and one request for each product.
void CMirelEngTestForm::TestGetImgFromList(CMirelRespXmlBase* response)
{
    int function = response->GetFunctionId();
    if (function == EMirelXmlFunction_productDetail) {
        if (auto* detail = dynamic_cast<CMirelRespXmlProductDetailBase*>(response))
            SendImage(detail->GetProductImgUrl(), IMAGE_TRANSACTION_BASE);
        return;
    }
    // Compares enum positions, so the list functions must stay next to each other between these
    // two values.
    if (function < EMirelXmlFunction_newProductList || function > EMirelXmlFunction_paidProductList) return;
    auto* products = dynamic_cast<CMirelRespXmlProductList*>(response);
    if (products == nullptr || list_ == nullptr) return;
    products_.reset(new CMirelRespXmlProductList(*products));
    // Built once and then shared by the first rows and by those DrawThumbnail puts in their place.
    if (!format_) {
        format_.reset(new Qel::Ui::Controls::CustomListItemFormat());
        format_->Construct();
        format_->AddElement(ELEMENT_IMAGE, Rectangle(8, 6, 80, 80));
        format_->AddElement(ELEMENT_TEXT, Rectangle(96, 6, 460, 42));
    }
    const Qel::Base::Collection::ArrayList* elements = products_->GetList();
    int count = elements ? elements->GetCount() : 0;
    for (int i = 0; i < count; ++i) {
        const auto* element = dynamic_cast<const CMirelRespXmlProductElement*>(elements->GetAt(i));
        // A skipped element leaves its number unused, so the row id stays equal to the index in
        // the product list.
        if (element == nullptr) continue;
        // The list owns its rows.
        auto* item = new Qel::Ui::Controls::CustomListItem();
        item->Construct(ITEM_HEIGHT);
        item->SetItemFormat(*format_);
        item->SetElement(ELEMENT_TEXT, element->GetProductName());
        // A row the list refused is still owned here.
        if (IsFailed(list_->AddItem(*item, i))) delete item;
    }
    list_->RequestRedraw(true);
    // The requests go out in a second pass, when the rows are already there for an answer to
    // replace.
    for (int i = 0; i < count; ++i) {
        const auto* element = dynamic_cast<const CMirelRespXmlProductElement*>(elements->GetAt(i));
        if (element != nullptr) SendImage(element->GetProductImgUrl(), IMAGE_TRANSACTION_BASE + i);
    }
}

// Swaps a text-only row for one with text and picture. It gives up without a message if the file
// is no PNG, can't be decoded or matches no product.
void CMirelEngTestForm::DrawThumbnail(CMirelRespImgBase* response)
{
    // Reverses the numbering of the requests: base + 3 belongs to row 3.
    int index = response->GetTransactionId() - IMAGE_TRANSACTION_BASE;
    String path = response->GetImgPath();
    // Only PNG thumbnails are drawn.
    if (!path.EndsWith(String("png")) || !products_ || list_ == nullptr || !format_) return;
    Qel::Media::Image decoder;
    if (IsFailed(decoder.Construct())) return;
    std::unique_ptr<Qel::Graphics::Bitmap> bitmap(decoder.DecodeN(path, Qel::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888));
    if (!bitmap) return;
    // Matches the 80 by 80 image rectangle of the row format.
    bitmap->Scale(Qel::Graphics::Dimension(80, 80));
    const Qel::Base::Collection::ArrayList* elements = products_->GetList();
    // The index is derived from the answer, and the product list may have been replaced by a
    // shorter one since the request, so it is checked against the current count.
    if (elements == nullptr || index < 0 || index >= elements->GetCount()) return;
    const auto* element = dynamic_cast<const CMirelRespXmlProductElement*>(elements->GetAt(index));
    if (element == nullptr) return;
    auto* item = new Qel::Ui::Controls::CustomListItem();
    item->Construct(ITEM_HEIGHT);
    item->SetItemFormat(*format_);
    // The new row replaces the old one entirely, so the name has to be set again along with the
    // picture.
    item->SetElement(ELEMENT_TEXT, element->GetProductName());
    item->SetElement(ELEMENT_IMAGE, *bitmap);
    if (IsFailed(list_->SetItemAt(index, *item, index))) delete item;
    list_->RequestRedraw(true);
}
