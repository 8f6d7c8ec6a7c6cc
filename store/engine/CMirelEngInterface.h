#pragma once
// The store engine's facade: forms and helpers send requests through it and
// register completion callbacks. A store request is written to its request
// file ("request_<transaction id>.xml" in the settings' document folder,
// readable by the owner only) and handed, as a transaction parameter, to the
// HTTP connection, which posts it (over HTTPS when the request asks for a
// secure connection) through the "MirelNet" dispatcher thread; an image
// request is fetched into the image folder. The engine keeps each parameter
// in its in-flight map under the request's transaction id, which alone pairs
// a reply with its request. When the transaction ends the engine decodes the
// reply file (or builds an error completion), removes the request file
// whatever the outcome, posts itself user event 0xDEADCB01 and, on the main
// thread, hands the completion to every callback in registration order,
// deleting it afterwards. Each store request has one bound for its whole
// wait, retries included (60 s), counted from the moment it goes out on the
// wire (a request waits for a place only behind other store requests, each
// bound in its turn); its timer ends the wait, and a try's link may stay
// silent a little longer than what is left. A request whose connection never opened is sent
// once more while time is left; so is a read that was cut off or went
// unanswered. A change (a comment, a registration, a purchase...) that
// reached the store is never sent again by itself: without a whole answer
// (none in time, the link cut or reset, a reply that does not parse) it
// completes as OutcomeUnknown (0xFF2C), which a purchase's sender verifies.
// A read left unanswered completes as NoAnswer (0xFF2B). A request the phone
// has no room to write is never sent and completes at once as StorageFull
// (0xFF2D); an answer it has no room to store ends a read as StorageFull and
// a change as AnswerNotStored (0xFF2E). A request the user stopped waiting
// for (AbandonRequest) is cancelled and completes as Cancelled (0xFF2F) or,
// a change that went out, StoppedWaiting (0xFF30). An image has a shorter bound of its own (12 s), so that a
// picture that never comes gives up its place soon; an image asked for
// again while its file is being fetched joins that fetch, and each asker
// gets the completion.
//
// One instance per run, owned by the view manager. Main thread.

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "IMirelEngInterfaceCb.h"
#include "IMirelEngInterfaceProgressObserver.h"
#include "agent/CMirelNetBdConnection.h"
#include "agent/IMirelNetBdConnectionObserver.h"
#include "MirelTypes.h"
#include "net/CMirelNetHttpConnection.h"
#include "net/CMirelNetHttpParamBase.h"
#include "net/IMirelNetHttpConnectionObserver.h"
#include "protocol/CMirelReqBase.h"
#include "protocol/CMirelXmlRequestEncoder.h"
#include "response/CMirelRespBase.h"
#include "view/CMirelUserEventObserver.h"

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"

class CMirelReqImgBase;
class CMirelReqXmlBase;

