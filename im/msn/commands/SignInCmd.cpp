#include "commands/SignInCmd.h"

#include <memory>

#include "Qel/Base/Log.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Text/Utf8Encoding.h"
#include "commands/ContactCommands.h"
#include "message/Util.h"
#include "runtime/Sentences.h"
#include "responses/BaseResponse.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "session/QuarnSession.h"
#include "threads/CmdProcessor.h"

using Qel::Base::String;

namespace {

const char kAccount[] = "account";

bool Unset(const String& value) { return value.IsEmpty() || value == String(" "); }

String Base64Of(const String& text)
{
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(Util::StringToByteBuffer(text));
    String encoded;
    if (bytes) Qel::Base::Utility::Base64::Encode(*bytes, encoded);
    return encoded;
}

}  // namespace

result SignInCmd::Execute()
{
    Device& device = client_->GetDevice();
    device.GetDevSimInfo();
    String id;
    if (client_->GetSetting(kAccount, "prov_imsi") == device.GetDeviceIMSI()) {
        id = client_->GetSetting(kAccount, "quarnid");
    } else {
        client_->ResetQuarnInfo();   // another SIM: provision again
    }
    if (Unset(id)) return DoProvision();
    client_->SetQuarnCredential(id, client_->ReadQuarnPin());
    return StartSecureSession();
}

result SignInCmd::StartSecureSession()
{
    QuarnSession* session = client_->GetQuarnSession();
    session->SetResponseHandler(this);
    result r = session->SendSecureSessionRequest();
    if (IsFailed(r)) AppLog("sign-in: the secure-session request could not be sent (%s)", GetErrorMessage(r));
    return r;
}

result SignInCmd::DoProvision()
{
    provisioned_ = true;
    const MsnSettings& s = MsnSettings::Get();
    String server((s.provisionScheme + "://" + s.provisionHost).c_str());
    String url = server;
    url.Append("/channel55/provision/provAccountLite?sku=");
    url.Append(Util::UrlEncode(client_->GetDevice().GenerateSku()));
    result r = client_->OpenSession(server);
    if (IsFailed(r)) {
        AppLog("sign-in: no session to the provisioning server (%s)", GetErrorMessage(r));
        return r;
    }
    Qel::Net::Http::HttpTransaction* transaction = client_->NewCmdTransaction(true);
    if (transaction == nullptr) return E_FAILURE;
    Qel::Net::Http::HttpRequest* request = transaction->GetRequest();
    request->SetUri(url);
    request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_GET);
    request->MarkChanging();   // provisioning makes the gateway account: never sent twice
    Qel::Net::Http::HttpHeader* header = request->GetHeader();
    Device& device = client_->GetDevice();
    header->AddField(String("Authorization"), String("BASIC ") + String(s.provisionCredential.c_str()));
    header->AddField(String("User-Agent"), String(MsnIm::kUserAgent));
    header->AddField(String("X-CRID"), String("NW_DIRECT"));
    header->AddField(String("X-Service-Pc"), String("MSN"));
    String user = client_->GetUserName(), password = client_->GetPassword();
    if (!user.IsEmpty() && !password.IsEmpty()) {
        header->AddField(String("X-Service-Pu"), Base64Of(user));
        header->AddField(String("X-Service-Pp"), Base64Of(password));
    }
    header->AddField(String("X-Device-Imei"), device.GetDeviceIMEI());
    header->AddField(String("X-Device-Mdn"), device.GetDeviceMSISDN());
    header->AddField(String("X-Device-Imsi"), device.GetDeviceIMSI());
    if (client_->GetCmdProcessor() != nullptr) client_->GetCmdProcessor()->SetHandler(this, kProvisionType);
    r = transaction->Submit();
    if (IsFailed(r)) AppLog("sign-in: the provisioning request could not be sent (%s)", GetErrorMessage(r));
    return r;
}

