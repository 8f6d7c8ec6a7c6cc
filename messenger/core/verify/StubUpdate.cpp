/*
 * Carries an accepted update offer through one HTTP GET to either the store launch or the
 * reopening of the queue. ShowUpdatePopup starts the request, the transaction callbacks collect
 * the body in received_, and CheckResultCode decides on the finished text. Completion, abort and
 * the deadline timer each clear transaction_, so one request ends through one of them. These
 * endings pass through Done, which uses launched_ and holdsQueue_ to decide whether the queue is
 * started. The object has to stay alive until then, because the transaction and the timer call
 * back into it.
 */
#include "StubUpdate.h"

#include <memory>

#include "ErrorCode.h"
#include "InitConst.h"
#include "ModalBox.h"
#include "QMRSystemUtil.h"
#include "Qel/App/AppManager.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/System/SystemInfo.h"
#include "Qel/Telephony/SimInfo.h"
#include "SMSHttpTask.h"
#include "SingleTone.h"

using Qel::Base::String;
using namespace Qel::Net::Http;
using namespace Qel::Ui::Controls;

const String StubUpdate::PRODUCT_ID("w2ej8fy5lc");
String StubUpdate::UPGRADE_CHECK_URL("http://apps.store.example/product/appCheck.as");

StubUpdate::~StubUpdate() {
    // The timer stops first so that it cannot fire into a half-destroyed object, and the
    // transaction goes before the session that opened it.
    deadline_.Cancel();
    delete transaction_;
    delete session;
}

// Only an explicit No to a critical offer ends the application. A box that was closed or could not
// be shown returns 0 and leaves it running.
int StubUpdate::ShowUpdatePopup(int critical) {
    String title = QMRSystemUtil::GetStringTableStr(String("IDS_SETTING_UPGRADE_NOTIFICATION"));
    String text = QMRSystemUtil::GetStringTableStr(
        String(critical != 0 ? "IDS_SETTING_UPGRADE_NOTI_MSG1" : "IDS_SETTING_UPGRADE_NOTI_MSG2"));
    int answer = ModalBox::Show(title, text, MSGBOX_STYLE_YESNO);
    if (answer == MSGBOX_RESULT_YES) {
        // Read before UpdateVersion, because a request that fails at once already reaches Done,
        // which needs to know whether the queue was closed when the offer was accepted.
        holdsQueue_ = !SingleTone::GetInstance()->IsReleased();
        UpdateVersion();
        return 1;
    }
    if (answer == MSGBOX_RESULT_NO && critical != 0) ModalBox::TerminateApp();
    return 0;
}

void StubUpdate::UpdateVersion() {
    String url;
    if (MakeReqeustForUpgradeCheck(url) != E_SUCCESS) ShowMessageBox(String("Fail to make request"), MESSAGE_END);
    if (SendHttpRequest(url) != E_SUCCESS) {
        ShowMessageBox(String("Fail to send request"), MESSAGE_END);
        Done();
    }
}

result StubUpdate::MakeReqeustForUpgradeCheck(String& url) {
    String model, xhwlm;
    result r = Qel::System::SystemInfo::GetValue(String("ModelName"), model);
    if (r == E_SUCCESS) r = Qel::System::SystemInfo::GetValue(String("XHWLM"), xhwlm);
    if (r != E_SUCCESS) return r;
    String csc, openApi;
    int length = xhwlm.GetLength();
    // The last three characters become csc, and everything before the one character in front of
    // them becomes openApi. For "1.0/ABC" the length is 7, so csc is "ABC" and openApi is "1.0".
    // An empty value leaves both empty and is no error.
    if (length > 0) {
        r = xhwlm.SubString(length - 3, 3, csc);
        if (r == E_SUCCESS) r = xhwlm.SubString(0, length - 4, openApi);
        if (r != E_SUCCESS) return r;
    }
    Qel::Telephony::SimInfo sim;
    r = sim.Construct();
    if (r != E_SUCCESS) return r;
    // Values go as they are, unescaped: the store reads them that way.
    url = UPGRADE_CHECK_URL + String("?appInfo=") + PRODUCT_ID + String("@") + InitConst::APP_VERSION +
          String("&deviceId=") + model + String("&mcc=") + String(std::to_string(sim.GetMcc()).c_str()) +
          String("&mnc=") + String(std::to_string(sim.GetMnc()).c_str()) + String("&csc=") + csc +
          String("&openApi=") + openApi + String("&pd=1");
    return E_SUCCESS;
}

result StubUpdate::SendHttpRequest(String& url) {
    if (session == nullptr) {
        session = new HttpSession();
        result r = session->Construct(NET_HTTP_SESSION_MODE_NORMAL, nullptr, url, nullptr,
                                      NET_HTTP_COOKIE_FLAG_ALWAYS_MANUAL);
        if (r != E_SUCCESS) {
            delete session;
            // Reset to null so that a later attempt builds a new session instead of using the
            // deleted one.
            session = nullptr;
            return r;
        }
        session->SetIdleTimeout(SMSHttpTask::REPLY_MS);
    }
    HttpTransaction* t = session->OpenTransactionN();
    // A null transaction must not be reported as success, so E_FAILURE stands in when no last
    // error is set.
    if (t == nullptr) return GetLastResult() != E_SUCCESS ? GetLastResult() : E_FAILURE;
    result r = t->AddHttpTransactionListener(*this);
    // From here each step runs only while r is still E_SUCCESS. The first failure is therefore the
    // one returned, and the transaction is deleted in a single place below.
    HttpRequest* request = r == E_SUCCESS ? t->GetRequest() : nullptr;
    if (request == nullptr && r == E_SUCCESS) r = E_FAILURE;
    if (r == E_SUCCESS) r = request->SetUri(url);
    if (r == E_SUCCESS) r = request->SetMethod(NET_HTTP_METHOD_GET);
    if (r == E_SUCCESS) r = t->Submit();
    if (r != E_SUCCESS) {
        delete t;
        return r;
    }
    // Stored only after Submit succeeded. A transaction that failed earlier is already deleted,
    // and neither the timer nor the destructor may see it.
    transaction_ = t;
    // The whole answer within the reply time, as every server call.
    deadline_.Construct(*this);   // a second check finds it made
    deadline_.Start(SMSHttpTask::REPLY_MS);
    return r;
}

