#pragma once
// The interfaces through which the relay transport takes its payloads, and
// the two adaptors: a value written in the binary form, and the rest of a
// stream copied unchanged. One thread.

#include "JexObject.h"
#include "JexResult.h"

class JexInputStream;
class JexOutputStream;

class JexSerializable {
 public:
  virtual JexResult serialize(JexOutputStream* out) const = 0;

 protected:
  ~JexSerializable() {}
};

class JexDeserializable {
 public:
  virtual JexResult deserialize(JexInputStream* in) = 0;

 protected:
  ~JexDeserializable() {}
};

// Writes a shared value with serializeAll.
class JexObjectSerializer : public JexSerializable {
 public:
  explicit JexObjectSerializer(const JexObject& value) : m_value(value) {}
  JexResult serialize(JexOutputStream* out) const override { return m_value.serializeAll(out); }
  virtual ~JexObjectSerializer() {}

 private:
  JexObject m_value;
};

// Copies the rest of a source stream (not owned) in 1024-byte steps.
class JexInputStreamSerializer : public JexSerializable {
 public:
  explicit JexInputStreamSerializer(JexInputStream* source) : m_source(source) {}
  JexResult serialize(JexOutputStream* out) const override;
  virtual ~JexInputStreamSerializer() {}

 private:
  JexInputStream* m_source;
};
