#pragma once
// The settings API: every setting of the engine read and written by its
// address (account, service, property). Account 0 holds the engine-wide
// settings, kept in the client settings store except for a few that live in
// the configuration, the connection manager or, for the push properties 2
// to 6 of service 0, in the home and roaming connection profiles. Settings
// of another account go through its settings mediator to the server.
// Properties of 0x10000 and above are client-info values that stay on the
// phone. Reading falls back to the platform's default values for
// engine-wide settings and client info. Secret settings (the IM password)
// are never read back: they answer null; writing them stays allowed.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexObject.h"
#include "JexResult.h"
#include "JexSettingValues.h"

class JexClientContext;

// Engine-wide (service 0) properties with a place of their own.
constexpr uint32_t JEX_SETTING_PUSH_ROAMING = 2;
constexpr uint32_t JEX_SETTING_WEEKDAYS_START = 3;
constexpr uint32_t JEX_SETTING_WEEKDAYS_STOP = 4;
constexpr uint32_t JEX_SETTING_WEEKENDS_START = 5;
constexpr uint32_t JEX_SETTING_WEEKENDS_STOP = 6;
constexpr uint32_t JEX_SETTING_WORKING_DAYS = 7;
constexpr uint32_t JEX_SETTING_LOW_POWER_PUSH_OFF = 18;
constexpr uint32_t JEX_SETTING_TRIGGER_SYNC_DELAY_SECS = 21;
constexpr uint32_t JEX_SETTING_SMS_TRIGGERS_ENABLED = 22;
// The first client-info property.
constexpr uint32_t JEX_SETTING_CLIENT_INFO_BASE = 0x10000;

// The settings record of JexSettingsGet.
constexpr int32_t JEX_SETTINGS_OBJECT_PROPERTY = 0x101012;
constexpr int32_t JEX_SETTINGS_OBJECT_VALUE = 0x101013;
constexpr int32_t JEX_SETTINGS_OBJECT_DEFAULT = 0x101014;
constexpr int32_t JEX_SETTINGS_OBJECT_FLAGS = 0x101020;

// The working days of a connector that imposes them cannot be changed.
constexpr JexResult JEX_E_SETTING_IMPOSED = 0xC0090005u;

// Whether the setting holds a secret that is never read back.
bool JexIsSecretSetting(uint16_t service, uint32_t property);

// The current value, or its default (engine-wide settings and client info
// only); null when there is neither. Always 0.
JexResult JexSettingsGetValue2(JexClientContext* context, uint8_t accountId, const JexSetting& setting, JexObject& value);
JexResult JexSettingsGetValue(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property,
                              JexObject& value);
// Fills the record with the property, its value, flags and default.
JexResult JexSettingsGet(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property,
                         JexIntArrayMap& record);
// send commits the value: sent to the server for account settings, stored
// at once for client info.
JexResult JexSettingsSetValue2(JexClientContext* context, uint8_t accountId, const JexSetting& setting,
                               const JexObject& value, bool send);
JexResult JexSettingsSetValue(JexClientContext* context, uint8_t accountId, uint16_t service, uint32_t property,
                              const JexObject& value, bool send);
// In map order, send on the last entry only; stops at the first failure.
JexResult JexSettingsSetAllValues(JexClientContext* context, uint8_t accountId, uint16_t service,
                                  const JexIntArrayMap& values, bool send);
// Writes push properties 2 to 6 together, with one store of each profile.
JexResult JexSettingsSetPushProperties(JexClientContext* context, uint8_t accountId, const JexIntArrayMap& properties);

// Client info of the client, of an account, of an account's service; null
// when absent or when the configuration lacks the account or service.
JexObject JexSettingsGetClientInfo(JexClientContext* context, const JexObject& key);
JexObject JexSettingsGetClientInfo(JexClientContext* context, uint8_t accountId, const JexObject& key);
JexObject JexSettingsGetClientInfo(JexClientContext* context, uint8_t accountId, uint16_t service, const JexObject& key);
// A null value removes the entry. 0xC0010004 without a settings store,
// 0xC0010005 when the configuration lacks the account or service.
JexResult JexSettingsSetClientInfo(JexClientContext* context, const JexObject& key, const JexObject& value, bool commit);
JexResult JexSettingsSetClientInfo(JexClientContext* context, uint8_t accountId, const JexObject& key,
                                   const JexObject& value, bool commit);
JexResult JexSettingsSetClientInfo(JexClientContext* context, uint8_t accountId, uint16_t service, const JexObject& key,
                                   const JexObject& value, bool commit);
JexResult JexSettingsCommitClientInfo(JexClientContext* context);
