#pragma once
// Owning pointers with a deleter function, the deleters themselves, and
// JexAutoCharPtrT for arrays of 8-bit text. They free what they hold on
// destruction and on reassignment, so early returns do not leak.

#include <cstddef>

template <typename T>
void JexAutoPtrDelete(T* object) {
  delete object;
}

template <typename T>
void JexAutoPtrDeleteArray(T* array) {
  delete[] array;
}

template <typename T>
void JexAutoPtrRelease(T* object) {
  if (object) object->release();
}

// The shape shared by the three owning pointers.
template <typename T, void (*Deleter)(T*)>
class JexOwningPtrT {
 public:
  explicit JexOwningPtrT(T* pointer = nullptr) : m_pointer(pointer) {}
  virtual ~JexOwningPtrT() {
    if (m_pointer) Deleter(m_pointer);
    m_pointer = nullptr;
  }
  JexOwningPtrT(const JexOwningPtrT&) = delete;
  JexOwningPtrT& operator=(const JexOwningPtrT&) = delete;

  // Frees the held pointer first when the two differ.
  JexOwningPtrT& operator=(T* pointer) {
    if (pointer != m_pointer) {
      if (m_pointer) Deleter(m_pointer);
      m_pointer = pointer;
    }
    return *this;
  }
  // Hands the pointer out and leaves the holder empty.
  T* detach() {
    T* p = m_pointer;
    m_pointer = nullptr;
    return p;
  }
  T* get() const { return m_pointer; }
  T* operator->() const { return m_pointer; }
  T& operator*() const { return *m_pointer; }
  explicit operator bool() const { return m_pointer != nullptr; }

 private:
  T* m_pointer;
};

template <typename T, void (*Deleter)(T*) = JexAutoPtrRelease<T> >
class JexAutoPtr : public JexOwningPtrT<T, Deleter> {
 public:
  using JexOwningPtrT<T, Deleter>::JexOwningPtrT;
  using JexOwningPtrT<T, Deleter>::operator=;
};

template <typename T, void (*Deleter)(T*) = JexAutoPtrDelete<T> >
class JexObjAutoPtr : public JexOwningPtrT<T, Deleter> {
 public:
  using JexOwningPtrT<T, Deleter>::JexOwningPtrT;
  using JexOwningPtrT<T, Deleter>::operator=;
};

template <typename T, void (*Deleter)(T*) = JexAutoPtrDeleteArray<T> >
class JexObjArrayAutoPtr : public JexOwningPtrT<T, Deleter> {
 public:
  using JexOwningPtrT<T, Deleter>::JexOwningPtrT;
  using JexOwningPtrT<T, Deleter>::operator=;
};

template <typename C>
class JexAutoCharPtrT : public JexOwningPtrT<C, JexAutoPtrDeleteArray<C> > {
 public:
  using JexOwningPtrT<C, JexAutoPtrDeleteArray<C> >::JexOwningPtrT;
  using JexOwningPtrT<C, JexAutoPtrDeleteArray<C> >::operator=;
};
