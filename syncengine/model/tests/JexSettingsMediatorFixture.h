/*
 * Lets a test play the server's side of a settings exchange without a network. A message goes in
 * through deliver, which serializes it and calls the mediator's receiving method directly; what
 * the mediator sends through the recording transport is kept as bytes that readMessage turns back
 * into a message. The mediator finds its storage handlers by service number in a map the test
 * fills, so an entry must be there before that service is prepared. The handlers and tables are
 * public so that a test can set up state first and inspect calls and counters afterwards.
 */
#pragma once
// The surroundings of an account settings mediator in the tests: a
// transport that records what is sent, a storage handler over a map that can
// refuse values, an account's setup handler over a state table, and a
// mediator that sends at once when asked to resume without delay and records
// the other delays.

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "JexAccountSettingsMediator.h"
#include "JexMemoryStreams.h"
#include "JexTransportPacketHeader.h"

// Shared by three places that must agree: the mediator's constructor, the address checks in the
// transport and the default source of deliver. Passing another source to deliver makes a packet
// that is not from the mediator's server.
const JexTransportAddress kServer(0x11, 0x21, 1);

// A failed serialization marks the test as failed but does not stop it; the bytes written up to
// then are still returned.
inline std::vector<uint8_t> wireOf(const JexSerializable& object) {
  JexDynamicBufferOutputStream out;
  EXPECT_EQ(object.serialize(&out), JEX_S_OK);
  return std::vector<uint8_t>(out.getBuffer(), out.getBuffer() + out.getCount());
}

class RecordingTransport : public JexTransport {
 public:
  // One sent message. The bytes are taken during the send call, so they stay valid whatever
  // becomes of the object afterwards; the token is kept as it came and never followed.
  struct Sent {
    std::vector<uint8_t> bytes;
    void* token;
  };
  JexTransportContentHandler* setContentHandler(uint8_t, const JexTransportAddress*, uint16_t,
                                                JexTransportContentHandler*) override { return nullptr; }
  JexTransportContentHandler* setDefaultContentHandler(uint8_t, const JexTransportAddress*,
                                                       JexTransportContentHandler*) override { return nullptr; }
  JexTransportContentHandler* setContentHandler(uint8_t, uint16_t, JexTransportContentHandler*) override {
    return nullptr;
  }
  JexTransportContentHandler* setDefaultContentHandler(JexTransportContentHandler*) override { return nullptr; }
  JexResult sendLinkKeepalive() override { return JEX_S_OK; }
  // Pings and plain data are refused, not quietly accepted, because nothing records them here.
  JexResult sendPing(uint8_t, JexTransportAddress*, JexTransportDeliveryObserver*, void*, bool, bool, bool,
                     bool) override { return JEX_E_UNSUPPORTED; }
  JexResult sendData(uint8_t, const JexTransportAddress*, uint16_t, uint16_t, JexSerializable*,
                     JexTransportDeliveryObserver*, void*, bool, bool, uint8_t, bool, bool,
                     JexEndpointInfo*) override { return JEX_E_UNSUPPORTED; }
  // Accepting a request only records it: no observer is called and no answer arrives by itself. To
  // answer, a test hands the recorded token back through deliver with a response message.
  JexResult sendRequest(uint8_t, const JexTransportAddress* to, uint16_t content, uint16_t,
                        JexSerializable* object, JexTransportDeliveryObserver*, void* token, bool, uint8_t, bool,
                        JexEndpointInfo*) override {
    EXPECT_TRUE(to->equals(&kServer));
    EXPECT_EQ(content, 255);
    requests.push_back({wireOf(*object), token});
    return JEX_S_OK;
  }
  JexResult sendResponse(uint8_t, const JexTransportAddress* to, uint16_t content, uint16_t, JexSerializable* object,
                         void* requestToken, bool, uint8_t, bool, JexEndpointInfo*) override {
    EXPECT_TRUE(to->equals(&kServer));
    EXPECT_EQ(content, 255);
    // This token belongs to the request being answered, so a test can compare it with the one it
    // gave to deliver.
    responses.push_back({wireOf(*object), requestToken});
    return JEX_S_OK;
  }
  JexResult acknowledge(uint8_t, const JexTransportAddress*, void*, bool, uint8_t) override { return JEX_S_OK; }
  JexResult sendStatus(uint8_t, const JexTransportAddress*, JexTransportDeliveryObserver*, void*, bool, bool,
                       bool) override { return JEX_S_OK; }
  // Only counted; requests already recorded stay in the list.
  void abandonDeliveries(JexTransportDeliveryObserver*) override { ++abandoned; }
  void nackReceivedPackets(uint8_t, uint8_t, uint16_t) override {}
  void timeoutDeliveries(JexTransportDeliveryObserver*) override {}

