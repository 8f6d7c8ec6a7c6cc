#include "commands/SignInCmd.h"

#include <memory>

#include "Qel/Base/Utility/Base64.h"
#include "Qel/Net/Http/HttpRequest.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Text/Utf8Encoding.h"
#include "commands/ContactCommands.h"
#include "message/Util.h"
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
    QuarnSession* session = client_->GetQuarnSession();
    session->SetResponseHandler(this);
    return session->SendSecureSessionRequest();
}

result SignInCmd::DoProvision()
{
    const MsnSettings& s = MsnSettings::Get();
    String server((s.provisionScheme + "://" + s.provisionHost).c_str());
    String url = server;
    url.Append("/channel55/provision/provAccountLite?sku=");
    url.Append(Util::UrlEncode(client_->GetDevice().GenerateSku()));
    result r = client_->OpenSession(server);
    if (IsFailed(r)) return r;
    Qel::Net::Http::HttpTransaction* transaction = client_->NewCmdTransaction(true);
    if (transaction == nullptr) return E_FAILURE;
    Qel::Net::Http::HttpRequest* request = transaction->GetRequest();
    request->SetUri(url);
    request->SetMethod(Qel::Net::Http::NET_HTTP_METHOD_GET);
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
    return transaction->Submit();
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
        Fail(BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    if (reply.k == 10002) {
        Fail(BaseResponse::Resource("IDS_CHECK_USERNAME_PASSWORD"));
        return;
    }
    String id = reply.id, pin = reply.pin;
    id.Trim();
    pin.Trim();
    if (id.IsEmpty() || pin.IsEmpty()) {
        Fail(BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    Qel::Io::Registry* registry = client_->GetProperty();
    if (registry != nullptr) {
        registry->SetValue(String(kAccount), String("quarnid"), id);
        client_->StoreQuarnPin(pin);
        registry->SetValue(String(kAccount), String("prov_imsi"), client_->GetDevice().GetDeviceIMSI());
        client_->FlushProperty();
    }
    client_->SetQuarnCredential(id, pin);
    QuarnSession* session = client_->GetQuarnSession();
    session->SetResponseHandler(this);
    if (IsFailed(session->SendSecureSessionRequest())) Fail(BaseResponse::Resource("IDS_SIGNIN_ERROR"));
}

void SignInCmd::Fail(const String& text)
{
    ended_ = true;
    client_->FailSignIn(text);
}

void SignInCmd::HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction)
{
    if (ended_) return;
    int status = ReplyStatus(transaction);
    if (type == kProvisionType) {
        if (status != 200) Fail(BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    if (type != 2000) return;
    if (status != 200) {
        Fail(BaseResponse::Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    if (client_->CancelIfSignInCancelled()) {
        ended_ = true;
        return;
    }
    if (!client_->GetQuarnSession()->HandleSecureSessionRequest(transaction))
        Fail(BaseResponse::Resource("IDS_SIGNIN_ERROR"));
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

void SignInCmd::HandleAbort(int, unsigned long)
{
    if (ended_) return;
    String text = BaseResponse::Resource("IDS_SIGNIN_ERROR");
    text.Append(". ");
    text.Append(BaseResponse::Resource("IDS_NETWORK_NOT_AVAILABLE"));
    text.Append(".  ");
    Fail(text);
}
