// The packet description the multiplexer logs for each packet.

#include "JexTransportMessageText.h"

#include <cstdio>
#include <string>

#include "JexLogger.h"
#include "JexTransportContentIds.h"
#include "JexTransportDataPacket.h"
#include "JexTransportPacketHeader.h"
#include "JexTransportProfile.h"

namespace {
// Builds one English log line from a packet header and the details its caller passes, and writes
// it at info level. The line grows in a single std::string in a fixed order: direction and kind,
// address pair with packet id, size, peer, priority and encryption, flag sentences, token, relay
// hint. The logging entry point first checks that the line will be read, then calls the builder,
// which leans on the small append helpers. No state is kept between calls; the constant sentence
// tables are indexed by flag bit, so their order has to follow the flag values.
std::string utf8(const JexString& text) {
  JexResult r = JEX_S_OK;
  JexNarrowString narrow = text.getNonUnicodeChars(JexStringEncoding::UTF8, &r);
  // Constructing a std::string from a null pointer is undefined, so a conversion that yields no
  // text becomes an empty string.
  return narrow.c_str() ? std::string(narrow.c_str()) : std::string();
}

template <typename... Args>
void appendf(std::string& out, const char* format, Args... args) {
  // Each call formats at most 159 characters and cuts the rest. The limit applies per call, not to
  // the whole line; content, command and reason names are added to the string directly and are not
  // cut.
  char buffer[160];
  snprintf(buffer, sizeof buffer, format, args...);
  out += buffer;
}

// Writes the three parts in hexadecimal without padding: NOC 1, host 255, instance 10 gives
// 1-ff-a. The casts make the arguments match %lx.
void appendAddress(std::string& out, const JexTransportAddress& a) {
  appendf(out, "%lx-%lx-%lx", static_cast<unsigned long>(a.getNOCId()), static_cast<unsigned long>(a.getHostId()),
          static_cast<unsigned long>(a.getInstanceId()));
}

const char* const kPingFlags[] = {". The message is a response ", ". The message is recording packet route ",
                                  ". The message has trigger enabled ", ". The message has urgent trigger enabled ",
                                  ". The message should be responded by the relay "};
const char* const kStatusFlags[] = {". The message is requesting acknowlegement ", ". The message is a packet list ",
                                    ". The message is requesting a response ", ". The message is a response ",
                                    ". There is data available ", ". This message communicates a pause "};
// Entry n describes the flag with value 1 << n, from JEX_DATA_ACK_REQUESTED (0x001) to
// JEX_DATA_URGENT_TRIGGER (0x100). A new sentence must go where its bit is, or the ones after it
// describe the wrong flags.
const char* const kDataFlags[] = {". The message is requesting acknowledgement ",
                                  ". The message contains a fragment ",
                                  ". The message should not be fragmented ",
                                  ". The message is ordered ",
                                  ". The message is a request ",
                                  ". The message is a response ",
                                  ". The message has trigger enabled ",
                                  ". There is more data pending ",
                                  ". There message has an urgent trigger enabled "};

// N comes from the table itself, so bits beyond its end are ignored. With the data table, flags
// 0x009 add the sentences for bits 0 and 3: acknowledgement requested and ordered.
template <size_t N>
void appendFlags(std::string& out, uint16_t flags, const char* const (&sentences)[N]) {
  for (size_t bit = 0; bit < N; ++bit)
    if (flags & (1u << bit)) out += sentences[bit];
}
}  // namespace

