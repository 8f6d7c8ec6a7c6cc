// Push texts of the content service (a content stored at once, recorded for
// download, or a change of friends or profile) and "ambrel://" content links
// that other applications put on the clipboard.

#include "content/PelagoContentManager.h"

#include "Qel/App/AppResource.h"
#include "Qel/Base/Collection/IList.h"
#include "Qel/Base/Utility/StringTokenizer.h"
#include "Qel/Base/Utility/UrlDecoder.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "Qel/Ui/Clipboard.h"
#include "Qel/Ui/ClipboardItem.h"
#include "app/Pelago.h"
#include "app/PelagoEvents.h"
#include "service/PushText.h"

using Qel::Base::String;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {

constexpr long ContentsUpdated = 9982;
constexpr int kMapZoom = 17;
const wchar_t* const kLinkScheme = L"ambrel://";
// The two arrays pair by position, and the ids do not follow the order of the letters: "type=V" at
// position 2 gives 4, while "type=T" at position 3 gives 3. Insert or move entries in both
// together, and keep the loop bound of 6 in step.
const wchar_t* const kContentTypes[] = {L"type=U", L"type=I", L"type=V", L"type=T", L"type=M", L"type=P"};
const int kContentTypeIds[] = {1, 2, 4, 3, 5, 6};

String Resource(const wchar_t* id)
{
    String text;
    Qel::App::AppResource* res = Qel::App::AppResource::GetInstance();
    if (res) res->GetString(String(id), text);
    return text;
}

// The typeid of a content type field, 0 for none.
int ContentTypeOfField(const String& field)
{
    for (int i = 0; i < 6; ++i)
        if (field == String(kContentTypes[i])) return kContentTypeIds[i];
    // OnPushMessage reads 0 as a sign to try the friend and profile types, so 0 can never become
    // the id of a content type.
    return 0;
}

void PostToApp(long id)
{
    if (pApp) pApp->SendUserEvent(id, nullptr);
}

// Fields 4 to 9 of a content message: each key in order, a field without
// the next key joined to the previous value with ";", and "text=" taking
// the rest. False when a key is missing.
bool ReadContentFields(const std::vector<String>& fields, String values[6])
{
    static const wchar_t* const kKeys[] = {L"murl=", L"surl=", L"title=", L"senderID=", L"senderName=", L"text="};
    // The index of the last key found, -1 before the first. Fields "title=Tea" and "milk" leave
    // key at 2 and values[2] as "Tea;milk". A key out of order is not recognised either:
    // "senderName=" straight after the title is joined to the title, key stays at 2 and the result
    // is false.
    int key = -1;
    for (size_t i = 3; i < fields.size(); ++i) {
        String value;
        // The bound on key keeps kKeys[key + 1] inside the array. Once "text=" is found, even a
        // field that begins with "murl=" is joined to the text.
        if (key < 5 && PushText::ValueOf(fields[i], kKeys[key + 1], value)) {
            values[++key] = value;
        } else if (key >= 0) {
            values[key].Append(L";");
            values[key].Append(fields[i]);
        }
    }
    return key == 5;
}

}  // namespace

bool PelagoContentManager::IsAcceptableContentId(const String& id)
{
    const std::u16string& text = id.ToStdString();
    if (text.empty() || text.size() > 49 || text.find(u"..") != std::u16string::npos) return false;
    // Only ASCII letters, digits and three marks pass, so separators such as "/", "?" and "&"
    // cannot get into a path or an address built from the id. "a.b-1" passes, "a/b" does not.
    for (char16_t c : text) {
        bool ok = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.' ||
                  c == u'_' || c == u'-';
        if (!ok) return false;
    }
    return true;
}

