#pragma once
// A stream that stores nothing and counts the bytes written to it, to
// measure serialised sizes.

#include <cstdint>

#include "JexOutputStream.h"

class JexCountingOutputStream : public JexOutputStream {
 public:
  explicit JexCountingOutputStream(uint32_t start = 0) : m_count(start) {}
  JexResult write(const uint8_t*, uint32_t count) override {
    m_count += count;
    return JEX_S_OK;
  }
  using JexOutputStream::write;
  JexResult flush() override { return JEX_S_OK; }
  JexResult finish() override { return JEX_S_OK; }
  uint32_t getCount() const { return m_count; }

 private:
  uint32_t m_count;
};
