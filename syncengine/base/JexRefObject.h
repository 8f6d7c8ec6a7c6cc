#pragma once
// The small bases of reference counting. JexReleasable objects have one owner
// and release() destroys them; JexRefObject counts references (plain integer,
// one thread) and starts at 1, so that whoever creates it holds the first one.

#include "JexTypes.h"
#include "JexPooled.h"

class JexReleasable {
 public:
  JEX_POOLED_ALLOCATION
  virtual void release() { delete this; }
  virtual ~JexReleasable() {}
};

class JexRefCountable : public JexReleasable {
 public:
  void release() override = 0;
  ~JexRefCountable() override {}
  virtual void addRef() = 0;
  virtual void freeData() = 0;
};

class JexRefObject : public JexRefCountable {
 public:
  JexRefObject() : m_refCount(1) {}
  JexRefObject(const JexRefObject&) = delete;
  JexRefObject& operator=(const JexRefObject&) = delete;

  // Drops one reference; the last one frees the object.
  void release() override {
    if (--m_refCount <= 0) freeData();
  }
  ~JexRefObject() override {}
  void addRef() override { ++m_refCount; }
  void freeData() override { delete this; }
  virtual int32_t getRefCount() const { return m_refCount; }

 private:
  int32_t m_refCount;
};
