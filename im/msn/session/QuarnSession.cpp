#include "session/QuarnSession.h"

#include "Qel/Base/Log.h"
#include "Qel/Base/Utility/Base64.h"
#include "Qel/Net/Http/HttpResponse.h"
#include "Qel/Net/Http/HttpTransaction.h"
#include "Qel/Security/Crypto/DesEdeCipher.h"
#include "Qel/Security/Crypto/IHash.h"
#include "Qel/Security/SecretKeyGenerator.h"
#include "commands/BaseCmd.h"
#include "message/QuarnMessage.h"
#include "message/Util.h"
#include "responses/BaseResponse.h"
#include "session/MsnIm.h"
#include "session/MsnSettings.h"
#include "threads/CmdProcessor.h"
#include "threads/ResponseProcessor.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;

namespace {

constexpr int kSession = QuarnMessage::kChannelSession;
constexpr int kService = QuarnMessage::kChannelService;

std::unique_ptr<ByteBuffer> Bytes(const std::string& data)
{
    auto buffer = std::make_unique<ByteBuffer>();
    buffer->Construct(static_cast<int>(data.size()));
    if (!data.empty()) buffer->SetArray(reinterpret_cast<const byte*>(data.data()), 0, static_cast<int>(data.size()));
    buffer->Flip();
    return buffer;
}

// DES-EDE CBC with PKCS#7 padding under key and a 24-byte vector; the
// output, or null.
ByteBuffer* RunCipher(const ByteBuffer& key, const std::string& iv, const ByteBuffer& input, bool encrypt)
{
    Qel::Security::SecretKeyGenerator generator;
    if (IsFailed(generator.Construct(key))) return nullptr;
    std::unique_ptr<Qel::Security::ISecretKey> secret(generator.GenerateKeyN());
    if (!secret) return nullptr;
    Qel::Security::Crypto::DesEdeCipher cipher;
    if (IsFailed(cipher.Construct(String("CBC/PKCS7PADDING")))) return nullptr;
    if (IsFailed(cipher.SetKey(*secret))) return nullptr;
    if (IsFailed(cipher.SetInitialVector(*Bytes(iv)))) return nullptr;
    return encrypt ? cipher.EncryptN(input) : cipher.DecryptN(input);
}

String Resource(const char* id) { return BaseResponse::Resource(id); }

}  // namespace

result QuarnSession::Construct(MsnIm* client)
{
    client_ = client;
    return E_SUCCESS;
}

result QuarnSession::SendSecureSessionRequest()
{
    String body;
    BaseCmd::Field(body, "u=", client_->GetQuarnId());
    BaseCmd::Field(body, "cs=", String("0"));
    BaseCmd::Field(body, "brand=", String("norwend"));
    BaseCmd::Field(body, "ver=", String("1.0.0"));
    BaseCmd::Field(body, "rid=", String("NW_DIRECT"));
    BaseCmd::Field(body, "sku=", client_->GetDevice().GenerateSku());
    client_->SetQuarnSessionId(0);
    client_->SetCmdServer(String(MsnSettings::Get().commandHost.c_str()));
    result r = client_->OpenSession(String());
    if (IsFailed(r)) return r;
    const int sequence = 0;
    return BaseCmd::Post(client_, responseHandler_, kSession, 2000, body, false, &sequence);
}

long long QuarnSession::SessionIdOf(Qel::Net::Http::HttpTransaction& transaction)
{
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    const Qel::Net::Http::HttpHeader* header = response != nullptr ? response->GetHeader() : nullptr;
    long long id = 0;
    if (IsFailed(MsnIm::GetHeaderFieldInt(header, String("X-QuarnSessionID"), id))) return 0;
    return id;
}

