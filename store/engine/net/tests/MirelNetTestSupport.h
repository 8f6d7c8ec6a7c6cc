#pragma once
// A host root with the store settings, an application that hands its user
// events to the store's event fan-out (as the store client's application
// does), and a callback that records completions.

#include <functional>
#include <string>
#include <vector>

#include "CMirelEventHandler.h"
#include "IMirelEngInterfaceCb.h"
#include "protocol/tests/MirelRequestFixture.h"
#include "response/CMirelRespXmlBase.h"
#include "util/IMirelEventSubscription.h"

#include "Qel/App/Application.h"

class MirelNetTestApp : public Qel::App::Application, public IMirelEventSubscription {
public:
    static Qel::App::Application* CreateInstance() { return new MirelNetTestApp(); }
    bool OnAppInitializing(Qel::App::AppRegistry&) override { return true; }
    bool OnAppTerminating(Qel::App::AppRegistry&, bool) override { return true; }
    void OnUserEventReceivedN(Qel::Base::RequestId id, Qel::Base::Collection::IList* args) override {
        handler_.HandleAppEvent(id, args);
    }
    void SubscribeEventObserver(CMirelUserEventObserver* observer) override { handler_.Subscribe(observer); }
    void UnSubscribeEventObserver(CMirelUserEventObserver* observer) override { handler_.UnSubscribe(observer); }

private:
    CMirelEventHandler handler_;
};

struct MirelCompletion {
    int callback;
    EMirelInterfaceType type;
    int transactionId;
    unsigned errorCode;        // error completions
    std::string errorContent;  // error completions
    int functionId;            // store responses
    std::string imagePath;     // image completions
    bool mainThread;
};

class MirelRecordingCallback : public IMirelEngInterfaceCb {
public:
    MirelRecordingCallback(int id, std::vector<MirelCompletion>& log) : id_(id), log_(log) {}
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override {
        MirelCompletion c{id_, type, response->GetTransactionId(), 0, "", -1, "", true};
        if (auto* error = dynamic_cast<CMirelRespErrorBase*>(response)) {
            c.errorCode = error->GetErrCode();
            c.errorContent = error->GetErrContent().ToUtf8();
        }
        if (auto* storeResponse = dynamic_cast<CMirelRespXmlBase*>(response)) {
            c.functionId = static_cast<int>(storeResponse->GetFunctionId());
        }
        if (auto* image = dynamic_cast<CMirelRespImgBase*>(response)) {
            c.imagePath = image->GetImgPath().ToUtf8();
        }
        log_.push_back(c);
    }
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}

private:
    int id_;
    std::vector<MirelCompletion>& log_;
};
