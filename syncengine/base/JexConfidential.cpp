#include "JexConfidential.h"

#include "JexPortStrings.h"

namespace {

bool s_confidentialConfigured = false;

// A private copy: the caller's value is never changed.
JexString copyOf(const JexString& text) { return JexString(text.c_str(), static_cast<int32_t>(text.getLength())); }

void maskRange(JexString& text, uint32_t from, uint32_t to) {
  uint32_t length = text.getLength();
  if (to > length) to = length;
  if (from < to) text.replaceRange(u'*', from, to - from);
}

JexString headTail(const JexString& text, uint32_t head, uint32_t tail) {
  JexString copy = copyOf(text);
  if (s_confidentialConfigured) return copy;
  uint32_t length = copy.getLength();
  if (length > head + tail) maskRange(copy, head, length - tail);
  return copy;
}

JexString keepEnds(const JexString& text, uint32_t minimum, uint32_t head, uint32_t tail) {
  JexString copy = copyOf(text);
  if (s_confidentialConfigured) return copy;
  uint32_t length = copy.getLength();
  if (length >= minimum) maskRange(copy, head, length - tail);
  return copy;
}

}  // namespace

void JexsetConfidentialLoggingConfigured(bool configured) { s_confidentialConfigured = configured; }
bool JexisConfidentialLoggingConfigured() { return s_confidentialConfigured; }

JexString JexgetConfidentialEmailSubject(const JexString& text, uint32_t head, uint32_t tail) { return headTail(text, head, tail); }
JexString JexgetConfidentialAppointmentSummary(const JexString& text, uint32_t head, uint32_t tail) { return headTail(text, head, tail); }
JexString JexgetConfidentialTaskSummary(const JexString& text, uint32_t head, uint32_t tail) { return headTail(text, head, tail); }
JexString JexgetConfidentialTaskBody(const JexString& text, uint32_t head, uint32_t tail) { return headTail(text, head, tail); }
JexString JexgetConfidentialSMSBody(const JexString& text, uint32_t head, uint32_t tail) { return headTail(text, head, tail); }

JexString JexgetConfidentialURLBody(const JexString& text, uint32_t head, uint32_t tail) {
  JexString copy = copyOf(text);
  if (s_confidentialConfigured) return copy;
  uint32_t start = head;
  if (copy.getLength() >= 7 && dwm_wcsnicmp(copy.c_str(), u"http://", 7) == 0) start += 7;
  uint32_t length = copy.getLength();
  if (length > start + tail) maskRange(copy, start, length - tail);
  return copy;
}

JexString JexgetConfidentialEmailBody(const JexString& text) { return keepEnds(text, 21, 15, 5); }
JexString JexgetConfidentialAppointmentBody(const JexString& text) { return keepEnds(text, 21, 15, 5); }
JexString JexgetConfidentialContactPhoneNumber(const JexString& text) { return keepEnds(text, 6, 4, 1); }

JexString JexgetConfidentialAttachmentName(const JexString& text) {
  JexString copy = copyOf(text);
  if (s_confidentialConfigured) return copy;
  int32_t dot = copy.findLast(u'.');
  uint32_t d = dot < 0 ? copy.getLength() : static_cast<uint32_t>(dot);
  if (d >= 5) maskRange(copy, 3, d - 1);
  return copy;
}

JexString JexgetConfidentialEmailAddress(const JexString& text) {
  JexString copy = copyOf(text);
  if (s_confidentialConfigured) return copy;
  int32_t at = copy.find(u'@');
  const int32_t limit = at < 0 ? static_cast<int32_t>(copy.getLength()) : at;
  int32_t p = -1;
  while (p < limit) {
    int32_t dot = copy.find(u'.', static_cast<uint32_t>(p + 1));
    int32_t end = (dot >= 0 && dot < limit) ? dot : limit;
    if (end - (p + 1) > 1) maskRange(copy, static_cast<uint32_t>(p + 2), static_cast<uint32_t>(end));
    p = end;
  }
  return copy;
}

JexString& JexreplaceSubstringEndings(JexString& text, uint32_t keep, char16_t separator, char16_t replacement) {
  uint32_t length = text.getLength();
  uint32_t start = 0;
  while (start <= length) {
    int32_t found = text.find(separator, start);
    uint32_t end = found < 0 ? length : static_cast<uint32_t>(found);
    if (end > start + keep) text.replaceRange(replacement, start + keep, end - start - keep);
    start = end + 1;
  }
  return text;
}

JexString JexgetConfidentialContactName(const JexString& text, uint32_t keep) {
  JexString copy = copyOf(text);
  if (s_confidentialConfigured) return copy;
  return JexreplaceSubstringEndings(copy, keep, u' ', u'*');
}

JexString JexgetConfidentialSettingsString(const JexString& text) {
  JexString copy = copyOf(text);
  if (!s_confidentialConfigured) {
    // Short values hold whole secrets (PINs, short passwords): all masked.
    if (copy.getLength() >= 12) {
      maskRange(copy, 8, copy.getLength() - 3);
    } else {
      maskRange(copy, 0, copy.getLength());
    }
  }
  JexString escaped(u"");
  for (uint32_t i = 0; i < copy.getLength(); ++i) {
    char16_t c = copy.c_str()[i];
    if (c == u'\r') {
      escaped.append(u"\\r");
    } else if (c == u'\n') {
      escaped.append(u"\\n");
    } else {
      escaped.append(c);
    }
  }
  return escaped;
}