bool QuarnSession::HandleSecureSessionRequest(Qel::Net::Http::HttpTransaction& transaction)
{
    Qel::Net::Http::HttpResponse* response = transaction.GetResponse();
    const Qel::Net::Http::HttpHeader* header = response != nullptr ? response->GetHeader() : nullptr;
    long long id = SessionIdOf(transaction);
    if (id == 0) return false;
    std::string cmd = MsnIm::GetHeaderFieldString(header, String("X-QuarnCmdServer")).ToUtf8();
    std::string comet = MsnIm::GetHeaderFieldString(header, String("X-QuarnCmtServer")).ToUtf8();
    if (!MsnSettings::IsBareHost(cmd) || !MsnSettings::IsBareHost(comet)) return false;
    client_->SetQuarnSessionId(id);
    client_->SetCmdServer(String(cmd.c_str()));
    client_->SetCometServer(String(comet.c_str()));
    client_->OpenSession(String());
    client_->OpenAsyncSession(String());
    client_->CometRequest(false);
    return true;
}

void QuarnSession::HandleSecureSessionResponse(QuarnMessage* message)
{
    String text = message->GetBody();
    String keyText = client_->GetQuarnPin() + client_->GetQuarnId();
    {
        std::lock_guard<std::mutex> hold(keyLock_);
        sessionKey_.reset(DecodeSessionKeyN(Util::ParseValue(text, 0, String("esk=")), keyText));
    }
    if (client_->CancelIfSignInCancelled()) return;
    if (!HasSessionKey()) {
        // The key is sealed with another PIN than ours: the gateway holds
        // other credentials for this id, and the next sign-in provisions.
        AppLog("sign-in: the session key does not open with the stored credentials; they are dropped");
        client_->ResetQuarnInfo();
        client_->FailSignIn(Resource("IDS_SIGNIN_ERROR"));
        return;
    }
    if (IsFailed(SendServiceConnectRequest())) {
        AppLog("sign-in: the service-connect request could not be sent");
        client_->FailSignIn(Resource("IDS_SIGNIN_ERROR"));
    }
}

bool QuarnSession::HasSessionKey()
{
    std::lock_guard<std::mutex> hold(keyLock_);
    return sessionKey_ != nullptr;
}

ByteBuffer* QuarnSession::DecodeSessionKeyN(const String& encodedKey, const String& keyText)
{
    std::unique_ptr<ByteBuffer> cipher(Qel::Base::Utility::Base64::DecodeN(encodedKey));
    if (!cipher || cipher->GetLimit() == 0) return nullptr;
    std::unique_ptr<ByteBuffer> text(Util::StringToByteBuffer(keyText));
    std::unique_ptr<ByteBuffer> digest(Qel::Security::Crypto::Md5Hash().GetHashN(*text));
    if (!digest || digest->GetLimit() < 8) return nullptr;
    std::string first(reinterpret_cast<const char*>(digest->GetPointer()), 8);
    std::unique_ptr<ByteBuffer> keyBytes = Bytes(first + first + first);
    std::unique_ptr<ByteBuffer> key(RunCipher(*keyBytes, MsnSettings::Get().ivKey, *cipher, false));
    // Under a wrong PIN the padding still checks now and then: what comes out
    // is no key of the connect cipher, and does not open either.
    if (!key || (key->GetLimit() != 16 && key->GetLimit() != 24)) return nullptr;
    return key.release();
}

String QuarnSession::EncryptConnectBody(const ByteBuffer& key, const String& plain)
{
    if (key.GetLimit() != 16 && key.GetLimit() != 24) return String();
    std::unique_ptr<ByteBuffer> input(Util::StringToByteBuffer(plain));
    std::unique_ptr<ByteBuffer> output(RunCipher(key, MsnSettings::Get().ivConnect, *input, true));
    if (!output) return String();
    String encoded;
    Qel::Base::Utility::Base64::Encode(*output, encoded);
    return encoded;
}

