/*
 * Filters that compress, encrypt or sign bytes on their way to a target stream, and readers that
 * undo this while pulling from a source. The writing side transforms in write(), but only finish()
 * completes the format (the zlib end, the AES padding, the HMAC trailer) and then finishes the
 * target, so it has to be called after the last write. The AES and zlib readers work piecewise on
 * demand; the HMAC reader gathers and checks the whole payload before it delivers a byte. The zlib
 * filters share one kept state per thread and direction, which only one stream can hold at a time.
 */
#include "JexCodecStreams.h"

#include <cstring>
#include <new>

#include "JexLogger.h"
#include "JexSecurityUtils.h"

namespace {
// zlib's result codes the filters act upon.
bool deflateProgress(int r) { return r == Z_OK || r == Z_STREAM_END; }

// The "codecs" logger, only when someone configured or asked for it.
JexLogger* codecLog() { return JexLogger::loggerExists("codecs") ? JexLogger::getLogger("codecs") : nullptr; }

// Going from 1000 bytes to 250 passes 750 of 1000 and gives 75; the result is negative when the
// data grew. An empty payload gives 0 instead of dividing by zero.
int32_t percentOf(int64_t part, int64_t whole) { return whole == 0 ? 0 : static_cast<int32_t>(100 * part / whole); }

// One zlib state of each kind that a thread keeps between its streams:
// setting up a deflate state's 256 KiB of tables (and an inflate state's
// window) for every packet was most of compressing a small one. A stream
// takes it reset, as good as new, when it is free and of the same level,
// and otherwise sets up a state of its own.
struct KeptZlib {
  // busy is set while a stream holds the state, and level is the one it was made with (unused for
  // inflating). inflating picks the matching end call when the thread's copy is destroyed.
  z_stream stream{};
  int level = 0;
  bool made = false, busy = false, inflating = false;
  ~KeptZlib() {
    if (made) inflating ? inflateEnd(&stream) : deflateEnd(&stream);
  }
};
// The initialiser goes by position, so the order of the members above matters: only inflating is
// set.
thread_local KeptZlib t_deflate, t_inflate{z_stream{}, 0, false, false, true};

// A kept state comes with the buffers of the stream before it.
z_stream* cleared(z_stream* stream) {
  // With avail_in at 0 the decompressor starts by reading its source, instead of following the
  // last stream's pointer.
  stream->next_in = nullptr;
  stream->avail_in = 0;
  stream->next_out = nullptr;
  stream->avail_out = 0;
  return stream;
}

// The kept deflate state reset (or made), or null when it is in use, of
// another level or could not be made.
z_stream* takeDeflate(int level) {
  // The first level a thread succeeds with stays; streams of another level set up their own state.
  // If making the state fails, made stays false and a later stream tries again.
  KeptZlib& kept = t_deflate;
  if (kept.busy) return nullptr;
  if (kept.made && (kept.level != level || deflateReset(&kept.stream) != Z_OK)) return nullptr;
  if (!kept.made) {
    if (deflateInit(&kept.stream, level) != Z_OK) return nullptr;
    kept.made = true;
    kept.level = level;
  }
  kept.busy = true;
  return cleared(&kept.stream);
}

// Like takeDeflate, but a state for inflating has no level to match.
z_stream* takeInflate() {
  KeptZlib& kept = t_inflate;
  if (kept.busy) return nullptr;
  if (kept.made && inflateReset(&kept.stream) != Z_OK) return nullptr;
  if (!kept.made) {
    if (inflateInit(&kept.stream) != Z_OK) return nullptr;
    kept.made = true;
  }
  kept.busy = true;
  return cleared(&kept.stream);
}

// Compares with the calling thread's kept state, so a stream has to be finished and destroyed on
// the thread that made it; elsewhere busy would stay set. Clearing the pointer makes a second call
// harmless: the destructor calls this again after finish(), when another stream may already hold
// the state.
void giveBack(KeptZlib& kept, z_stream*& stream) {
  if (stream == &kept.stream) kept.busy = false;
  stream = nullptr;
}
}  // namespace

// ---- zlib compression ----

