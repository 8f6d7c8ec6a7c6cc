/*
 * Builds command bodies and posts them through the client. Field and Text put a body together with
 * control characters as marks, MessageN wraps it into bytes, and Post registers the reply handler
 * and sends.
 */
#include "commands/BaseCmd.h"

#include <memory>

#include "message/QuarnMessage.h"
#include "session/MsnIm.h"
#include "threads/CmdProcessor.h"

using Qel::Base::String;

result BaseCmd::Post(MsnIm* client, IResponseHandler* handler, int channel, int type, String body, bool disconnect,
                     const int* sequence)
{
    if (client == nullptr) return E_FAILURE;
    int length = 0;
    // A given sequence is used as it stands, and then no new number is drawn from the client.
    std::unique_ptr<Qel::Base::ByteBuffer> bytes(
        MessageN(channel, type, body, sequence != nullptr ? *sequence : client->GetNextSequence(), length));
    // Set before posting, so a quick reply already finds its handler.
    if (client->GetCmdProcessor() != nullptr) client->GetCmdProcessor()->SetHandler(handler, type);
    if (!bytes) return E_FAILURE;
    return disconnect ? client->HttpPostDisconnect(bytes.get(), length) : client->HttpPost(bytes.get(), length);
}

Qel::Base::ByteBuffer* BaseCmd::MessageN(int channel, int type, String body, int sequence, int& length)
{
    QuarnMessage message;
    message.Construct();
    message.CreateExtSvcHeader(channel, type, true);
    if (body.GetLength() > 0) message.SetCommands(body);
    message.SetSequence(sequence);
    length = 0;
    // The caller owns the buffer and must delete it.
    return message.ToBytesN(length);
}

String BaseCmd::Clean(const String& value)
{
    String clean;
    for (int i = 0; i < value.GetLength(); ++i) {
        mchar c = value.GetPointer()[i];
        // Drops 0x01 to 0x03, which would read as marks: "a", 0x01, "b" becomes "ab".
        if (c < 0x01 || c > 0x03) clean.Append(c);
    }
    return clean;
}

void BaseCmd::Field(String& body, const char* key, const String& value)
{
    // The key goes in uncleaned, so it must hold no marks.
    body.Append(String(key));
    body.Append(Clean(value));
    body.Append(static_cast<mchar>(0x01));
}

void BaseCmd::FieldInt(String& body, const char* key, long long value) { Field(body, key, String(std::to_string(value).c_str())); }

void BaseCmd::FieldBool(String& body, const char* key, bool value) { Field(body, key, String(value ? "true" : "false")); }

void BaseCmd::Text(String& body, const String& text)
{
    // The mark opens the text; nothing closes it.
    body.Append(static_cast<mchar>(0x02));
    body.Append(Clean(text));
}
