// The transfer side of the media file store: per chat room a lane of the
// user's transfers and, beside it, one of the thumbnails and map pictures,
// each with one request outstanding at a time, uploads in parts of 190 KB with retries (never of one whose link
// died after it went out), downloads only from the messenger's file servers,
// map pictures of shared locations, and the user events that tell the chat
// room of progress and results.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "ContentBeans.h"
#include "ErrorCode.h"
#include "FileManager.h"
#include "InitConst.h"
#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Integer.h"
#include "Qel/Io/File.h"
#include "Qel/Media/ImageMetadata.h"
#include "Qel/Text/Encoding.h"
#include "Qel/Ui/Control.h"
#include "SMSConst.h"
#include "SMSNetwork.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Base::Collection::ArrayList;

long long FileManager::MaxDownloadBytes[7] = {1048576, 16777216, 8388608, 8388608, 1048576, 1048576, 1048576};
String FileManager::ExtraFileHosts;

namespace {

// The box of a failed transfer: the server's refusal or its silence (no
// answer within the bound) says the server did not answer; else the network.
const char* FailureTextId(int kind, unsigned long status) {
    return kind == 1 ? "IDS_COM_POP_SERVER_ERROR_TRY_AGAIN" : ErrorCode::FailureTextId(status);
}

long g_lastRequestId = 0;
// Hosts that answered this installation's uploads.
std::set<std::u16string>& AnsweredHosts() {
    static std::set<std::u16string> hosts;
    return hosts;
}

const char* const kNoMemory = "IDS_COM_POP_NOT_ENOUGH_MEMORY_DELETE_SOME_ITEMS";
constexpr int kMaxPictureEdge = 8192;
constexpr long long kMaxPicturePixels = 40LL * 1000 * 1000;

String Text(const char* id) { return QMRSystemUtil::GetStringTableStr(String(id)); }

String Number(long long value) { return String(std::to_string(value).c_str()); }

// The "host[:port]" of an address "scheme://host[:port]/...".
std::u16string HostOf(const String& url) {
    std::u16string text = url.ToStdString();
    size_t start = text.find(u"://");
    start = start == std::u16string::npos ? 0 : start + 3;
    size_t end = text.find(u'/', start);
    return text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
}

// The parts of a media URL "http://server/file/sender/name" (empty when it
// has another form).
bool SplitMediaUrl(const String& url, String& server, String& sender, String& name) {
    ArrayList parts;
    parts.Construct(8);
    int count = QMRSystemUtil::GetTextByToken(url, String("/"), &parts);
    if (count == 5) {
        server = *static_cast<String*>(parts.GetAt(1));
        sender = *static_cast<String*>(parts.GetAt(3));
        name = *static_cast<String*>(parts.GetAt(4));
    }
    parts.RemoveAll(true);
    return count == 5;
}

bool IsDecimal(const std::string& text, double limit) {
    if (text.empty() || text.size() > 32) return false;
    size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
    bool digits = false, dot = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digits = true;
        } else if (text[i] == '.' && !dot) {
            dot = true;
        } else {
            return false;
        }
    }
    return digits && std::abs(std::atof(text.c_str())) <= limit;
}

}  // namespace

// --- checks ---

long FileManager::GetRequestID() {
    String stamp;
    GetTimeStamp(stamp);
    std::string text = stamp.ToUtf8();
    long id = 0;
    if (text.size() >= 8) id = std::atol(text.substr(text.size() - 8).c_str());
    // Ids rise strictly, so a late reply never matches a newer entry.
    g_lastRequestId = std::max(id, g_lastRequestId + 1);
    return g_lastRequestId;
}

bool FileManager::IsUploadReplyHost(const String& text) {
    std::string host = text.ToUtf8();
    size_t colon = host.find(':');
    std::string name = host.substr(0, colon);
    if (name.empty() || name.size() > 253) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
    if (colon == std::string::npos) return true;
    std::string port = host.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    for (char c : port)
        if (c < '0' || c > '9') return false;
    int number = std::atoi(port.c_str());
    return number >= 1 && number <= 65535;
}

