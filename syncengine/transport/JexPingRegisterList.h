#pragma once
// The ping registrations kept in the global configuration: one record per
// local service that asked the relay for pings, identified by its
// description and key (letter case ignored). Status 2 marks a registration
// being removed; a registration is valid with both texts non-empty.

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

constexpr int32_t JEX_PING_INFO_STATUS = 1;
constexpr int32_t JEX_PING_INFO_DESCRIPTION = 2;
constexpr int32_t JEX_PING_INFO_KEY = 3;
constexpr int32_t JEX_PING_STATUS_REMOVING = 2;
// A registration being removed keeps its removal's third and fourth values.
constexpr int32_t JEX_PING_INFO_UNREGISTER_FOURTH = 4;
constexpr int32_t JEX_PING_INFO_UNREGISTER_THIRD = 5;

class JexPingRegisterInfo : public JexIntArrayMap {
 public:
  JexPingRegisterInfo() : JexIntArrayMap(JexObject()) {}
  explicit JexPingRegisterInfo(const JexObject& record) : JexIntArrayMap(record) {}

  int32_t getStatus() const;
  JexString getServiceDescription() const;
  JexString getServiceKey() const;
  bool isValid() const;
};

class JexPingRegisterList : public JexObjectList {
 public:
  JexPingRegisterList() {}
  explicit JexPingRegisterList(const JexObject& list) : JexObjectList(list) {}

  // The matching registration and its index, or an empty record and -1.
  JexPingRegisterInfo getRegisterInfo(const JexString& description, const JexString& key, long* index) const;
  // Appends a valid registration not yet present.
  void addService(const JexPingRegisterInfo& info);
  void addService(const JexString& description, const JexString& key);
  void RemoveService(const JexString& description, const JexString& key);
  // Registered, valid and not being removed.
  bool isValideSnsAccount(const JexString& description, const JexString& key) const;
};
