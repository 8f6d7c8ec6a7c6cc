/*
 * Builds a scrolling page for one comment out of the server's reply and lets its writer change,
 * delete or share it. FillForm keeps a copy of the detail reply, and BuildPage and ShareText later
 * read that copy through KeptResponse. BuildPage stacks its controls downwards with a running y
 * and adds the footer and share menu only when the configured user id matches the comment's. A
 * share runs as a chain of callbacks: Share asks for the login state, the Notify methods
 * authenticate if needed, and Post sends the text. snsManager_ lives for just that chain, and
 * EndShare drops it on failure, refusal or completion.
 */
#include "forms/MirelCommentDetailForm.h"

#include "config/CMirelConfiguration.h"
#include "forms/MirelCommentListForm.h"
#include "net/MirelSnsManager.h"
#include "protocol/CMirelReqXmlCommentDetail.h"
#include "response/CMirelRespXmlCommentDetail.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "view/MirelResourceRepository.h"
#include "view/MirelViewLog.h"
#include "view/MirelViewManager.h"

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/ContextMenu.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Controls/TextBox.h"

using Qel::Base::String;
using Qel::Graphics::Bitmap;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int FORM_MODIFY = 1015;
constexpr int BITMAP_SELLER = 13069;
// Results of the SNS manager that get special treatment: the first makes Share go straight to
// authentication, the other three are turned into message box codes by OpenSNSErrorPopup.
constexpr result SNS_NOT_SIGNED_IN = 0xA0000786;
constexpr result SNS_NETWORK_FAILURE = 0xA0000516;
constexpr result SNS_SERVER_FAILURE_1 = 0xA0000B56;
constexpr result SNS_SERVER_FAILURE_2 = 0xA0000A29;
constexpr int ERROR_NETWORK = 0xFF1E;
constexpr int ERROR_SERVER = 0xFF1F;

// Null while there is no CMirelUtil instance, so callers check the result before reading the user
// id or the network switches.
CMirelConfiguration* Config()
{
    CMirelUtil* util = CMirelUtil::GetInstance();
    return util ? util->Config() : nullptr;
}

void OpenMessage(int code, const String& text)
{
    if (MirelViewManager* manager = MirelViewManager::Existing()) manager->OpenErrorMessageBox(code, text);
}

// A label on the scroll panel, owned by it once added.
MIResult AddLabel(ScrollPanel& panel, const Rectangle& bounds, const String& text, Label** added = nullptr)
{
    // The label belongs to this function until AddControl succeeds, so a failure at any step
    // deletes it here. The caller's pointer is written only on success and must not be deleted by
    // the caller.
    auto* label = new Label();
    result r = label->Construct(bounds, text);
    if (!IsFailed(r)) r = label->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextVerticalAlignment(Qel::Ui::ALIGNMENT_MIDDLE);
    if (!IsFailed(r)) r = panel.AddControl(*label);
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    if (added != nullptr) *added = label;
    return E_SUCCESS;
}

}  // namespace

MirelCommentDetailForm::MirelCommentDetailForm()
{
    SetName(MIString("MirelCommentDetailForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_DETAILS"));
}

MirelCommentDetailForm::~MirelCommentDetailForm() = default;

MIResult MirelCommentDetailForm::SendCommentDetailRequest()
{
    String productId, commentId;
    // Both ids come from the parameters the form was opened with. If either can't be read, the
    // macro returns before a request is built.
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100017, commentId));
    CMirelReqXmlCommentDetail request;
    request.SetFunctionId(EMirelXmlFunction_commentDetail);
    request.SetProductId(productId);
    request.SetCommentId(commentId);
    return SendRequest(EMirelInterface_Xml, &request);
}

MIResult MirelCommentDetailForm::SendCommentDeleteRequest()
{
    String productId, commentId;
    MIREL_VIEW_TRY(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId));
    MIREL_VIEW_TRY(ViewParam().GetParam(100017, commentId));
    CMirelReqXmlCommentDetail request;
    request.SetFunctionId(EMirelXmlFunction_commentDelete);
    request.SetProductId(productId);
    request.SetCommentId(commentId);
    // The wait indicator goes up before sending and comes down here only if sending fails, since
    // no reply would then arrive to do it. After a successful send, the delete branch of FillForm
    // takes it down.
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelCommentDetailForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    // Detail replies build the page and delete replies close the form. Every other function id is
    // left to the base class.
    switch (response->GetFunctionId()) {
    case EMirelXmlFunction_commentDetail: {
        auto* detail = dynamic_cast<CMirelRespXmlCommentDetail*>(response);
        MIREL_VIEW_REQUIRE(detail);
        // The page needs the reply beyond this call, because sharing reads the comment text much
        // later, so a copy is kept. It must be in place before BuildPage, which reads KeptResponse
        // and not the argument.
        auto* copy = new (std::nothrow) CMirelRespXmlCommentDetail(*detail);
        MIREL_VIEW_REQUIRE(copy);
        KeepResponse(copy);
        return BuildPage();
    }
    case EMirelXmlFunction_commentDelete:
        SetShowProcessing(false);
        if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(true);
        return E_SUCCESS;
    default: return MirelScrollableDetailFormBase::FillForm(response);
    }
}