String PelagoContentManager::ContentPictureUrl(int typeId, const String& text, const String& subUrl)
{
    double latitude = 0, longitude = 0;
    String address, mapUrl;
    // Only typeid 5 carries a location in its text. If the text cannot be read, or no map address
    // can be had, the sub URL that came with the content is used.
    if (typeId == 5 && pApp && !IsFailed(Pelago::ReadLocationAndAddress(text, latitude, longitude, address)) &&
        !IsFailed(pApp->GetLocationStaticMapImageUrl(latitude, longitude, kMapZoom, mapUrl)))
        return mapUrl;
    return subUrl;
}

bool PelagoContentManager::StoreContentRow(const String& id, int typeId, const String& mainUrl,
                                           const String& subUrl, const String& title, const String& text,
                                           const String& sender)
{
    // Shifting by 7 puts 128 neighbouring seeds into one group, and so into one directory: seeds
    // 256 to 383 all give group 2. The seed is taken before the transaction opens, so a write that
    // fails has used it up as well.
    int group = (pApp ? pApp->TakeContentSeed() : 0) >> 7;
    if (!BeginWrite()) return false;
    std::unique_ptr<DbStatement> insert(db_->CreateStatementN(String(
        L"INSERT OR REPLACE INTO contents (cntid,typeid,timestamp,hrefpage,hrefcontent,title,itemdesc,listheight,"
        L"filepath,viewcnt,sender) VALUES (?,?,?,?,?,?,?,?,?,?,?)")));
    bool ok = insert != nullptr;
    if (ok) {
        // Bind positions count from 0 and follow the column list of the statement, so a column
        // added or moved there shifts the numbers here.
        insert->BindString(0, id);
        insert->BindInt(1, typeId);
        insert->BindInt(2, now_);
        insert->BindString(3, mainUrl);
        insert->BindString(4, subUrl);
        insert->BindString(5, title);
        insert->BindString(6, text);
        insert->BindInt(7, ItemHeight(typeId));
        insert->BindString(8, GroupDirectory(group));
        insert->BindInt(9, 0);
        insert->BindString(10, sender);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
        // An insert has no rows to hand back, so the outcome is read from the last result. It must
        // be read straight after the execution, before another call can replace it.
        ok = GetLastResult() == E_SUCCESS;
    }
    // EndWrite is called for a failed insert too, because it is what rolls back the transaction
    // BeginWrite opened.
    if (!EndWrite(ok)) return false;
    if (batch_) return true;   // the batch's end recounts
    // The counts are recounted from the table, so they never drift from it.
    RefreshCategories();
    if (pApp) pApp->StorageMayBeBack();
    return true;
}

// Inside a batch the transaction of BeginPushBatch is already open and covers the write, so no
// second one is begun. Each true result must be followed by EndWrite.
bool PelagoContentManager::BeginWrite() { return batch_ || !IsFailed(db_->BeginTransaction()); }

bool PelagoContentManager::EndWrite(bool ok)
{
    // In a batch a single write neither commits nor rolls back, so one refused message does not
    // undo those before it. A true result here means only that the statement worked; the row is
    // kept once EndPushBatch commits.
    if (batch_) {
        batchWrote_ = batchWrote_ || ok;
        return ok;
    }
    // A commit that fails falls through to the rollback, so outside a batch false means that
    // nothing was kept and no transaction stays open.
    if (ok && !IsFailed(db_->CommitTransaction())) return true;
    db_->RollbackTransaction();
    return false;
}

void PelagoContentManager::ContentsChanged()
{
    // During a batch the event is only noted, and EndPushBatch sends it once however many contents
    // came in.
    if (batch_)
        batchChanged_ = true;
    else if (pApp)
        pApp->SendUserEventToActiveForm(ContentsUpdated, nullptr);
}

bool PelagoContentManager::BeginPushBatch()
{
    // The batch state is touched only after the transaction has opened, so a false result leaves
    // nothing to end. Batches do not nest: a second call while one is open returns false and
    // leaves the first as it was.
    if (batch_ || !EnsureStore() || IsFailed(db_->BeginTransaction())) return false;
    batch_ = true;
    batchWrote_ = batchChanged_ = batchFetches_ = false;
    if (pApp) pApp->HoldContentSeed(true);
    return true;
}

