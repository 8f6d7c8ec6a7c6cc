#pragma once
// JexBinaryWriter writes values in the binary object format into one
// contiguous run of bytes: the output stream's own buffer where it lends one
// (reserveInPlace, in chunks that double up to 1 MiB), else a buffer of the
// writer's own handed on in writes of up to 2 KiB. The common kinds
// (booleans, numbers, texts, lists and both record maps) are written here
// with no stream call, and the leaf kinds without a virtual call
// (JexValueKind); a record's key and scalar value take one test for room.
// Any other value is written by its own block after the bytes so far have
// been handed on. The bytes are the same as each block's serializeAll. Made
// on the stack around one value; finish() hands the last bytes on and gives
// the first failure. One thread.

#include "JexObjectData.h"
#include "JexResult.h"
#include "JexTypes.h"
#include "JexValueKind.h"

class JexObject;
class JexObjectListData;
class JexOutputStream;
template <typename K>
class JexMapDataT;

class JexBinaryWriter {
 public:
  explicit JexBinaryWriter(JexOutputStream* out) : m_out(out) {}
  ~JexBinaryWriter() { finish(); }
  JexBinaryWriter(const JexBinaryWriter&) = delete;
  JexBinaryWriter& operator=(const JexBinaryWriter&) = delete;

  // Tag and data of one value (a null block is the null object).
  void value(const JexObjectData* data);
  // The data parts of the containers: the count, then the elements.
  void listData(const JexObjectListData& list);
  void mapData(const JexMapDataT<int32_t>& map);
  void mapData(const JexMapDataT<JexObject>& map);
  // Hands on what is still held; the first failure of the whole run.
  JexResult finish();

 private:
  static constexpr uint32_t kOwnBytes = 2048;
  static constexpr uint32_t kFirstChunk = 256;
  static constexpr uint32_t kLargestChunk = 1u << 20;

  // Room for count bytes at m_pos; null when the run has failed, or when
  // count exceeds the writer's own buffer and the stream lends none.
  uint8_t* room(uint32_t count) {
    return static_cast<uint32_t>(m_end - m_pos) >= count ? m_pos : moreRoom(count);
  }
  uint8_t* moreRoom(uint32_t count);
  // Hands the bytes written since the last room() to the stream.
  void handOn();
  void put1(uint8_t value);
  void put4(uint32_t value);
  // Tag and data of a value whose kind is known (not null).
  void value(JexObjectData::Kind kind, const JexObjectData* data);
  // Tag and data of a text, a container or any other value.
  void container(JexObjectData::Kind kind, const JexObjectData* data);
  void string(const JexObjectData* data);
  // A value of a kind the writer does not know: written by its block.
  void byItself(const JexObjectData* data);

  JexOutputStream* m_out;
  const JexValueKind::Tables& m_leaf = JexValueKind::tables();
  JexResult m_result = JEX_S_OK;
  uint8_t* m_start = nullptr;
  uint8_t* m_pos = nullptr;
  uint8_t* m_end = nullptr;
  bool m_inPlace = false;
  bool m_noInPlace = false;
  uint32_t m_chunk = kFirstChunk;
  uint8_t m_own[kOwnBytes];
};