bool FileManager::IsFileServerHost(const String& host) {
    std::u16string wanted = host.ToStdString();
    if (wanted.empty()) return false;
    for (const String* slot : {&SMSConst::FU_URL, &SMSConst::FUS_URL})
        if (!slot->IsEmpty() && HostOf(*slot) == wanted) return true;
    if (AnsweredHosts().count(wanted)) return true;
    ArrayList extra;
    extra.Construct(4);
    QMRSystemUtil::GetTextByToken(ExtraFileHosts, String(","), &extra);
    bool found = false;
    for (int i = 0; i < extra.GetCount() && !found; ++i)
        found = static_cast<String*>(extra.GetAt(i))->ToStdString() == wanted;
    extra.RemoveAll(true);
    return found;
}

bool FileManager::IsLocationText(const String& text) {
    std::string location = text.ToUtf8();
    size_t comma = location.find(',');
    if (comma == std::string::npos) return false;
    return IsDecimal(location.substr(0, comma), 90.0) && IsDecimal(location.substr(comma + 1), 180.0);
}

const FileManager::FILE_LOAD* FileManager::GetQueueEntry(int index) const {
    if (index < 0 || index >= GetQueueCount()) return nullptr;
    const size_t at = static_cast<size_t>(index);
    return at < __transfers.queue.size() ? __transfers.queue[at].get()
                                         : __fetches.queue[at - __transfers.queue.size()].get();
}

// --- queue ---

int FileManager::Insert_List(const String& name, int direction, int msgNo, int mediaType, bool thumbnail, int size,
                             const String& extra) {
    auto entry = std::make_unique<FILE_LOAD>();
    entry->thumbnail = thumbnail;
    entry->requestId = static_cast<int>(GetRequestID());
    entry->direction = direction;
    entry->msgNo = msgNo;
    entry->mediaType = mediaType;
    entry->size = size;
    entry->name = name;
    entry->extra = extra;
    int id = entry->requestId;
    LaneOf(direction == 1 && thumbnail).queue.push_back(std::move(entry));
    QMRSystemUtil::WriteLog("Insert_List :: name: %ls msgid:%d lRequestID = %d", name.GetPointer(), msgNo, id);
    return id;
}

bool FileManager::IsInsertEnable(int msgNo, bool thumbnail) const {
    for (const Lane* lane : {&__transfers, &__fetches})
        for (const auto& entry : lane->queue)
            if (entry->active && entry->msgNo == msgNo && entry->thumbnail == thumbnail) return false;
    return true;
}

FileManager::FILE_LOAD* FileManager::Head(Lane& lane) {
    return lane.queue.empty() ? nullptr : lane.queue.front().get();
}

void FileManager::RemoveHead(Lane& lane) {
    if (!lane.queue.empty()) lane.queue.erase(lane.queue.begin());
}

void FileManager::InitVariables() {
    __uploadName = __uploadContentType = __firstPartReply = String();
    __bMultiPart = false;
    __nPartCount = __nCurrentPart = __nPartSize = 0;
    __nTotalSize = 0;
    __pWholeFile.reset();
}

// --- events ---

void FileManager::Post(long eventId, std::initializer_list<Qel::Base::Object*> elements) {
    auto* args = new ArrayList(Qel::Base::Collection::ElementOwnership::Owned);
    args->Construct(10);
    for (Qel::Base::Object* element : elements) args->Add(element);
    if (__pEventTarget == nullptr || __pEventTarget->SendUserEvent(eventId, args) != E_SUCCESS) {
        args->RemoveAll(true);
        delete args;
    }
}

void FileManager::SendEvent(int kind, bool ok, const String& text, int mediaType, int msgNo, bool thumbnail) {
    // The retries are the running transfer's, never a thumbnail's.
    if (!thumbnail) __retries.clear();
    long id = kind == 0 ? EVENT_UPLOAD_DONE
              : mediaType == MEDIA_LOCATION ? EVENT_MAP_DONE
              : thumbnail ? EVENT_THUMBNAIL_DONE
                          : EVENT_DOWNLOAD_FAILED;
    Post(id, {new Qel::Base::Integer(ok ? 1 : 0), new String(text), new Qel::Base::Integer(mediaType),
              new Qel::Base::Integer(msgNo)});
}

void FileManager::SendFailEvent(int kind, Lane& lane) {
    if (&lane == &__transfers) __retries.clear();
    FILE_LOAD* head = Head(lane);
    if (head == nullptr) return;
    if (head->active) SendEvent(kind, false, head->name, head->mediaType, head->msgNo, head->thumbnail);
    RemoveHead(lane);
}

void FileManager::SendProgressEvent(int direction, int percent, int msgNo) {
    Post(EVENT_PROGRESS, {new Qel::Base::Integer(direction), new Qel::Base::Integer(percent),
                          new Qel::Base::Integer(msgNo)});
}