bool PelagoContentManager::EndPushBatch()
{
    if (!batch_) return false;
    // Cleared before anything else, since ContentsChanged below would otherwise only set its flag
    // again and the form would never get the event.
    batch_ = false;
    // The seeds handed out are stored before the rows that name them, so a
    // kill between the two skips seeds rather than handing them out again.
    if (pApp) pApp->HoldContentSeed(false);
    const bool kept = !IsFailed(db_->CommitTransaction());
    if (!kept) db_->RollbackTransaction();
    // The recount runs after a rollback as well; it reads the table, so the counts are right
    // whether the rows were kept or not.
    if (batchWrote_) RefreshCategories();
    if (kept && batchWrote_ && pApp) pApp->StorageMayBeBack();
    if (batchChanged_) ContentsChanged();
    // Posted only after a successful commit, because a rollback has also removed the rawcontents
    // rows the fetch was meant for.
    if (kept && batchFetches_) PostToApp(PelagoEvent::RequestRawContents);
    return kept;
}

result PelagoContentManager::OnPushMessage(const String& text, const Qel::Base::DateTime&, String& contentId,
                                           bool& notify)
{
    notify = false;
    std::vector<String> fields = PushText::Split(text);
    if (fields.empty()) return E_FAILURE;
    // "action=e" marks a message that brings the content itself. With another action it only
    // announces an id, which is recorded in rawcontents to be fetched later.
    bool carriesData = fields[0] == String(L"action=e");
    String id;
    if (fields.size() < 2 || !PushText::ValueOf(fields[1], L"cid=", id) || fields.size() < 3) return E_FAILURE;
    const String& type = fields[2];
    int typeId = ContentTypeOfField(type);
    if (typeId == 0) {
        // For these types the two fields are not addresses: surl is compared with this device's
        // id, so that a change made here is not loaded again, and murl is passed on as the
        // requester's user id. The cid field must be present, but its value is not used.
        String murl, surl;
        if (fields.size() > 3) PushText::ValueOf(fields[3], L"murl=", murl);
        if (fields.size() > 4) PushText::ValueOf(fields[4], L"surl=", surl);
        bool fromElsewhere = pApp && pApp->GetDeviceId(true) != surl;
        if (type == String(L"type=F")) {
            if (fromElsewhere) {
                PostToApp(PelagoEvent::RequestGetBuddyList);
                PostToApp(PelagoEvent::RequestReceivedBuddyRequestList);
                PostToApp(PelagoEvent::RequestReceivedBuddyResponseList);
            }
        } else if (type == String(L"type=E")) {
            // fromElsewhere can be true only when pApp is set, so pApp needs no check of its own
            // here.
            if (fromElsewhere && pApp->MarkMyProfileForReload()) PostToApp(PelagoEvent::RequestLoadMyProfile);
        } else if (type == String(L"type=X")) {
            if (fields.size() > 3 && fields[3].StartsWith(String(L"murl="))) {
                if (pApp) pApp->SetFriendRequesterUserIdFromPushMsg(murl);
                PostToApp(PelagoEvent::RequestReceivedBuddyRequestList);
            }
        } else {
            return E_FAILURE;
        }
        notify = true;
        return E_SUCCESS;
    }
    // Only a message that brings its data may notify; a bare announcement leaves this false.
    notify = carriesData;
    // The id names rows, files and the retrieval address: only plain ids.
    if (!IsAcceptableContentId(id)) return E_FAILURE;
    if (!EnsureStore()) return E_STORAGE_FULL;
    String values[6];   // main URL, sub URL, title, sender id, sender name, text
    if (carriesData) {
        if (!ReadContentFields(fields, values)) return E_FAILURE;
        // Done before the row is stored, so that a location keeps its map picture as the sub URL
        // and readers of the row need not work it out again.
        values[1] = ContentPictureUrl(typeId, values[5], values[1]);
        if (IsContentExistInContentDB(id)) {
            if (pApp) pApp->TakeContentSeed();   // the seed advances whether stored or not
            notify = false;                      // told once, when it came
        } else if (!StoreContentRow(id, typeId, values[0], values[1], values[2], values[5], values[4])) {
            // Kept apart from E_FAILURE so that the caller can tell a content that may fit later
            // from a message that is malformed.
            return E_STORAGE_FULL;   // a well-formed content the store refused
        }
        ContentsChanged();
        if (pApp) pApp->ServiceAnswered(true);   // the service is announcing again
        contentId = id;
        return E_SUCCESS;
    }
    // StoreContentRow is not reached on this path, so the seed is advanced here. It comes before
    // the check for a known content, so a repeated announcement uses one up too.
    if (pApp) pApp->TakeContentSeed();
    // A content announced again keeps its row as the user left it (its
    // time, views and files): nothing to fetch, nothing to tell.
    if (IsContentExistInContentDB(id)) {
        ContentsChanged();
        contentId = id;
        return E_SUCCESS;
    }
    if (!BeginWrite()) return E_FAILURE;
    std::unique_ptr<DbStatement> insert(
        db_->CreateStatementN(String(L"INSERT OR REPLACE INTO rawcontents (cntid,typeid,timestamp) VALUES(?,?,?)")));
    bool ok = insert != nullptr;
    if (ok) {
        insert->BindString(0, id);
        insert->BindInt(1, typeId);
        insert->BindInt(2, now_);
        std::unique_ptr<DbEnumerator> done(db_->ExecuteStatementN(*insert));
        ok = GetLastResult() == E_SUCCESS;
    }
    if (!EndWrite(ok)) return E_STORAGE_FULL;
    // Left out in a batch, where nothing is committed yet; EndPushBatch makes the call after its
    // commit.
    if (pApp && !batch_) pApp->StorageMayBeBack();
    contentId = id;
    if (pApp) pApp->ServiceAnswered(true);   // the fetches that got no answer go again too
    if (pApp && pApp->IsSignedIn()) {
        if (batch_)
            batchFetches_ = true;
        else
            PostToApp(PelagoEvent::RequestRawContents);
        return E_SUCCESS;
    }
    // The rawcontents row is already written and contentId is set at this point, so this E_FAILURE
    // says that the fetch has to wait for a sign-in, not that the announcement was lost.
    PostToApp(PelagoEvent::SignInNorwendAccount);
    return E_FAILURE;
}