  std::vector<Sent> requests;
  std::vector<Sent> responses;
  int abandoned = 0;
};

// Values of one service, keyed by context and property.
class MapStorageHandler : public JexServiceSettingsStorageHandler {
 public:
  struct Entry {
    JexObject value;
    uint16_t flags = 0;
  };
  explicit MapStorageHandler(uint16_t service) : m_service(service) {}

  // For a setting without a value the result is JEX_S_NOTHING_TO_DO and both output arguments are
  // left as the caller set them.
  JexResult getValue(const JexSetting& s, JexObject& value, uint16_t& flags) override {
    auto found = values.find(key(s));
    if (found == values.end()) return JEX_S_NOTHING_TO_DO;
    value = found->second.value;
    flags = found->second.flags;
    return JEX_S_OK;
  }
  // The order matters: the call is counted first, so refused and unknown settings count too, and a
  // planned refusal comes before the check for known settings, so it also works for a setting the
  // handler does not hold. Two calls, one refused and one stored, leave sets at 2 and one value
  // changed.
  JexResult setValue(const JexSetting& s, const JexObject& value, uint16_t flags) override {
    ++sets;
    auto refusal = refuse.find(key(s));
    if (refusal != refuse.end()) return refusal->second;
    if (!known(s)) return JEX_S_NOTHING_TO_DO;
    values[key(s)] = {value, flags};
    return JEX_S_OK;
  }
  JexResult getLocalLimits(const JexSetting& s, JexObject& low, JexObject& high) override {
    auto found = limits.find(key(s));
    if (found == limits.end()) return JEX_S_NOTHING_TO_DO;
    low = found->second.first;
    high = found->second.second;
    return JEX_S_OK;
  }
  // Limits for an unknown setting are not recorded, so an entry in remoteLimits shows that the
  // setting was known when they came.
  JexResult setRemoteLimits(const JexSetting& s, const JexObject& low, const JexObject& high) override {
    if (!known(s)) return JEX_S_NOTHING_TO_DO;
    remoteLimits[key(s)] = {low, high};
    return JEX_S_OK;
  }
  // Only settings that have a value are listed; one that is merely in accepts appears after its
  // first successful setValue. The order is that of the map: by context, then by property.
  std::vector<JexSetting> enumerateSettings() override {
    std::vector<JexSetting> out;
    for (const auto& entry : values) out.emplace_back(m_service, entry.first.first, entry.first.second);
    return out;
  }
  JexResult commit() override {
    ++commits;
    return JEX_S_OK;
  }
  void settingsMediatorUninitialized() override { ++uninitialized; }

  // The keys do not contain the service, so it is compared here. A setting is known when it
  // already has a value or when accepts lets it be created.
  bool known(const JexSetting& s) const {
    return s.service == m_service && (values.count(key(s)) || accepts.count(key(s)));
  }
  static std::pair<uint32_t, uint32_t> key(const JexSetting& s) { return {s.context, s.property}; }

  std::map<std::pair<uint32_t, uint32_t>, Entry> values;
  std::map<std::pair<uint32_t, uint32_t>, JexResult> refuse;
  // Only the presence of the key is looked at; an entry holding false admits the setting just as
  // well.
  std::map<std::pair<uint32_t, uint32_t>, bool> accepts;  // held once set
  std::map<std::pair<uint32_t, uint32_t>, std::pair<JexObject, JexObject>> limits, remoteLimits;
  int sets = 0;
  int commits = 0;
  int uninitialized = 0;

 private:
  uint16_t m_service;
};

