#include "SMSHttpTask.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <strings.h>

#include "QMRSystemUtil.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/IMapEnumerator.h"
#include "Qel/Base/Integer.h"
#include "Qel/Base/Utility/Deflator.h"
#include "Qel/Base/Utility/Inflator.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/System/SystemTime.h"
#include "ResultBean.h"
#include "SHttpParser.h"
#include "SJsonParser.h"
#include "SMSCallBack.h"
#include "SMSConst.h"
#include "SNetworkFaultCode.h"
#include "SXmlCreate.h"
#include "SXmlParser.h"
#include "SingleTone.h"
#include "UriEncoding.h"
#include "UriLog.h"

using namespace Qel::Base;
using namespace Qel::Base::Collection;
using namespace Qel::Net::Http;

namespace {
bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

std::unique_ptr<ByteBuffer> Buffer(const std::string& bytes) {
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(bytes.size()));
    if (!bytes.empty()) buffer->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer->Flip();
    return buffer;
}

// The last value of a response field (case-insensitive name); empty if none.
std::string LastField(HttpTransaction& t, const char* name) {
    HttpResponse* response = t.GetResponse();
    std::string value;
    if (response == nullptr) return value;
    for (const auto& field : response->GetHeader()->Fields()) {
        if (SameText(field.first, name)) value = field.second;
    }
    return value;
}
}  // namespace

SMSHttpTask::SMSHttpTask(const String& value) {
    if (value.GetLength() > 0) kind = value;
}

SMSHttpTask::~SMSHttpTask() {
    // A thread still running ends before its task goes.
    Stop();
    Join();
    delete deadline_;
    delete session;
    if (eventArgs != nullptr) SMSCallBack::DeleteArgs(eventArgs);
    // A call still waiting in its queue (the application ends) had its bean
    // handed to nobody.
    if (!IsStarted()) delete resultBean;
}

bool SMSHttpTask::IsStartUpCall() const { return kind.Equals(SMSConst::NT_SYNC, false); }

result SMSHttpTask::StartNet() {
    SingleTone* queue = SingleTone::GetInstance();
    bool now = IsStartUpCall() ? queue->InsertEnQueue(this)
               : IsBackground()  ? queue->EnQueueBackground(this)
                                 : queue->EnQueue(this);
    return now ? BlockQueueStartNet() : E_SUCCESS;
}

result SMSHttpTask::BlockQueueStartNet() {
    result r = Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 0x10000, Qel::Base::Runtime::THREAD_PRIORITY_MID);
    if (r != E_SUCCESS) return r;
    return Start();
}

bool SMSHttpTask::OnStart() {
    started = 1;
    if (!getNetRes()) Finish(ResultBean::NOT_SUBMITTED);
    return true;
}

String SMSHttpTask::GetQuery() const {
    std::string query;
    std::unique_ptr<IMapEnumerator> entries(args.GetMapEnumeratorN());
    while (entries && entries->MoveNext() == E_SUCCESS) {
        auto* key = dynamic_cast<String*>(entries->GetKey());
        auto* value = dynamic_cast<String*>(entries->GetValue());
        if (key == nullptr || value == nullptr) continue;
        if (!query.empty()) query += '&';
        query += UriEncoding::Encode(key->ToUtf8()) + "=" + UriEncoding::Encode(value->ToUtf8());
    }
    for (const auto& [key, value] : repeatedArgs) {
        if (!query.empty()) query += '&';
        query += UriEncoding::Encode(key.ToUtf8()) + "=" + UriEncoding::Encode(value.ToUtf8());
    }
    return String::FromUtf8(query);
}

