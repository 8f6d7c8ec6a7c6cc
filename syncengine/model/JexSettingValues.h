#pragma once
// The values of the account settings exchange: a service's state, the
// address of a setting, a setting's value with its flags and a setting's
// limits, each with its binary form.

#include <cstdint>

#include "JexObject.h"
#include "JexSerializable.h"
#include "JexString.h"

enum JexServiceStateType : uint8_t {
  JEX_SERVICE_DISABLED = 0,
  JEX_SERVICE_ENABLED = 1,
  JEX_SERVICE_SEMI_ENABLED = 2,
  JEX_SERVICE_ERROR = 3,
  JEX_SERVICE_PAUSED = 4,
  JEX_SERVICE_INVALID = 255,
};

// Setting value flags: answers of the server, and two passed through.
enum : uint16_t {
  JEX_SETTING_REJECTED = 0x01,
  JEX_SETTING_TOO_LOW = 0x02,
  JEX_SETTING_TOO_HIGH = 0x04,
  JEX_SETTING_NOT_HANDLED = 0x08,
  JEX_SETTING_CONFLICT = 0x10,
  JEX_SETTING_ACCEPTED = 0x20,
  JEX_SETTING_PASSED = 0x40,
  JEX_SETTING_CONFIDENTIAL = 0x80,
};

class JexServiceState : public JexSerializable, public JexDeserializable {
 public:
  JexServiceState(uint16_t service = 0, uint8_t state = JEX_SERVICE_INVALID) : service(service), state(state) {}
  virtual ~JexServiceState() {}
  JexServiceState(const JexServiceState&) = default;
  JexServiceState& operator=(const JexServiceState&) = default;
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;
  JexString toString() const;

  uint16_t service;
  uint8_t state;
};

class JexSetting : public JexSerializable, public JexDeserializable {
 public:
  JexSetting(uint16_t service = 0, uint32_t context = 0, uint32_t property = 0)
      : service(service), context(context), property(property) {}
  virtual ~JexSetting() {}
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;
  bool sameSetting(const JexSetting& other) const { return compareFunction(this, &other) == 0; }
  // A null first operand sorts after, a null second before; then service,
  // context and property.
  static int32_t compareFunction(const void* a, const void* b);
  static uint32_t hashCodeFunction(const void* setting);

  uint16_t service;
  uint32_t context;
  uint32_t property;
};

class JexSettingValue : public JexSetting {
 public:
  JexSettingValue() {}
  JexSettingValue(const JexSetting& setting, const JexObject& value, uint16_t flags)
      : JexSetting(setting), value(value), flags(flags) {}
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;
  JexObject getValue() const { return value; }
  void setValue(const JexObject& v) { value = v; }
  // For logs: "<confidential>" for a confidential value, the text of plain
  // numbers, dates and zones, other texts masked.
  JexString getValueString() const;

  JexObject value;
  uint16_t flags = 0;
};

class JexSettingLimits : public JexSetting {
 public:
  JexSettingLimits() {}
  JexSettingLimits(const JexSetting& setting, const JexObject& low, const JexObject& high)
      : JexSetting(setting), lowLimit(low), highLimit(high) {}
  JexResult serialize(JexOutputStream* out) const override;
  JexResult deserialize(JexInputStream* in) override;
  JexObject getLowLimit() const { return lowLimit; }
  JexObject getHighLimit() const { return highLimit; }
  void setLowLimit(const JexObject& v) { lowLimit = v; }
  void setHighLimit(const JexObject& v) { highLimit = v; }

  JexObject lowLimit;
  JexObject highLimit;
};