// The state table changes only through setServiceState or by the test's own hand. Advertisements
// and state changes coming in are just noted: advertised keeps the last list alone, while changes
// grows with each call.
class TableSetupHandler : public JexServiceSetupHandler {
 public:
  JexResult processServiceAdvertisement(const std::vector<JexServiceState>& services) override {
    advertised = services;
    return JEX_S_OK;
  }
  JexResult buildServiceAdvertisement(std::vector<JexServiceState>& services) override {
    for (const auto& s : states) services.emplace_back(s.first, s.second);
    return JEX_S_OK;
  }
  JexResult processServiceStateChange(uint16_t service, uint8_t state) override {
    changes.emplace_back(service, state);
    return JEX_S_OK;
  }
  JexResult setServiceState(uint16_t service, uint8_t state) override {
    // Fails before the table is touched, so the old state remains readable after the refused
    // change.
    if (failSet) return JEX_E_FAILED;
    states[service] = state;
    return JEX_S_OK;
  }
  uint8_t getServiceState(uint16_t service) override {
    // Looked up with find because indexing would insert a state for the unknown service, which
    // buildServiceAdvertisement would then advertise.
    auto found = states.find(service);
    return found == states.end() ? JEX_SERVICE_INVALID : found->second;
  }
  void settingsPacketReceived() override { ++packets; }

  std::map<uint16_t, uint8_t> states;
  std::vector<JexServiceState> advertised;
  std::vector<std::pair<uint16_t, uint8_t>> changes;
  bool failSet = false;
  int packets = 0;
};

class TestSettingsMediator : public JexAccountSettingsMediator {
 public:
  TestSettingsMediator() : JexAccountSettingsMediator(1, kServer) {}
  // Done here and not left to the base destructor: by then the overrides and the members of this
  // class would be gone, and virtual calls would reach the base versions.
  ~TestSettingsMediator() override { uninitialize(); }
  JexResult scheduleResumeSending(uint32_t delay) override {
    // Sending happens inside this call, so what it sends is already recorded when the caller goes
    // on. For any other delay nothing runs until the test calls resumeSending itself.
    if (delay == 0) return resumeSending();
    delays.push_back(delay);
    return JEX_S_OK;
  }
  // A service without an entry in the map gets no storage handler and no error.
  void prepareSettingsMediator(uint16_t service, SettingsMediator* mediator) override {
    auto found = handlers.find(service);
    if (found != handlers.end()) mediator->addStorageHandler(found->second);
  }
  JexAbstractFile* createFile(const JexString& path) override {
    return fileMaker ? fileMaker(path) : JexAccountSettingsMediator::createFile(path);
  }

  // Plain pointers that are not deleted here; the test owns the handlers and has to keep them
  // alive as long as the mediator may call them.
  std::map<uint16_t, JexServiceSettingsStorageHandler*> handlers;
  std::vector<uint32_t> delays;
  std::function<JexAbstractFile*(const JexString&)> fileMaker;
};

// Hands the mediator a packet from the given source.
inline JexResult deliver(JexAccountSettingsMediator& mediator, const JexAccountServiceMessage& message, void* token,
                         const JexTransportAddress& from = kServer) {
  std::vector<uint8_t> bytes = wireOf(message);
  JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  // The size given is 25 plus the message's bytes, so a message of 40 bytes is announced as 65.
  JexTransportPacketHeader header(1, 0, 25 + static_cast<uint32_t>(bytes.size()), from, JexTransportAddress(0x10, 0x20, 3), 0);
  // The message's own kind picks the entry point. For a response the token must be that of the
  // recorded request; for a request it is the test's choice. The stream reads from a local buffer
  // and is valid only during this call.
  return message.isResponse() ? mediator.responseReceived(token, &header, 255, 0, &in)
                              : mediator.requestReceived(token, &header, 255, 0, &in);
}

// Reads a sent or stored message back.
inline JexAccountServiceMessage readMessage(const std::vector<uint8_t>& bytes, bool response) {
  // The kind is fixed before the bytes are read, so the caller has to know whether it holds a
  // request or a response.
  JexAccountServiceMessage message(response);
  JexMemoryBufferInputStream in(bytes.data(), static_cast<uint32_t>(bytes.size()));
  EXPECT_EQ(message.deserialize(&in), JEX_S_OK);
  return message;
}
