#pragma once
// The XML form of IPC packets (port 4006): each packet is one UTF-8 XML
// document in the engine's long-name value encoding, record keys named from
// the key-name table, followed by one NUL byte, the only frame delimiter.
// A reader may name a key by its name in place of its number. Values are
// escaped once, TABs written as "&#9;"; decimal and hexadecimal character
// references are read. Empty documents, documents that do not parse and
// documents whose root is no record are skipped (the bad ones logged); a
// document longer than the limit is a failure after which the connection
// closes.

#include <memory>
#include <vector>

#include "JexDeviceIPCPacketSerializer.h"
#include "JexDeviceIPCXMLReader.h"
#include "JexDeviceIPCXMLWriter.h"
#include "JexKeyNames.h"
#include "JexXMLSerializer.h"

class JexDeviceIPCXMLPacketSerializer : public JexDeviceIPCPacketSerializer, public JexKeyNameLookupInterface {
 public:
  explicit JexDeviceIPCXMLPacketSerializer(bool compact);
  JexResult writePacketToStream(const JexDeviceIPCPacket& packet, JexOutputStream& out) override;
  JexResult readPacketFromStream(JexInputStream& in, JexDeviceIPCPacket& packet) override;

  const char16_t* getKeyName(uint32_t key) override { return JexGetKeyName(key); }
  uint32_t getKeyValue(const char16_t* name) override { return JexGetKeyValue(name, keyNames()); }
  const void* fixedKeyNames() override { return JEX_KEY_NAME_MAP; }

  // Parses one document's bytes into a packet; 0xC0010008 for one that does
  // not parse or is no record.
  JexResult decodeDocument(const uint8_t* bytes, uint32_t length, JexDeviceIPCPacket& packet);

 private:
  JexDeviceIPCXMLReader* reader();
  // The key of each name: one table for the process, filled on first use
  // and only read after (each connection has a serializer of its own).
  static const JexKeyNameTable& keyNames();

  // Documents are written from and read into values directly, with no
  // element tree between; both keep their buffers from one to the next.
  std::unique_ptr<JexDeviceIPCXMLWriter> m_writer;
  std::unique_ptr<JexDeviceIPCXMLReader> m_reader;
  std::vector<uint8_t> m_document;
  bool m_compact;
  // Bytes of the current, not yet complete document scanned so far.
  uint32_t m_byteCount = 0;
};