bool SMSHttpTask::getNetRes() {
    EnterSection();
    struct Exit {
        SMSHttpTask* task;
        bool held = true;
        ~Exit() {
            if (held) task->ExitSection();
        }
    } exit{this};
    if (session == nullptr) {
        QMRSystemUtil::WriteLog("Http Session Create %s", UriLog::Mask(url).c_str());
        session = new HttpSession();
        if (session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, url, nullptr, NET_HTTP_COOKIE_FLAG_DEFAULT) !=
            E_SUCCESS) {
            QMRSystemUtil::WriteLog("NEW Session failed");
            return false;
        }
        session->SetAutoRedirectionEnabled(true);
        session->SetIdleTimeout(REPLY_MS);
    }
    HttpTransaction* t = session->OpenTransactionN();
    if (t == nullptr) {
        QMRSystemUtil::WriteLog("Open TransactionN Error");
        return false;
    }
    if (t->AddHttpTransactionListener(*this) != E_SUCCESS) QMRSystemUtil::WriteLog("Transaction AddListener Error");
    if (serverName.Equals(SMSConst::UN_FILE, true) && t->SetHttpProgressListener(*this) != E_SUCCESS) {
        QMRSystemUtil::WriteLog("ProgressListener AddListener Error");
        return false;
    }
    String query = GetQuery();
    ByteBuffer* content = body;
    body = nullptr;
    if (content == nullptr && xmlList != nullptr) {
        content = SXmlCreate::Serialize(xmlList);
        // A body that could not be composed is not sent at all.
        if (content == nullptr) {
            QMRSystemUtil::WriteLog("[EXCEPTION] XML body could not be composed");
            return false;
        }
    }
    bool ready = true;
    if (method == SMSConst::NT_GET) {
        delete content;
        ready = SetUpGet(*t, query);
    } else if (method == SMSConst::NT_POST) {
        ready = SetUpPost(*t, query, content);
    } else {
        delete content;
    }
    if (!ready) return false;
    exit.held = false;
    ExitSection();
    if (t->Submit() != E_SUCCESS) {
        QMRSystemUtil::WriteLog("Submit Error");
        return false;
    }
    if (finished_) return true;   // answered within the submit
    Qel::System::SystemTime::GetTicks(submitTicks_);
    deadline_ = new Qel::Base::Runtime::Timer();
    if (deadline_->Construct(*this) != E_SUCCESS || deadline_->Start(WholeAnswerMs()) != E_SUCCESS)
        QMRSystemUtil::WriteLog("[EXCEPTION] The call's bound could not be set");
    return true;
}

long SMSHttpTask::WholeAnswerMs() const {
    const long long carried = sentBytes_ + std::min(std::max(answerLength_, receivedBytes_), AnswerCapacity());
    return REPLY_MS + static_cast<long>(carried * 1000 / MIN_BYTES_PER_S);
}

long long SMSHttpTask::AnswerCapacity() const {
    if (method == SMSConst::NT_POST || changing) return WRITE_ANSWER_CAPACITY;
    const bool download = method == SMSConst::NT_GET && serverName.Equals(SMSConst::UN_FILE, true);
    return download && contentType_.find("video") != std::string::npos ? RECEIVE_CAPACITY_VIDEO : RECEIVE_CAPACITY;
}

void SMSHttpTask::Overflow(long long size) {
    QMRSystemUtil::WriteLog("[EXCEPTION] Answer of %lld bytes or more, over the %lld the call takes: %s", size,
                            AnswerCapacity(), UriLog::Mask(url).c_str());
    Finish(static_cast<int>(E_OUT_OF_RANGE));
}

void SMSHttpTask::OnTimerExpired(Qel::Base::Runtime::Timer& timer) {
    long long now = 0;
    Qel::System::SystemTime::GetTicks(now);
    const long long left = WholeAnswerMs() - (now - submitTicks_);
    if (left > 0) {
        // More came (or was announced) than the bound first allowed for.
        timer.Start(static_cast<long>(left));
        return;
    }
    QMRSystemUtil::WriteLog("[EXCEPTION] Not over within %ld ms: %s", WholeAnswerMs(), UriLog::Mask(url).c_str());
    Finish(static_cast<int>(E_SYSTEM));
}

void SMSHttpTask::OnTransactionHeaderCompleted(HttpSession&, HttpTransaction& t, int, bool) {
    HttpResponse* response = t.GetResponse();
    // Only the body of a success is taken in; another's fault code is short.
    if (response == nullptr || response->GetHttpStatusCode() != 200) return;
    contentType_ = LastField(t, "Content-Type");
    const std::string length = LastField(t, "Content-Length");
    if (length.empty()) return;
    const long long announced = std::max(std::strtoll(length.c_str(), nullptr, 10), 0LL);
    if (announced > AnswerCapacity()) {
        Overflow(announced);
        return;
    }
    answerLength_ = announced;
}

bool SMSHttpTask::SetUpGet(HttpTransaction& t, const String& query) {
    HttpRequest* request = t.GetRequest();
    if (headers != nullptr) {
        request->GetHeader()->AddField(SMSConst::HTTP_CONTENT_TYPE, SMSConst::HTTP_CONTENT_TYPE_XML);
        std::unique_ptr<IMapEnumerator> fields(headers->GetMapEnumeratorN());
        while (fields && fields->MoveNext() == E_SUCCESS) {
            auto* name = dynamic_cast<String*>(fields->GetKey());
            auto* value = dynamic_cast<String*>(fields->GetValue());
            if (name && value) request->GetHeader()->AddField(*name, *value);
        }
    }
    request->SetMethod(NET_HTTP_METHOD_GET);
    if (changing) request->MarkChanging();
    String uri = url;
    uri.Append(u'?');
    uri.Append(query);
    if (request->SetUri(uri) != E_SUCCESS) QMRSystemUtil::WriteLog("Get Error");
    QMRSystemUtil::WriteLog("GET is : %s", UriLog::Mask(uri).c_str());
    return true;
}

