#pragma once
// A connection of a command-style XML server: its byte stream is cut into
// NUL-terminated documents, and each complete document is handed to the
// subclass as a stream of exactly its bytes (without the NUL). Empty
// documents are skipped. Every complete document that has arrived is
// handled in one call. A document is held until its end up to
// kMaxDocumentBytes: one longer is dropped as it comes, the subclass told
// once, and what follows its zero byte is read as usual; so is one that
// takes the server past what it holds for all its clients. The XML RPC
// server's connections are such connections (JexXMLAsyncDeviceServer.h).
// Main thread only.

#include <cstdint>

#include "JexAsyncDeviceConnection.h"
#include "JexInputStream.h"

class JexXMLAsyncDeviceConnection : public JexAsyncDeviceConnection {
 public:
  // Takes the socket (may be null).
  explicit JexXMLAsyncDeviceConnection(JexAsyncSocket* socket) : JexAsyncDeviceConnection(socket) {}

  JexResult OnDataReceived() override { return readCommands(m_stream); }
  // The result of the last document handled, or 0x00010001 when none was
  // complete; a document cut short keeps its place for the next call.
  JexResult readCommands(JexInputStream& in);

  // The longest document taken.
  static constexpr uint32_t kMaxDocumentBytes = 1024 * 1024;

 protected:
  virtual JexResult OnCommandReceived(JexInputStream& document) = 0;
  // A document grew past kMaxDocumentBytes; its result stands for it.
  virtual JexResult OnDocumentTooLong() { return JEX_E_INVALID_DATA; }
  void OnInputOverBudget() override;

 private:
  // Drops what came of the current document and the rest of it up to its
  // zero byte.
  void dropDocument(JexInputStream& in);
  // Bytes of the current, not yet complete document scanned so far.
  uint32_t m_byteCount = 0;
  // A document too long is being dropped up to its zero byte.
  bool m_skipping = false;
};
