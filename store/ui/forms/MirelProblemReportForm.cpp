/*
 * Lets the user choose one of four problem kinds, type a comment and send both as a defect report
 * for a product. The chosen kind is the shared state: row events set it, HandleCheckEvent brings
 * the check marks and title into line with it, and sending is refused without it. While the keypad
 * is open the header names the chosen kind instead of the form. The form closes when the answer
 * arrives or the user leaves.
 */
#include "forms/MirelProblemReportForm.h"

#include "config/CMirelConfiguration.h"
#include "protocol/CMirelReqXmlReportAppDefect.h"
#include "response/CMirelRespXmlBase.h"
#include "util/CMirelUtil.h"
#include "util/MirelViewUtil.h"
#include "widget/MirelEntryField.h"
#include "view/MirelViewManager.h"

#include "Qel/Ui/Controls/CustomList.h"
#include "Qel/Ui/Controls/CustomListItem.h"
#include "Qel/Ui/Controls/CustomListItemFormat.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

constexpr int ELEMENT_TEXT = 10001;
constexpr int ELEMENT_CHECK = 10004;
// The position is the kind: it fixes the row order, the item id offset and, plus one, the type
// that is sent. Reordering the texts changes what a report means, and KIND_COUNT must not exceed
// the number of entries.
const char* const KIND_TEXTS[] = {"IDS_DELMA_BODY_APPLICATION_BUG", "IDS_DELMA_BODY_COPYRIGHT_INFRINGEMENT",
                                  "IDS_DELMA_BODY_INAPPROPRIATE_CONTENT", "IDS_DELMA_BODY_OTHER"};

}  // namespace

MirelProblemReportForm::MirelProblemReportForm()
{
    SetName(MIString("MirelProblemReportForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_BUTTON_REPORT_PROBLEM"));
}

// The rows are given the format by reference, and no list or row is asked to delete it, so the
// form does.
MirelProblemReportForm::~MirelProblemReportForm() { delete rowFormat_; }