JexString transportMessageToString(const JexTransportPacketHeader& header, bool sending, uint16_t contentId,
                                   uint16_t commandId, const JexTransportDeliveryObserver* observer,
                                   const void* token, bool withoutEncryption, uint8_t priority, uint16_t flags,
                                   uint16_t packetId, uint8_t nackReason) {
  const uint8_t op = header.m_opcode;
  // An acknowledgement travels against the packet it answers, so the bracket below swaps its
  // addresses. If A sent packet 7 to B, B's ACK has source B and destination A but is logged as
  // A->B:7, the same text as for the packet itself.
  const bool isAckKind = op == JEX_OPCODE_ACK || op == JEX_OPCODE_NACK || op == JEX_OPCODE_PACK;
  std::string out = sending ? "---> Sending " : "<--- Received ";
  if (op == JEX_OPCODE_DATA) {
    std::string kind;
    if (contentId != 0) {
      kind = utf8(contentIdToString2(contentId)) + " " + utf8(commandIdToString2(commandId, contentId)) + " ";
    } else {
      kind = "a data message ";
    }
    // The word is added only when the content or command name does not already contain it in lower
    // case, which avoids "request request".
    if ((flags & JEX_DATA_REQUEST) && kind.find("request") == std::string::npos) kind += "request ";
    if ((flags & JEX_DATA_RESPONSE) && kind.find("response") == std::string::npos) kind += "response ";
    out += kind;
  } else if (op == JEX_OPCODE_NACK || op == JEX_OPCODE_STATUS) {
    appendf(out, "%s message ", header.getOpcodeString2());
  } else {
    appendf(out, "%s ", header.getOpcodeString2());
  }
  out += "[";
  appendAddress(out, isAckKind ? header.m_destination : header.m_source);
  out += "->";
  appendAddress(out, isAckKind ? header.m_source : header.m_destination);
  appendf(out, ":%d] ", packetId);
  const bool receivedAck = !sending && (op == JEX_OPCODE_ACK || op == JEX_OPCODE_NACK);
  appendf(out, receivedAck ? "of (total) %d bytes " : "of %d bytes ", static_cast<int>(header.m_size));
  if (isAckKind) appendf(out, "for packet id %d ", packetId);
  // The peer is taken from the header unswapped, even for acknowledgements: the other side is the
  // destination when sending and the source when receiving.
  out += sending ? "to endpoint " : "from endpoint ";
  appendAddress(out, sending ? header.m_destination : header.m_source);
  out += " ";
  // Remembers whether a priority phrase was written, to join the encryption phrase correctly.
  // Priority 0 gives "with low priority and without encryption", priority 1 just "without
  // encryption".
  bool priorityWritten = true;
  if (priority == 0) out += "with low priority ";
  else if (priority == 2) out += "with high priority ";
  else priorityWritten = false;
  if (withoutEncryption) out += priorityWritten ? "and without encryption " : "without encryption ";
  // The same bit means different things in data, ping and status packets, so the opcode picks the
  // table. ACK and PACK have no flag text.
  switch (op) {
    case JEX_OPCODE_NACK:
      out += ". " + utf8(JexTransportProfile::nackReasonCodeToString2(nackReason));
      appendf(out, " (0x%x)", nackReason);
      break;
    case JEX_OPCODE_PING: appendFlags(out, flags, kPingFlags); break;
    case JEX_OPCODE_STATUS: appendFlags(out, flags, kStatusFlags); break;
    case JEX_OPCODE_DATA: appendFlags(out, flags, kDataFlags); break;
    default: break;
  }
  if (observer) appendf(out, ". A delivery observer is observing this message (token 0x%p) ", token);
  else if (token) appendf(out, ". Token 0x%p", token);
  appendf(out, ". The message has a relay id hint %d.", header.m_relayHint);
  return JexString(out.c_str(), -1, JexStringEncoding::UTF8);
}

void logTransportMessage(JexLogger* logger, const JexTransportPacketHeader& header, bool sending, uint16_t contentId,
                         uint16_t commandId, const JexTransportDeliveryObserver* observer, const void* token,
                         bool withoutEncryption, uint8_t priority, uint16_t flags, uint16_t packetId,
                         uint8_t nackReason) {
  // The line is built only for someone to read it.
  if (!logger || !logger->isInfoEnabled() || !logger->reachesAnAppender()) return;
  JexString text = transportMessageToString(header, sending, contentId, commandId, observer, token, withoutEncryption,
                                            priority, flags, packetId, nackReason);
  // The text is passed as an argument, not as the format, so a percent sign in it is not
  // interpreted.
  logger->info("%ws", text.c_str());
}