JexZLIBCompressionStream::JexZLIBCompressionStream(JexOutputStream* target, int level)
    : m_target(target), m_own{}, m_initResult(Z_OK), m_ended(false), m_output{} {
  m_z = takeDeflate(level);
  if (!m_z) {
    // The kept state is taken, for example by a second compressor alive on this thread, so the
    // stream uses the one inside itself.
    m_z = &m_own;
    m_initResult = deflateInit(m_z, level);
  }
  if (m_initResult != Z_OK)
    if (JexLogger* log = codecLog()) log->error("JexZLIBCompressionStream deflateInit problem, zlib error %d", m_initResult);
  // The output space is set last because a kept state arrives with none.
  m_z->next_out = m_output;
  m_z->avail_out = sizeof m_output;
}

// Writes nothing: without finish(), what zlib still holds is dropped. The tests on m_initResult
// and m_ended keep deflateEnd away from a state that was never set up or was already ended.
JexZLIBCompressionStream::~JexZLIBCompressionStream() {
  // An unfinished stream still holds zlib's state; give it back.
  if (m_z != &m_own) giveBack(t_deflate, m_z);
  else if (m_initResult == Z_OK && !m_ended) deflateEnd(m_z);
}

// The bytes pending are those between the start of m_output and zlib's write position. When the
// target fails, the pointers stay, so the same bytes are still pending.
JexResult JexZLIBCompressionStream::drainOutput() {
  uint32_t pending = sizeof m_output - m_z->avail_out;
  if (pending > 0) {
    JexResult r = m_target->write(m_output, pending);
    if (JexFailed(r)) return r;
  }
  m_z->next_out = m_output;
  m_z->avail_out = sizeof m_output;
  return JEX_S_OK;
}

JexResult JexZLIBCompressionStream::write(const uint8_t* data, uint32_t count) {
  if (m_initResult != Z_OK) {
    if (JexLogger* log = codecLog()) log->error("compression initialization failed, zlib error %d", m_initResult);
    return JEX_E_COMPRESSION_FAILED;
  }
  // After finish() m_z may be null, so this test must come before any use of it.
  if (m_ended) return JEX_E_COMPRESSION_FAILED;
  // zlib takes a non-const pointer here but does not write to its input.
  m_z->next_in = const_cast<Bytef*>(data);
  m_z->avail_in = count;
  while (m_z->avail_in > 0) {
    // Drains only when the buffer is full, so small writes may send nothing to the target yet. It
    // has to happen before deflate, which without output space would return Z_BUF_ERROR, counted
    // as a failure here.
    if (m_z->avail_out == 0) {
      JexResult r = drainOutput();
      if (JexFailed(r)) return r;
    }
    int z = deflate(m_z, Z_NO_FLUSH);
    if (!deflateProgress(z)) {
      if (JexLogger* log = codecLog()) log->error("compression failed, zlib error %d", z);
      return JEX_E_COMPRESSION_FAILED;
    }
  }
  return JEX_S_OK;
}

JexResult JexZLIBCompressionStream::finish() {
  if (m_initResult != Z_OK) {
    if (JexLogger* log = codecLog()) log->error("compression initialization failed, zlib error %d", m_initResult);
    return JEX_E_COMPRESSION_FAILED;
  }
  if (m_ended) return JEX_E_COMPRESSION_FAILED;
  m_z->avail_in = 0;
  int z;
  do {
    if (m_z->avail_out == 0) {
      JexResult r = drainOutput();
      if (JexFailed(r)) return r;
    }
    // Z_FINISH is repeated until zlib reports the end. Z_OK or Z_BUF_ERROR means that more output
    // space is needed, which the drain at the top of the loop provides.
    z = deflate(m_z, Z_FINISH);
    if (!deflateProgress(z) && z != Z_BUF_ERROR) {
      if (JexLogger* log = codecLog()) log->error("compression flush failed, zlib error %d", z);
      return JEX_E_COMPRESSION_FAILED;
    }
  } while (z != Z_STREAM_END);
  // The result is held back until the zlib state has been released below, so a failing target does
  // not keep the thread's state busy.
  JexResult r = drainOutput();
  m_ended = true;
  JexLogger* log = codecLog();
  if (log && log->isDebugEnabled()) {
    // The totals must be read before the state is ended or given back; after giveBack m_z is null.
    int64_t in = static_cast<int64_t>(m_z->total_in), out = static_cast<int64_t>(m_z->total_out);
    log->debug("compressed payload (was %d, now %d bytes, a savings of %d%%)", static_cast<int32_t>(in), static_cast<int32_t>(out),
               percentOf(in - out, in));
  }
  int end = Z_OK;
  if (m_z == &m_own) end = deflateEnd(m_z);
  else giveBack(t_deflate, m_z);
  if (JexFailed(r)) return r;
  if (end != Z_OK) {
    if (log) log->error("compression end failed, zlib error %d", end);
    return JEX_E_COMPRESSION_FAILED;
  }
  r = m_target->flush();
  return JexFailed(r) ? r : m_target->finish();
}

