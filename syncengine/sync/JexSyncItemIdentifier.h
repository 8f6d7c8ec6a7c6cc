#pragma once
// Reference-counted identifiers of the phone's own store: an item's native
// id, a folder's native id and an item's change key (version stamp). The
// concrete classes belong to the data stores; the sync map keeps their
// serialised bytes in its file and hashes their hash codes into an index
// file, so getHashCode must give the same value in every run.

#include <cstdint>
#include <memory>

#include "JexRefObject.h"
#include "JexResult.h"
#include "JexString.h"

class JexInputStream;
class JexOutputStream;

constexpr uint16_t JEX_SYNC_DATA_TYPE_FOLDER = 1;
constexpr uint16_t JEX_SYNC_DATA_TYPE_ITEM = 101;

class JexSyncItemIdentifier : public JexRefObject {
 public:
  virtual uint32_t getHashCode() const = 0;
  virtual bool equals(JexSyncItemIdentifier* other) const = 0;
  virtual uint16_t getDataType() const = 0;
  virtual JexResult serialize(JexOutputStream* out) const = 0;
  virtual JexResult deserialize(JexInputStream* in) = 0;
  // Whether a string form is acceptable before it is read; any by default.
  virtual JexResult verifyIdStringLength(const JexString&) { return JEX_S_OK; }
  // The serialised bytes as upper-case hexadecimal digits, and back.
  virtual JexString serializeToString();
  virtual JexResult deserializeFromString(const JexString& text);
};

class JexSyncFolderIdentifier : public JexSyncItemIdentifier {
 public:
  uint16_t getDataType() const override { return JEX_SYNC_DATA_TYPE_FOLDER; }
  virtual bool isFolderPredefined() const = 0;
};

class JexSyncItemChangeKey : public JexRefObject {
 public:
  virtual bool equals(JexSyncItemChangeKey* other) const = 0;
  virtual JexResult serialize(JexOutputStream* out) const = 0;
  // Reads the key back; a kind of key that is never read refuses.
  virtual JexResult deserialize(JexInputStream*) { return JEX_E_UNSUPPORTED; }
};

// Adds a reference to a non-null object and answers it.
template <class T>
T* jexAddRef(T* object) {
  if (object) object->addRef();
  return object;
}

// Releases a non-null object and clears the pointer.
template <class T>
void jexRelease(T*& object) {
  if (object) object->release();
  object = nullptr;
}

// Holds one reference on an identifier and gives it back when it goes.
struct JexSyncIdReleaser {
  void operator()(JexSyncItemIdentifier* id) const {
    if (id) id->release();
  }
};
using JexSyncIdHolder = std::unique_ptr<JexSyncItemIdentifier, JexSyncIdReleaser>;