// Adds a text box at y that is tall enough for the whole text, then moves y to where the next
// control starts. On failure y stays as it was.
MIResult MirelCommentDetailForm::AddTextBox(const MIString& text, int& y)
{
    MIREL_VIEW_REQUIRE(scroll_);
    // Leaves a margin of 12 on both sides. The height is measured with the same width and text
    // size 30 as the box uses; changing one without the other would make the box too short or too
    // tall.
    const int width = ClientRect().width - 24;
    int height = 0;
    MIREL_VIEW_TRY(MirelViewUtil::GetTextHeight(width, 30, text, height));
    auto* box = new TextBox();
    result r = box->Construct(Rectangle(12, y, width, height + 20), TEXT_BOX_BORDER_ROUNDED);
    if (!IsFailed(r)) r = box->SetTextSize(30);
    if (!IsFailed(r)) r = box->SetText(text);
    if (!IsFailed(r)) r = box->SetTextColor(TEXT_BOX_TEXT_COLOR_NORMAL, Color(255, 255, 255, 255));
    box->SetAutoLinkMask(0);
    if (!IsFailed(r)) r = scroll_->AddControl(*box);
    if (IsFailed(r)) {
        delete box;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    // A text measured as 100 high gets a box of 120, so y grows by 132 with the gap of 12.
    y += box->GetHeight() + 12;
    return E_SUCCESS;
}

MIResult MirelCommentDetailForm::BuildPage()
{
    auto* detail = dynamic_cast<CMirelRespXmlCommentDetail*>(KeptResponse());
    MIREL_VIEW_REQUIRE(detail);
    MIREL_VIEW_REQUIRE(scroll_);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    // Decides two things: whether the title shows the full login id, and whether the footer and
    // share menu are built at the end.
    const bool own = config->GetUserId() == detail->GetUserId();
    // Another user's login id is shown masked, as in the list.
    const String writer = own ? detail->GetLoginId() : MirelCommentListForm::MaskedLoginId(detail->GetLoginId());
    // A missing title is only logged; the page is still worth showing without it.
    if (IsFailed(SetHeaderTitle(writer))) MIREL_LOG("[MirelView] Failed to [%s]", "SetHeaderTitle");
    int y = 12;
    std::unique_ptr<Bitmap> stars(MirelViewUtil::CreateRatingBitmapN(detail->GetRatingValue(), true));
    MIREL_VIEW_REQUIRE(stars);
    Label* starLabel = nullptr;
    MIREL_VIEW_TRY(AddLabel(*scroll_, Rectangle(66, y, stars->GetWidth(), stars->GetHeight()), String(), &starLabel));
    starLabel->SetBackgroundBitmap(*stars);
    // The label is as high as the star bitmap. With stars 40 high, the comment text starts at 12 +
    // 40 + 22 = 74.
    y += starLabel->GetHeight() + 22;
    MIREL_VIEW_TRY(AddTextBox(detail->GetProductComment(), y));
    // An empty seller id means there is no reply, and the icon, heading and reply text are all
    // left out.
    if (!detail->GetSellerId().IsEmpty()) {
        MirelResourceRepository* repository = MirelResourceRepository::Instance();
        Bitmap* icon = repository ? repository->BitmapById(BITMAP_SELLER) : nullptr;
        // Without the icon the reply is still shown. The heading keeps its x of 64, so the layout
        // doesn't shift.
        if (icon == nullptr) {
            MIREL_LOG("[MirelView]SellerIcon is not exist");
        } else {
            Label* iconLabel = nullptr;
            MIREL_VIEW_TRY(AddLabel(*scroll_, Rectangle(12, y, 52, 52), String(), &iconLabel));
            iconLabel->SetBackgroundBitmap(*icon);
        }
        Label* seller = nullptr;
        // The heading is 30 high and sits 11 below the top of the 52 high icon area, which centres
        // it: 11 + 30 + 11 = 52. Its width ends it 24 short of the right edge.
        MIREL_VIEW_TRY(AddLabel(*scroll_, Rectangle(64, y + 11, ClientRect().width - 88, 30),
                                MirelViewUtil::LocalizedString("IDS_DELMA_BODY_SELLER"), &seller));
        seller->SetTextColor(Color(255, 255, 255, 255));
        y += 52;
        MIREL_VIEW_TRY(AddTextBox(detail->GetSellerComment(), y));
    }
    if (own) {
        MIREL_VIEW_TRY(RefreshFooterItem());
        if (config->GetTwitterEnabled() || config->GetFacebookEnabled()) MIREL_VIEW_TRY(CreateContextMenu());
    }
    RequestRedraw(true);
    return E_SUCCESS;
}

// Rebuilds the footer from the current configuration. Old items are removed first, so calling it
// again doesn't double the buttons.
MIResult MirelCommentDetailForm::RefreshFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_TRY(footer->RemoveAllItems());
    std::vector<std::pair<int, const char*>> items = {{ACTION_MODIFY, "IDS_DELMA_SK_MODIFY"},
                                                      {ACTION_DELETE, "IDS_DELMA_SK_DELETE"}};
    // The same condition guards CreateContextMenu in BuildPage, so the share button and the menu
    // it opens appear together. Change both places alike.
    if (config->GetTwitterEnabled() || config->GetFacebookEnabled())
        items.push_back({ACTION_SHARE, "IDS_DELMA_BUTTON_SHARE"});
    for (const auto& [action, textId] : items) {
        FooterItem item;
        MIREL_VIEW_TRY(item.Construct(action));
        item.SetText(MirelViewUtil::LocalizedString(textId));
        MIREL_VIEW_TRY(footer->AddItem(item));
    }
    footer->RequestRedraw(true);
    return E_SUCCESS;
}