bool SMSHttpTask::SetUpPost(HttpTransaction& t, const String& query, ByteBuffer* content) {
    std::unique_ptr<ByteBuffer> sent(content);
    HttpRequest* request = t.GetRequest();
    request->SetMethod(NET_HTTP_METHOD_POST);
    String uri = url;
    if (query.GetLength() > 0) {
        uri.Append(u'?');
        uri.Append(query);
    }
    request->SetUri(uri);
    HttpHeader* header = request->GetHeader();
    int original = sent ? sent->GetLimit() : 0;
    if (sent && serverName.Equals(SMSConst::UN_CONTACT, false) && original > COMPRESS_ABOVE) {
        QMRSystemUtil::WriteLog("***************POST and CONTACT SERVER SESSION OR ZLIB USING");
        if (ByteBuffer* packed = Qel::Base::Utility::Deflator::DeflateN(*sent, 2)) {
            sent.reset(packed);
            header->AddField(SMSConst::HTTP_ACCEPT_ENCODING, SMSConst::HTTP_ZLIB);
            header->AddField(SMSConst::HTTP_CONTENT_ENCODING, SMSConst::HTTP_ZLIB);
        }
    }
    int length = sent ? sent->GetLimit() : 0;
    sentBytes_ = length;
    header->AddField(SMSConst::HTTP_CONTENT_LENGTH, Integer::ToString(length));
    QMRSystemUtil::WriteLog("Post BufferSize : %d and OrizianlSize : %d", length, original);
    bool xml = kind.GetLength() == 0 || IsStartUpCall();
    header->AddField(SMSConst::HTTP_CONTENT_TYPE, xml ? SMSConst::HTTP_CONTENT_TYPE_XML : kind);
    if (sent && request->WriteBody(*sent) != E_SUCCESS) return false;
    QMRSystemUtil::WriteLog("POST is : %s", UriLog::Mask(uri).c_str());
    return true;
}

void SMSHttpTask::OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) {
    HttpResponse* response = t.GetResponse();
    if (response == nullptr || response->GetHttpStatusCode() != 200) return;
    contentType_ = LastField(t, "Content-Type");
    if (contentType_.empty()) contentType_ = SMSConst::HTTP_CONTENT_EMPTY.ToUtf8();
    contentEncoding_ = LastField(t, "Content-Encoding");
    std::unique_ptr<ByteBuffer> part(response->ReadBodyN());
    if (!part) return;
    receivedBytes_ += part->GetLimit();
    size_t size = static_cast<size_t>(part->GetLimit());
    QMRSystemUtil::WriteLog("Current Buffer Size : %d Will Add Buffer Size : %d", static_cast<int>(received_.size()),
                            static_cast<int>(size));
    if (static_cast<long long>(received_.size() + size) > AnswerCapacity()) {
        Overflow(static_cast<long long>(received_.size() + size));
        return;
    }
    received_.append(reinterpret_cast<const char*>(part->GetPointer()), size);
    if (contentType_.find("xml") != std::string::npos) {
        parserKind = 1;
    } else if (contentType_.find("json") != std::string::npos) {
        parserKind = 2;
    } else {
        parserKind = 3;
    }
}

void SMSHttpTask::OnTransactionCompleted(HttpSession&, HttpTransaction& t) {
    QMRSystemUtil::WriteLog("####### OnTransactionCompleted! #######");
    HttpResponse* response = t.GetResponse();
    int status = response ? static_cast<int>(response->GetHttpStatusCode()) : 0;
    QMRSystemUtil::WriteLog("OnTransactionCompleted Response Code is : %d", status);
    if (resultBean) resultBean->httpStatus = status;
    if (status != 200 && status != 204 && response != nullptr) {
        std::unique_ptr<ByteBuffer> rest(response->ReadBodyN());
        if (rest && rest->GetLimit() > 0) {
            String text = String::FromUtf8(std::string(reinterpret_cast<const char*>(rest->GetPointer()), rest->GetLimit()));
            QMRSystemUtil::WriteLog("Error log : %ls\n", text.GetPointer());
            if (resultBean) resultBean->faultCode = SNetworkFaultCode().GetFaultCode(text);
        }
    }
    if (status == 200) {
        Parse(t);
        if (resultBean != nullptr && !resultBean->IsWhole()) {
            // Not this call's answer: nothing of it may be taken as data.
            QMRSystemUtil::WriteLog("[EXCEPTION] Reply not whole or without its key field");
            status = static_cast<int>(E_INVALID_CONTENT);
        }
    }
    Finish(status);
}