// ---- zlib decompression ----

JexZLIBDecompressionStream::JexZLIBDecompressionStream(JexInputStream* source, uint32_t maxOutput)
    : m_source(source), m_own{}, m_initResult(Z_OK), m_streamEnded(false), m_truncated(false), m_overLimit(false), m_maxOutput(maxOutput), m_input{} {
  // As in compression: the kept state if it is free, else the stream's own. No input is set, so
  // the first read() fetches some.
  m_z = takeInflate();
  if (!m_z) {
    m_z = &m_own;
    m_initResult = inflateInit(m_z);
  }
  if (m_initResult != Z_OK)
    if (JexLogger* log = codecLog()) log->error("JexZLIBDecompressionStream inflateInit problem, zlib error %d", m_initResult);
}

JexZLIBDecompressionStream::~JexZLIBDecompressionStream() {
  JexLogger* log = codecLog();
  // A failed set-up leaves nothing to end and no totals worth logging.
  if (m_initResult != Z_OK) {
    if (log) log->warning("Problem %d encountered initializing zlib decompression codec.  Skipping cleanup.", m_initResult);
    return;
  }
  if (log && log->isDebugEnabled()) {
    int64_t in = static_cast<int64_t>(m_z->total_in), out = static_cast<int64_t>(m_z->total_out);
    log->debug("decompressed payload (was %d, now %d bytes, an inflation of %d%%)", static_cast<int32_t>(in), static_cast<int32_t>(out),
               percentOf(out - in, in));
  }
  if (m_z == &m_own) inflateEnd(m_z);
  else giveBack(t_inflate, m_z);
}

// Fills the buffer as far as source and data allow, one inflate call per round. A null buffer
// throws the output away, which is how skip() works; got may be null as well.
JexResult JexZLIBDecompressionStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  if (got) *got = 0;
  if (m_initResult != Z_OK) {
    if (JexLogger* log = codecLog()) log->error("compression initialization failed, zlib error %d", m_initResult);
    return JEX_E_COMPRESSION_FAILED;
  }
  if (m_overLimit) return JEX_E_COMPRESSION_FAILED;
  if (count == 0) return JEX_S_OK;
  if (m_streamEnded) return JEX_S_END_OF_STREAM;
  // A source that ended inside the compressed data: the bytes before were
  // delivered, the end is reported as missing data.
  if (m_truncated) return JEX_E_NOT_ENOUGH_DATA;
  uint8_t discard[256];
  uint32_t produced = 0;
  while (produced < count) {
    if (m_z->avail_in == 0) {
      uint32_t n = 0;
      JexResult r = m_source->read(m_input, sizeof m_input, &n);
      if (JexFailed(r)) {
        // Bytes inflated before the source failed are reported together with its error.
        if (got) *got = produced;
        return r;
      }
      if (r == JEX_S_END_OF_STREAM || n == 0) {
        // Only a reported end marks the data as cut short. A successful read of 0 bytes just stops
        // this call, and a later one asks the source again.
        if (r == JEX_S_END_OF_STREAM) m_truncated = true;
        break;
      }
      m_z->next_in = m_input;
      m_z->avail_in = n;
    }
    uint32_t room = count - produced;
    uint8_t* out = buffer ? buffer + produced : discard;
    // Discarded output goes through the small buffer: skipping 1000 bytes takes rounds of up to
    // 256, and the last is cut to what is still wanted.
    if (!buffer && room > sizeof discard) room = sizeof discard;
    m_z->next_out = out;
    m_z->avail_out = room;
    int z = inflate(m_z, Z_SYNC_FLUSH);
    produced += room - m_z->avail_out;
    // total_out covers the whole stream and not just this call, so many small reads cannot get
    // past the limit. The test follows inflate, so the buffer may already hold bytes that *got,
    // set to 0, does not report.
    if (m_z->total_out > m_maxOutput) {
      if (JexLogger* log = codecLog()) log->error("decompressed payload exceeds %u bytes", m_maxOutput);
      if (got) *got = 0;
      m_overLimit = true;  // every later read fails too
      return JEX_E_COMPRESSION_FAILED;
    }
    // Input behind the end of the compressed data stays in m_input and is not delivered.
    if (z == Z_STREAM_END) {
      m_streamEnded = true;
      break;
    }
    // No progress for lack of input is no error; the next round fetches more.
    if (z == Z_BUF_ERROR && m_z->avail_in == 0) continue;
    if (z != Z_OK) {
      if (JexLogger* log = codecLog()) log->error("decompression failed, zlib error %d", z);
      if (got) *got = produced;
      return JEX_E_COMPRESSION_FAILED;
    }
  }
  if (got) *got = produced;
  if (produced > 0) return JEX_S_OK;
  return m_truncated ? JEX_E_NOT_ENOUGH_DATA : JEX_S_END_OF_STREAM;
}

