#include "forms/MirelCatalogueForms.h"

#include "forms/MirelPendingScreen.h"
#include "util/MirelViewUtil.h"

MirelCommentListForm::MirelCommentListForm()
{
    SetName(MIString("MirelCommentListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_COMMENTS"));
}

MIResult MirelCommentListForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelCommentDetailForm::MirelCommentDetailForm()
{
    SetName(MIString("MirelCommentDetailForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_COMMENTS"));
}

MIResult MirelCommentDetailForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelCommentRegisterForm::MirelCommentRegisterForm()
{
    SetName(MIString("MirelCommentRegisterForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_WRITE_COMMENT"));
}

MIResult MirelCommentRegisterForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelCommentModifyForm::MirelCommentModifyForm()
{
    SetName(MIString("MirelCommentModifyForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_WRITE_COMMENT"));
}

MIResult MirelCommentModifyForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelScreenShotListForm::MirelScreenShotListForm()
{
    SetName(MIString("MirelScreenShotListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SCREENSHOTS"));
}

MIResult MirelScreenShotListForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelSNSUpdateForm::MirelSNSUpdateForm()
{
    SetName(MIString("MirelSNSUpdateForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SHARE"));
}

MIResult MirelSNSUpdateForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelFullScreenShotForm::MirelFullScreenShotForm()
{
    SetName(MIString("MirelFullScreenShotForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SCREENSHOTS"));
}

MIResult MirelFullScreenShotForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelLargeScreenShotForm::MirelLargeScreenShotForm()
{
    SetName(MIString("MirelLargeScreenShotForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_SCREENSHOTS"));
}

MIResult MirelLargeScreenShotForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

MirelFlexibleCategoryProductListForm::MirelFlexibleCategoryProductListForm()
{
    SetName(MIString("MirelFlexibleCategoryProductListForm"));
    SetViewTitle(MirelViewUtil::LocalizedString("IDS_DELMA_HEADER_CATEGORIES"));
}

MIResult MirelFlexibleCategoryProductListForm::Create()
{
    return MirelPendingScreen::Build(*this);
}

