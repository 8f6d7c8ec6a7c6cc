#pragma once
// The short datagrams of the agent link: an ACK (3, type, result) in either
// direction, the agent's awake notice (the single byte 4) and the agent's
// progress notification (2, report type, product id, progress). Decoders
// read after the class byte and refuse a datagram that does not match its
// layout. Created per datagram by the communicator; main thread.

#include "MirelTypes.h"
#include "agent/MirelAgentWire.h"

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Object.h"

class BDCommAckParamBase : public Qel::Base::Object {
public:
    BDCommAckParamBase() = default;
    BDCommAckParamBase(byte type, byte result) : AckType(type), AckResult(result) {}
    MIResult Serialize(Qel::Base::ByteBuffer* out) const;
    MIResult Deserialize(Qel::Base::ByteBuffer* buffer);

    byte AckType = 0;
    byte AckResult = 0;
};

class BDCommAwakeParamBase : public Qel::Base::Object {
public:
    Qel::Base::ByteBuffer* SerializeN() const;
    MIResult Deserialize(Qel::Base::ByteBuffer* buffer);
};

class BDCommNotifyParamBase : public Qel::Base::Object {
public:
    MIResult Deserialize(Qel::Base::ByteBuffer* buffer);
    MIResult Serialize(Qel::Base::ByteBuffer*) const { return E_SUCCESS; }

    byte ReportType = 0;
    MIString ProductID;
    long DownSize = 0;
};
