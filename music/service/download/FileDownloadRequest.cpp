/*
 * Downloads one file over HTTP and appends it to the path in data_.key1, resuming at byte
 * data_.pageNo. RequestGet submits the request, the header callback decides whether the present
 * file is continued, removed or fetched anew, the read callback appends parts, and the completion
 * callback appends the rest and checks the length. received_ and total_ count from the start of
 * the whole file, not of the answer, and written_ counts the bytes in the file. Once finished_ is
 * set, the transaction callbacks do nothing more.
 */
#include "download/FileDownloadRequest.h"

#include <memory>
#include <string>

#include "Qel/Base/Collection/IEnumerator.h"
#include "Qel/System/SystemInfo.h"
#include "util/Log.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using namespace Qel::Net::Http;

#define LOG(type, ...) SONARA_LOG(type, "FileDownloadRequest", __VA_ARGS__)

namespace {

std::string FirstValue(const HttpHeader* header, const char* name) {
    std::unique_ptr<Qel::Base::Collection::IEnumerator> values(header ? header->GetFieldValuesN(String(name)) : nullptr);
    if (!values || values->MoveNext() != E_SUCCESS) return "";
    const auto* value = dynamic_cast<const String*>(values->GetCurrent());
    return value ? value->ToUtf8() : "";
}

// Eighteen digits always fit in a long long, so stoll can't throw. The 0 for a missing or
// malformed number means an unknown length, and the comparisons with total_ are then skipped.
long long Number(const std::string& text) {
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoll(text);
}

String UserAgent() {
    String version;
    bool known = Qel::System::SystemInfo::GetValue(String(u"PlatformVersion"), version) == E_SUCCESS;
    return String(u"Mozilla/5.0 (Norwend; Handset) Qel/") + (known ? version : String()) +
           String(u" (KHTML, like Gecko) Browser/1.0 Mobile");
}

}  // namespace

FileDownloadRequest::FileDownloadRequest(const RequestData& data, BaseRequestManager* manager)
    : BaseRequest(data, manager, false, true) {
    requestType_ = REQUEST_TYPE_FILE_DOWNLOAD;
    changing_ = true;   // the server counts a download when it starts
}

FileDownloadRequest::~FileDownloadRequest() = default;

bool FileDownloadRequest::Request() {
    std::string url = data_.url.ToUtf8();
    LOG(LOG_TYPE_DEBUG, "FileDownloadRequest download request : %s", url.substr(0, url.find('?')).c_str());
    return BaseRequest::Request(data_.url);
}

bool FileDownloadRequest::RequestGet() {
    // A retry after an abort goes on from what the file holds by then.
    if (written_ > 0) data_.pageNo = static_cast<int>(written_);
    // Closed here so that the next Append opens the file again at its end.
    file_.reset();
    HttpHeader header;
    received_ = 0;
    if (data_.pageNo > 0) {
        // Offsets count from 0, so a file holding 1000 bytes asks for "bytes=1000-", its first
        // missing byte. received_ starts at 1000 too, to be comparable with total_.
        header.AddField(String(u"Range"), String(("bytes=" + std::to_string(data_.pageNo) + "-").c_str()));
        received_ = data_.pageNo;
    }
    header.AddField(String(u"User-Agent"), UserAgent());
    return Submit(false, header);
}

long long FileDownloadRequest::ParseContentRangeStart(const std::string& value) {
    const std::string unit = "bytes ";
    if (value.compare(0, unit.size(), unit) != 0) return -1;
    size_t dash = value.find('-', unit.size());
    if (dash == std::string::npos || dash == unit.size()) return -1;
    std::string first = value.substr(unit.size(), dash - unit.size());
    if (first.size() > 18 || first.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoll(first);
}

void FileDownloadRequest::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& transaction, int, bool) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionHeaderCompleted()");
    if (finished_) return;
    HttpResponse* response = transaction.GetResponse();
    if (!response) return;
    const int status = response->GetHttpStatusCode();
    const HttpHeader* header = response->GetHeader();
    if (status == 200) {
        // RequestGet may have set received_ to the resume offset, which doesn't count when the
        // whole file is sent.
        received_ = total_ = 0;
        total_ = Number(FirstValue(header, "Content-Length"));
        // The whole file comes: what was there goes first.
        RemoveTarget();
        written_ = 0;
        AcceptHeader();
    } else if (status == 206) {
        // Appending a part that starts elsewhere would leave a gap or a repeated stretch in the
        // file.
        if (ParseContentRangeStart(FirstValue(header, "Content-Range")) != data_.pageNo) {
            LOG(LOG_TYPE_ERROR, "Partial answer from another offset: starting again");
            transaction.GetSession()->CloseTransaction(transaction);
            return RestartWhole();
        }
        // Content-Length covers only the part sent: 1000 bytes present and 4000 announced make a
        // total of 5000.
        total_ = received_ + Number(FirstValue(header, "Content-Length"));
        written_ = data_.pageNo;
        AcceptHeader();
    } else if (status == 301 || status == 302 || status == 307) {
        std::unique_ptr<String> raw(header->GetRawHeaderN());
        std::string location;
        requestError_ = REQUEST_ERROR_GENERAL;
        if (!ParseLocation(raw ? raw->ToUtf8() : "", location))
            LOG(LOG_TYPE_ERROR, "Redirection error...");
        else if (GetErrorCodeFromURL(String::FromUtf8(location)) == String(u"2002"))
            requestError_ = REQUEST_ERROR_NO_DOWNLOADS_LEFT;
        transaction.GetSession()->CloseTransaction(transaction);
        FailKeepingError();
    } else if (status >= 400) {
        LOG(LOG_TYPE_INFO, "HTTP Status code : %d", status);
        transaction.GetSession()->CloseTransaction(transaction);
        FailKeepingError();
    }
}

