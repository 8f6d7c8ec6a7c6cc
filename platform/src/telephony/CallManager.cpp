// Call state from the device profile, and the "call" control command.

#include "Qel/Telephony/CallManager.h"

#include "Qel/Host/ControlChannel.h"
#include "Qel/Host/DeviceProfile.h"

namespace Qel { namespace Telephony {

namespace {

const char* const kStatusNames[] = {"idle", "communicating", "ringing", "dialing", "holding"};

CallStatus StatusOf(const std::string& name) {
    for (int i = 0; i < 5; ++i) {
        if (name == kStatusNames[i]) return static_cast<CallStatus>(i);
    }
    return CALL_STATUS_UNDEFINED;
}

std::string CallCommand(const std::vector<std::string>& args) {
    const std::string usage = "error usage: call idle|communicating|ringing|dialing|holding [voice|video] [number]";
    if (args.empty() || args.size() > 3 || StatusOf(args[0]) == CALL_STATUS_UNDEFINED) return usage;
    if (args.size() >= 2 && args[1] != "voice" && args[1] != "video") return usage;
    result r = Host::DeviceProfile::Set("call.number", args.size() == 3 ? args[2] : "");
    if (r == E_SUCCESS && args.size() >= 2) r = Host::DeviceProfile::Set("call.type", args[1]);
    if (r == E_SUCCESS) r = Host::DeviceProfile::Set("call.status", args[0]);
    return r == E_SUCCESS ? std::string("ok") : std::string("error ") + GetErrorMessage(r);
}

const bool registered = [] {
    Host::ControlChannel::Register("call", CallCommand);
    return true;
}();

}  // namespace

CallManager::~CallManager() {
    if (observerId_ != 0) Host::DeviceProfile::RemoveObserver(observerId_);
}

result CallManager::Construct() {
    if (constructed_) return E_INVALID_STATE;
    constructed_ = true;
    return E_SUCCESS;
}

result CallManager::Construct(ITelephonyCallEventListener& listener) {
    result r = Construct();
    if (r != E_SUCCESS) return r;
    listener_ = &listener;
    lastStatus_ = GetCurrentCallStatus();
    observerId_ = Host::DeviceProfile::AddObserver([this](const std::string& key) {
        if (key == "call.status") OnProfileChanged();
    });
    return E_SUCCESS;
}

CallStatus CallManager::GetCurrentCallStatus() const { return StatusOf(Host::DeviceProfile::Get("call.status")); }

CallType CallManager::GetCurrentCallType() const {
    std::string type = Host::DeviceProfile::Get("call.type");
    return type == "voice" ? TYPE_VOICE_CALL : (type == "video" ? TYPE_VIDEO_CALL : TYPE_UNDEFINED_CALL);
}

void CallManager::OnProfileChanged() {
    CallStatus status = GetCurrentCallStatus();
    if (status == lastStatus_ || listener_ == nullptr) return;
    lastStatus_ = status;
    listener_->OnTelephonyCallStatusChangedN(
        status, new CallInfo(GetCurrentCallType(), Base::String(Host::DeviceProfile::Get("call.number").c_str())));
}

}}  // namespace Qel::Telephony