// --- entry points ---

bool FileManager::UpLoadFiles(Qel::Ui::Control* eventTarget, const String& path, int mediaType, int msgNo,
                              int& accepted) {
    if (!Search_FileExisting(path)) {
        AfxMessageBox(Text("IDS_FILE_DOES_NOT_EXIST"));
        return false;
    }
    if (!MediaTypeTest(path, static_cast<const int&>(mediaType))) {
        AfxMessageBox(Text("IDS_COMMON_NOFILEFORMAT"));
        return false;
    }
    if (!IsInsertEnable(msgNo, false)) return true;
    if (mediaType != MEDIA_PICTURE && QMRSystemUtil::GetSizeFile(path) > MAX_UPLOAD_OTHER) {
        String text = Text("IDS_DAV_POP_UNABLE_TO_UPLOAD_FILE_TOO_LARGE_MAXIMUM_FILE_SIZE_PD_MB");
        std::u16string filled = text.ToStdString();
        size_t at = filled.find(u"%d");
        if (at != std::u16string::npos) filled.replace(at, 2, u"3");
        AfxMessageBox(String(filled.substr(0, 100).c_str()));
        return false;
    }
    accepted = 1;
    if (GetQueueCount() == 0) __pEventTarget = eventTarget;
    bool idle = __transfers.queue.empty() && !__transfers.busy;
    Insert_List(path, 0, msgNo, mediaType, false, 0, String());
    if (idle && !AutoSend(path, mediaType)) {
        SendFailEvent(0, __transfers);
        InitVariables();
        return false;
    }
    return true;
}

int FileManager::DownLoadFiles(Qel::Ui::Control* eventTarget, const String& mediaUrl, int msgNo, int size,
                               const String& mediaPath, int mediaType) {
    bool thumbnail = mediaType == MEDIA_PICTURE && (size == 100 || size == 239 || size == 49);
    if (mediaType == MEDIA_PICTURE && !thumbnail) size = 0;
    if (GetQueueCount() == 0) __pEventTarget = eventTarget;
    if (!HasAvailableInternalStorageSize(mediaType)) {
        TellStorageFull(thumbnail);
        SendEvent(1, false, mediaUrl, mediaType, msgNo, thumbnail);
        // Asked again by itself once there is room.
        if (thumbnail)
            FetchEnded(FetchEntry(mediaUrl, msgNo, mediaType, size, mediaPath), MissedFetches::Outcome::NOT_KEPT);
        return 0;
    }
    if (!MediaTypeTest(mediaUrl, static_cast<const int&>(mediaType))) {
        AfxMessageBox(Text("IDS_COMMON_NOFILEFORMAT"));
        SendEvent(1, false, mediaUrl, mediaType, msgNo, thumbnail);
        return 0;
    }
    if (!IsInsertEnable(msgNo, thumbnail)) return 0;
    if (thumbnail) {
        int id = Insert_List(mediaUrl, 1, msgNo, mediaType, true, size, mediaPath);
        AutoFetch();
        return id;
    }
    bool idle = __transfers.queue.empty() && !__transfers.busy;
    int id = Insert_List(mediaUrl, 1, msgNo, mediaType, false, size, mediaPath);
    if (idle && !Receive(mediaUrl, false, size, id)) SendFailEvent(1, __transfers);
    return id;
}

bool FileManager::GetGeoTagThumbnail(Qel::Ui::Control* eventTarget, const String& location, int msgNo) {
    if (!IsInsertEnable(msgNo, true)) return false;
    if (GetQueueCount() == 0) __pEventTarget = eventTarget;
    if (!IsLocationText(location)) {
        SendEvent(1, false, location, MEDIA_LOCATION, msgNo, true);
        return false;
    }
    String name;
    GetTimeStamp(name);
    name.Append(String(".jpg"));
    if (!HasAvailableInternalStorageSize(MEDIA_LOCATION)) {
        // Asked again by itself once there is room, as a thumbnail is.
        TellStorageFull(true);
        SendEvent(1, false, location, MEDIA_LOCATION, msgNo, true);
        FetchEnded(FetchEntry(location, msgNo, MEDIA_LOCATION, MAP_PICTURE_EDGE, name),
                   MissedFetches::Outcome::NOT_KEPT);
        return false;
    }
    Insert_List(location, 1, msgNo, MEDIA_LOCATION, true, MAP_PICTURE_EDGE, name);
    AutoFetch();
    return true;
}

