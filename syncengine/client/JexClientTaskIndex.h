#pragma once
// A task processor's index of its tasks by id: an open-address table of
// (id, task) slots probed linearly from a multiplicative hash of the id,
// kept at most half full and erased by shifting the following slots back
// (no marks of erased slots, so probes stay short). Task ids are handed out
// one after another, which the multiplicative hash spreads over the table.
// An index that empties gives back a table grown past 1 MiB. One thread,
// as its processor.

#include <cstdint>

class JexClientTask;

class JexClientTaskIndex {
 public:
  JexClientTaskIndex() = default;
  ~JexClientTaskIndex();
  JexClientTaskIndex(const JexClientTaskIndex&) = delete;
  JexClientTaskIndex& operator=(const JexClientTaskIndex&) = delete;

  // Adds the task under its id unless the id is there already (true then
  // too); false when the table could not grow.
  bool insert(uint32_t id, JexClientTask* task);
  JexClientTask* find(uint32_t id) const;
  // Takes the id out when it stands for this task.
  void erase(uint32_t id, const JexClientTask* task);
  void clear();
  // Fetches the home slot of the id ahead of its use (the slot of a
  // scattered id is mostly cold).
  void prefetch(uint32_t id) const {
    if (m_slots) __builtin_prefetch(&m_slots[home(id)]);
  }
  bool empty() const { return m_count == 0; }
  uint32_t size() const { return m_count; }

 private:
  struct Slot {
    uint32_t id;
    JexClientTask* task;  // null: a free slot
  };

  uint32_t home(uint32_t id) const { return (id * 0x9E3779B9u) >> m_shift; }
  bool grow();
  void release();

  Slot* m_slots = nullptr;
  uint32_t m_mask = 0;
  uint32_t m_shift = 32;
  uint32_t m_count = 0;
};