// Stacks the parts at fixed positions: the list from 0 to 400, the heading from 430 to 480 and the
// text area from 492. Each part is deleted here if it fails before its parent has taken it.
MIResult MirelProblemReportForm::CreateScrollPanelDetail()
{
    MIREL_VIEW_REQUIRE(scroll_);
    int y = 0;
    auto* format = new CustomListItemFormat();
    result r = format->Construct();
    if (!IsFailed(r)) r = format->AddElement(ELEMENT_TEXT, Rectangle(20, 20, 410, 40), 38);
    if (!IsFailed(r)) r = format->AddElement(ELEMENT_CHECK, Rectangle(430, 20, 60, 60));
    if (IsFailed(r)) {
        delete format;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    rowFormat_ = format;

    auto* list = new CustomList();
    list->SetName(MIString("IDC_REPORT_KINDS"));
    r = list->Construct(Rectangle(0, y, 480, 400), CUSTOM_LIST_STYLE_MARK, true);
    // The first failure ends the loop through its condition. A row that the list has not accepted
    // is deleted at once; accepted rows are left to the list.
    for (int kind = 0; kind < KIND_COUNT && !IsFailed(r); ++kind) {
        auto* row = new CustomListItem();
        r = row->Construct(100);
        if (!IsFailed(r)) r = row->SetItemFormat(*rowFormat_);
        if (!IsFailed(r)) r = row->SetElement(ELEMENT_TEXT, MirelViewUtil::LocalizedString(KIND_TEXTS[kind]));
        if (!IsFailed(r)) r = row->SetCheckBox(true);
        if (!IsFailed(r)) r = list->AddItem(*row, FIRST_ITEM_ID + kind);
        if (IsFailed(r)) delete row;
    }
    if (!IsFailed(r)) {
        list->AddCustomItemEventListener(*this);
        r = scroll_->AddControl(*list);
    }
    if (IsFailed(r)) {
        delete list;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    kindList_ = list;
    y += 400 + 30;

    auto* label = new Label();
    r = label->Construct(Rectangle(10, y, 460, 50), MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_COMMENTS"));
    if (!IsFailed(r)) r = label->SetTextConfig(40, LABEL_TEXT_STYLE_BOLD);
    label->SetTextHorizontalAlignment(Qel::Ui::ALIGNMENT_LEFT);
    label->SetTextColor(Color::COLOR_WHITE);
    if (!IsFailed(r)) r = scroll_->AddControl(*label);
    if (IsFailed(r)) {
        delete label;
        MIREL_VIEW_FAILED(r);
        return r;
    }
    commentsLabel_ = label;
    y += 50 + 12;

    auto* field = new EditArea();
    field->SetName(MIString("IDC_REPORT_TEXT"));
    r = field->Construct(Rectangle(10, y, 460, 300), INPUT_STYLE_OVERLAY, 1000);
    if (!IsFailed(r)) {
        field->AddKeypadEventListener(*this);
        field->AddActionEventListener(*this);
        r = MirelEntryField::SetKeypadCommands(*field, "IDS_DELMA_SK_SAVE", 4013, "IDS_DELMA_SK_CANCEL", 4014);
    }
    // AddTo receives both the field and the result so far, so the field is not deleted here after
    // a failure.
    r = MirelEntryField::AddTo(*scroll_, field, r);
    if (IsFailed(r)) return r;
    textField_ = field;
    return E_SUCCESS;
}

MIResult MirelProblemReportForm::CreateFooterItem()
{
    Footer* footer = GetFooter();
    MIREL_VIEW_REQUIRE(footer);
    FooterItem item;
    MIREL_VIEW_TRY(item.Construct(4081));
    item.SetText(MirelViewUtil::LocalizedString("IDS_DELMA_SK_SEND"));
    return footer->AddItem(item);
}

void MirelProblemReportForm::Leave(bool cancelled)
{
    MirelViewManager* manager = MirelViewManager::Existing();
    if (manager == nullptr) {
        MIREL_VIEW_NULL();
        return;
    }
    bool reload = false;
    // The reload flag starts as false and the result of the read is ignored, so a missing
    // parameter means no reload. A cancelled report does not even ask for it.
    if (!cancelled) ViewParam().GetParam(100088, reload);
    manager->RemoveForm(reload);
}

void MirelProblemReportForm::HandleButtonAction(int actionId)
{
    switch (actionId) {
    // The footer's send button and the keypad's save command share one path. The overlay is closed
    // first, so a refusal popup or the processing display does not appear with the keypad still
    // open.
    case 4081:
    case 4013: {
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        result r = SendDefectReportRequest();
        if (IsFailed(r))
            MIREL_LOG("[MIRELVIEW]func: %s, error message=%s", "SendDefectReportRequest", GetErrorMessage(r));
        return;
    }
    case 4014:
        if (scroll_ != nullptr) scroll_->CloseOverlayWindow();
        Leave(true);
        return;
    case 4080: Leave(false); return;
    default: MirelScrollableDetailFormBase::HandleButtonAction(actionId); return;
    }
}

void MirelProblemReportForm::OnFormBackRequested(Form&) { Leave(false); }

// Checks the kind before the text, so a user who has entered neither is asked for the kind first.
// The processing display is switched on just before sending and ends either here, if sending
// fails, or in FillForm.
MIResult MirelProblemReportForm::SendDefectReportRequest()
{
    MirelViewManager* manager = MirelViewManager::Existing();
    CMirelUtil* util = CMirelUtil::GetInstance();
    CMirelConfiguration* config = util ? util->Config() : nullptr;
    MIREL_VIEW_REQUIRE(manager);
    MIREL_VIEW_REQUIRE(config);
    MIREL_VIEW_REQUIRE(textField_);
    // Returns the popup's own result, so a refused report counts as a success for the caller once
    // the message is open, and nothing is logged.
    auto refuse = [manager](int code, const char* textId) {
        MirelViewParam params;
        params.AddParam(100041, code);
        params.AddParam(100042, MirelViewUtil::LocalizedString(textId));
        return manager->OpenPopup(MIREL_POPUP_ERROR, &params);
    };
    if (selectedKind_ < 0) return refuse(0xFF26, "IDS_DELMA_POP_NO_ITEMS_CHECKED");
    if (textField_->GetTextLength() == 0) return refuse(0xFF27, "IDS_DELMA_POP_ENTER_YOUR_PROBLEM_DETAILS_HERE");
    String productId;
    MIREL_VIEW_TRY(ViewParam().GetParam(100003, productId));
    // The request encoder escapes the text for the document: it goes as typed.
    String comment = textField_->GetText(), imei = config->GetImei();
    CMirelReqXmlReportAppDefect request;
    request.SetFunctionId(EMirelXmlFunction_reportAppDefect);
    request.SetProductId(productId);
    request.SetComment(comment);
    // Kinds count from 0 on the form and from 1 in the request: the last row, kind 3, is sent as
    // 4.
    request.SetType(selectedKind_ + 1);
    request.SetImei(imei);
    SetShowProcessing(true);
    result r = SendRequest(EMirelInterface_Xml, &request);
    if (IsFailed(r)) SetShowProcessing(false);
    return r;
}

MIResult MirelProblemReportForm::FillForm(CMirelRespXmlBase* response)
{
    MIREL_VIEW_REQUIRE(response);
    // Answers to other functions are ignored, so they neither end the processing display nor close
    // the form.
    if (response->GetFunctionId() != EMirelXmlFunction_reportAppDefect) return E_SUCCESS;
    SetShowProcessing(false);
    Leave(false);
    return E_SUCCESS;
}

void MirelProblemReportForm::OnItemStateChanged(const Qel::Ui::Control&, int, int itemId, Qel::Ui::ItemStatus)
{
    // Ids outside the four rows are dropped, so selectedKind_ stays a valid index into KIND_TEXTS
    // once it has been set.
    if (itemId < FIRST_ITEM_ID || itemId >= FIRST_ITEM_ID + KIND_COUNT) return;
    selectedKind_ = itemId - FIRST_ITEM_ID;
    HandleCheckEvent();
}

void MirelProblemReportForm::OnItemStateChanged(const Qel::Ui::Control& source, int index, int itemId, int,
                                                Qel::Ui::ItemStatus status)
{
    OnItemStateChanged(source, index, itemId, status);
}

// Turns the list's independent check boxes into a single choice by setting every row, not just the
// changed one. Tapping the chosen row again therefore leaves it checked. Rows were added in kind
// order, so the kind serves as the row index.
void MirelProblemReportForm::HandleCheckEvent()
{
    if (kindList_ == nullptr) return;
    for (int kind = 0; kind < KIND_COUNT; ++kind) {
        result r = kindList_->SetItemChecked(kind, kind == selectedKind_);
        if (IsFailed(r)) {
            MIREL_VIEW_FAILED(r);
            return;
        }
    }
    // With the keypad closed the header keeps the form's title; OnKeypadOpened catches up with the
    // choice later.
    if (keypadOpen_ && IsFailed(SetHeaderTitleText(SelectedKindText())))
        MIREL_LOG("[MirelView][%s]Failed to setHeaderTitleText", "HandleCheckEvent");
    RequestRedraw(true);
}

MIString MirelProblemReportForm::SelectedKindText() const
{
    if (selectedKind_ < 0 || selectedKind_ >= KIND_COUNT) return MIString();
    return MirelViewUtil::LocalizedString(KIND_TEXTS[selectedKind_]);
}

// Refuses an empty text or a missing choice, and any header style other than 0. Callers only log
// the failure, and the old title stays.
MIResult MirelProblemReportForm::SetHeaderTitleText(const MIString& text)
{
    if (text.IsEmpty() || selectedKind_ < 0) {
        MIREL_LOG("[MirelView]Invalid checkID:%d", selectedKind_);
        return E_FAILURE;
    }
    if (headerStyle_ != 0) {
        MIREL_LOG("[MirelView]headerStyle:%d", headerStyle_);
        return E_FAILURE;
    }
    MIREL_LOG("[MirelView][%s] after SetTitleText:%ls", "SetHeaderTitleText", text.GetPointer());
    return SetHeaderTitle(text);
}

void MirelProblemReportForm::OnKeypadOpened(Qel::Ui::Control&)
{
    keypadOpen_ = true;
    // Without a choice there is no kind to name, so the title is left unchanged and no failure is
    // logged.
    if (selectedKind_ >= 0 && IsFailed(SetHeaderTitleText(SelectedKindText())))
        MIREL_LOG("[MirelView][%s]Failed to setHeaderTitleText", "OnKeypadOpened");
    RequestRedraw(true);
}

void MirelProblemReportForm::OnKeypadClosed(Qel::Ui::Control&)
{
    // The flag is cleared together with the title, so choosing another kind afterwards does not
    // replace the form's title again.
    keypadOpen_ = false;
    SetHeaderTitle(ViewTitle());
    RequestRedraw(true);
}
