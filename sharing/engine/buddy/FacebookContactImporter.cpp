#include "buddy/FacebookContactImporter.h"

#include "Qel/Base/Collection/IList.h"
#include "Qel/Social/Services/SnsGateway.h"
#include "Qel/Social/Services/SnsProfile.h"
#include "app/Pelago.h"

using Qel::Base::String;
using namespace Qel::Social::Services;

namespace {

const char* const kPageTag = "FacebookContactImporter::OnMySnsBuddiesReceivedN";

void Send(long id)
{
    if (pApp) pApp->SendUserEventToActiveForm(id, nullptr);
}

void Log(const char* tag, const wchar_t* title, const String& text = String())
{
    if (pApp) pApp->DebugLog(tag, String(title), text);
}

String Failure(const wchar_t* head, result r, const String& errorCode, const String& errorMsg)
{
    String text(head), tail;
    tail.Format(512, L" [%s][%ls][%ls]", GetErrorMessage(r), errorCode.GetPointer(), errorMsg.GetPointer());
    text.Append(tail);
    return text;
}

}  // namespace

result FacebookContactImporter::RequestFacebookBuddyList()
{
    if (IsProgressingFacebookBuddyList()) {
        Send(9807);
        return E_SUCCESS;
    }
    if (!dirty_) {
        Log("FacebookContactImporter::RequestFacebookBuddyList", L"m_bIsDirtyFacebookBuddyList == false",
            String(L"Using already loaded facebook buddies"));
        Send(9808);
        return E_SUCCESS;
    }
    SnsGateway* gateway = pApp ? pApp->GetSnsGateway() : nullptr;
    if (gateway == nullptr) {
        requestId_ = -1;
        Send(9809);
        return E_FAILURE;
    }
    paging_ = SnsPagingParam(16);
    Clear();
    result r = gateway->GetBuddies(String(FACEBOOK_NAME), paging_, requestId_);
    if (IsFailed(r)) {
        requestId_ = -1;
        Send(9809);
    } else {
        Send(9807);
    }
    return r;
}

void FacebookContactImporter::OnMySnsBuddiesReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* buddies,
                                                      bool morePages, const SnsPagingParam&, result r,
                                                      const String& errorCode, const String& errorMsg)
{
    struct PageDeleter {
        void operator()(Qel::Base::Collection::IList* list) const
        {
            list->RemoveAll(true);
            delete list;
        }
    };
    std::unique_ptr<Qel::Base::Collection::IList, PageDeleter> page(buddies);
    if (IsFailed(r)) {
        Log(kPageTag, L"OnMySnsBuddiesReceivedN failed(IsFailed(r)",
            Failure(L"OnMySnsBuddiesReceivedN() is failed.", r, errorCode, errorMsg));
        Finish(9809);
        return;
    }
    for (int i = 0; page && i < page->GetCount(); ++i) {
        auto* profile = dynamic_cast<const SnsProfile*>(page->GetAt(i));
        if (profile == nullptr) continue;
        std::unique_ptr<UserInfo> entry(UserInfo::FromSnsProfileN(*profile));
        if (!entry) continue;
        entry->SetIndex(static_cast<int>(entries_.size()) + 1);
        entries_.push_back(std::move(entry));
    }
    if (!morePages) {
        Finish(9808);
        return;
    }
    result next = paging_.Next();
    if (IsFailed(next)) {
        Log(kPageTag, L"pagingParam.Next() failed(IsFailed(r)",
            Failure(L"Failed to request next page() is failed.", next, String(), String()));
        Finish(9809);
        return;
    }
    SnsGateway* gateway = pApp ? pApp->GetSnsGateway() : nullptr;
    if (gateway == nullptr) {
        Log(kPageTag, L"pApp->GetSnsGateway() == null");
        Finish(9809);
        return;
    }
    result asked = gateway->GetBuddies(String(FACEBOOK_NAME), paging_, requestId_);
    if (IsFailed(asked)) {
        Log(kPageTag, L"GetSnsGateway()->GetBuddies failed",
            Failure(L"GetSnsGateway()->GetBuddies() is failed.", asked, String(), String()));
        Finish(9809);
    }
}

void FacebookContactImporter::Finish(long event)
{
    requestId_ = -1;
    dirty_ = false;
    Send(event);
}

void FacebookContactImporter::OnSnsProfileReceived(Qel::Base::RequestId, SnsProfile* profile, result r,
                                                   const String&, const String&)
{
    std::unique_ptr<SnsProfile> owned(profile);
    if (IsFailed(r) || !owned) {
        Log("FacebookContactImporter::OnSnsProfileReceived", L"OnSnsProfileReceived failed",
            String(GetErrorMessage(r)));
        return;
    }
    Log("FacebookContactImporter::OnSnsProfileReceived", L"OnSnsProfileReceived",
        Pelago::MaskForLog(owned->GetSnsUserId()));
}