String QuarnSession::BuildServiceConnectBody()
{
    Device& device = client_->GetDevice();
    String body;
    BaseCmd::Field(body, "sku=", device.GenerateSku());
    BaseCmd::Field(body, "ver=", String("1.0.0"));
    BaseCmd::Field(body, "il=", device.GetDeviceLanguage());
    BaseCmd::Field(body, "ic=", device.GetDeviceCountry());
    BaseCmd::Field(body, "c=", String("55"));
    BaseCmd::Field(body, "brand=", String("norwend"));
    BaseCmd::Field(body, "devoem=", String("norwend"));
    BaseCmd::Field(body, "devman=", String("norwend"));
    BaseCmd::Field(body, "dev=", device.GetDeviceModel());
    BaseCmd::Field(body, "devhw=", device.GetDeviceHardware());
    BaseCmd::Field(body, "devfw=", device.GetDeviceFirmware());
    BaseCmd::Field(body, "devid=", device.GetDeviceIMEI());
    BaseCmd::Field(body, "plat=", String("lumora"));
    BaseCmd::Field(body, "crid=", String("NW_DIRECT"));
    BaseCmd::FieldInt(body, "mcc=", device.GetMcc());
    body.Append("mnc=");
    body.Append(device.GetMnc());
    body.Append(static_cast<mchar>(0x02));
    String user = client_->GetUserName();
    if (!user.IsEmpty()) BaseCmd::Field(body, "u=", user);
    String token = client_->GetSetting("msn", "token");
    String password = client_->GetPassword();
    if (!token.IsEmpty()) BaseCmd::Field(body, "tk=", token);
    else if (!password.IsEmpty()) BaseCmd::Field(body, "p=", password);
    BaseCmd::Field(body, "sid=", String("121"));
    BaseCmd::Field(body, "ct=", String("0"));
    String opaque = client_->GetSetting("msn", "opaque");
    if (!opaque.IsEmpty()) BaseCmd::Field(body, "o=", opaque);
    BaseCmd::Field(body, "ava=", String("true"));
    PresenceStatus wanted = client_->GetWantedPresence();
    BaseCmd::FieldInt(body, "ps=", wanted.GetPresenceStatus());
    BaseCmd::Field(body, "pm=", wanted.GetCustomStatusMessage());
    BaseCmd::FieldBool(body, "dnd=", wanted.GetDoNotDisturb());
    BaseCmd::FieldBool(body, "gi=", wanted.GetInvisible());
    return body;
}

result QuarnSession::SendServiceConnectRequest()
{
    String encrypted;
    {
        std::lock_guard<std::mutex> hold(keyLock_);
        if (!sessionKey_) return E_FAILURE;
        encrypted = EncryptConnectBody(*sessionKey_, BuildServiceConnectBody());
    }
    if (encrypted.IsEmpty()) return E_FAILURE;
    String body;
    BaseCmd::Field(body, "u=", client_->GetQuarnId());
    BaseCmd::Field(body, "eb=", encrypted);
    return BaseCmd::Post(client_, responseHandler_, kSession, 2002, body);
}

void QuarnSession::HandleServiceConnectResponse(QuarnMessage* message)
{
    String text = message->GetBody();
    PresenceStatus wanted = client_->GetWantedPresence();
    wanted.SetPresenceStatus(Util::ParseIntValue(text, 0, String("ps="), -1));
    wanted.SetCustomStatusMessage(Util::ParseValue(text, 0, String("pm=")));
    wanted.SetDoNotDisturb(Util::ParseBoolValue(text, 0, String("dnd="), false));
    wanted.SetInvisible(Util::ParseBoolValue(text, 0, String("gi="), false));
    client_->SetWantedPresence(wanted);
    client_->SetNsFlag(Util::ParseBoolValue(text, 0, String("ns="), false));
    SendCIRNotificationEnableRequest();
    if (client_->GetResponseProcessor() != nullptr) {
        auto* response = new BaseResponse(client_);
        response->SetAction(1001);
        client_->GetResponseProcessor()->Put(response);
    }
    client_->SetConnectState(2);
    if (!client_->GetNsFlag() && client_->GetCmdProcessor() != nullptr) client_->GetCmdProcessor()->ReleaseSignInLock();
}

result QuarnSession::SendCIRNotificationEnableRequest()
{
    String user = client_->GetUserName();
    String code("svc=121env=");
    code.Append(user.IsEmpty() ? 0 : user.GetHashCode());
    String body;
    BaseCmd::Field(body, "cd=", code);
    BaseCmd::Field(body, "nd=", client_->GetDevice().GetDeviceMSISDN());
    BaseCmd::Field(body, "eu=", String("true"));
    return BaseCmd::Post(client_, responseHandler_, kService, 1011, body);
}
