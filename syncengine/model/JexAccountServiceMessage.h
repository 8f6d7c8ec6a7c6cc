#pragma once
// One account service message of the settings exchange: the services one
// side advertises, requested or confirmed service states, setting limits and
// setting values (each setting once). It owns its entries, has a binary form
// (the payload of a settings packet and the unit of the settings file), and
// can fold a later message into itself or give up half its entries.

#include <cstdint>
#include <memory>
#include <vector>

#include "JexSerializable.h"
#include "JexSettingValues.h"

class JexAccountServiceMessage : public JexSerializable, public JexDeserializable {
 public:
  explicit JexAccountServiceMessage(bool isResponse) : m_isResponse(isResponse) {}
  virtual ~JexAccountServiceMessage() {}
  JexAccountServiceMessage(JexAccountServiceMessage&&) = default;

  void addAdvertisedService(uint16_t service, uint8_t state) { addState(m_advertised, service, state); }
  void addServiceState(uint16_t service, uint8_t state) { addState(m_states, service, state); }
  void addSettingValue(const JexSetting& setting, const JexObject& value, uint16_t flags);
  void addSettingLimits(const JexSetting& setting, const JexObject& low, const JexObject& high);

  uint32_t getAdvertisedServiceCount() const { return static_cast<uint32_t>(m_advertised.size()); }
  const JexServiceState* getAdvertisedService(uint16_t index) const { return at(m_advertised, index); }
  uint32_t getServiceStateCount() const { return static_cast<uint32_t>(m_states.size()); }
  const JexServiceState* getServiceState(uint16_t index) const { return at(m_states, index); }
  uint32_t getSettingLimitsCount() const { return static_cast<uint32_t>(m_limits.size()); }
  const JexSettingLimits* getSettingLimits(uint16_t index) const { return at(m_limits, index); }
  uint32_t getSettingValueCount() const { return static_cast<uint32_t>(m_values.size()); }
  JexSettingValue* getSettingValue(uint16_t index) const { return at(m_values, index); }
  JexSettingValue* getSettingValue(const JexSetting& setting) const;

  bool isResponse() const { return m_isResponse; }
  uint32_t getContext() const { return m_context; }
  void setContext(uint32_t context) { m_context = context; }
  // The transport's token of a received packet (a request's is handed back
  // with its response; a response's names the request it answers).
  void* getDeliveryToken() const { return m_token; }
  void setDeliveryToken(void* token) { m_token = token; }

  JexResult serialize(JexOutputStream* out) const override;
  // Empties the message first; a version other than 0 is refused.
  JexResult deserialize(JexInputStream* in) override;
  // Folds a later request into this one; false (nothing changed) when one
  // disables a service whose state the other changes otherwise.
  bool merge(const JexAccountServiceMessage& other);
  // Moves the second half of each list into a new request message.
  std::unique_ptr<JexAccountServiceMessage> split();

 private:
  template <class T>
  static T* at(const std::vector<std::unique_ptr<T>>& list, uint16_t index) {
    return index < list.size() ? list[index].get() : nullptr;
  }
  static void addState(std::vector<std::unique_ptr<JexServiceState>>& list, uint16_t service, uint8_t state);
  void clear();

  bool m_isResponse;
  uint32_t m_context = 0;
  void* m_token = nullptr;
  std::vector<std::unique_ptr<JexServiceState>> m_advertised;
  std::vector<std::unique_ptr<JexServiceState>> m_states;
  std::vector<std::unique_ptr<JexSettingLimits>> m_limits;
  std::vector<std::unique_ptr<JexSettingValue>> m_values;
};