void FileDownloadRequest::RestartWhole() {
    RemoveTarget();
    // Both offsets must be cleared before the new request, because RequestGet takes written_ when
    // it is above 0 and otherwise uses pageNo as it stands.
    written_ = 0;
    data_.pageNo = 0;
    BaseRequest::Request(url_);   // a new session without a range
}

void FileDownloadRequest::OnTransactionReadyToRead(HttpSession&, HttpTransaction& transaction, int available) {
    if (finished_) {
        LOG(LOG_TYPE_DETAIL, "Request already finished !!");
        return;
    }
    HttpResponse* response = transaction.GetResponse();
    if (!response) {
        LOG(LOG_TYPE_ERROR, "GetResponse is failed");
        return;
    }
    // The body of an error or redirect answer must not end up in the track's file.
    if (response->GetHttpStatusCode() != 200 && response->GetHttpStatusCode() != 206) return;
    NoteArrival();
    received_ += available;
    // With a total of 5000 and 4000 received, a last part of 1000 is left unread here and
    // OnTransactionCompleted reads it. With an unknown total, parts are read here as they arrive.
    if (total_ > 0 && received_ >= total_) return;   // the last part is the completion's
    std::unique_ptr<ByteBuffer> part(response->ReadBodyN());
    if (!part) return;
    bool more = true;
    if (!RunUnfinishedCallback([&] { more = RequestProgress(part.get()); })) return;
    if (!more) FailKeepingError();
}

void FileDownloadRequest::OnTransactionCompleted(HttpSession&, HttpTransaction& transaction) {
    LOG(LOG_TYPE_INFO, "Call OnTransactionCompleted()");
    if (finished_) return;
    HttpResponse* response = transaction.GetResponse();
    std::unique_ptr<ByteBuffer> last(response ? response->ReadBodyN() : nullptr);
    // Set before the outcome is reported, so a callback arriving meanwhile returns at once.
    finished_ = true;
    bool done = RequestCompleted(last.get());
    if (!done) RequestErrorOccurred();
    NotifyRequestRemove();
}

bool FileDownloadRequest::Append(const ByteBuffer* part) {
    if (!part) return false;
    result r = E_SUCCESS;
    // Opened at the first part only; "a+" keeps the bytes already there, which a resume depends
    // on.
    if (!file_) {
        file_ = std::make_unique<Qel::Io::File>();
        r = file_->Construct(data_.key1, String(u"a+"));
    }
    if (r == E_SUCCESS && part->GetLimit() > 0) r = file_->Write(part->GetPointer(), part->GetLimit());
    if (r != E_SUCCESS) {
        requestError_ = r == E_STORAGE_FULL ? REQUEST_ERROR_STORAGE_FULL : REQUEST_ERROR_GENERAL;
        RemoveTarget();
        return false;
    }
    written_ += part->GetLimit();
    return true;
}

void FileDownloadRequest::RemoveTarget() {
    file_.reset();
    if (!data_.key1.IsEmpty() && Qel::Io::File::IsFileExist(data_.key1)) Qel::Io::File::Remove(data_.key1);
}

bool FileDownloadRequest::RequestHeaderCompleted() {
    // A total above the int range is capped: 3000000000 becomes 2147483647.
    data_.size = static_cast<int>(total_ > INT32_MAX ? INT32_MAX : total_);
    return ReportHeader();
}

bool FileDownloadRequest::RequestProgress(ByteBuffer* part) {
    if (!Append(part)) return false;
    return ReportProgress();
}

bool FileDownloadRequest::RequestCompleted(ByteBuffer* last) {
    if (last && !Append(last)) return false;
    // Buffered bytes may fail to reach the storage only now, so the flush must succeed before the
    // length is judged.
    if (file_ && file_->Flush() != E_SUCCESS) {
        requestError_ = REQUEST_ERROR_STORAGE_FULL;
        RemoveTarget();
        return false;
    }
    file_.reset();
    // The read callback added up announced bytes; from here the count is what was really written.
    received_ = written_;
    // A body cut short is no download: the file stays for a resume.
    if ((total_ > 0 && written_ < total_) || written_ == 0) {
        LOG(LOG_TYPE_ERROR, "Download incomplete: %lld of %lld bytes", written_, total_);
        requestError_ = REQUEST_ERROR_GENERAL;
        return false;
    }
    return ReportCompleted();
}

// Closes the file without removing it, so that a partial download can be resumed.
void FileDownloadRequest::RequestErrorOccurred() {
    file_.reset();
    ReportError();
}

// Takes the first parameter of that name with a value: "?a=1&ErrorCode=2002" gives "2002". Pieces
// with an empty name or value are passed over, and the value isn't percent-decoded.
String FileDownloadRequest::GetErrorCodeFromURL(const String& url) {
    std::string text = url.ToUtf8();
    size_t mark = text.find('?');
    if (mark == std::string::npos) return String();
    std::string query = text.substr(mark + 1);
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t eq = piece.find('=');
        if (eq != std::string::npos && eq > 0 && eq + 1 < piece.size()) {
            std::string name = piece.substr(0, eq);
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (name == "ERRORCODE") {
                std::string value = piece.substr(eq + 1);
                // The value ends at a further "=", so "errorCode=2002=x" also gives "2002".
                return String::FromUtf8(value.substr(0, value.find('=')));
            }
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return String();
}
