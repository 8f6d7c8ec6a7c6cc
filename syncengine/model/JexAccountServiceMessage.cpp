#include "JexAccountServiceMessage.h"

#include "JexInputStream.h"
#include "JexOutputStream.h"

namespace {
// Writes the count and each element; stops at the first failure.
template <class T>
JexResult writeList(JexOutputStream* out, const std::vector<std::unique_ptr<T>>& list) {
  JexResult r = out->writeShort(static_cast<uint16_t>(list.size()));
  for (size_t i = 0; i < list.size() && !JexFailed(r); ++i) r = list[i]->serialize(out);
  return r;
}

// Reads the count and that many elements; one that fails is dropped.
template <class T>
JexResult readList(JexInputStream* in, std::vector<std::unique_ptr<T>>& list) {
  uint16_t count = 0;
  JexResult r = in->readShort(&count);
  for (uint16_t i = 0; i < count && !JexFailed(r); ++i) {
    auto element = std::make_unique<T>();
    r = element->deserialize(in);
    if (!JexFailed(r)) list.push_back(std::move(element));
  }
  return r;
}

template <class T>
void moveHalf(std::vector<std::unique_ptr<T>>& from, std::vector<std::unique_ptr<T>>& to) {
  size_t half = from.size() / 2;
  for (size_t i = half; i < from.size(); ++i) to.push_back(std::move(from[i]));
  from.resize(half);
}
}  // namespace

void JexAccountServiceMessage::addState(std::vector<std::unique_ptr<JexServiceState>>& list, uint16_t service,
                                        uint8_t state) {
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i]->service == service) {
      list[i]->state = state;
      return;
    }
  }
  list.push_back(std::make_unique<JexServiceState>(service, state));
}

void JexAccountServiceMessage::addSettingValue(const JexSetting& setting, const JexObject& value, uint16_t flags) {
  if (JexSettingValue* existing = getSettingValue(setting)) {
    existing->value = value;
    existing->flags = flags;
    return;
  }
  m_values.push_back(std::make_unique<JexSettingValue>(JexSetting(setting), value, flags));
}

void JexAccountServiceMessage::addSettingLimits(const JexSetting& setting, const JexObject& low, const JexObject& high) {
  for (size_t i = m_limits.size(); i-- > 0;) {
    if (m_limits[i]->sameSetting(setting)) {
      m_limits[i]->lowLimit = low;
      m_limits[i]->highLimit = high;
      return;
    }
  }
  m_limits.push_back(std::make_unique<JexSettingLimits>(JexSetting(setting), low, high));
}

JexSettingValue* JexAccountServiceMessage::getSettingValue(const JexSetting& setting) const {
  for (const auto& value : m_values)
    if (value->sameSetting(setting)) return value.get();
  return nullptr;
}

JexResult JexAccountServiceMessage::serialize(JexOutputStream* out) const {
  JexResult r = out->writeByte(uint8_t{0});
  if (!JexFailed(r)) r = writeList(out, m_advertised);
  if (!JexFailed(r)) r = writeList(out, m_states);
  if (!JexFailed(r)) r = writeList(out, m_limits);
  if (!JexFailed(r)) r = writeList(out, m_values);
  return r;
}

void JexAccountServiceMessage::clear() {
  m_advertised.clear();
  m_states.clear();
  m_limits.clear();
  m_values.clear();
}

JexResult JexAccountServiceMessage::deserialize(JexInputStream* in) {
  clear();
  uint8_t version = 0;
  JexResult r = in->readByte(&version);
  if (JexFailed(r)) return r;
  if (version != 0) return JEX_E_DESERIALIZE_FAILURE;
  r = readList(in, m_advertised);
  if (!JexFailed(r)) r = readList(in, m_states);
  if (!JexFailed(r)) r = readList(in, m_limits);
  if (!JexFailed(r)) r = readList(in, m_values);
  // A setting that comes twice keeps its later value.
  for (size_t i = m_values.size(); i-- > 0;)
    for (size_t j = 0; j < i; ++j)
      if (m_values[j]->sameSetting(*m_values[i])) {
        m_values[j]->value = m_values[i]->value;
        m_values[j]->flags = m_values[i]->flags;
        m_values.erase(m_values.begin() + static_cast<ptrdiff_t>(i));
        break;
      }
  return r;
}

bool JexAccountServiceMessage::merge(const JexAccountServiceMessage& other) {
  for (const auto& theirs : other.m_states)
    for (const auto& mine : m_states)
      if (mine->service == theirs->service && mine->state != theirs->state &&
          (mine->state == JEX_SERVICE_DISABLED || theirs->state == JEX_SERVICE_DISABLED))
        return false;
  for (size_t i = other.m_advertised.size(); i-- > 0;)
    addAdvertisedService(other.m_advertised[i]->service, other.m_advertised[i]->state);
  for (size_t i = other.m_states.size(); i-- > 0;) addServiceState(other.m_states[i]->service, other.m_states[i]->state);
  for (size_t i = other.m_limits.size(); i-- > 0;)
    addSettingLimits(*other.m_limits[i], other.m_limits[i]->lowLimit, other.m_limits[i]->highLimit);
  for (size_t i = other.m_values.size(); i-- > 0;)
    addSettingValue(*other.m_values[i], other.m_values[i]->value, other.m_values[i]->flags);
  return true;
}

std::unique_ptr<JexAccountServiceMessage> JexAccountServiceMessage::split() {
  auto second = std::make_unique<JexAccountServiceMessage>(false);
  moveHalf(m_advertised, second->m_advertised);
  moveHalf(m_states, second->m_states);
  moveHalf(m_limits, second->m_limits);
  moveHalf(m_values, second->m_values);
  return second;
}