void FileManager::StopFileLoad(int msgNo) {
    if (__pMissed) {
        __missedEntries.erase(msgNo);
        __pMissed->Forget(Number(msgNo));
    }
    bool transferHeadGone = false, fetchHeadGone = false;
    for (Lane* lane : {&__transfers, &__fetches}) {
        auto& queue = lane->queue;
        for (size_t i = 0; i < queue.size();) {
            if (queue[i]->msgNo != msgNo) {
                ++i;
            } else if (i == 0 && lane->busy) {
                // Its request is still out: the late reply clears it and
                // starts the lane's next entry, so that each lane has only
                // one request outstanding.
                queue[0]->active = false;
                ++i;
            } else {
                queue.erase(queue.begin() + static_cast<long>(i));
                (lane == &__transfers ? transferHeadGone : fetchHeadGone) |= i == 0;
            }
        }
    }
    if (transferHeadGone) {
        InitVariables();
        AutoUpDown();
    } else if (fetchHeadGone) {
        AutoFetch();
    }
}

void FileManager::ReStartFileLoad() {
    if (!__bPaused) return;
    __bPaused = false;
    AutoUpDown();
}

void FileManager::AutoDelete() {
    if (__bClosing) return;
    __pEventTarget = nullptr;
    __bClosing = true;
    if (IsBusy()) return;   // deleted after the outstanding replies
    InitVariables();
    delete this;
}

// --- requests ---

bool FileManager::Receive(const String& mediaUrl, bool thumbnail, int size, int requestId) {
    __bMultiPart = false;
    String server, sender, name;
    // Only the messenger's file servers are asked, for one plain file name.
    if (!SplitMediaUrl(mediaUrl, server, sender, name) || !IsFileServerHost(server) || !IsPlainName(name) ||
        !IsPlainName(sender))
        return false;
    String base("http://");
    base.Append(server);
    // Nobody waits for a thumbnail: it goes beside the user's calls.
    if (SMSNetwork::DownLoadFile(this, new GetHttpContent(), requestId, base, sender, name,
                                 thumbnail ? Number(size) : String(),
                                 thumbnail ? SMSNetwork::Lane::BACKGROUND : SMSNetwork::Lane::USER) != E_SUCCESS)
        return false;
    LaneOf(thumbnail).busy = true;
    return true;
}

bool FileManager::ReceiveGeoTagThumbnail(const String& location, const String& format, int size, int requestId) {
    String markers("color:red|size:mid|");
    markers.Append(location);
    String box = Number(size);
    box.Append(String("x"));
    box.Append(Number(size));
    if (SMSNetwork::StaticMaps(this, new GetHttpContent(), requestId, location, String("15"), box, format, String(),
                               String("true"), String(), markers, String(), String(), String("true"),
                               SMSNetwork::Lane::BACKGROUND) != E_SUCCESS)
        return false;
    __fetches.busy = true;
    return true;
}

void FileManager::AutoFetch() {
    while (!__bClosing && !__fetches.busy && !__fetches.queue.empty()) {
        FILE_LOAD* head = Head(__fetches);
        bool started = head->mediaType == MEDIA_LOCATION
                           ? ReceiveGeoTagThumbnail(head->name, String("jpg"), head->size, head->requestId)
                           : Receive(head->name, true, head->size, head->requestId);
        if (!started) {
            const FILE_LOAD entry = *head;
            SendFailEvent(1, __fetches);
            FetchEnded(entry, MissedFetches::Outcome::REFUSED);
        }
    }
}

FileManager::FILE_LOAD FileManager::FetchEntry(const String& name, int msgNo, int mediaType, int size,
                                               const String& extra) {
    FILE_LOAD entry;
    entry.thumbnail = true;
    entry.direction = 1;
    entry.msgNo = msgNo;
    entry.mediaType = mediaType;
    entry.size = size;
    entry.name = name;
    entry.extra = extra;
    return entry;
}

void FileManager::FetchEnded(const FILE_LOAD& entry, MissedFetches::Outcome outcome) {
    using Outcome = MissedFetches::Outcome;
    if (__bClosing) return;
    const bool missed = outcome != Outcome::GOT && outcome != Outcome::REFUSED;
    if (__pMissed == nullptr) {
        if (!missed) return;   // nothing missed so far
        __pMissed = std::make_unique<MissedFetches>("missed thumbnails", [this](const String& key) {
            return AskAgain(key);
        });
    }
    if (missed)
        __missedEntries[entry.msgNo] = entry;
    else
        __missedEntries.erase(entry.msgNo);
    __pMissed->Ended(Number(entry.msgNo), outcome);
}

