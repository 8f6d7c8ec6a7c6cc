#pragma once
// The one shape of every container iterator: a container cursor derived
// from JexIteratorBase, wrapped for the caller into a typed JexIterator that
// the caller releases. JexForEach applies a function to every element.

#include <cstdint>
#include <type_traits>

#include "JexRefObject.h"

class JexIteratorBase {
 public:
  virtual ~JexIteratorBase() {}
  // False when no element is left (out not written); else writes the next
  // element (when out is not null) and advances.
  virtual bool getNext(void** out) = 0;
  virtual bool hasNext() const = 0;
  // Removes the element returned last, keeping the iteration valid.
  virtual bool remove() = 0;
  virtual void reset() = 0;
  virtual bool getNext(const void** out) = 0;
};

// Conversion of pointer-sized slot contents to and from element types:
// pointers as they are, integers and enumerations widened and narrowed.
template <typename T>
struct JexSlot {
  static void* to(T value) {
    if constexpr (std::is_pointer_v<T>) return const_cast<void*>(static_cast<const void*>(value));
    else return reinterpret_cast<void*>(static_cast<intptr_t>(value));
  }
  static T from(const void* slot) {
    if constexpr (std::is_pointer_v<T>) return static_cast<T>(const_cast<void*>(slot));
    else return static_cast<T>(reinterpret_cast<intptr_t>(slot));
  }
};

template <typename T>
class JexIterator : public JexReleasable {
 public:
  // Takes ownership of the cursor.
  explicit JexIterator(JexIteratorBase* cursor) : m_cursor(cursor) {}
  ~JexIterator() override { delete m_cursor; }
  JexIterator(const JexIterator&) = delete;
  JexIterator& operator=(const JexIterator&) = delete;

  // out receives a zero value when nothing is left.
  bool getNext(T* out) {
    void* slot = nullptr;
    bool found = m_cursor->getNext(&slot);
    if (out) *out = found ? JexSlot<T>::from(slot) : T();
    return found;
  }
  bool hasNext() const { return m_cursor->hasNext(); }
  bool remove() { return m_cursor->remove(); }
  void reset() { m_cursor->reset(); }

 private:
  JexIteratorBase* m_cursor;
};

// The same shape, used by the logging configuration's child iterators.
template <typename T>
class JexIteratorAR : public JexIterator<T> {
 public:
  using JexIterator<T>::JexIterator;
};

// Calls function with every element the iterator yields; a null iterator
// does nothing. The iterator is not released.
template <typename T, typename F>
void JexForEach(JexIterator<T>* iterator, F function) {
  if (!iterator) return;
  while (iterator->hasNext()) {
    T element = T();
    iterator->getNext(&element);
    function(element);
  }
}

// A member function of the element's class taking no arguments, callable
// with each element as the object.
template <typename C, typename R = void>
class JexMemberFunction0 {
 public:
  explicit JexMemberFunction0(R (C::*member)()) : m_member(member) {}
  R operator()(C* object) const { return (object->*m_member)(); }

 private:
  R (C::*m_member)();
};

// Argument placeholders and binding for JexForEach over member functions:
// JexBindFunction<JexMemberFunction0<C>, JexBindArgList1<JexBindArg<1> > >
// calls the member on each element given as argument 1.
template <int N>
struct JexBindArg {};

template <typename A1>
struct JexBindArgList1 {};

template <typename F, typename Args>
class JexBindFunction {
 public:
  explicit JexBindFunction(F function) : m_function(function) {}
  template <typename T>
  void operator()(T element) const {
    m_function(element);
  }

 private:
  F m_function;
};
