#pragma once
// A ring of equally sized chunks holding bytes written and not yet consumed:
// the send and receive queues of the socket stream synchronizer. Bytes are
// handed out without copying, at most one chunk's contiguous run at a time,
// and dropped from the front once consumed. Owns its chunks; not copyable.
// One thread.

#include "JexResult.h"
#include "JexTypes.h"

class JexDynamicByteBuffer {
 public:
  // minChunks is raised to 2; maxChunks 0 means unlimited, else at least
  // minChunks.
  JexDynamicByteBuffer(uint32_t chunkSize, uint32_t minChunks, uint32_t maxChunks);
  ~JexDynamicByteBuffer();
  JexDynamicByteBuffer(const JexDynamicByteBuffer&) = delete;
  JexDynamicByteBuffer& operator=(const JexDynamicByteBuffer&) = delete;

  // All or nothing: JEX_E_BUFFER_FULL beyond the maximum chunk count. A
  // write to an empty ring starts at a chunk's start.
  JexResult writeData(const uint8_t* source, uint32_t count);
  // Up to count unread bytes lying contiguously in one chunk; returns their
  // number and points ptr at them.
  uint32_t readData(const uint8_t** ptr, uint32_t count);
  // Un-reads what was read but not consumed.
  void resetReadData();
  // Drops the bytes read so far from the front.
  void consumeReadData();
  // Takes back the last count bytes written (they must be unread).
  JexResult revokeData(uint32_t count);
  void clear();
  // -1 when unlimited, else (maxChunks - 1) x chunkSize.
  int32_t getGuaranteedCapacity() const;
  // Bytes that a write is sure to find room for now (held bytes count
  // against the guaranteed capacity); UINT32_MAX when unlimited.
  uint32_t getRoom() const;

  uint32_t getUnreadBytes() const { return m_unread; }
  uint32_t getHeldBytes() const { return m_held; }
  uint32_t getChunkCount() const { return m_chunkCount; }

 private:
  struct Chunk {
    uint8_t* data;
    Chunk* next;
    Chunk* previous;
  };

  JexResult ensureSpace(uint32_t count);
  void pruneBuffers();
  Chunk* newChunk();
  static void deleteChunk(Chunk* chunk);

  Chunk* m_writeChunk;
  Chunk* m_consumeChunk;
  Chunk* m_readChunk;
  uint32_t m_writeOffset;
  uint32_t m_consumeOffset;
  uint32_t m_readOffset;
  uint32_t m_chunkSize;
  uint32_t m_minChunks;
  uint32_t m_maxChunks;
  uint32_t m_unread;
  uint32_t m_held;
  uint32_t m_chunkCount;
};