void StubUpdate::OnTimerExpired(Qel::Base::Runtime::Timer&) {
    // An expiry with no transaction pending has nothing to end and must not open a box.
    if (transaction_ == nullptr) return;
    QMRSystemUtil::WriteLog("[EXCEPTION] The upgrade check had no whole answer in time");
    session->CloseTransaction(*transaction_);
    delete transaction_;
    transaction_ = nullptr;
    Unanswered(E_SYSTEM);
}

// The box is modal, so a held queue opens only after the user has dismissed it.
void StubUpdate::Unanswered(result r) {
    ModalBox::Show(String(), QMRSystemUtil::GetStringTableStr(String(ErrorCode::FailureTextId(r))), MSGBOX_STYLE_OK);
    Done();
}

void StubUpdate::ShowMessageBox(String text, MessageType type) {
    int answer = ModalBox::Show(String("Information"), text, MSGBOX_STYLE_OK);
    if (answer == MSGBOX_RESULT_OK && type == MESSAGE_END) ModalBox::TerminateApp();
}

// For a tag found at index 40 the digit is read at 52, since the tag has 12 characters. A
// non-digit there gives -2, which CheckResultCode treats as an answer other than 2, not as a
// missing result. Only one digit is read, so "21" counts as 2.
int StubUpdate::FindResultCode(const String& reply) {
    int at = -1;
    if (reply.IndexOf(PRODUCT_ID, 0, at) != E_SUCCESS) return -1;
    const String tag("<resultCode>");
    int code = -1;
    if (reply.IndexOf(tag, at, code) != E_SUCCESS) return -1;
    int digit = code + tag.GetLength();
    if (digit >= reply.GetLength()) return -1;
    auto c = reply[digit];
    return c >= '0' && c <= '9' ? c - '0' : -2;
}

result StubUpdate::CheckResultCode(String& reply) {
    int code = FindResultCode(reply);
    if (code == -1) {
        ShowMessageBox(String("Can't find result"), MESSAGE_END);
        return E_OBJ_NOT_FOUND;
    }
    if (code != 2) return E_SUCCESS;
    String product = PRODUCT_ID;
    result r = LaunchRnQ(product);
    if (r == E_SUCCESS) {
        // Set before the application is told to terminate, so that the Done call that follows
        // leaves the queue closed.
        launched_ = true;
        ModalBox::TerminateApp();
    }
    return r;
}

result StubUpdate::LaunchRnQ(String& productId) {
    Qel::Base::Collection::ArrayList arguments;
    arguments.Construct(10);
    arguments.Add(new String(productId));
    String storeId;
    Qel::System::SystemInfo::GetValue(String("NorwendAppsAppId"), storeId);
    Qel::App::AppManager* manager = Qel::App::AppManager::GetInstance();
    // Without a manager the result is a failure value, so CheckResultCode does not take the store
    // for started.
    result r = manager ? manager->LaunchApplication(storeId, &arguments) : static_cast<result>(0x80000000);
    // The list holds a heap-allocated String, and passing true deletes it along with the entry.
    arguments.RemoveAll(true);
    return r;
}

// May run several times for one answer, each call appending its part. Bodies of replies other than
// 200 are not collected.
void StubUpdate::OnTransactionReadyToRead(HttpSession&, HttpTransaction& t, int) {
    HttpResponse* response = t.GetResponse();
    if (response == nullptr || response->GetHttpStatusCode() != 200) return;
    std::unique_ptr<Qel::Base::ByteBuffer> part(response->ReadBodyN());
    if (part) received_.append(reinterpret_cast<const char*>(part->GetPointer()), part->GetLimit());
}

void StubUpdate::OnTransactionCompleted(HttpSession&, HttpTransaction& t) {
    // Stopped before any box opens, so that the deadline cannot expire while the user is still
    // reading it.
    deadline_.Cancel();
    HttpResponse* response = t.GetResponse();
    // Status 0 stands for a missing response and is reported as E_SYSTEM below; other failing
    // statuses are passed on as they are to pick the text.
    const int status = response != nullptr ? static_cast<int>(response->GetHttpStatusCode()) : 0;
    transaction_ = nullptr;
    delete &t;
    if (status != 200) {
        Unanswered(status != 0 ? static_cast<result>(status) : E_SYSTEM);
        return;
    }
    // Latin-1: each byte is one character.
    String reply;
    // The unsigned type matters: byte 0xE9 becomes character 233, where a signed char would give a
    // negative value.
    for (unsigned char c : received_) reply += static_cast<mchar>(c);
    received_.clear();
    CheckResultCode(reply);
    Done();
}

void StubUpdate::OnTransactionAborted(HttpSession&, HttpTransaction& t, result r) {
    QMRSystemUtil::WriteLog("[EXCEPTION] Upgrade check aborted (%s)", GetErrorMessage(r));
    deadline_.Cancel();
    transaction_ = nullptr;
    delete &t;
    Unanswered(r);
}

// Does nothing when the queue was already open at the offer. Clearing holdsQueue_ first makes a
// second call harmless.
void StubUpdate::Done() {
    if (launched_ || !holdsQueue_) return;
    holdsQueue_ = false;
    SingleTone::GetInstance()->StartQueue();
}