JexResult JexZLIBDecompressionStream::skip(uint32_t count, uint32_t* skipped) { return read(static_cast<uint8_t*>(nullptr), count, skipped); }

// The inflated size is unknown in advance, so the answer is a hint: 1 while input is waiting here
// or in the source, else 0.
uint32_t JexZLIBDecompressionStream::getAvailableBytes() {
  if (m_streamEnded) return 0;
  if (m_z->avail_in > 0) return 1;
  return m_source->getAvailableBytes() > 0 ? 1 : 0;
}

// ---- AES encryption ----

JexAESEncryptionStream::JexAESEncryptionStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target)
    : m_securityUtils(securityUtils), m_key(key), m_target(target), m_roundKeys{}, m_rounds(0), m_plain{}, m_fill(0), m_chain{},
      m_firstBlockPending(true) {
  // A key of any other size leaves m_rounds at 0. The constructor cannot report that;
  // encryptAndWrite refuses to work instead.
  if (key.getSize() == 16) m_rounds = JexSecurityUtils::aesSetUpEncryptionKey(key.getData(), m_roundKeys, 128);
}

JexAESEncryptionStream::~JexAESEncryptionStream() {
  memset(m_roundKeys, 0, sizeof m_roundKeys);
  memset(m_plain, 0, sizeof m_plain);
}

// The random block goes first, encrypted alone under the zero chain.
JexResult JexAESEncryptionStream::startChain() {
  if (!m_firstBlockPending) return JEX_S_OK;
  JexBlob random = m_securityUtils->getRandomData(16);
  if (random.getSize() != 16) return JEX_E_ENCRYPTION_FAILED;
  // The encrypted random block is both sent and kept as the chain for the first payload block. The
  // reader needs no separate start value: it decrypts this block, drops the result and chains on
  // from it.
  JexSecurityUtils::aesEncryptBlock(m_roundKeys, m_rounds, random.getData(), m_chain);
  if (JexFailed(m_target->write(m_chain, 16))) return JEX_E_ENCRYPTION_FAILED;
  // Cleared only after the write, so a failed start is tried again with a new random block.
  m_firstBlockPending = false;
  return JEX_S_OK;
}

// Whole blocks are chained a batch at a time and handed on in one write.
JexResult JexAESEncryptionStream::encryptAndWrite(const uint8_t* blocks, uint32_t count) {
  if (m_rounds == 0) return JEX_E_ENCRYPTION_FAILED;
  JexResult r = startChain();
  if (JexFailed(r)) return r;
  constexpr uint32_t kBatch = 256;
  // A batch is 4096 bytes on the stack; 600 blocks go out as 256, 256 and 88, in three writes.
  uint8_t out[16 * kBatch];
  while (count > 0) {
    uint32_t n = count < kBatch ? count : kBatch;
    // m_chain must come back holding the last encrypted block, as nothing else here moves it on
    // between batches and calls.
    JexSecurityUtils::aesEncryptCbcBlocks(m_roundKeys, m_rounds, m_chain, blocks, out, n);
    if (JexFailed(m_target->write(out, 16 * n))) return JEX_E_ENCRYPTION_FAILED;
    blocks += 16 * n;
    count -= n;
  }
  return JEX_S_OK;
}

