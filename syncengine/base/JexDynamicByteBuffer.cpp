// The chunked ring buffer of bytes.

#include "JexDynamicByteBuffer.h"

#include <cstring>
#include <new>

JexDynamicByteBuffer::Chunk* JexDynamicByteBuffer::newChunk() {
  // The chunk's links and its bytes in one block: one allocation a chunk.
  void* block = ::operator new(sizeof(Chunk) + m_chunkSize, std::nothrow);
  if (!block) return nullptr;
  Chunk* chunk = new (block) Chunk;
  chunk->data = reinterpret_cast<uint8_t*>(chunk + 1);
  chunk->next = chunk->previous = chunk;
  return chunk;
}

void JexDynamicByteBuffer::deleteChunk(Chunk* chunk) {
  chunk->~Chunk();
  ::operator delete(chunk);
}

JexDynamicByteBuffer::JexDynamicByteBuffer(uint32_t chunkSize, uint32_t minChunks, uint32_t maxChunks)
    : m_writeChunk(nullptr), m_consumeChunk(nullptr), m_readChunk(nullptr), m_writeOffset(0), m_consumeOffset(0),
      m_readOffset(0), m_chunkSize(chunkSize ? chunkSize : 1), m_minChunks(minChunks < 2 ? 2 : minChunks),
      m_maxChunks(maxChunks == 0 ? 0 : (maxChunks < m_minChunks ? m_minChunks : maxChunks)), m_unread(0), m_held(0),
      m_chunkCount(0) {
  for (uint32_t i = 0; i < m_minChunks; ++i) {
    Chunk* chunk = newChunk();
    if (!chunk) break;
    if (!m_writeChunk) {
      m_writeChunk = chunk;
    } else {
      // Link before the first chunk, that is at the end of the ring.
      chunk->next = m_writeChunk;
      chunk->previous = m_writeChunk->previous;
      m_writeChunk->previous->next = chunk;
      m_writeChunk->previous = chunk;
    }
    ++m_chunkCount;
  }
  m_consumeChunk = m_readChunk = m_writeChunk;
}

JexDynamicByteBuffer::~JexDynamicByteBuffer() {
  Chunk* chunk = m_consumeChunk;
  for (uint32_t i = 0; i < m_chunkCount && chunk; ++i) {
    Chunk* next = chunk->next;
    deleteChunk(chunk);
    chunk = next;
  }
}

JexResult JexDynamicByteBuffer::ensureSpace(uint32_t count) {
  uint64_t total = static_cast<uint64_t>(m_chunkCount) * m_chunkSize;
  uint64_t used = static_cast<uint64_t>(m_held) + m_consumeOffset;
  uint64_t free = total > used ? total - used : 0;
  if (free >= count) return JEX_S_OK;
  uint64_t needed = (count - free + m_chunkSize - 1) / m_chunkSize;
  if (m_maxChunks != 0 && m_chunkCount + needed > m_maxChunks) return JEX_E_BUFFER_FULL;
  if (!m_writeChunk) return JEX_E_OUT_OF_MEMORY;
  for (uint64_t i = 0; i < needed; ++i) {
    Chunk* chunk = newChunk();
    if (!chunk) return JEX_E_OUT_OF_MEMORY;
    chunk->previous = m_writeChunk;
    chunk->next = m_writeChunk->next;
    m_writeChunk->next->previous = chunk;
    m_writeChunk->next = chunk;
    ++m_chunkCount;
  }
  return JEX_S_OK;
}