bool FileManager::AskAgain(const String& key) {
    const auto at = __missedEntries.find(std::atoi(key.ToUtf8().c_str()));
    if (__bClosing || at == __missedEntries.end() || !IsInsertEnable(at->first, true)) return false;
    const FILE_LOAD entry = at->second;
    // Still no room: kept for the next back-off, told no more.
    if (!HasAvailableInternalStorageSize(entry.mediaType)) return false;
    Insert_List(entry.name, 1, entry.msgNo, entry.mediaType, true, entry.size, entry.extra);
    AutoFetch();
    return true;
}

void FileManager::GetFilePart(long long size) {
    __nPartSize = PART_SIZE;
    __nPartCount = static_cast<int>((size + PART_SIZE - 1) / PART_SIZE);
    __bMultiPart = __nPartCount >= 2;
    __nCurrentPart = __bMultiPart ? 1 : 0;
}

bool FileManager::SendUpload(long requestId, ByteBuffer* bytes, const String& size, const String& part) {
    bytes->Rewind();
    result r = __nCurrentPart <= 1
                   ? SMSNetwork::UploadFile(this, new GetHttpContent(), requestId, __uploadName, size, part,
                                            __uploadContentType, bytes, String())
                   : SMSNetwork::UploadFile(this, new GetHttpContent(), requestId, String("http://") + __firstPartReply,
                                            __uploadName, size, part, __uploadContentType, bytes, String());
    if (r != E_SUCCESS) return false;
    __transfers.busy = true;
    return true;
}

String FileManager::PartText() const {
    String text = Number(__nCurrentPart);
    text.Append(String("/"));
    text.Append(Number(__nPartCount));
    return text;
}

bool FileManager::SendCurrentPart(long requestId) {
    long long offset = static_cast<long long>(__nPartSize) * (__nCurrentPart - 1);
    long long length = __nCurrentPart == __nPartCount ? __nTotalSize - offset : __nPartSize;
    if (!__pWholeFile || length <= 0 || offset + length > __pWholeFile->GetCapacity()) return false;
    auto part = std::make_unique<ByteBuffer>();
    if (part->Construct(static_cast<int>(length)) != E_SUCCESS) {
        AfxMessageBox(Text(kNoMemory));
        return false;
    }
    part->SetArray(__pWholeFile->GetPointer() + offset, 0, static_cast<int>(length));
    QMRSystemUtil::WriteLog("######[%d] upload name: %ls size : %lld part : %d/%d", __nCurrentPart == 1 ? 1 : 2,
                            __uploadName.GetPointer(), __nTotalSize, __nCurrentPart, __nPartCount);
    return SendUpload(requestId, part.release(), Number(__nTotalSize), PartText());
}

bool FileManager::AutoSend(const String& path, int mediaType) {
    FILE_LOAD* head = Head(__transfers);
    if (head == nullptr) return false;
    long long size = QMRSystemUtil::GetSizeFile(path);
    if (mediaType == MEDIA_PICTURE) {
        bool sent = false;
        result r = ImageSizeTestAndSend(size, path, mediaType, sent);
        if (r != E_SUCCESS) {
            if (r == E_OUT_OF_MEMORY) AfxMessageBox(Text(kNoMemory));
            return false;
        }
        if (sent) return true;
    }
    GetFilePart(size);
    auto whole = std::make_unique<ByteBuffer>();
    Qel::Io::File file;
    if (size <= 0 || whole->Construct(static_cast<int>(size)) != E_SUCCESS) {
        if (size > 0) AfxMessageBox(Text(kNoMemory));
        return false;
    }
    if (file.Construct(path, String("rb")) != E_SUCCESS || file.Read(*whole) != E_SUCCESS) return false;
    GetValue(path, mediaType, __uploadName, __uploadContentType);
    if (__bMultiPart) {
        __nTotalSize = size;
        __pWholeFile = std::move(whole);
        return SendCurrentPart(head->requestId);
    }
    QMRSystemUtil::WriteLog("######[6] upload name: %ls size : 0 part : 0", __uploadName.GetPointer());
    return SendUpload(head->requestId, whole.release(), String(), String());
}