result PelagoContentManager::GetContentIdFromPushMsg(const String& text, String& contentId, String& type)
{
    contentId.Clear();
    type.Clear();
    std::vector<String> fields = PushText::Split(text);
    if (fields.size() < 2 || !PushText::ValueOf(fields[1], L"cid=", contentId)) return E_FAILURE;
    if (fields.size() < 3) return E_FAILURE;
    if (ContentTypeOfField(fields[2]) == 0 || !IsAcceptableContentId(contentId)) {
        contentId.Clear();
        return E_FAILURE;
    }
    // Drops the five characters of "type=", so "type=I" gives "I". Friend and profile messages do
    // not get this far, as their types have no typeid.
    fields[2].SubString(5, type);
    return E_SUCCESS;
}

// Returns 0 for a usable link, 1 with an error text for a wrong scheme or id, and 2 for an unknown
// type letter. With 2 the error stays empty and the fields read so far remain in the outputs. The
// caller's link is trimmed in place.
int PelagoContentManager::ParseAmbrelContentsUrl(String& link, String& id, String& type, String& title,
                                                 String& mainUrl, String& subUrl, String& text, String& sender,
                                                 String& error)
{
    link.Trim();
    String* outputs[] = {&id, &type, &title, &mainUrl, &subUrl, &text, &sender};
    for (String* out : outputs) out->Clear();
    error.Clear();
    String scheme(kLinkScheme);
    // The scheme has nine characters, so ten is the shortest link with anything after it.
    if (link.GetLength() < 10 || !link.StartsWith(scheme)) {
        error = String(L"Invalid ambrel contents protocol.");
        return 1;
    }
    static const wchar_t* const kKeys[] = {L"id=", L"type=", L"title=", L"murl=", L"surl=", L"text=", L"sender="};
    String raw[7];
    String rest;
    link.SubString(scheme.GetLength(), rest);
    // The link is split while still encoded, so an ampersand inside a value survives:
    // "title=Tea%26Milk" stays one part and is decoded to "Tea&Milk" afterwards.
    Qel::Base::Utility::StringTokenizer parts(rest, String(L"&"));
    String part;
    while (parts.HasMoreTokens() && !IsFailed(parts.GetNextToken(part))) {
        for (int k = 0; k < 7; ++k) {
            if (PushText::ValueOf(part, kKeys[k], raw[k])) break;
        }
    }
    // kKeys, raw and outputs share one order, so a field added to one needs the same place in the
    // others.
    for (int k = 0; k < 7; ++k)
        if (!raw[k].IsEmpty()) Qel::Base::Utility::UrlDecoder::Decode(raw[k], String(L"UTF-8"), *outputs[k]);
    // An id names rows and files: a link with another kind of id is refused.
    if (!id.IsEmpty() && !IsAcceptableContentId(id)) {
        // The test saw the decoded text, so an id written "a%2Fb" counts as "a/b" and is refused.
        // A link without an id is let through.
        for (String* out : outputs) out->Clear();
        error = String(L"Invalid ambrel contents protocol.");
        return 1;
    }
    if (TypeIdOfLetter(type) == 0) return 2;
    sender.Trim();
    title.Trim();
    if (sender == String(L"Browser")) sender = Resource(L"IDS_COM_BODY_BROWSER");
    if (title.IsEmpty()) title = Resource(L"IDS_AMBR_BODY_RECEIVED_FROM_BROWSER");
    // A picture link may carry only its sub URL, which then serves as the main one too. Other
    // types keep an empty main URL.
    if (type == String(L"I") && mainUrl.IsEmpty() && !subUrl.IsEmpty()) mainUrl = subUrl;
    return 0;
}

