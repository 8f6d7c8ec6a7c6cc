#pragma once
// Keyed object stores: JexStore reads and changes named objects;
// IJexTransactionalStore makes the changes since the last commit durable at
// once (commit) or drops them (rollback). Keys are 8-bit texts.

#include "JexObject.h"
#include "JexResult.h"

class JexInputStream;
class JexOutputStream;

class JexStore {
 public:
  virtual ~JexStore() {}
  // The object under the key written to the stream: a blob as its raw
  // bytes, anything else serialised; 0xC0010005 when the key holds nothing.
  virtual JexResult get(const char* key, JexOutputStream& out) = 0;
  // The object under the key, or a null object.
  virtual JexObject get(const char* key) = 0;
  // Reads the stream to its end and stores the bytes as a blob.
  virtual JexResult put(const char* key, JexInputStream& in) = 0;
  virtual JexResult put(const char* key, const JexObject& value) = 0;
  virtual JexResult remove(const char* key) = 0;
};

class IJexTransactionalStore : public JexStore {
 public:
  virtual JexResult commit() = 0;
  virtual JexResult rollback() = 0;
};