result FileManager::ImageSizeTestAndSend(long long fileSize, const String& path, int mediaType, bool& sent) {
    sent = false;
    FILE_LOAD* head = Head(__transfers);
    if (head == nullptr) return E_INVALID_STATE;
    ByteBuffer prepared;
    bool changed = false;
    result r = PrepareForUpload(fileSize, path, prepared, changed);
    if (r != E_SUCCESS || !changed) return r;
    long long length = prepared.GetLimit();
    GetFilePart(length);
    GetChangeValue(path, mediaType, __uploadName, __uploadContentType);
    if (__bMultiPart) {
        __nTotalSize = length;
        __pWholeFile = std::make_unique<ByteBuffer>();
        if (__pWholeFile->Construct(prepared) != E_SUCCESS) return E_OUT_OF_MEMORY;
        if (!SendCurrentPart(head->requestId)) return E_FAILURE;
    } else {
        auto bytes = std::make_unique<ByteBuffer>();
        if (bytes->Construct(prepared) != E_SUCCESS) return E_OUT_OF_MEMORY;
        QMRSystemUtil::WriteLog("#####[4] upload name: %ls size : 0 part : 0", __uploadName.GetPointer());
        if (!SendUpload(head->requestId, bytes.release(), String(), String())) return E_FAILURE;
    }
    sent = true;
    return E_SUCCESS;
}

void FileManager::AutoUpDown() {
    if (__bClosing) {
        if (!IsBusy()) {
            InitVariables();
            delete this;
        }
        return;
    }
    AutoFetch();
    if (__transfers.queue.empty() || __transfers.busy) return;
    if (__bMultiPart) {
        if (SendCurrentPart(Head(__transfers)->requestId)) return;
        InitVariables();
        SendFailEvent(0, __transfers);
    }
    while (!__transfers.queue.empty() && !__transfers.busy) {
        FILE_LOAD* head = Head(__transfers);
        if (head->direction == 1) {
            if (!Receive(head->name, false, head->size, head->requestId)) SendFailEvent(1, __transfers);
            continue;
        }
        if (AutoSend(head->name, head->mediaType)) return;
        InitVariables();
        SendEvent(0, false, head->name, head->mediaType, head->msgNo, head->thumbnail);
        RemoveHead(__transfers);
    }
}

// --- replies ---

void FileManager::OnReceiveNetN(long requestId, ResultBean* bean) {
    std::unique_ptr<ResultBean> owned(bean);
    FILE_LOAD* fetch = Head(__fetches);
    Lane& lane = __fetches.busy && fetch != nullptr && fetch->requestId == requestId ? __fetches : __transfers;
    if (!__bClosing) {
        FILE_LOAD* head = Head(lane);
        if (head != nullptr && head->requestId == requestId) {
            if (!head->active) {
                // Cancelled while its request was out.
                RemoveHead(lane);
                if (&lane == &__transfers) InitVariables();
            } else if (head->direction == 0) {
                ResponseFileUpload(dynamic_cast<GetHttpContent*>(owned.get()));
            } else if (head->mediaType == MEDIA_LOCATION) {
                ResponseGeoTagDownload(dynamic_cast<GetHttpContent*>(owned.get()));
            } else {
                ResponseFileDownload(dynamic_cast<GetHttpContent*>(owned.get()), lane);
            }
        }
    }
    // Only now may the lane start its next entry: a box the reply opened runs
    // the loop, and the other lane's reply meanwhile must not start this
    // head again (nor end the store under it).
    lane.busy = false;
    owned.reset();
    // The pause after a full-size download holds the transfers only.
    if (__bClosing || !__bPaused)
        AutoUpDown();
    else
        AutoFetch();
}

void FileManager::OnProgressNet(long requestId, long long current, long long total) {
    if (current < 1 || total < 1 || __bClosing) return;
    for (const auto& entry : __transfers.queue)
        if (entry->active && entry->direction == 1 && entry->requestId == requestId) {
            SendProgressEvent(1, static_cast<int>(static_cast<double>(current) * 100.0 / static_cast<double>(total)),
                              entry->msgNo);
            return;
        }
}

