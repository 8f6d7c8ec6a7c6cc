/*
 * Hands out raw nodes of one size, cut from blocks that grow with demand. A request is served from
 * the list of returned nodes first, then from the unused rest of the newest block, and only then
 * from a new block. Returned nodes hold the list's links themselves. Nothing here locks, so
 * callers must serialize access.
 */
#include "JexTimerNodePool.h"

#include "JexAddressSanitizer.h"

// Free nodes and the untouched rest of a block are poisoned, so that the
// address sanitizer still reports a use of an entry after it was taken out.

namespace {
constexpr std::size_t kFirstBlockNodes = 16;
constexpr std::size_t kLargestBlockNodes = 1024;
constexpr std::size_t kAlignment = alignof(std::max_align_t);
// Works because the alignment is a power of two: with 16, 40 becomes 48.
constexpr std::size_t roundUp(std::size_t n) { return (n + kAlignment - 1) & ~(kAlignment - 1); }
}  // namespace

JexTimerNodePool::~JexTimerNodePool() {
  while (m_blocks) {
    Block* next = m_blocks->next;
    release(m_blocks);
    m_blocks = next;
  }
}

void JexTimerNodePool::release(Block* block) {
  JEX_UNPOISON(nodesOf(block), block->nodes * m_nodeSize);
  ::operator delete(block);
}

unsigned char* JexTimerNodePool::nodesOf(Block* block) { return reinterpret_cast<unsigned char*>(block) + roundUp(sizeof(Block)); }

void* JexTimerNodePool::take(std::size_t size) {
  // The first request fixes the node size; later sizes are not looked at, so a pool must serve a
  // single size.
  if (m_servedSize == 0) {
    m_servedSize = size;
    m_nodeSize = roundUp(size < sizeof(FreeNode) ? sizeof(FreeNode) : size);
  }
  if (m_free) {
    FreeNode* node = m_free;
    JEX_UNPOISON(node, m_nodeSize);
    m_free = node->next;
    return node;
  }
  if (m_next == m_end && !grow()) throw std::bad_alloc();
  void* node = m_next;
  JEX_UNPOISON(node, m_nodeSize);
  m_next += m_nodeSize;
  return node;
}

void JexTimerNodePool::give(void* node) {
  FreeNode* freed = static_cast<FreeNode*>(node);
  // The link is written before the node is poisoned.
  freed->next = m_free;
  m_free = freed;
  JEX_POISON(freed, m_nodeSize);
}

bool JexTimerNodePool::grow() {
  // Blocks hold 16, 32, 64 and so on up to 1024 nodes.
  const std::size_t nodes = !m_blocks ? kFirstBlockNodes : m_blocks->nodes < kLargestBlockNodes ? 2 * m_blocks->nodes : kLargestBlockNodes;
  Block* block = static_cast<Block*>(::operator new(roundUp(sizeof(Block)) + nodes * m_nodeSize, std::nothrow));
  if (!block) return false;
  block->next = m_blocks;
  block->nodes = nodes;
  m_blocks = block;
  m_next = nodesOf(block);
  m_end = m_next + nodes * m_nodeSize;
  JEX_POISON(m_next, nodes * m_nodeSize);
  return true;
}

// Call only when no node is in use. The oldest block is kept and starts afresh; the free list is
// dropped because it may point into released blocks.
void JexTimerNodePool::trim() {
  if (!m_blocks) return;
  while (m_blocks->next) {
    Block* next = m_blocks->next;
    release(m_blocks);
    m_blocks = next;
  }
  m_free = nullptr;
  m_next = nodesOf(m_blocks);
  m_end = m_next + m_blocks->nodes * m_nodeSize;
  JEX_POISON(m_next, m_blocks->nodes * m_nodeSize);
}
