#pragma once
// A loopback relay link for the data-transfer tests: two ends, each a
// JexTransport; every request and response is queued as its serialised
// bytes and delivered to the other end's content handler by pump(), in
// order or shuffled. Requests can be made to fail at delivery instead.

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "JexIntArrayMap.h"
#include "JexMemoryStreams.h"
#include "JexTransport.h"
#include "JexTransportPacketHeader.h"

const JexTransportAddress kHandset(0x10, 0x20, 3);
const JexTransportAddress kPeer(0x11, 0x21, 1);

// Two ends of one link; each packet is queued as bytes and delivered by pump().
class Loop {
 public:
  class End : public JexTransport {
   public:
    End(Loop* loop, JexTransportAddress self) : m_loop(loop), m_self(self) {}
    JexTransportContentHandler* setContentHandler(uint8_t, const JexTransportAddress*, uint16_t,
                                                  JexTransportContentHandler* h) override { return set(h); }
    JexTransportContentHandler* setDefaultContentHandler(uint8_t, const JexTransportAddress*,
                                                         JexTransportContentHandler* h) override { return set(h); }
    JexTransportContentHandler* setContentHandler(uint8_t, uint16_t, JexTransportContentHandler* h) override {
      return set(h);
    }
    JexTransportContentHandler* setDefaultContentHandler(JexTransportContentHandler* h) override { return set(h); }
    JexResult sendLinkKeepalive() override { return JEX_S_OK; }
    JexResult sendPing(uint8_t, JexTransportAddress*, JexTransportDeliveryObserver*, void*, bool, bool, bool, bool) override {
      return JEX_E_UNSUPPORTED;
    }
    JexResult sendData(uint8_t, const JexTransportAddress*, uint16_t, uint16_t, JexSerializable*,
                       JexTransportDeliveryObserver*, void*, bool, bool, uint8_t, bool, bool, JexEndpointInfo*) override {
      return JEX_E_UNSUPPORTED;
    }
    JexResult sendRequest(uint8_t, const JexTransportAddress* to, uint16_t content, uint16_t command,
                          JexSerializable* object, JexTransportDeliveryObserver* observer, void* token, bool, uint8_t,
                          bool, JexEndpointInfo*) override {
      if (refuseNext) {
        refuseNext = false;
        return JEX_E_NO_CONNECTION;
      }
      lastObserver = observer;
      lastToken = token;
      ++requests;
      m_loop->queue(this, *to, content, command, object, true, token);
      return JEX_S_OK;
    }
    JexResult sendResponse(uint8_t, const JexTransportAddress* to, uint16_t content, uint16_t command,
                           JexSerializable* object, void* requestToken, bool, uint8_t, bool, JexEndpointInfo*) override {
      m_loop->queue(this, *to, content, command, object, false, requestToken);
      return JEX_S_OK;
    }
    JexResult acknowledge(uint8_t, const JexTransportAddress*, void*, bool positive, uint8_t reason) override {
      if (!positive) nacks.push_back(reason);
      return JEX_S_OK;
    }
    JexResult sendStatus(uint8_t, const JexTransportAddress*, JexTransportDeliveryObserver*, void*, bool, bool,
                         bool) override { return JEX_S_OK; }
    void abandonDeliveries(JexTransportDeliveryObserver*) override {}
    void nackReceivedPackets(uint8_t, uint8_t, uint16_t) override {}
    void timeoutDeliveries(JexTransportDeliveryObserver*) override {}

    JexTransportContentHandler* handler = nullptr;
    std::vector<uint8_t> nacks;
    bool refuseNext = false;
    uint8_t nackWith = 0;  // requests of this end fail at delivery with this reason
    int requests = 0;      // requests sent so far
    JexTransportDeliveryObserver* lastObserver = nullptr;
    void* lastToken = nullptr;

   private:
    JexTransportContentHandler* set(JexTransportContentHandler* h) {
      JexTransportContentHandler* old = handler;
      handler = h;
      return old;
    }
    Loop* m_loop;
    JexTransportAddress m_self;
    friend class Loop;
  };

  Loop() : handset(this, kHandset), peer(this, kPeer) {}
  // Messages are held as bytes; a request's token travels to the other end
  // and comes back with its response.
  void queue(End* from, const JexTransportAddress&, uint16_t content, uint16_t command, JexSerializable* object,
             bool request, void* token) {
    JexDynamicBufferOutputStream out;
    object->serialize(&out);
    Packet packet{from, content, command, std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount()),
                  request, token, from->m_self};
    packets.push_back(std::move(packet));
  }
  // A request as if from another source.
  void inject(End* to, const JexTransportAddress& source, uint16_t command, const JexIntArrayMap& message) {
    JexDynamicBufferOutputStream out;
    message.serializeAll(&out);
    End* from = to == &handset ? &peer : &handset;
    packets.push_back({from, 254, command, std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount()),
                       true, nullptr, source});
  }
  // Delivers until nothing is queued; shuffled, the queue is stirred
  // before each delivery so that answers overtake each other.
  void pump(bool shuffled = false, size_t limit = SIZE_MAX) {
    while (!packets.empty() && limit-- > 0) {
      if (shuffled) std::shuffle(packets.begin(), packets.end(), random);
      Packet p = std::move(packets.front());
      packets.pop_front();
      if (p.request && p.from->nackWith != 0) {  // the request never arrives
        p.from->lastObserver->sendFailed(&p.from->m_self, p.token, p.from->nackWith);
        continue;
      }
      End* to = p.from == &handset ? &peer : &handset;
      JexTransportPacketHeader header(1, JEX_OPCODE_DATA, 0, p.source, to->m_self, 0);
      JexMemoryBufferInputStream body(p.bytes.data(), static_cast<uint32_t>(p.bytes.size()));
      if (p.request) to->handler->requestReceived(p.token, &header, p.content, p.command, &body);
      else to->handler->responseReceived(p.token, &header, p.content, p.command, &body);
    }
  }

  // The handset end stops: every request of it still unanswered times out.
  void abandonHandset() {
    for (Packet& p : packets) {
      bool pending = (p.from == &handset && p.request) || (p.from == &peer && !p.request);
      if (pending) handset.lastObserver->sendTimedOut(&kPeer, p.token);
    }
    packets.clear();
  }

  struct Packet {
    End* from;
    uint16_t content, command;
    std::vector<uint8_t> bytes;
    bool request;
    void* token;
    JexTransportAddress source;
  };
  std::deque<Packet> packets;
  std::mt19937 random{7};
  End handset;
  End peer;
};

