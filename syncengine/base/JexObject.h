#pragma once
// JexObject is the handle of every engine value: one pointer to a shared,
// reference-counted JexObjectData (null for the null object, the engine's
// "no value"). Copying shares the block; changes through one handle show
// through all that share it; clone() makes a private (deep) copy. Typed
// handles derive from it and add no field. Used on the engine's one thread.

#include "JexObjectData.h"
#include "JexResult.h"
#include "JexTypes.h"

class JexInputStream;
class JexOutputStream;
class JexString;
class JexWriter;

class JexObject {
 public:
  // The null object.
  JexObject() : m_data(nullptr) {}
  // Takes over the caller's reference (a block fresh from new or clone).
  explicit JexObject(JexObjectData* data) : m_data(data) {}
  // Shares the other handle's data; a null pointer gives the null object.
  explicit JexObject(const JexObject* other) : m_data(nullptr) {
    if (other) addObjectReference(other->m_data);
  }
  JexObject(const JexObject& other) : m_data(other.m_data) {
    if (m_data) m_data->addRef();
  }
  virtual ~JexObject() {
    if (m_data) m_data->release();
    m_data = nullptr;
  }

  virtual JexObject& operator=(const JexObject& other) {
    addObjectReference(other.m_data);
    return *this;
  }
  virtual JexObject clone() const;
  virtual JexObjectType getType() const;
  virtual uint8_t getSerialType() const;
  virtual bool isCompatibleType(JexObjectType t) const;
  // Forwarded to the data; 0 for the null object.
  virtual uint32_t getHash() const;
  virtual int32_t compare(const JexObject& other) const;
  virtual bool equals(const JexObject& other) const;
  // The null object writes the single tag byte 0.
  virtual JexResult serializeAll(JexOutputStream* out) const;
  // Forwarded to the data; the null object writes its tag and no data.
  virtual JexResult serializeType(JexOutputStream* out) const;
  virtual JexResult serializeData(JexOutputStream* out) const;
  virtual JexString toString() const;
  virtual JexResult appendToString(JexString& text) const;
  virtual JexResult appendDataToString(JexString& text) const;
  virtual void dump(JexWriter& writer) const;

  // Exchanges the held blocks; no reference count changes.
  void swap(JexObject& other) noexcept {
    JexObjectData* held = m_data;
    m_data = other.m_data;
    other.m_data = held;
  }

  // Gives the held block's reference to the caller; the handle is then the
  // null object.
  JexObjectData* detach() {
    JexObjectData* held = m_data;
    m_data = nullptr;
    return held;
  }

  // True when there is no data or the data reports type id 0.
  bool isNull() const;
  JexObjectData* getData() const { return m_data; }

  // Replaces the held data with another block (adding a reference to it);
  // false when it is already the one held.
  bool addObjectReference(JexObjectData* data) {
    if (data == m_data) return false;
    // Add before releasing, so that a block reachable only through the old
    // data (a value inside a container being replaced) stays alive.
    if (data) data->addRef();
    JexObjectData* old = m_data;
    m_data = data;
    if (old) old->release();
    return true;
  }

  // Reads one complete value in the binary form; the result is always
  // stored. Nesting deeper than JEX_MAX_NESTING_DEPTH fails with
  // JEX_E_INVALID_DATA.
  static JexObject createFromStream(JexInputStream* in, JexResult* result);
  // The same at a given nesting depth (containers read their elements so).
  static JexObject createFromStream(JexInputStream* in, JexResult* result, uint32_t depth);
  // The rest of a value whose tag has been read (and its nesting checked).
  static JexObject createFromDataStream(uint8_t tag, JexInputStream* in, JexResult* result, uint32_t depth);

 protected:
  JexObjectData* m_data;
};

// The null value's binary form.
class JexNull {
 public:
  static JexResult serializeAll(JexOutputStream* out);
};

// Table callbacks for hash tables and sets keyed by JexObject handles.
int32_t JexObjectComparatorFunction(const void* a, const void* b);
uint32_t JexObjectHashCodeFunction(const void* a);

// An empty environment class kept for ports that derive from it.
class JexGlobalEnv {
 public:
  virtual ~JexGlobalEnv() {}
};
