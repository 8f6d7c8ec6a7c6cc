#pragma once
// One link in a message body as local applications get it: its kind (2
// e-mail address, 4 web address, 6 telephone number), first character and
// length in 16-bit characters of the body as answered. The Mail and IM
// adapters mark links the same way.

#include <cstdint>

#include "JexIntArrayMap.h"
#include "JexObjectList.h"
#include "JexString.h"

class JexClientContext;

constexpr int32_t JEX_IPC_KEY_MARKUP_LINKLIST = 0x107038;
constexpr int32_t JEX_IPC_KEY_MARKUP_TYPE = 0x107039;
constexpr int32_t JEX_IPC_KEY_MARKUP_OFFSET = 0x10703A;
constexpr int32_t JEX_IPC_KEY_MARKUP_LENGTH = 0x10703B;

constexpr int32_t JEX_IPC_MARKUP_EMAIL = 2;
constexpr int32_t JEX_IPC_MARKUP_URL = 4;
constexpr int32_t JEX_IPC_MARKUP_PHONE = 6;

class JexDeviceIPCMessageMarkupElement : public JexIntArrayMap {
 public:
  JexDeviceIPCMessageMarkupElement(int32_t type, int32_t offset, int32_t length);
  explicit JexDeviceIPCMessageMarkupElement(const JexObject& other) : JexIntArrayMap(other) {}
  int32_t getMarkupType() const { return getInt(JEX_IPC_KEY_MARKUP_TYPE, 0); }
  int32_t getOffset() const { return getInt(JEX_IPC_KEY_MARKUP_OFFSET, 0); }
  int32_t getLength() const { return getInt(JEX_IPC_KEY_MARKUP_LENGTH, 0); }
};

// The markup elements of the body's links, in text order: the context's
// body hook may fill them; when it does not, the rich-text parser finds
// them (recognizerMask: bit 0 URLs, bit 1 e-mail addresses, bit 2 phone
// numbers). A null body has no links.
JexObjectList JexDeviceIPCFindBodyLinks(JexClientContext* context, const JexString& body, uint32_t recognizerMask = 15);