void SMSHttpTask::Parse(HttpTransaction& t) {
    if (parserKind == 0 || resultBean == nullptr) return;
    std::string bytes = received_;
    if (SameText(contentEncoding_, "deflate")) {
        int length = 0;
        std::unique_ptr<byte[]> inflated(Qel::Base::Utility::Inflator::InflateN(
            reinterpret_cast<const byte*>(bytes.data()), static_cast<int>(bytes.size()), length,
            static_cast<int>(AnswerCapacity())));
        if (inflated) {
            QMRSystemUtil::WriteLog("*********UN zlip Success*********");
            bytes.assign(reinterpret_cast<const char*>(inflated.get()), length);
        }
    }
    std::unique_ptr<ByteBuffer> parseCopy = Buffer(bytes);
    if (parserKind == 1) {
        SXmlParser().deserialize(resultBean, parseCopy.get());
    } else if (parserKind == 2) {
        SJsonParser().deserialize(resultBean, parseCopy.get());
    } else if (HttpResponse* response = t.GetResponse()) {
        SHttpParser().deserialize(resultBean, parseCopy.get(), response->GetHeader());
    }
}

void SMSHttpTask::OnTransactionAborted(HttpSession&, HttpTransaction&, result r) {
    QMRSystemUtil::WriteLog("####### OnTransactionAborted! (%s)#######", GetErrorMessage(r));
    if (r == E_TIMEOUT) SwitchAddress(serverName);
    Finish(static_cast<int>(r));
}

void SMSHttpTask::OnTransactionCertVerificationRequiredN(HttpSession&, HttpTransaction&, String* cert) {
    // The platform asks only for a certificate that failed verification: the
    // transaction is not resumed and ends as aborted.
    QMRSystemUtil::WriteLog("####### OnTransactionCertVerificationRequiredN! #######");
    delete cert;
}

void SMSHttpTask::OnHttpDownloadInProgress(HttpSession&, HttpTransaction&, long long current, long long total) {
    QMRSystemUtil::WriteLog("####### OnHttpDownloadInProgress! #######");
    SMSCallBack::PostProgress(callback, requestId, current, total);
}

void SMSHttpTask::Finish(int status) {
    if (finished_) return;
    finished_ = true;
    delete deadline_;
    deadline_ = nullptr;
    if (resultBean) resultBean->httpStatus = status;
    eventArgs = SMSCallBack::MakeResultArgs(resultBean, callback, requestId,
                                            IsStartUpCall()  ? SMSCallBack::QUEUE_STARTUP
                                            : IsBackground() ? SMSCallBack::QUEUE_BACKGROUND
                                                             : SMSCallBack::QUEUE_ORDINARY);
    // The session (with its transaction) goes after this callback returns.
    HttpSession* done = session;
    session = nullptr;
    delete done;
    Stop();
}

void SMSHttpTask::OnStop() {
    delete deadline_;
    deadline_ = nullptr;
    IList* list = eventArgs;
    eventArgs = nullptr;
    if (list == nullptr) {
        // Stopped before it finished (shutdown): its bean goes with it.
        delete resultBean;
        resultBean = nullptr;
        return;
    }
    if (!SMSCallBack::Post(300, list)) SMSCallBack::DeleteArgs(list);
}

void SMSHttpTask::SwitchAddress(const String& name) {
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    if (name.Equals(SMSConst::UN_CONTACT, false)) {
        std::swap(SMSConst::CU_URL, SMSConst::CUS_URL);
        std::swap(SMSConst::CU_URL_PORT, SMSConst::CUS_URL_PORT);
    } else if (name.Equals(SMSConst::UN_FILE, false)) {
        std::swap(SMSConst::FU_URL, SMSConst::FUS_URL);
        std::swap(SMSConst::FU_URL_PORT, SMSConst::FUS_URL_PORT);
    } else if (name.Equals(SMSConst::UN_ZKR, false)) {
        std::swap(SMSConst::GU_URL, SMSConst::GUS_URL);
    }
}
