#include "responses/BaseResponse.h"

#include "Qel/Base/Runtime/Mutex.h"
#include "app/IMManager.h"
#include "message/Util.h"
#include "seam/RequestController.h"
#include "seam/ResponseDelegates.h"
#include "session/MsnIm.h"
#include "store/DataAccess.h"

using Qel::Base::String;

void BaseResponse::InitRecord()
{
    recordStart_ = 0;
    recordEnd_ = 0;
    textLength_ = text_.GetLength();
}

bool BaseResponse::HasMoreRecord() const { return recordEnd_ < textLength_ && recordStart_ < textLength_; }

void BaseResponse::GetNextRecord(String& record)
{
    int at = -1;
    if (IsFailed(text_.IndexOf(static_cast<mchar>(0x02), recordStart_, at))) at = -1;
    if (at >= 0) {
        text_.SubString(recordStart_, at - recordStart_, record);
        recordEnd_ = at;
        recordStart_ = at + 1;
    } else {
        text_.SubString(recordStart_, record);
        recordEnd_ = textLength_;
    }
}

String BaseResponse::Value(String& record, const char* key) { return Util::ParseValue(record, 0, String(key)); }

int BaseResponse::IntValue(String& record, const char* key, int defaultValue)
{
    return Util::ParseIntValue(record, 0, String(key), defaultValue);
}

bool BaseResponse::BoolValue(String& record, const char* key, bool defaultValue)
{
    return Util::ParseBoolValue(record, 0, String(key), defaultValue);
}

String BaseResponse::Resource(const char* id) { return IMManager::GetStringFromResource(String(id)); }

result BaseResponse::Respond()
{
    ResponseDelegate* delegate = client_ != nullptr ? client_->GetDelegate() : nullptr;
    if (delegate == nullptr) return E_FAILURE;
    switch (action_) {
    case 2004:
        client_->CloseAllSession();
        delegate->OnSignOutSuccess();
        return E_SUCCESS;
    case 1001: {
        // The cancel flag is read under the controller's mutex.
        RequestController* controller = client_->GetClient();
        bool cancelled = false;
        if (controller != nullptr) {
            Qel::Base::Runtime::Mutex* mutex = controller->GetMutex();
            if (mutex != nullptr) mutex->Acquire();
            cancelled = controller->GetSignInCancel();
            if (mutex != nullptr) mutex->Release();
        }
        if (cancelled) {
            client_->CloseCmdSession();
            client_->CloseAsyncSession();
            IMString empty;
            delegate->OnSignInError(0, &empty);
            return E_SUCCESS;
        }
        delegate->OnSignInSuccess();
        delegate->OnClientPresenceUpdated(client_->GetWantedPresence());
        return E_SUCCESS;
    }
    case 4034: {
        ContactDAO* contacts = client_->GetConDAO();
        if (contacts == nullptr) return E_FAILURE;
        InitRecord();
        while (HasMoreRecord()) {
            String record;
            GetNextRecord(record);
            String id = Value(record, "id=");
            id.ToLowerCase();
            Contact* contact = contacts->GetContactByUsername(IMString(id));
            if (contact == nullptr) continue;
            contact->SetPresenceType(-1);
            contacts->SaveOrUpdate(contact);
            delegate->OnContactUpdated(contact);
        }
        return E_SUCCESS;
    }
    default:
        return E_SUCCESS;
    }
}
