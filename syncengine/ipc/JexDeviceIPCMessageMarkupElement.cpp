#include "JexDeviceIPCMessageMarkupElement.h"

#include "JexClientContext.h"
#include "JexTextViewParser.h"

JexDeviceIPCMessageMarkupElement::JexDeviceIPCMessageMarkupElement(int32_t type, int32_t offset, int32_t length) {
  putInt(JEX_IPC_KEY_MARKUP_TYPE, type);
  putInt(JEX_IPC_KEY_MARKUP_LENGTH, length);
  putInt(JEX_IPC_KEY_MARKUP_OFFSET, offset);
}

namespace {
int32_t markupTypeOf(uint8_t linkKind) {
  switch (linkKind) {
    case JEX_TEXT_VIEW_LINK_EMAIL:
      return JEX_IPC_MARKUP_EMAIL;
    case JEX_TEXT_VIEW_LINK_URL:
      return JEX_IPC_MARKUP_URL;
    case JEX_TEXT_VIEW_LINK_PHONE:
      return JEX_IPC_MARKUP_PHONE;
    default:
      return 0;
  }
}
}  // namespace

JexObjectList JexDeviceIPCFindBodyLinks(JexClientContext* context, const JexString& body, uint32_t recognizerMask) {
  JexObjectList links;
  if (body.isNull()) return links;
  // The hook answers non-zero when it marked the body itself.
  if (context && context->processMailBody(body, links) != JEX_S_OK) return links;
  JexRichTextViewParser parser;
  parser.recognizerMask = recognizerMask;
  parser.tokenize(body.c_str(), body.getLength());
  for (uint32_t i = 0; i < parser.getObjectCount(); ++i) {
    const JexTextViewObject* object = parser.getObject(i);
    if (object->kind != JEX_TEXT_VIEW_RICH_TEXT) continue;
    const int32_t type = markupTypeOf(static_cast<const JexRichTextViewTextObject*>(object)->linkKind);
    if (type)
      links.add(JexDeviceIPCMessageMarkupElement(type, static_cast<int32_t>(object->start),
                                                 static_cast<int32_t>(object->length)));
  }
  return links;
}