bool FileManager::Retry(int kind, int status) {
    int part = __nCurrentPart;
    int count = -1;
    for (const RETRY_INFO& record : __retries)
        if (record.part == part && record.kind == kind && record.status == status) count = std::max(count, record.count);
    int limit = kind == 0 ? MAX_777_RETRIES : 0;
    if (count >= limit) return false;
    __retries.push_back(RETRY_INFO{part, kind, count + 1, status});
    return true;
}

void FileManager::ResponseFileUpload(GetHttpContent* reply) {
    FILE_LOAD* head = Head(__transfers);
    if (reply == nullptr) {
        InitVariables();
        SendFailEvent(0, __transfers);
        return;
    }
    int status = reply->httpStatus;
    String body;
    if (reply->content) {
        Qel::Text::Encoding* latin = Qel::Text::Encoding::GetEncodingN(String("ISO-8859-2"));
        ByteBuffer copy;
        copy.Construct(*reply->content);
        copy.Rewind();
        if (latin) latin->GetString(copy, body);
        delete latin;
    }
    if (status == 200) {
        // The first reply names the host that takes the later parts.
        if (__bMultiPart && __nCurrentPart == 1) __firstPartReply = body;
        if (__bMultiPart) body = __firstPartReply;
        if (!IsUploadReplyHost(body)) {
            InitVariables();
            SendFailEvent(0, __transfers);
            return;
        }
        bool complete = true;
        if (__bMultiPart) {
            ++__nCurrentPart;
            complete = __nCurrentPart > __nPartCount;
            if (!complete) {
                SendProgressEvent(0, (__nCurrentPart - 1) * 100 / __nPartCount, head->msgNo);
                return;
            }
        }
        SendProgressEvent(0, 100, head->msgNo);
        AnsweredHosts().insert(body.ToStdString());
        String url("http://");
        url.Append(body);
        url.Append(String("/file/"));
        url.Append(InitConst::UID);
        url.Append(String("/"));
        url.Append(__uploadName);
        int mediaType = head->mediaType, msgNo = head->msgNo;
        InitVariables();
        RemoveHead(__transfers);
        SendEvent(0, true, url, mediaType, msgNo, false);
        return;
    }
    int kind = 0;
    if (status != STATUS_RETRY_SERVER) ErrorCode::ShowNetworkError(static_cast<unsigned long>(status), false, kind);
    // A link that died once the request went out may have left the file at
    // the server: that is never sent again by itself (a retry is a new
    // upload), and the person is told; the message goes only after a whole
    // answer, so nothing reached the chat.
    if (ErrorCode::OutcomeUnknown(static_cast<unsigned long>(status))) {
        AfxMessageBox(Text(ErrorCode::AnswerTooLarge(static_cast<unsigned long>(status))
                               ? "IDS_CHAT_UPLOAD_ANSWER_TOO_LARGE_UNKNOWN"
                               : "IDS_CHAT_UPLOAD_NO_ANSWER_UNKNOWN"));
        InitVariables();
        SendFailEvent(0, __transfers);
        return;
    }
    if (Retry(status == STATUS_RETRY_SERVER ? 0 : kind, status)) {
        // Sent again from AutoUpDown; a failed first part starts afresh.
        if (!__bMultiPart || __nCurrentPart <= 1) InitVariables();
        return;
    }
    AfxMessageBox(Text(FailureTextId(kind, static_cast<unsigned long>(status))));
    InitVariables();
    SendFailEvent(0, __transfers);
}

bool FileManager::AcceptableBody(const GetHttpContent& reply, int mediaType, bool thumbnail) {
    long long length = reply.content ? reply.content->GetLimit() : 0;
    if (length <= 0 || length > MaxDownloadBytes[thumbnail ? 0 : mediaType]) return false;
    if (mediaType != MEDIA_PICTURE && mediaType != MEDIA_LOCATION) return true;
    // A picture that declares a size no screen needs is not decoded.
    std::unique_ptr<Qel::Media::ImageMetadata> meta(Qel::Media::ImageMetadata::ReadN(*reply.content));
    if (!meta) return true;
    long long w = meta->GetWidth(), h = meta->GetHeight();
    return w <= kMaxPictureEdge && h <= kMaxPictureEdge && w * h <= kMaxPicturePixels;
}