JexResult JexAESEncryptionStream::write(const uint8_t* data, uint32_t count) {
  while (count > 0) {
    // Whole blocks skip m_plain when no partial block is waiting. From an empty start, a write of
    // 40 encrypts 32 bytes directly and keeps 8; a following write of 10 completes that block with
    // 8 and keeps 2.
    if (m_fill == 0 && count >= 16) {
      uint32_t whole = count / 16;
      JexResult r = encryptAndWrite(data, whole);
      if (JexFailed(r)) return r;
      data += 16 * whole;
      count -= 16 * whole;
      continue;
    }
    uint32_t take = 16 - m_fill < count ? 16 - m_fill : count;
    memcpy(m_plain + m_fill, data, take);
    m_fill += take;
    data += take;
    count -= take;
    if (m_fill == 16) {
      // Reset at once, so m_fill is below 16 between calls; finish() relies on this for a pad of 1
      // to 16.
      m_fill = 0;
      JexResult r = encryptAndWrite(m_plain, 1);
      if (JexFailed(r)) return r;
    }
  }
  return JEX_S_OK;
}

JexResult JexAESEncryptionStream::finish() {
  // Each padding byte holds the number of padding bytes: 11 waiting bytes get five of value 5, and
  // none waiting get a full block of 16. Some padding is thus always there for the reader to
  // remove, and an empty payload becomes 32 bytes, random block included. Each call writes a
  // padding block, so call it once.
  uint8_t pad = static_cast<uint8_t>(16 - m_fill);
  memset(m_plain + m_fill, pad, pad);
  m_fill = 0;
  JexResult r = encryptAndWrite(m_plain, 1);
  if (JexFailed(r)) return r;
  r = m_target->flush();
  return JexFailed(r) ? r : m_target->finish();
}

// ---- AES decryption ----

JexAESDecryptionStream::JexAESDecryptionStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source, bool removePadding)
    : m_key(key), m_source(source), m_roundKeys{}, m_rounds(0), m_input{}, m_gathered(0), m_plain{},
      m_position(0), m_end(0), m_chain{}, m_firstBlockPending(true), m_ended(false), m_removePadding(removePadding) {
  (void)securityUtils;  // decryption draws no random numbers
  // As in encryption, a key that is not 16 bytes long leaves m_rounds at 0, and fill() reports it.
  if (key.getSize() == 16) m_rounds = JexSecurityUtils::aesSetUpDecryptionKey(key.getData(), m_roundKeys, 128);
}

JexAESDecryptionStream::~JexAESDecryptionStream() {
  memset(m_roundKeys, 0, sizeof m_roundKeys);
  memset(m_plain, 0, sizeof m_plain);
}

JexResult JexAESDecryptionStream::fill() {
  if (m_rounds == 0) return JEX_E_ENCRYPTION_FAILED;
  for (;;) {
    // The source may deliver a block in pieces. m_gathered is a member, so a piece already read is
    // kept when this call fails.
    while (m_gathered < 16) {
      uint32_t n = 0;
      JexResult r = m_source->read(m_input + m_gathered, 16 - m_gathered, &n);
      if (JexFailed(r)) return JEX_E_ENCRYPTION_FAILED;
      if (n == 0) return JEX_E_NOT_ENOUGH_DATA;
      m_gathered += n;
    }
    m_gathered = 0;
    // Asked only after the block is complete: nothing left means that this block carries the
    // padding. The source therefore must not report 0 while bytes are still to come.
    bool last = m_source->getAvailableBytes() == 0;
    JexSecurityUtils::aesDecryptBlock(m_roundKeys, m_rounds, m_input, m_plain);
    for (int i = 0; i < 16; ++i) m_plain[i] ^= m_chain[i];
    // The encrypted block becomes the next chain value, but only after the XOR above has used the
    // old one.
    memcpy(m_chain, m_input, 16);
    // The first block only starts the chain; its decrypted bytes are dropped and the loop goes on
    // to the first payload block.
    if (m_firstBlockPending) {
      m_firstBlockPending = false;
      // The random block alone, without its padding block, is no payload.
      if (last) return JEX_E_ENCRYPTION_FAILED;
      continue;
    }
    m_position = 0;
    m_end = 16;
    if (last && m_removePadding) {
      // A last byte of 5 requires bytes 11 to 15 all to be 5 and leaves 11 bytes of payload. A pad
      // of 16 leaves none, and m_end becomes 0.
      uint8_t pad = m_plain[15];
      if (pad < 1 || pad > 16) return JEX_E_ENCRYPTION_FAILED;
      for (int i = 16 - pad; i < 16; ++i)
        if (m_plain[i] != pad) return JEX_E_ENCRYPTION_FAILED;
      m_end = 16u - pad;
      m_ended = true;
    }
    return JEX_S_OK;
  }
}