JexResult JexDynamicByteBuffer::writeData(const uint8_t* source, uint32_t count) {
  // An empty ring starts again at its chunk's start, so that what is
  // written to it lies in one run while it fits a chunk (a packet leaves
  // in one send).
  if (m_held == 0 && m_writeChunk) {
    m_consumeChunk = m_readChunk = m_writeChunk;
    m_consumeOffset = m_readOffset = m_writeOffset = 0;
  }
  JexResult r = ensureSpace(count);
  if (JexFailed(r)) return r;
  while (count > 0) {
    if (m_writeOffset == m_chunkSize) {
      m_writeChunk = m_writeChunk->next;
      m_writeOffset = 0;
    }
    uint32_t n = m_chunkSize - m_writeOffset;
    if (n > count) n = count;
    memcpy(m_writeChunk->data + m_writeOffset, source, n);
    m_writeOffset += n;
    source += n;
    count -= n;
    m_unread += n;
    m_held += n;
  }
  return JEX_S_OK;
}

uint32_t JexDynamicByteBuffer::readData(const uint8_t** ptr, uint32_t count) {
  if (count == 0 || m_unread == 0) return 0;
  if (m_readOffset == m_chunkSize && m_readChunk != m_writeChunk) {
    m_readChunk = m_readChunk->next;
    m_readOffset = 0;
  }
  *ptr = m_readChunk->data + m_readOffset;
  uint32_t n = m_chunkSize - m_readOffset;
  if (n > count) n = count;
  if (m_readChunk == m_writeChunk && n > m_writeOffset - m_readOffset) n = m_writeOffset - m_readOffset;
  if (n > m_unread) n = m_unread;
  m_readOffset += n;
  m_unread -= n;
  return n;
}

void JexDynamicByteBuffer::resetReadData() {
  m_readChunk = m_consumeChunk;
  m_readOffset = m_consumeOffset;
  m_unread = m_held;
}

void JexDynamicByteBuffer::consumeReadData() {
  uint32_t drop = m_held - m_unread;
  while (drop > 0) {
    if (m_consumeOffset == m_chunkSize && m_consumeChunk != m_writeChunk) {
      m_consumeChunk = m_consumeChunk->next;
      m_consumeOffset = 0;
    }
    uint32_t n = m_chunkSize - m_consumeOffset;
    if (n > drop) n = drop;
    m_consumeOffset += n;
    m_held -= n;
    drop -= n;
  }
  pruneBuffers();
}

JexResult JexDynamicByteBuffer::revokeData(uint32_t count) {
  if (count > m_unread) return JEX_E_NOT_ENOUGH_DATA;
  while (count > 0) {
    uint32_t n = count < m_writeOffset ? count : m_writeOffset;
    m_writeOffset -= n;
    m_unread -= n;
    m_held -= n;
    count -= n;
    if (m_writeOffset == 0 && m_writeChunk != m_consumeChunk && m_writeChunk != m_readChunk) {
      m_writeChunk = m_writeChunk->previous;
      m_writeOffset = m_chunkSize;
    } else if (m_writeOffset == 0 && count > 0) {
      break;  // cannot happen: the revoked bytes were unread
    }
  }
  pruneBuffers();
  return JEX_S_OK;
}

void JexDynamicByteBuffer::pruneBuffers() {
  while (m_chunkCount > m_minChunks) {
    Chunk* victim = m_consumeChunk->previous;
    if (victim == m_writeChunk || victim == m_readChunk) return;
    victim->previous->next = victim->next;
    victim->next->previous = victim->previous;
    deleteChunk(victim);
    --m_chunkCount;
  }
}

void JexDynamicByteBuffer::clear() {
  m_consumeChunk = m_readChunk = m_writeChunk;
  m_consumeOffset = m_readOffset = m_writeOffset = 0;
  m_unread = m_held = 0;
  pruneBuffers();
}

uint32_t JexDynamicByteBuffer::getRoom() const {
  if (m_maxChunks == 0) return UINT32_MAX;
  const uint32_t capacity = (m_maxChunks - 1) * m_chunkSize;
  return capacity > m_held ? capacity - m_held : 0;
}

int32_t JexDynamicByteBuffer::getGuaranteedCapacity() const {
  if (m_maxChunks == 0) return -1;
  return static_cast<int32_t>((m_maxChunks - 1) * m_chunkSize);
}
