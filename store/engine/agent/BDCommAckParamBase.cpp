#include "agent/BDCommAckParamBase.h"

#include <memory>

#include "util/MirelLog.h"

using namespace MirelAgentWire;

MIResult BDCommAckParamBase::Serialize(Qel::Base::ByteBuffer* out) const {
    if (out == nullptr) return E_INVALID_ARG;
    out->Dispose();
    MIResult r = out->Construct(3);
    if (r != E_SUCCESS) return r;
    out->SetByte(BDCOMM_MSGTYPE_ACK);
    out->SetByte(AckType);
    out->SetByte(AckResult);
    out->Flip();
    return E_SUCCESS;
}

MIResult BDCommAckParamBase::Deserialize(Qel::Base::ByteBuffer* buffer) {
    if (buffer == nullptr) return E_INVALID_ARG;
    Reader r(buffer->GetPointer() + buffer->GetPosition(), static_cast<std::size_t>(buffer->GetRemaining()));
    byte type, result;
    if (!r.Byte(type) || !r.Byte(result) || r.Remaining() != 0) return E_INVALID_FORMAT;
    AckType = type;
    AckResult = result;
    return E_SUCCESS;
}

Qel::Base::ByteBuffer* BDCommAwakeParamBase::SerializeN() const {
    std::unique_ptr<Qel::Base::ByteBuffer> out(new Qel::Base::ByteBuffer());
    if (out->Construct(1) != E_SUCCESS) return nullptr;
    out->SetByte(BDCOMM_MSGTYPE_BD_AWAKE);
    out->Flip();
    return out.release();
}

MIResult BDCommAwakeParamBase::Deserialize(Qel::Base::ByteBuffer* buffer) {
    if (buffer != nullptr && buffer->GetRemaining() != 0) return E_INVALID_FORMAT;
    MIREL_LOG("[BDComm]BD Awake noti. reached!");
    return E_SUCCESS;
}

MIResult BDCommNotifyParamBase::Deserialize(Qel::Base::ByteBuffer* buffer) {
    if (buffer == nullptr) return E_INVALID_ARG;
    Reader r(buffer->GetPointer() + buffer->GetPosition(), static_cast<std::size_t>(buffer->GetRemaining()));
    byte type;
    std::int32_t count, progress;
    std::u16string units;
    if (!r.Byte(type) || !r.Count(count) || !r.Units(count, units) || !r.Int32(progress) || r.Remaining() != 0) {
        return E_INVALID_FORMAT;
    }
    ReportType = type;
    ProductID = MIString();
    for (char16_t c : units) ProductID.Append(c);
    DownSize = progress;
    return E_SUCCESS;
}
