#pragma once
// JexTimeZone describes a zone by yearly rules: a standard bias, a daylight
// bias (minutes, UTC = local + bias) and the two yearly moments at which
// standard and daylight time begin. It converts local wall-clock values to
// UTC and back: a local time in the skipped spring hour is taken as standard
// time, one in the repeated autumn hour as its daylight occurrence. A handle
// over shared, immutable data; 86 named zones are built in. One thread.

#include "JexDateTime.h"
#include "JexObject.h"
#include "JexObjectData.h"

class JexInputStream;

class JexTimeZoneData : public JexObjectData {
 public:
  JexTimeZoneData();
  explicit JexTimeZoneData(const int16_t fields[12]);

  JexObjectData* clone() const override;
  JexObjectType getType() const override { return JEX_TYPE_TIME_ZONE; }
  uint8_t getSerialType() const override { return 13; }
  uint32_t getHash() const override;
  int32_t compare(const JexObjectData* other) const override;
  JexResult serializeData(JexOutputStream* out) const override;
  JexResult appendDataToString(JexString& text) const override;
  void dump(JexWriter& writer) const override;
  virtual bool isInDaylightSaving(const JexDateTime& local) const;
  virtual JexDateTime convertToUTC(const JexDateTime& local) const;
  virtual JexDateTime convertFromUTC(const JexDateTime& utc) const;

  static JexTimeZoneData* createFromDataStream(JexInputStream* in, JexResult* result);

  // sb ssmo ssd ssdow ssh ssmin db dsmo dsd dsdow dsh dsmin; the month, week
  // and day fields are unsigned in the binary form.
  int16_t m_fields[12];

 private:
  int32_t compareWithTransition(const JexDateTime& t, bool standardRule) const;
};

class JexTimeZone : public JexObject {
 public:
  // The null zone.
  JexTimeZone() {}
  // The built-in zone of that index; outside 0-85 all fields are 0.
  explicit JexTimeZone(int32_t index);
  JexTimeZone(int16_t sb, uint16_t ssmo, uint16_t ssd, int16_t ssdow, int16_t ssh, int16_t ssmin, int16_t db,
              uint16_t dsmo, uint16_t dsd, int16_t dsdow, int16_t dsh, int16_t dsmin);
  explicit JexTimeZone(JexTimeZoneData* data) : JexObject(data) {}
  explicit JexTimeZone(const JexObject& other) : JexObject(&other) {}
  JexTimeZone(const JexTimeZone& other) : JexObject(other) {}
  virtual JexTimeZone& operator=(const JexTimeZone& other);
  JexObject& operator=(const JexObject& other) override;

  void getTimeZoneInformation(int16_t* sb, uint16_t* ssmo, uint16_t* ssd, int16_t* ssdow, int16_t* ssh, int16_t* ssmin,
                              int16_t* db, uint16_t* dsmo, uint16_t* dsd, int16_t* dsdow, int16_t* dsh,
                              int16_t* dsmin) const;
  JexDateTime convertToUTC(const JexDateTime& local) const { return data()->convertToUTC(local); }
  JexDateTime convertFromUTC(const JexDateTime& utc) const { return data()->convertFromUTC(utc); }
  bool isInDaylightSaving(const JexDateTime& local) const { return data()->isInDaylightSaving(local); }

  // The device's current zone, from the platform port.
  static JexTimeZone getCurrentTimeZone();
  static JexDateTime convertUTCToCurrentTimeZone(const JexDateTime& utc);
  static JexDateTime convertCurrentTimeZoneToUTC(const JexDateTime& local);
  // ASCII case-insensitive; a null handle when no row matches.
  static JexTimeZone getTimeZoneByName(const char* name);
  // Null outside 0-85.
  static const char* getTimeZoneName(int32_t index);
  static JexTimeZone createFromDataStream(JexInputStream* in, JexResult* result);

  JexTimeZoneData* data() const { return static_cast<JexTimeZoneData*>(m_data); }
};
