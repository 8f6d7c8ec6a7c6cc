#include "info/FormDebug.h"

#include "Qel/Base/Collection/IList.h"
#include "nimbo/NimboUtil.h"

using Qel::Base::String;
using Nimbo::FormHelper;

FormDebug::FormDebug()
{
    Construct(String(L"IDF_FORMLOGVIEW"));
}

void FormDebug::OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args)
{
    if (args == nullptr) return;
    args->RemoveAll(true);
    delete args;
}

result FormDebug::OnInitializing()
{
    InitializeLayout();
    editArea_ = dynamic_cast<Qel::Ui::Controls::EditArea*>(GetControl(String(L"IDC_EDITAREA"), false));
    if (editArea_ == nullptr) return E_FAILURE;
    text_ = String(L"log");
    editArea_->SetText(text_);
    Draw();
    return E_SUCCESS;
}

result FormDebug::_InitalizeHeader()
{
    result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_NONE);
    if (IsFailed(r)) return r;
    return FormHelper::UpdateHeaderTitle(this, String(L"Debug : Log View"), String(L""));
}

result FormDebug::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, 4, FormHelper::TAB_NONE);
}
