#pragma once
// The abstract, reference-counted data block of an engine value. Handles
// (JexObject and its typed subclasses) share one block; the last release
// destroys it. Each value type supplies its type id, comparison, hash,
// binary form and text form here. Used on the engine's one thread.

#include "JexBlockCache.h"
#include "JexRefObject.h"
#include "JexResult.h"
#include "JexTypes.h"

class JexOutputStream;
class JexString;
class JexWriter;

class JexObjectData : public JexRefObject {
 public:
  // Blocks are many, small and short-lived (a record of a parsed package
  // is a few dozen): the block caches serve them, uncleared (every data
  // class's constructors set all of its members).
  JEX_BLOCK_CACHE_ALLOCATION_UNCLEARED

  // The value kinds that the binary writer handles itself, instead of the
  // chain of virtual calls and stream calls of serializeAll (for the leaf
  // kinds it finds the kind without this call: JexValueKind). Only final
  // block classes name one (a kept field would grow the integer block past
  // its 16 bytes); every other block is Other and writes itself.
  enum class Kind : uint8_t { Other, Boolean, Short, Integer, Long, String, List, IntMap, Map };
  virtual Kind getKind() const { return Kind::Other; }

  // Final, so that handles count references without a virtual call.
  void addRef() final { JexRefObject::addRef(); }
  void release() final { JexRefObject::release(); }

  // A new block holding one reference, or null when memory runs out.
  virtual JexObjectData* clone() const = 0;
  virtual JexObjectType getType() const = 0;
  // The tag byte of the binary form.
  virtual uint8_t getSerialType() const = 0;
  // Default: the type id equals t.
  virtual bool isCompatibleType(JexObjectType t) const;
  virtual uint32_t getHash() const = 0;
  // 0 for equal; the other block is of a compatible type.
  virtual int32_t compare(const JexObjectData* other) const = 0;
  virtual bool equals(const JexObjectData* other) const;
  // Tag, then data; the first failing result is returned.
  virtual JexResult serializeAll(JexOutputStream* out) const;
  virtual JexResult serializeType(JexOutputStream* out) const;
  virtual JexResult serializeData(JexOutputStream* out) const = 0;
  // The text form carries no type name: appendToString appends the data.
  virtual JexResult appendToString(JexString& text) const;
  virtual JexResult appendDataToString(JexString& text) const = 0;
  virtual void dump(JexWriter& writer) const = 0;
};
