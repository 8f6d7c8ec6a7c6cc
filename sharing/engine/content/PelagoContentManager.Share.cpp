// Shares a stored content with friends of the service (an uploadReq to the
// content push address) and builds the social-network post of a content.

#include "content/PelagoContentManager.h"

#include "Qel/Io/DbEnumerator.h"
#include "Qel/Social/Services/SnsPostInfo.h"
#include "app/Pelago.h"
#include "service/ServiceDocument.h"
#include "service/ServiceReply.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;

namespace {

constexpr int kShareUserLimit = 128;
enum : long { ProgressingShareViaAmbrel = 9951, FailureShareViaAmbrel = 9952, SuccessShareViaAmbrel = 9953 };
// Indexed by typeid, with an empty entry for 0. The order must agree with kContentTypeIds, where T
// is 3 and V is 4.
const wchar_t* const kLetters[] = {L"", L"U", L"I", L"T", L"V", L"M", L"P"};

void TellShown(long id)
{
    if (pApp) pApp->SendUserEventToActiveForm(id, nullptr);
}

}  // namespace

// True does not always mean that a new request went out: empty lists are reported as a success at
// once, and while another share is in flight the call only shows progress and is not queued.
bool PelagoContentManager::RequestShare(const std::vector<String>& contentIds, const std::vector<String>& recipients)
{
    if (contentIds.empty() || recipients.empty()) {
        TellShown(SuccessShareViaAmbrel);
        return true;
    }
    if (share_.InFlight()) {
        TellShown(ProgressingShareViaAmbrel);
        return true;
    }
    ServiceDocument::Upload upload;
    int typeId = 0;
    {
        // The block closes the row before the network work starts. The positions read here are
        // those of the columns StoreContentRow fills: 1 the typeid, 3 and 4 the two addresses, 5
        // the title and 6 the text.
        std::unique_ptr<Qel::Io::DbEnumerator> row(FetchContentData(contentIds.front()));
        if (row) {
            row->GetIntAt(1, typeId);
            row->GetStringAt(3, upload.mainUrl);
            row->GetStringAt(4, upload.subUrl);
            row->GetStringAt(5, upload.title);
            row->GetStringAt(6, upload.text);
        }
    }
    String body;
    // typeId is still 0 when no row was found, so a missing content fails here. The range also
    // keeps the index into kLetters within its seven entries.
    bool ok = typeId >= 1 && typeId <= 6;
    if (ok) {
        upload.deviceId = pApp->GetDeviceId(true);
        upload.type = String(kLetters[typeId]);
        upload.recipients = recipients;
        ok = ServiceDocument::UploadRequest(upload, kShareUserLimit, body) &&
             Send(share_, true, pApp->GetAmbrelContentPushUrl(), body);
    }
    if (!ok) {
        // Covers the failures that come before Send, too, and leaves the exchange free for the
        // next try.
        share_.Release();
        TellShown(FailureShareViaAmbrel);
        return false;
    }
    if (pApp->IsDebugMode()) {
        // The log names the device and the recipients only by their ends.
        upload.deviceId = Pelago::MaskForLog(upload.deviceId);
        for (String& user : upload.recipients) user = Pelago::MaskForLog(user);
        String logged;
        ServiceDocument::UploadRequest(upload, kShareUserLimit, logged);
        pApp->DebugLog("PelagoContentManager::RequestShare", String(L"RequestShare request xml"), logged);
    }
    TellShown(ProgressingShareViaAmbrel);
    return true;
}

void PelagoContentManager::OnShareResponse(HttpResponse* response)
{
    ServiceReply reply = ServiceReply::Read(response, "uploadRes");
    DebugReply("PelagoContentManager::OnShareResponse", reply, "OnShareResponse failed");
    // One accepted recipient is enough: a share to three friends that reached one is shown as a
    // success.
    bool ok = reply.IsParsed() && reply.CountChildren("succeededUserList") > 0;
    TellShown(ok ? SuccessShareViaAmbrel : FailureShareViaAmbrel);
}

// The caller owns the returned post, which is never null. For a content that is not stored, typeId
// stays -1 and the post carries the message with an empty title, link and summary.
Qel::Social::Services::SnsPostInfo* PelagoContentManager::MakeFacebookContent(const String& contentId,
                                                                              const String& message)
{
    int typeId = -1;
    String page, content, title, text;
    {
        std::unique_ptr<DbEnumerator> row(FetchContentData(contentId));
        if (row) {
            row->GetIntAt(1, typeId);
            row->GetStringAt(3, page);
            row->GetStringAt(4, content);
            row->GetStringAt(5, title);
            row->GetStringAt(6, text);
        }
    }
    auto* post = new Qel::Social::Services::SnsPostInfo();
    post->SetMessage(message);
    // A location is posted as a link to the web map at "?q=latitude,longitude", with the address
    // as its summary instead of the raw text. The image is the stored sub URL, where OnPushMessage
    // puts the map picture.
    if (typeId == 5) {
        double latitude = 0, longitude = 0;
        String address;
        Pelago::ReadLocationAndAddress(text, latitude, longitude, address);
        String link = pApp ? pApp->GetWebMapPageUrl() : String();
        link.Append(L"?q=");
        link.Append(latitude);
        link.Append(L",");
        link.Append(longitude);
        post->SetTitle(title, link);
        post->SetLink(title, link);
        post->SetSummary(address);
        post->AttachImage(content, content);
        return post;
    }
    post->SetTitle(title, page);
    post->SetSummary(text);
    post->SetLink(title, page);
    if (typeId == 2) post->AttachImage(content, content);
    if (typeId == 4) post->AttachFlash(page, content, 0, 0, 0, 0);
    return post;
}
