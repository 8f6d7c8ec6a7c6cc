#include "JexClientTaskIndex.h"

#include <new>

namespace {
constexpr uint32_t kFirstBits = 4;
// An index that empties keeps its table up to this many slots (1 MiB), so
// that a processor meeting bursts of tasks does not grow it anew for each.
constexpr uint32_t kKeptSlots = 1u << 16;
}  // namespace

JexClientTaskIndex::~JexClientTaskIndex() { release(); }

void JexClientTaskIndex::release() {
  delete[] m_slots;
  m_slots = nullptr;
  m_mask = 0;
  m_shift = 32;
  m_count = 0;
}

bool JexClientTaskIndex::grow() {
  const uint32_t bits = m_slots ? 32 - m_shift + 1 : kFirstBits;
  if (bits > 31) return false;
  Slot* slots = new (std::nothrow) Slot[1u << bits]();
  if (!slots) return false;
  Slot* old = m_slots;
  const uint32_t oldCapacity = m_slots ? m_mask + 1 : 0;
  m_slots = slots;
  m_mask = (1u << bits) - 1;
  m_shift = 32 - bits;
  for (uint32_t i = 0; i < oldCapacity; ++i) {
    if (!old[i].task) continue;
    uint32_t at = home(old[i].id);
    while (m_slots[at].task) at = (at + 1) & m_mask;
    m_slots[at] = old[i];
  }
  delete[] old;
  return true;
}

bool JexClientTaskIndex::insert(uint32_t id, JexClientTask* task) {
  if (!task) return false;
  if ((m_count + 1) * 2 > m_mask + 1 && !grow()) return find(id) != nullptr;
  uint32_t at = home(id);
  for (; m_slots[at].task; at = (at + 1) & m_mask)
    if (m_slots[at].id == id) return true;
  m_slots[at] = {id, task};
  ++m_count;
  // Ids are handed out one after another: the next is mostly this one's
  // successor.
  prefetch(id + 1);
  return true;
}

JexClientTask* JexClientTaskIndex::find(uint32_t id) const {
  if (!m_slots) return nullptr;
  for (uint32_t at = home(id);; at = (at + 1) & m_mask) {
    if (!m_slots[at].task) return nullptr;
    if (m_slots[at].id == id) return m_slots[at].task;
  }
}

void JexClientTaskIndex::erase(uint32_t id, const JexClientTask* task) {
  if (!m_slots) return;
  uint32_t hole = home(id);
  while (m_slots[hole].id != id || !m_slots[hole].task) {
    if (!m_slots[hole].task) return;
    hole = (hole + 1) & m_mask;
  }
  if (m_slots[hole].task != task) return;
  // Each later slot of the run moves into the hole unless its home lies
  // cyclically after the hole (it would then be found no more).
  for (uint32_t next = (hole + 1) & m_mask; m_slots[next].task; next = (next + 1) & m_mask) {
    const uint32_t at = home(m_slots[next].id);
    if (((next - at) & m_mask) >= ((next - hole) & m_mask)) {
      m_slots[hole] = m_slots[next];
      hole = next;
    }
  }
  m_slots[hole] = {0, nullptr};
  if (--m_count == 0 && m_mask + 1 > kKeptSlots) release();
}

void JexClientTaskIndex::clear() { release(); }