JexResult JexAESDecryptionStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  if (got) *got = 0;
  if (count == 0) return JEX_S_OK;
  // A loop, because the last block may be all padding: fill() then succeeds with nothing to
  // deliver, and the next pass sees m_ended.
  while (m_position >= m_end) {
    if (m_ended) return JEX_S_END_OF_STREAM;
    JexResult r = fill();
    if (JexFailed(r)) return r;
  }
  // Delivers from one block only, so at most 16 bytes per call; a caller that needs more has to
  // read again.
  uint32_t take = m_end - m_position < count ? m_end - m_position : count;
  if (buffer) memcpy(buffer, m_plain + m_position, take);
  m_position += take;
  if (got) *got = take;
  return JEX_S_OK;
}

JexResult JexAESDecryptionStream::skip(uint32_t count, uint32_t* skipped) { return read(static_cast<uint8_t*>(nullptr), count, skipped); }

uint32_t JexAESDecryptionStream::getAvailableBytes() {
  // Exact within the current block. Beyond it only 1 or 0 is given, as the random block and the
  // padding make the source's count too high.
  if (m_position < m_end) return m_end - m_position;
  if (m_ended) return 0;
  uint32_t available = m_source->getAvailableBytes();
  return available >= 1 ? 1 : available;
}

// ---- HMAC signature ----

JexHMACSignatureStream::JexHMACSignatureStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target, uint16_t hashType)
    : m_key(key), m_hmac(key, hashType), m_target(target) {
  (void)securityUtils;  // the HMAC needs no random numbers
}

// The bytes pass through unchanged. They enter the HMAC before the target sees them, so a write
// that failed at the target must not be repeated on this stream: the bytes would count twice.
JexResult JexHMACSignatureStream::write(const uint8_t* data, uint32_t count) {
  JexResult r = m_hmac.update(data, count);
  if (JexFailed(r)) return JEX_E_ENCRYPTION_FAILED;
  return m_target->write(data, count);
}

// The trailer is 16 bytes whatever the hash type. It goes straight to the target and not through
// write(), since it is not part of the signed data.
JexResult JexHMACSignatureStream::finish() {
  uint8_t trailer[16];
  if (!m_hmac.finishToLength(trailer, 16)) return JEX_E_ENCRYPTION_FAILED;
  JexResult r = m_target->write(trailer, 16);
  return JexFailed(r) ? r : m_target->finish();
}

// ---- HMAC verification ----

JexHMACVerificationStream::JexHMACVerificationStream(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source,
                                                     uint16_t hashType, uint32_t maxSize)
    : m_key(key), m_source(source), m_hmac(key, hashType), m_maxSize(maxSize), m_position(0), m_dataLength(0),
      m_verifyResult(JEX_S_OK), m_verified(false) {
  (void)securityUtils;
}