// Builds the share menu once, with an entry for each enabled network. shareMenu_ is set only after
// every step has worked, so a failed attempt leaves it null and can be repeated.
MIResult MirelCommentDetailForm::CreateContextMenu()
{
    if (shareMenu_) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "SNS ContextMenu is already constructed.");
        return E_SUCCESS;
    }
    CMirelConfiguration* config = Config();
    MIREL_VIEW_REQUIRE(config);
    auto menu = std::make_unique<ContextMenu>();
    MIREL_VIEW_TRY(menu->Construct(Qel::Graphics::Point(GetWidth() - 150, GetHeight() - 60), CONTEXT_MENU_STYLE_LIST));
    if (config->GetTwitterEnabled())
        MIREL_VIEW_TRY(menu->AddItem(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_TWITTER"), ACTION_TWITTER));
    if (config->GetFacebookEnabled())
        MIREL_VIEW_TRY(menu->AddItem(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_FACEBOOK"), ACTION_FACEBOOK));
    menu->AddActionEventListener(*this);
    shareMenu_ = std::move(menu);
    return E_SUCCESS;
}

void MirelCommentDetailForm::HandleButtonAction(int actionId)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    switch (actionId) {
    case ACTION_SHARE:
        // The menu only offers the networks; the choice comes back as ACTION_TWITTER or
        // ACTION_FACEBOOK and starts the share.
        if (shareMenu_) shareMenu_->Show();
        return;
    case ACTION_MODIFY: {
        String productId, commentId;
        if (manager == nullptr || IsFailed(ViewParam().GetParam(MIREL_PARAM_PRODUCT_ID, productId)) ||
            IsFailed(ViewParam().GetParam(100017, commentId)))
            return;
        // The modify form gets a fresh parameter set with just the two ids, read before SwitchForm
        // puts that form in place of this one.
        MirelViewParam params;
        params.AddParam(MIREL_PARAM_PRODUCT_ID, productId);
        params.AddParam(100017, commentId);
        manager->SwitchForm(FORM_MODIFY, &params);
        return;
    }
    case ACTION_DELETE:
        if (IsFailed(SendCommentDeleteRequest())) MIREL_LOG("[MirelView] Failed to SendCommentDeleteRequest()");
        return;
    case ACTION_TWITTER: Share(SNS_PROVIDER_TWITTER); return;
    case ACTION_FACEBOOK: Share(SNS_PROVIDER_FACEBOOK); return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelCommentDetailForm::HandleSoftkeyAction(int actionId)
{
    if (actionId == 2001)
        if (MirelViewManager* manager = MirelViewManager::Existing()) manager->RemoveForm(true);
}

// ---- sharing ----

MIString MirelCommentDetailForm::ShareText() const
{
    // For the comment "Good", the name "Puzzle" and the link "L" the result is "Good[Puzzle] L".
    // Without a kept reply the text is empty. The cast is needed because this method is const and
    // ViewParam is used here as non-const.
    auto* detail = dynamic_cast<CMirelRespXmlCommentDetail*>(KeptResponse());
    if (detail == nullptr) return String();
    String name, link;
    auto& params = const_cast<MirelCommentDetailForm*>(this)->ViewParam();
    params.GetParam(100004, name);
    params.GetParam(100059, link);
    return detail->GetProductComment() + String("[") + name + String("]") + String(" ") + link;
}

// Starts a share with a new manager that reports back to this form. Success of a call here only
// means that an answer will follow in a Notify method, so the manager has to stay alive after
// returning.
void MirelCommentDetailForm::Share(SnsProviderID provider)
{
    snsManager_.reset(new (std::nothrow) MirelSnsManager(this));
    if (!snsManager_) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "SnsManager is not allocated");
        return;
    }
    if (IsFailed(snsManager_->Construct())) {
        EndShare();
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, "SnsManager construct failed");
        return;
    }
    result r = snsManager_->IsLoggedIn(provider);
    if (!IsFailed(r)) {
        SetShowProcessing(true);
        return;
    }
    // Not being signed in is no error yet: r takes the outcome of Authenticate, and only if that
    // fails too does the share end here. Otherwise NotifySnsManagerAuthenticated carries on.
    if (r == SNS_NOT_SIGNED_IN) r = snsManager_->Authenticate(provider);
    if (IsFailed(r)) {
        EndShare();
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, GetErrorMessage(r));
    }
}

