#include "app/AmbrelJobWorker.h"

#include <memory>

#include "Qel/Base/Collection/IList.h"
#include "app/Pelago.h"
#include "app/PelagoEvents.h"

using namespace PelagoEvent;

result AmbrelJobWorker::Construct()
{
    return Thread::Construct(Qel::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN, 65536, Qel::Base::Runtime::THREAD_PRIORITY_MID);
}

void AmbrelJobWorker::OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args)
{
    if (args) {
        args->RemoveAll(true);
        delete args;
    }
    Pelago* app = pApp;
    if (app == nullptr) return;
    curRequestId_ = static_cast<int>(requestId);
    if (requestId == RequestSignInFacebook) {
        app->SetIsProgressingFacebookSignIn(true);
        bool ok = app->IsFacebookSignedIn() || !IsFailed(app->SignInFacebook());
        app->SetIsProgressingFacebookSignIn(false);
        app->SendUserEvent(ok ? SuccessSignInFacebook : FailureSignInFacebook, nullptr);
    } else if (requestId == RequestSignOutFacebook) {
        app->SetIsProgressingFacebookSignOut(true);
        bool ok = !IsFailed(app->SignOutFacebook());
        app->SetIsProgressingFacebookSignOut(false);
        app->SendUserEvent(ok ? SuccessSignOutFacebook : FailureSignOutFacebook, nullptr);
    }
    curRequestId_ = 0;
}
