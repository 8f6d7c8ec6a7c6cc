#pragma once
// The engine-facing half of every form and popup. It sends the view's
// requests through the view manager and records the transaction ids of its
// store-function requests, so that of all completions the view manager hands
// to every view it acts only on its own; it dispatches those to the fill
// operations by interface type and result, keeps the view's image queue
// (matched back by file name; a picture under way is asked for once, and
// the requests of a view the user left give way to those of the view he
// went to), its parameters and its return value; a sign-in's answer hands
// its background follow-up to the view manager's MirelSignInFollowUp.
// Main thread.

#include <map>
#include <vector>

#include "IMirelEngInterfaceCb.h"
#include "IMirelEngInterfaceProgressObserver.h"
#include "net/IMirelPushObservers.h"
#include "response/CMirelRespBase.h"
#include "view/MirelViewParam.h"
#include "view/MirelViewTypes.h"

namespace Qel { namespace Graphics { class Bitmap; } }
class CMirelReqBase;
class CMirelRespXmlBase;

class MirelViewBase : public IMirelEngInterfaceCb,
                      public IMirelEngInterfaceProgressObserver,
                      public IMirelPushManagerObserver {
public:
    MirelViewBase();
    virtual ~MirelViewBase();
    MirelViewBase(const MirelViewBase&) = delete;
    MirelViewBase& operator=(const MirelViewBase&) = delete;

    // IMirelEngInterfaceCb
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}

    virtual MIResult Create() = 0;
    virtual MIResult Load();
    virtual MirelViewParam& ViewParam() { return params_; }
    virtual void SetViewParam(const MirelViewParam& params) { params_.Clone(params); }
    void ReportAppDownloadProgress(EMirelProgressType, MIString&, int) override {}
    virtual bool ContainsExpectedTransactionId(int id) const;
    virtual MIResult Clean();
    virtual MIResult Refresh();
    virtual MIResult Redraw() = 0;
    virtual void PrintExpectedTransactionList() const;
    virtual MirelReturnValueId ReturnValue() const { return returnValue_; }
    virtual void CancelAllExpectedTransactions();
    virtual MIResult SendRegisterWebOTAServiceRequest();
    virtual MIResult SendDeregisterWebOTAServiceRequest();
    // A view that switches push itself watches for the result (WatchPushRegistration).
    void OnPushServiceRegistered(Qel::Base::RequestId, MIString&, result, MIString&, MIString&) override {}
    void OnPushServiceUnregistered(Qel::Base::RequestId, result, MIString&, MIString&) override {}
    virtual MIResult SendInitialRequest() { return E_SUCCESS; }
    virtual MIResult SendRequest(EMirelInterfaceType type, CMirelReqBase* request);
    virtual MIResult FillForm(CMirelRespXmlBase*) { return E_SUCCESS; }
    virtual MIResult FillImage(CMirelRespImgBase* response);
    virtual MIResult FillDownload(CMirelRespAppBase*) { return Redraw(); }
    virtual MIResult FillFormError(CMirelRespXmlBase* response);
    virtual MIResult FillError(CMirelRespErrorBase*) { return E_SUCCESS; }
    virtual MIResult RegisterImagePath(const MIString& path, int index);
    virtual MIResult SendImageRequest();
    virtual int FindImageUrlIndex(const MIString& path) const;
    // Every index whose URL names the file of `path`.
    std::vector<int> ImageUrlIndexes(const MIString& path) const;
    virtual void AddImageRequest(const MIString& url);
    virtual MIResult SetImageRequestAt(const MIString& url, int index);
    virtual MIResult InsertImageRequestAt(const MIString& url, int index);
    virtual void RemoveAllImageRequests();
    // The user left the view: its pictures still under way are withdrawn.
    void GiveWayImageRequests();
    // Back on the view: the pictures it has not got yet are asked for again.
    MIResult ResumeImageRequests() { return SendImageRequest(); }
    int ImageRequestsUnderWay() const { return static_cast<int>(imagesUnderWay_.size()); }
    virtual void AddExpectedTransactionId(int id) { expected_.push_back(id); }
    virtual void RemoveExpectedTransactionId(int id);
    virtual void ResetExpectedTransactionId()
    {
        expected_.clear();
        waitedFor_.clear();
    }
    // Back on the view's wait: the wait goes at once and every store request
    // sent while it showed is given up (MirelViewManager::AbandonRequest: it
    // completes as Cancelled, or, a change that went out, as StoppedWaiting,
    // which the view's error handling tells). Views with waits of their own
    // (payment helpers, verifications) end them too.
    virtual void StopWaiting();
    // The store requests the view's wait stands for.
    const std::vector<int>& WaitedForTransactions() const { return waitedFor_; }
    // The downloaded image of `url` as a new bitmap (loaded = true), or the
    // repository's shared default bitmap (loaded = false), or null.
    virtual Qel::Graphics::Bitmap* LoadBitmapByUrl(const MIString& url, MirelBitmapId defaultId, bool& loaded);
    virtual MIResult SetShowRetrieving(bool show) = 0;
    virtual MIResult SetShowProcessing(bool show) = 0;
    // The view shows its wait (the wait popup of a form, a popup's own wait).
    virtual bool ShowsProcessing() const = 0;
    // Takes the wait away whatever its count.
    virtual void EndProcessing() = 0;
    virtual MIResult CleanControls() = 0;

    void SetReturnValue(MirelReturnValueId value) { returnValue_ = value; }
    MIString ViewTitle() const { return title_; }
    void SetViewTitle(const MIString& title) { title_ = title; }
    int ImageRequestCount() const { return static_cast<int>(imageUrls_.size()); }
    MIString ImagePathAt(int index) const;
    int ExpectedTransactionCount() const { return static_cast<int>(expected_.size()); }

protected:
    // A response the deriving view keeps; deleted by Clean and the destructor.
    void KeepResponse(CMirelRespBase* response);
    CMirelRespBase* KeptResponse() const { return kept_; }
    bool ErrorShown() const { return errorShown_; }
    // The transaction id of the last request this view sent; 0 before any.
    int LastSentTransactionId() const { return lastSent_; }
    // The push service's next registration result comes to this view.
    void WatchPushRegistration();
    void SetErrorShown(bool shown) { errorShown_ = shown; }

private:
    void HandleXmlCompletion(CMirelRespXmlBase* response);

    CMirelRespBase* kept_ = nullptr;
    std::vector<int> expected_;
    std::vector<int> waitedFor_;   // sent while the wait showed
    MIString title_;
    MirelViewParam params_;
    std::vector<MIString> imagePaths_;
    std::vector<MIString> imageUrls_;
    std::map<int, MIString> imagesUnderWay_;   // transaction id: URL
    MirelReturnValueId returnValue_ = MIREL_RETURN_DEFAULT;
    bool errorShown_ = false;
    bool pushObserver_ = false;
    int lastSent_ = 0;
};