// Last step of the chain, reached once the user is known to be logged in. Failures here end the
// share with a log line only; a started post ends in NotifySnsManagerUpdateStatusText.
void MirelCommentDetailForm::Post(SnsProviderID provider)
{
    if (KeptResponse() == nullptr) {
        MIREL_LOG("[MirelView] RespXmlCommentDetail is null");
        EndShare();
        return;
    }
    result r = snsManager_ ? snsManager_->UpdateStatusText(provider, ShareText()) : E_FAILURE;
    if (IsFailed(r)) {
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, GetErrorMessage(r));
        EndShare();
        return;
    }
    SetShowProcessing(true);
}

void MirelCommentDetailForm::NotifySnsManagerLoggedInStatus(MIResult r, bool isLoggedIn, SnsProviderID provider)
{
    MIREL_LOG("[MirelView][%s][%s] isLoggedIn:%d, serviceProviderID:%d", __func__, GetErrorMessage(r), isLoggedIn,
              provider);
    // Ends the wait that Share put up. Post raises it again if the chain goes on to sending.
    SetShowProcessing(false);
    if (IsFailed(r)) {
        EndShare();
        OpenSNSErrorPopup(r);
        return;
    }
    if (isLoggedIn) {
        Post(provider);
        return;
    }
    result a = snsManager_ ? snsManager_->Authenticate(provider) : E_FAILURE;
    if (IsFailed(a)) {
        EndShare();
        MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", __func__, GetErrorMessage(a));
    }
}

void MirelCommentDetailForm::NotifySnsManagerAuthenticated(MIResult r, bool isAuthenticated, SnsProviderID provider)
{
    MIREL_LOG("[MirelView][%s][%s] isAuthenticated:%d, serviceProviderID:%d", __func__, GetErrorMessage(r),
              isAuthenticated, provider);
    if (IsFailed(r)) {
        EndShare();
        OpenSNSErrorPopup(r);
        return;
    }
    if (!isAuthenticated) {
        EndShare();  // the user gave up
        return;
    }
    Post(provider);
}

void MirelCommentDetailForm::NotifySnsManagerUpdateStatusText(MIResult r)
{
    MIREL_LOG("[MirelView][%s][%s]", __func__, GetErrorMessage(r));
    // The wait and the manager are gone before a message box opens, so the form is ready for
    // another share whichever way this one ended.
    SetShowProcessing(false);
    EndShare();
    if (IsFailed(r)) {
        OpenSNSErrorPopup(r);
        return;
    }
    OpenMessage(0, MirelViewUtil::LocalizedString("IDS_DELMA_POP_SENT_SUCCESSFULLY"));
}

// Shows a box for the known network and server failures, with empty text so that only the code is
// passed. Any other result opens nothing.
void MirelCommentDetailForm::OpenSNSErrorPopup(MIResult r)
{
    if (r == SNS_NETWORK_FAILURE) OpenMessage(ERROR_NETWORK, String());
    else if (r == SNS_SERVER_FAILURE_1 || r == SNS_SERVER_FAILURE_2) OpenMessage(ERROR_SERVER, String());
}

void MirelCommentDetailForm::EndShare() { snsManager_.reset(); }

void MirelCommentDetailForm::StopWaiting()
{
    // Dropping the manager first means Sharing() is already false when the base class handles the
    // stop.
    EndShare();
    MirelScrollableDetailFormBase::StopWaiting();
}
