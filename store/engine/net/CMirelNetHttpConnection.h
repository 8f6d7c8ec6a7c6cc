#pragma once
// Runs every HTTP transaction of the store client: store (XML) requests as
// POSTs and image downloads as GETs. Owned by the engine interface, its only
// caller and observer. A request handed to it is copied and queued on the
// "MirelNet" dispatcher thread; when the thread posts 0xDEADCAFE the
// connection opens a session and transaction for it on the main thread,
// streams the body into a temporary file and moves that file to the
// response path when the transaction completes with a success status. An
// answer with any other status, or a body that could not be written whole,
// completes as failed and leaves no response file. An image whose file is
// already in the image folder completes without network access. In
// single-transaction mode a store request takes the place of a picture: a
// running or starting picture goes back to the queue behind it.
// Main thread (platform callbacks and user events).

#include <map>
#include <memory>

#include "net/CMirelNetCache.h"
#include "net/CMirelNetHttpParamBase.h"
#include "net/CMirelNetThread.h"
#include "net/CMirelNetWifiMgr.h"
#include "net/IMirelNetWifiMgrNotifier.h"
#include "net/IMirelNetHttpConnectionObserver.h"
#include "view/CMirelUserEventObserver.h"

#include "Qel/Io/File.h"
#include "Qel/Net/Http/HttpSession.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Net/Http/IHttpTransactionEventListener.h"

class CMirelNetHttpConnection : public Qel::Net::Http::IHttpTransactionEventListener,
                                public CMirelUserEventObserver,
                                public IMirelNetWifiMgrNotifier {
public:
    explicit CMirelNetHttpConnection(IMirelNetHttpConnectionObserver* observer);
    ~CMirelNetHttpConnection() override;
    CMirelNetHttpConnection(const CMirelNetHttpConnection&) = delete;
    CMirelNetHttpConnection& operator=(const CMirelNetHttpConnection&) = delete;

    MIResult Construct();
    MIResult Initialize();

    // Queues a copy of `p`; always succeeds for the three known kinds.
    MIResult SendRequest(const CMirelNetHttpParamBase* p);
    // Drops the queued copy or closes the running transaction with p's id;
    // no completion follows. E_FAILURE when neither exists.
    MIResult CancelRequest(const CMirelNetHttpParamBase* p);
    void EnableSingleTransactionMode(bool on);
    MIResult PendingAllImageReuqest();

    int GetRunningCount() const { return static_cast<int>(running_.size()); }
    CMirelNetThread* GetThread() const { return thread_.get(); }
    CMirelNetCache* GetCache() const { return cache_.get(); }

    CMirelNetWifiMgr* GetWifiMgr() const { return wifi_.get(); }
    // IMirelNetWifiMgrNotifier
    void NotifyRoutableWifiConnected() override;

    // CMirelUserEventObserver
    void HandleUserEvent(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override;

    // IHttpTransactionEventListener
    void OnTransactionReadyToRead(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                                  int availableBodyLen) override;
    void OnTransactionAborted(Qel::Net::Http::HttpSession& session, Qel::Net::Http::HttpTransaction& transaction,
                              result r) override;
    void OnTransactionReadyToWrite(Qel::Net::Http::HttpSession&, Qel::Net::Http::HttpTransaction&, int) override {}
    void OnTransactionHeaderCompleted(Qel::Net::Http::HttpSession& session,
                                      Qel::Net::Http::HttpTransaction& transaction, int headerLen,
                                      bool authRequired) override;
    void OnTransactionCompleted(Qel::Net::Http::HttpSession& session,
                                Qel::Net::Http::HttpTransaction& transaction) override;
    void OnTransactionCertVerificationRequiredN(Qel::Net::Http::HttpSession& session,
                                                Qel::Net::Http::HttpTransaction& transaction,
                                                Qel::Base::String* pCert) override;

private:
    // One transaction from its submit to its end.
    struct Running {
        std::unique_ptr<Qel::Net::Http::HttpSession> session;
        Qel::Net::Http::HttpTransaction* transaction = nullptr;   // the session's
        std::unique_ptr<CMirelNetHttpParamBase> param;
        std::unique_ptr<Qel::Io::File> file;
        MIString tempPath;
        int httpStatus = 0;
        bool failed = false;   // a status that is not a success, or a lost write
        bool noRoom = false;   // the write was lost for want of room
    };

    MIResult SendHttpRequest(std::unique_ptr<CMirelNetHttpParamBase>& p);
    // Ends the transaction: closes it, deletes its session and file and,
    // unless keepTemp, removes the temporary file. Returns the parameter.
    std::unique_ptr<CMirelNetHttpParamBase> Finish(Qel::Net::Http::HttpTransaction* t, bool removeTemp);
    MIResult ReplaceDestinationFile(const Running& run);
    MIString TempPathFor(const CMirelNetHttpParamBase& p) const;
    static MIString HeaderValue(Qel::Net::Http::HttpTransaction& t, const char* name);

    IMirelNetHttpConnectionObserver* observer_;
    std::unique_ptr<CMirelNetThread> thread_;
    std::unique_ptr<CMirelNetCache> cache_;
    std::unique_ptr<CMirelNetWifiMgr> wifi_;
    std::map<Qel::Net::Http::HttpTransaction*, Running> running_;
    bool subscribed_ = false;
    bool threadStarted_ = false;
    bool single_ = false;   // single-transaction mode
};
