// Values of record maps held in place or as blocks.

#include "JexValueSlot.h"

#include <new>

#include "JexNumbers.h"
#include "JexObject.h"
#include "JexValueKind.h"

JexValueSlot JexValueSlot::of(const JexObject& value) {
  JexObjectData* data = value.getData();
  if (!data) return JexValueSlot();
  const JexValueKind::Tables& leaf = JexValueKind::tables();
  const void* word = JexValueKind::firstWord(data);
  // The number is copied into the slot, so no reference is taken: the integer 5 becomes 5 << 3 | 1
  // = 41, and number() shifts it back to 5.
  if (word == leaf.integer) return ofInteger(static_cast<const JexIntegerData*>(data)->m_value);
  if (word == leaf.boolean) return ofBoolean(static_cast<const JexBooleanData*>(data)->m_value);
  // Packing shifts the value left by three, so a long beyond 61 bits would lose its top bits; it
  // is kept as a block instead.
  if (word == leaf.longNumber && fitsInPlace(static_cast<const JexLongData*>(data)->m_value))
    return ofLong(static_cast<const JexLongData*>(data)->m_value);
  data->addRef();
  return ofBlock(data);
}

JexObject JexValueSlot::get() const {
  if (isInteger()) return JexObject(new (std::nothrow) JexIntegerData(static_cast<int32_t>(number())));
  if (isLong()) return JexObject(new (std::nothrow) JexLongData(number()));
  if (isBoolean()) return JexObject(new (std::nothrow) JexBooleanData(number() != 0));
  JexObjectData* data = block();
  if (data) data->addRef();
  return JexObject(data);
}

JexObject JexValueSlot::take() {
  if (inPlace()) {
    JexObject value = get();
    *this = JexValueSlot();
    return value;
  }
  JexObjectData* data = block();
  *this = JexValueSlot();
  // No addRef here: the reference the slot held now belongs to the handle, and the slot was
  // emptied so that it is not given up twice.
  return JexObject(data);
}

void JexValueSlot::drop() {
  JexObjectData* data = block();
  *this = JexValueSlot();
  if (data) data->release();
}

bool JexValueSlot::isNull() const {
  if (inPlace()) return false;
  const JexObjectData* data = block();
  return !data || data->getType() == JEX_TYPE_NULL;
}

bool JexValueSlot::equals(const JexValueSlot& other) const {
  // The kind bits are compared too: integer 5 (41) and long 5 (45) differ.
  if (inPlace() && other.inPlace()) return m_bits == other.m_bits;
  return get().equals(other.get());
}