class CMirelEngInterface : public CMirelUserEventObserver,
                           public IMirelNetHttpConnectionObserver,
                           public IMirelNetBdConnectionObserver,
                           public Qel::Base::Runtime::ITimerEventListener {
public:
    static constexpr int MAX_CALLBACK_COUNT = 16;
    static constexpr int MAX_REDIRECT_TEXT = 10240;
    static constexpr long STORE_REQUEST_BOUND_MS = 60000;
    static constexpr long IMAGE_REQUEST_BOUND_MS = 12000;

    // A store request under way.
    struct PendingRequest {
        int transactionId;
        EMirelXmlFunctionId functionId;
        MIString filePath;   // the request file; empty for images
        bool secure;
    };

    CMirelEngInterface();
    ~CMirelEngInterface() override;
    CMirelEngInterface(const CMirelEngInterface&) = delete;
    CMirelEngInterface& operator=(const CMirelEngInterface&) = delete;

    // Sets up the store folders, starts the HTTP connection's thread and
    // subscribes to the application's user events.
    MIResult Construct();

    // Type 0 (a CMirelReqXmlBase) and 1 (a CMirelReqImgBase) go to the HTTP
    // connection, 2 (a CMirelReqAppBase) and 3 (a CMirelReqUpgradeBase) to
    // the download agent; type 4 and above are refused with E_FAILURE, a
    // request of the wrong class with E_INVALID_ARG. The request stays the
    // caller's.
    MIResult SendRequest(EMirelInterfaceType type, CMirelReqBase* request);
    // No completion follows a successful cancel; E_FAILURE when not in flight.
    MIResult CancelRequest(TransactionId tId);
    // The user stopped waiting for the store request: it is cancelled and
    // completes, as every request does, on a later turn: as Cancelled
    // (0xFF2F) when it was a read or never went out, as StoppedWaiting
    // (0xFF30) when it was a change that went out. E_OBJ_NOT_FOUND when no
    // store request of the id is in flight.
    MIResult AbandonRequest(TransactionId tId);
    void EnableSingleTransactionMode(bool on);
    // The whole wait of a store request from now on (tests shorten it).
    static void SetStoreRequestBound(long milliseconds);
    // The whole wait of an image from now on (tests shorten it).
    static void SetImageRequestBound(long milliseconds);
    // False for requests that change something at the store.
    static bool IsRepeatable(EMirelXmlFunctionId function);

    MIResult AppendInterfaceCb(IMirelEngInterfaceCb* callback);
    MIResult ReleaseInterfaceCb(IMirelEngInterfaceCb* callback);
    void SubscribeTransactionProgress(IMirelEngInterfaceProgressObserver* observer);
    void RemoveTransactionProgress(IMirelEngInterfaceProgressObserver* observer);

    // Ends a transaction at once: removes its request file and in-flight
    // entry, hands `response` to every callback in registration order and
    // deletes it afterwards.
    void DeliverCompletion(EMirelInterfaceType type, CMirelRespBase* response);

    // The store request in flight under `transactionId`, or null.
    const PendingRequest* FindPending(int transactionId) const;
    int GetPendingCount() const { return static_cast<int>(inFlight_.size()); }
    CMirelNetHttpConnection* GetHttpConnection() const { return connection_.get(); }
    CMirelNetBdConnection* GetBDConnection() const { return bdConnection_.get(); }
    // Asks the agent for its pending download jobs (reported through
    // ReportPendingJobs of every callback, 0xDEADCAFF).
    void RequestBdPendingJobs();
    void RequestBdRegisterRecommendInfo(int gender, int ageGroup, MIString userId);

    // CMirelUserEventObserver: delivery of 0xDEADCB01.
    void HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override;

    // IMirelNetHttpConnectionObserver
    void MirelTransactionStarted(TransactionId tId) override;
    void MirelTransactionCompleted(EMirelHttpStatus status, TransactionId tId) override;
    void MirelTransactionRedirected(TransactionId tId, const MIString& location) override;
    void MirelTransactionProgress(EMirelProgressType type, int progress, MIString& productId) override;

    // IMirelNetBdConnectionObserver
    void MirelBdTransactionCompleted(EMirelHttpStatus status, TransactionId tId) override;
    void MirelBdTransactionProgress(EMirelProgressType type, int value, MIString& productId) override;
    void MirelBdReportPendingJobs(Qel::Base::Collection::LinkedList* jobs) override;

    // ITimerEventListener: store requests whose bound ran out end as unanswered.
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;

private:
    struct InFlight {
        PendingRequest request;
        std::unique_ptr<CMirelNetHttpParamBase> param;
        // When the wait ends, timed from when the request first went out.
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
        bool started = false;
        // An image that waits for another one's fetch of the same file.
        TransactionId joined = 0;
    };

    // Sends the store request once more when that is safe and time is left.
    bool RetryStoreRequest(InFlight& entry, EMirelHttpStatus status);
    // Ends a store request that reached the store without an answer.
    void CompleteUnanswered(TransactionId tId, EMirelHttpStatus status);
    // The bound timer runs to the earliest deadline of the store requests.
    void ArmBoundTimer();

    MIResult SendXmlRequest(CMirelReqXmlBase& request);
    MIResult SendImgRequest(CMirelReqImgBase& request);
    // The images waiting for the fetch under `fetch`.
    std::vector<TransactionId> Joined(TransactionId fetch) const;
    // Ends an image fetch: its asker and those joined complete alike.
    void CompleteImageFetch(EMirelHttpStatus status, TransactionId fetch);
    // Withdraws one asker of an image; the fetch goes on for the others.
    MIResult CancelImage(TransactionId tId);
    MIString RequestFilePath(int transactionId) const;
    void RemovePending(int transactionId);

    void CompleteXml(const CMirelNetHttpParamBase& param, EMirelXmlFunctionId function);
    void CompleteImg(const CMirelNetHttpParamBase& param);
    void CompleteApp(const CMirelNetHttpParamBase& param);
    void DeliverPendingJobs(Qel::Base::Collection::IList* jobs);
    void CompleteError(EMirelHttpStatus status, TransactionId tId, const MIString* text);
    // Posts the completion to the main thread (0xDEADCB01).
    void Complete(EMirelInterfaceType type, CMirelRespBase* response);
    void Deliver(EMirelInterfaceType type, CMirelRespBase* response);

    std::unique_ptr<CMirelNetHttpConnection> connection_;
    std::unique_ptr<CMirelNetBdConnection> bdConnection_;
    std::unique_ptr<CMirelXmlRequestEncoder> encoder_;
    std::unique_ptr<Qel::Base::Runtime::Timer> boundTimer_;
    IMirelEngInterfaceProgressObserver* progressObserver_ = nullptr;
    std::map<int, InFlight> inFlight_;
    std::vector<IMirelEngInterfaceCb*> callbacks_;
    // Completions posted and not yet delivered; another engine of the same
    // process sees the same events and must leave these alone.
    std::set<CMirelRespBase*> posted_;
    std::set<Qel::Base::Collection::IList*> postedJobLists_;
    bool subscribed_ = false;
};