bool SignInCmd::ParseProvisionReply(const Qel::Base::ByteBuffer& body, ProvisionReply& reply)
{
    String text;
    if (IsFailed(Qel::Text::Utf8Encoding().GetString(body, text))) return false;
    reply.k = Util::ParseIntValue(text, 0, String("k="), 0);
    reply.id = Util::ParseValue(text, 0, String("id="));
    reply.pin = Util::ParseValue(text, 0, String("pin="));
    return true;
}

void SignInCmd::HandleProvision(Qel::Base::ByteBuffer* body)
{
    ProvisionReply reply;
    if (body == nullptr || !ParseProvisionReply(*body, reply)) {
        Fail("the provisioning reply does not parse", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    if (reply.k == 10002) {
        Fail("provisioning refused the user name or password", BaseResponse::Resource("IDS_CHECK_USERNAME_PASSWORD"));
        return;
    }
    String id = reply.id, pin = reply.pin;
    id.Trim();
    pin.Trim();
    if (id.IsEmpty() || pin.IsEmpty()) {
        Fail("the provisioning reply lacks its id or PIN", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    Qel::Io::Registry* registry = client_->GetProperty();
    if (registry != nullptr) {
        registry->SetValue(String(kAccount), String("quarnid"), id);
        client_->StoreQuarnPin(pin);
        registry->SetValue(String(kAccount), String("prov_imsi"), client_->GetDevice().GetDeviceIMSI());
        if (IsFailed(client_->FlushProperty())) AppLog("sign-in: the provisioned credentials could not be stored");
    }
    client_->SetQuarnCredential(id, pin);
    if (IsFailed(StartSecureSession())) Fail("no secure session after provisioning", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
}

void SignInCmd::Fail(const char* why, const String& text)
{
    AppLog("sign-in failed: %s", why);
    ended_ = true;
    client_->FailSignIn(text);
}

void SignInCmd::CredentialsRefused(int status)
{
    // Credentials the gateway does not know are of no use: dropped either way.
    client_->ResetQuarnInfo();
    if (provisioned_) {
        AppLog("sign-in: the gateway refused the credentials it has just provisioned (status %d)", status);
        Fail("the provisioned credentials were refused", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    AppLog("sign-in: the gateway refused the stored credentials (status %d); they are dropped and provisioned again",
           status);
    if (client_->CancelIfSignInCancelled()) {
        ended_ = true;
        return;
    }
    if (IsFailed(DoProvision())) Fail("provisioning could not start", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
}

void SignInCmd::HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction)
{
    if (ended_) return;
    int status = ReplyStatus(transaction);
    if (type == kProvisionType) {
        if (status != 200) {
            AppLog("sign-in: the provisioning server answered status %d", status);
            Fail("provisioning failed", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        }
        return;
    }
    if (type != 2000) return;
    if (status == 401 || status == 403 || (status == 200 && QuarnSession::SessionIdOf(transaction) == 0)) {
        CredentialsRefused(status);
        return;
    }
    if (status != 200) {
        AppLog("sign-in: the secure-session request was answered with status %d", status);
        Fail("no secure session", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    if (client_->CancelIfSignInCancelled()) {
        ended_ = true;
        return;
    }
    if (!client_->GetQuarnSession()->HandleSecureSessionRequest(transaction))
        Fail("the secure-session reply names a server that is not a bare host", BaseResponse::Resource("IDS_SIGNIN_ERROR"));
}

void SignInCmd::HandleBody(int type, Qel::Base::ByteBuffer* body)
{
    if (type != kProvisionType || ended_) return;
    if (client_->CancelIfSignInCancelled()) {
        ended_ = true;
        return;
    }
    HandleProvision(body);
}

void SignInCmd::HandleAbort(int type, unsigned long error)
{
    if (ended_) return;
    AppLog("sign-in: the exchange of step %d was cut (%lu)", type, error);
    Fail("no answer", Sentences({BaseResponse::Resource("IDS_SIGNIN_ERROR"), BaseResponse::Resource("IDS_NETWORK_NOT_AVAILABLE")}));
}
