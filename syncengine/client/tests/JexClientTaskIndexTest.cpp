// The index of tasks by id against a plain map: ids handed out one after
// another and ids far apart, adds past several growths, removals from the
// middle of probe runs, a removal naming another task, and an index that
// empties and fills again.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "JexClientTaskIndex.h"

namespace {

// The index keeps pointers only; distinct addresses stand for tasks.
JexClientTask* taskAt(std::vector<char>& tasks, uint32_t n) { return reinterpret_cast<JexClientTask*>(&tasks[n]); }

TEST(JexClientTaskIndexTest, FollowsAPlainMapThroughAddsAndRemovals) {
  struct Case {
    const char* name;
    uint32_t firstId;
    uint32_t stride;
  };
  const Case cases[] = {
      {"one after another", 100, 1},
      {"wrapping past the largest id", 0xFFFFFF00u, 1},
      {"a power of two apart", 64, 1024},
      {"scattered", 7, 2654435761u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> tasks(5000);
    JexClientTaskIndex index;
    std::map<uint32_t, JexClientTask*> model;
    std::mt19937 random(3);
    auto idOf = [&](uint32_t n) { return c.firstId + n * c.stride; };
    for (int round = 0; round < 3; ++round) {
      for (uint32_t n = 0; n < 4000; ++n) {
        ASSERT_TRUE(index.insert(idOf(n), taskAt(tasks, n)));
        model.emplace(idOf(n), taskAt(tasks, n));
        // Every few adds a random one leaves, and one is named with
        // another task, which leaves it in.
        if (n % 3 == 2) {
          const uint32_t gone = static_cast<uint32_t>(random() % (n + 1));
          index.erase(idOf(gone), taskAt(tasks, gone));
          model.erase(idOf(gone));
          const uint32_t kept = static_cast<uint32_t>(random() % (n + 1));
          index.erase(idOf(kept), taskAt(tasks, kept + 1));
        }
      }
      // An id already there keeps its task.
      if (!model.empty()) {
        ASSERT_TRUE(index.insert(model.begin()->first, taskAt(tasks, 4999)));
      }
      ASSERT_EQ(index.size(), model.size());
      for (uint32_t n = 0; n < 4000; ++n) {
        const auto found = model.find(idOf(n));
        ASSERT_EQ(index.find(idOf(n)), found == model.end() ? nullptr : found->second) << n;
      }
      EXPECT_EQ(index.find(idOf(4001)), nullptr);
      // Emptied in a shuffled order, then filled again by the next round.
      std::vector<uint32_t> left;
      for (const auto& [id, task] : model) left.push_back(id);
      std::shuffle(left.begin(), left.end(), random);
      for (uint32_t id : left) {
        index.erase(id, model[id]);
        model.erase(id);
        ASSERT_EQ(index.size(), model.size());
        if (model.size() % 97 == 0)
          for (const auto& [kept, task] : model) ASSERT_EQ(index.find(kept), task);
      }
      EXPECT_TRUE(index.empty());
      EXPECT_EQ(index.find(idOf(0)), nullptr);
    }
    index.insert(idOf(1), taskAt(tasks, 1));
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.find(idOf(1)), nullptr);
  }
}

}  // namespace