void FileManager::ResponseFileDownload(GetHttpContent* reply, Lane& lane) {
    FILE_LOAD* head = Head(lane);
    const FILE_LOAD entry = *head;
    const bool fetch = &lane == &__fetches;
    if (reply == nullptr) {
        if (!fetch) InitVariables();
        RemoveHead(lane);
        if (fetch) FetchEnded(entry, MissedFetches::Outcome::REFUSED);
        return;
    }
    if (reply->httpStatus != 200) {
        if (fetch) {
            // Nobody asked for it: no box; the row keeps its empty picture.
            QMRSystemUtil::WriteLog("[WARN] Thumbnail of message %d not got (%d)", entry.msgNo, reply->httpStatus);
        } else {
            AfxErrorMsg(static_cast<unsigned long>(reply->httpStatus));
        }
        SendFailEvent(1, lane);
        if (fetch) FetchEnded(entry, MissedFetches::OutcomeOf(reply->httpStatus));
        return;
    }
    String url = head->name;
    int mediaType = head->mediaType, msgNo = head->msgNo;
    bool thumbnail = head->thumbnail;
    String folder, name;
    bool stored = false, roomLacked = false;
    if (AcceptableBody(*reply, mediaType, thumbnail) && GetTempFolderPath(mediaType, folder, thumbnail) &&
        GetSaveFileName(url, head->extra, name, thumbnail, mediaType)) {
        String path = folder;
        path.Append(name);
        reply->content->Rewind();
        const result saved = FileSave(path, *reply->content);
        if (saved != E_SUCCESS) {
            FileRemove(path);   // nothing half written stays
            roomLacked = saved == E_STORAGE_FULL;
            if (roomLacked) TellStorageFull(thumbnail);
        } else if (thumbnail) {
            result r = DownLoadThumbnailImageSizeTest(path);
            if (r == E_OUT_OF_MEMORY) {
                AfxMessageBox(Text(kNoMemory));
            } else {
                stored = true;
                SendEvent(1, true, path, mediaType, msgNo, true);
            }
        } else {
            SendProgressEvent(1, 100, msgNo);
            stored = true;
            __retries.clear();
            Post(EVENT_FILE_STORED, {new String(path), new Qel::Base::Integer(mediaType),
                                     new Qel::Base::Integer(msgNo)});
            __bPaused = true;
        }
    }
    if (!stored) SendEvent(1, false, url, mediaType, msgNo, thumbnail);
    RemoveHead(lane);
    if (fetch)
        FetchEnded(entry, stored       ? MissedFetches::Outcome::GOT
                          : roomLacked ? MissedFetches::Outcome::NOT_KEPT
                                       : MissedFetches::Outcome::REFUSED);
}

void FileManager::ResponseGeoTagDownload(GetHttpContent* reply) {
    FILE_LOAD* head = Head(__fetches);
    const FILE_LOAD entry = *head;
    String location = head->name, file = head->extra;
    int msgNo = head->msgNo;
    String path;
    bool ok = false;
    MissedFetches::Outcome outcome = MissedFetches::Outcome::REFUSED;
    if (reply != nullptr && reply->httpStatus != 200) {
        QMRSystemUtil::WriteLog("[WARN] Map picture of message %d not got (%d)", msgNo, reply->httpStatus);
        outcome = MissedFetches::OutcomeOf(reply->httpStatus);
    } else if (reply != nullptr && AcceptableBody(*reply, MEDIA_LOCATION, true) &&
               GetSaveFolderPath(MEDIA_LOCATION, path, false)) {
        path.Append(file);
        reply->content->Rewind();
        const result saved = FileSave(path, *reply->content);
        ok = saved == E_SUCCESS;
        if (!ok) FileRemove(path);   // nothing half written stays
        if (ok) outcome = MissedFetches::Outcome::GOT;
        if (saved == E_STORAGE_FULL) {
            outcome = MissedFetches::Outcome::NOT_KEPT;
            TellStorageFull(true);
        }
    }
    SendEvent(1, ok, ok ? path : location, MEDIA_LOCATION, msgNo, true);
    RemoveHead(__fetches);
    FetchEnded(entry, outcome);
}

void FileManager::TellStorageFull(bool thumbnail) {
    QMRSystemUtil::WriteLog("[EXCEPTION] No room for a download%s", thumbnail ? " (a thumbnail)" : "");
    if (thumbnail && __bThumbnailStorageTold) return;
    __bThumbnailStorageTold |= thumbnail;
    AfxMessageBox(Text(kNoMemory));
}

void FileManager::AfxErrorMsg(unsigned long status) {
    int kind = 0;
    ErrorCode::ShowNetworkError(status, false, kind);
    AfxMessageBox(Text(FailureTextId(kind, status)));
}
