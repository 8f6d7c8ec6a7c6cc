#pragma once
// A request of the gateway client: a command builds one gateway message and
// posts it on the command session; the command processor hands it the HTTP
// events of that post. Owned by the processor from Put on.

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Result.h"
#include "Qel/Base/String.h"

namespace Qel { namespace Net { namespace Http { class HttpTransaction; } } }

class MsnIm;

// type: the message type the processor expects a reply for.
class IResponseHandler {
public:
    virtual ~IResponseHandler() = default;
    virtual void HandleHeader(int type, Qel::Net::Http::HttpTransaction& transaction) = 0;
    // The body stays the caller's.
    virtual void HandleBody(int type, Qel::Base::ByteBuffer* body) = 0;
    virtual void HandleAbort(int type, unsigned long error) = 0;
};

class BaseCmd : public IResponseHandler {
public:
    explicit BaseCmd(MsnIm* client) : client_(client) {}
    ~BaseCmd() override = default;
    virtual result Execute() = 0;
    int GetType() const { return type_; }
    // The chat message whose echo on the long poll ends this command's wait
    // for its reply (the gateway took it), 0 for none.
    virtual int EchoedBy() const { return 0; }

    void HandleHeader(int, Qel::Net::Http::HttpTransaction&) override {}
    void HandleBody(int, Qel::Base::ByteBuffer*) override {}
    void HandleAbort(int, unsigned long) override {}

    // Builds the message (channel, type, body, the next sequence or the
    // given one), marks this command as the handler of its reply and posts
    // it. The post's result.
    static result Post(MsnIm* client, IResponseHandler* handler, int channel, int type, Qel::Base::String body,
                       bool disconnect = false, const int* sequence = nullptr);
    // The serialised message alone (the caller's), length its size; null
    // when it cannot be built.
    static Qel::Base::ByteBuffer* MessageN(int channel, int type, Qel::Base::String body, int sequence, int& length);
    // "key" + value + 0x01; the separator bytes 0x01-0x03 are removed from
    // the value so that it cannot end its field or record early.
    static void Field(Qel::Base::String& body, const char* key, const Qel::Base::String& value);
    static void FieldInt(Qel::Base::String& body, const char* key, long long value);
    static void FieldBool(Qel::Base::String& body, const char* key, bool value);
    // 0x02 and the free text (cleaned the same way), no terminator.
    static void Text(Qel::Base::String& body, const Qel::Base::String& text);
    static Qel::Base::String Clean(const Qel::Base::String& value);

protected:
    MsnIm* client_;
    int type_ = 0;
};
