#pragma once
// One value of a record map. A boolean, a 32-bit integer or a long within
// 61 bits is held in the slot itself: records are mostly numbers, and a
// block for each cost its memory, its making and a visit whenever the
// record is written or dropped. Any other value is a block the slot holds
// one reference to, or null. A block's address is even, so the lowest bit
// tells a value held in place; the next two its kind; the other 61 hold the
// number. A plain value: the map that owns the slot takes and gives up the
// references.

#include <cstdint>

class JexObject;
class JexObjectData;

class JexValueSlot {
 public:
  JexValueSlot() = default;
  // The slot of a block (its reference moves in), null included.
  static JexValueSlot ofBlock(JexObjectData* held) {
    return JexValueSlot(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(held)));
  }
  static JexValueSlot ofInteger(int32_t value) { return packed(value, kInteger); }
  static JexValueSlot ofBoolean(bool value) { return packed(value ? 1 : 0, kBoolean); }
  // Only for a long that fitsInPlace.
  static JexValueSlot ofLong(int64_t value) { return packed(value, kLong); }
  static bool fitsInPlace(int64_t value) { return value >= -(int64_t{1} << 60) && value < (int64_t{1} << 60); }

  bool inPlace() const { return (m_bits & kInPlaceBit) != 0; }
  bool isInteger() const { return (m_bits & kTagBits) == (kInteger | kInPlaceBit); }
  bool isBoolean() const { return (m_bits & kTagBits) == (kBoolean | kInPlaceBit); }
  bool isLong() const { return (m_bits & kTagBits) == (kLong | kInPlaceBit); }
  // The number held in place (a boolean's is 0 or 1).
  int64_t number() const { return static_cast<int64_t>(m_bits) >> 3; }
  // The block, or null for a null value or a value held in place.
  JexObjectData* block() const {
    return inPlace() ? nullptr : reinterpret_cast<JexObjectData*>(static_cast<uintptr_t>(m_bits));
  }

  // A boolean, integer or long in place when it fits, any other value's
  // block with one more reference.
  static JexValueSlot of(const JexObject& value);
  // The value as a handle: its block shared, or a new block of the number
  // held in place (the null object when memory runs out).
  JexObject get() const;
  // The value as a handle, the slot's reference moving into it; the slot
  // is left empty.
  JexObject take();
  // Gives up the slot's reference; the slot is left empty.
  void drop();
  // As JexObject::isNull.
  bool isNull() const;
  // As JexObject::equals of the two values.
  bool equals(const JexValueSlot& other) const;

 private:
  static constexpr uint64_t kInPlaceBit = 1;
  static constexpr uint64_t kTagBits = 7;
  static constexpr uint64_t kInteger = 0, kBoolean = 2, kLong = 4;
  explicit JexValueSlot(uint64_t bits) : m_bits(bits) {}
  static JexValueSlot packed(int64_t value, uint64_t kind) {
    return JexValueSlot(static_cast<uint64_t>(value) << 3 | kind | kInPlaceBit);
  }

  uint64_t m_bits = 0;
};