JexResult JexHMACVerificationStream::verify() {
  // Set before any work, so the check runs once; its outcome, good or bad, stays in m_verifyResult
  // for every later read.
  m_verified = true;
  // Spares reading a source too short for a trailer, but only when its count can be relied upon;
  // otherwise the test on total below decides.
  if (m_source->supportsAccurateAvailableBytes() && m_source->getAvailableBytes() < 16) return m_verifyResult = JEX_E_NOT_ENOUGH_DATA;
  uint8_t chunk[1024];
  for (;;) {
    uint32_t n = 0;
    JexResult r = m_source->read(chunk, sizeof chunk, &n);
    if (JexFailed(r)) return m_verifyResult = r;
    if (r == JEX_S_END_OF_STREAM || n == 0) break;
    // The limit is for the payload, so the trailer's 16 bytes are added: a maximum of 1000 accepts
    // 1016 in all. Tested before the chunk is stored, so the gathered data does not grow past it.
    if (m_payload.getCount() + n > m_maxSize + 16) return m_verifyResult = JEX_E_TOO_MANY_ITEMS;
    if (JexFailed(m_payload.write(chunk, n))) return m_verifyResult = JEX_E_OUT_OF_MEMORY;
  }
  uint32_t total = m_payload.getCount();
  if (total < 16) return m_verifyResult = JEX_E_NOT_ENOUGH_DATA;
  // The last 16 bytes are the trailer: of 100 bytes, 84 are payload.
  m_dataLength = total - 16;
  uint8_t expected[16];
  if (JexFailed(m_hmac.update(m_payload.getBuffer(), m_dataLength)) || !m_hmac.finishToLength(expected, 16) ||
      !JexConstantTimeEquals(expected, m_payload.getBuffer() + m_dataLength, 16)) {
    m_dataLength = 0;
    return m_verifyResult = JEX_E_ENCRYPTION_FAILED;
  }
  return m_verifyResult = JEX_S_OK;
}

JexResult JexHMACVerificationStream::read(uint8_t* buffer, uint32_t count, uint32_t* got) {
  if (got) *got = 0;
  if (count == 0) return JEX_S_OK;
  // The first read takes in the whole source, and nothing is delivered unless the trailer matched.
  if (!m_verified) verify();
  if (JexFailed(m_verifyResult)) return m_verifyResult;
  if (m_position >= m_dataLength) return JEX_S_END_OF_STREAM;
  uint32_t take = m_dataLength - m_position < count ? m_dataLength - m_position : count;
  if (buffer) memcpy(buffer, m_payload.getBuffer() + m_position, take);
  m_position += take;
  if (got) *got = take;
  return JEX_S_OK;
}

JexResult JexHMACVerificationStream::skip(uint32_t count, uint32_t* skipped) { return read(static_cast<uint8_t*>(nullptr), count, skipped); }

uint32_t JexHMACVerificationStream::getAvailableBytes() {
  // Before the check the length is unknown; 1 makes a caller that looks first go on to read. Once
  // checked, the count is exact, which the AES reader's test for the last block needs when it
  // reads from this stream.
  if (!m_verified) return 1;
  if (JexFailed(m_verifyResult)) return 0;
  return m_dataLength - m_position;
}

// ---- factories ----

JexOutputStream* JexZLibCompressionCodec::getEncoder(JexOutputStream* target) {
  // The level is the same for each encoder made here, so such streams can take over the thread's
  // kept state from one another.
  return new (std::nothrow) JexZLIBCompressionStream(target, Z_DEFAULT_COMPRESSION);
}

JexInputStream* JexZLibCompressionCodec::getDecoder(JexInputStream* source) { return new (std::nothrow) JexZLIBDecompressionStream(source); }

JexOutputStream* JexAESEncryptionCodec::getEncoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target) {
  return new (std::nothrow) JexAESEncryptionStream(securityUtils, key, target);
}

JexInputStream* JexAESEncryptionCodec::getDecoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source) {
  // Padding is removed, to match the block that the encoder's finish() adds.
  return new (std::nothrow) JexAESDecryptionStream(securityUtils, key, source, true);
}

JexOutputStream* JexHMACCodec::getEncoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexOutputStream* target, uint16_t hashType) {
  return new (std::nothrow) JexHMACSignatureStream(securityUtils, key, target, hashType);
}

JexInputStream* JexHMACCodec::getDecoder(JexSecurityUtils* securityUtils, const JexBlob& key, JexInputStream* source, uint16_t hashType) {
  return new (std::nothrow) JexHMACVerificationStream(securityUtils, key, source, hashType);
}