bool PelagoContentManager::GetLatestAmbrelContentsUrlFromClipboard(String& contentId, String& link)
{
    link.Clear();
    contentId.Trim();
    Qel::Ui::Clipboard* clipboard = Qel::Ui::Clipboard::GetInstance();
    if (clipboard == nullptr) return false;
    std::unique_ptr<Qel::Base::Collection::IList> items(clipboard->RetrieveItemsN(Qel::Ui::CLIPBOARD_DATA_TYPE_TEXT));
    if (!items) return false;
    for (int i = 0; i < items->GetCount() && link.IsEmpty(); ++i) {
        auto* item = dynamic_cast<Qel::Ui::ClipboardItem*>(items->GetAt(i));
        const String* data = item ? dynamic_cast<const String*>(item->GetData()) : nullptr;
        if (data == nullptr || !data->StartsWith(String(kLinkScheme))) continue;
        // Without an id to look for, the first text with the right scheme is taken unparsed, so
        // the caller still has to parse it.
        if (contentId.IsEmpty()) {
            link = *data;
            break;
        }
        // Parsing trims its argument, so it works on a copy and the link handed back is the
        // clipboard's own text.
        String candidate(*data), id, type, title, murl, surl, text, sender, error;
        if (ParseAmbrelContentsUrl(candidate, id, type, title, murl, surl, text, sender, error) == 0 &&
            id == contentId)
            link = *data;
    }
    // Deletes the items along with their entries in the list. The data pointers above lead into
    // those items, which is why link holds a copy.
    items->RemoveAll(true);
    return !link.IsEmpty();
}
