#include "JexLayout.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "JexLogger.h"
#include "JexPortStrings.h"

namespace {

const char* const kMonths[] = {"", "January", "February", "March", "April", "May", "June", "July", "August", "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void appendNumber(JexNarrowBuilder& out, uint32_t value, int32_t digits) {
  char text[16];
  int n = snprintf(text, sizeof text, "%u", value);
  for (int i = n; i < digits; ++i) out.append('0');
  out.append(text, static_cast<uint32_t>(n));
}

void appendName(JexNarrowBuilder& out, const char* name, int32_t count) {
  uint32_t length = static_cast<uint32_t>(strlen(name));
  out.append(name, static_cast<uint32_t>(count) < length ? static_cast<uint32_t>(count) : length);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

const char* JexSimpleLayout::format(const JexLogEvent* event) {
  m_line.clear();
  if (!event) return m_line.c_str();
  m_line += event->getLevelString();
  m_line += " - ";
  if (event->getMessage()) m_line += event->getMessage();
  return m_line.c_str();
}

// ---- date format ----

const char* JexDateFormat::format(const JexDateTime& date) {
  if (m_pattern.isEmpty() || date.isNull()) return nullptr;
  m_result.clear();
  m_pending.clear();
  int32_t year, month, day, hour, minute, second, millis, dayOfWeek;
  if (JexFailed(date.getDateComponents(&year, &month, &day, &hour, &minute, &second, &millis, &dayOfWeek))) return nullptr;
  const char* p = m_pattern.c_str();
  const uint32_t length = m_pattern.getLength();
  for (uint32_t i = 0; i < length;) {
    char c = p[i];
    if (c == '\'') {
      if (i + 1 < length && p[i + 1] == '\'') {
        m_pending.append('\'');
        i += 2;
        continue;
      }
      // A quoted run up to the next single quote; '' inside is one quote.
      ++i;
      bool closed = false;
      while (i < length) {
        if (p[i] == '\'') {
          if (i + 1 < length && p[i + 1] == '\'') {
            m_pending.append('\'');
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        m_pending.append(p[i++]);
      }
      if (!closed) return nullptr;
      continue;
    }
    if (!strchr("yMdHhmsSEa", c) || c == 0) {
      m_pending.append(c);
      ++i;
      continue;
    }
    int32_t n = 1;
    if (c != 'a')
      while (i + n < length && p[i + n] == c) ++n;
    m_result.append(m_pending);
    m_pending.clear();
    switch (c) {
      case 'y': {
        char text[16];
        int digits = snprintf(text, sizeof text, "%d", year);
        if (n < digits) {
          m_result.append(text + digits - n, static_cast<uint32_t>(n));
        } else {
          appendNumber(m_result, static_cast<uint16_t>(year), n);
        }
        break;
      }
      case 'M':
        if (n >= 3 && month >= 1 && month <= 12) {
          appendName(m_result, kMonths[month], n);
        } else {
          appendNumber(m_result, static_cast<uint16_t>(month), n);
        }
        break;
      case 'd': appendNumber(m_result, static_cast<uint16_t>(day), n); break;
      case 'H': appendNumber(m_result, static_cast<uint16_t>(hour), n); break;
      case 'h': appendNumber(m_result, static_cast<uint16_t>(hour == 0 ? 12 : hour > 12 ? hour - 12 : hour), n); break;
      case 'm': appendNumber(m_result, static_cast<uint16_t>(minute), n); break;
      case 's': appendNumber(m_result, static_cast<uint16_t>(second), n); break;
      case 'S': appendNumber(m_result, static_cast<uint16_t>(millis), n); break;
      case 'E': appendName(m_result, kDays[(dayOfWeek % 7 + 7) % 7], n); break;
      case 'a': m_result += hour < 12 ? "AM" : "PM"; break;
    }
    i += static_cast<uint32_t>(n);
  }
  return m_result.c_str();
}

// ---- pattern layout ----

JexPatternLayout::JexPatternLayout() : m_pattern("[%d] [%p] [%c] [%t] %m"), m_dateFormat("yyyy-MM-dd HH:mm:ss,SSS") {}

void JexPatternLayout::setFormat(const char* pattern) {
  if (!pattern) return;
  m_pattern = pattern;
  m_header.clear();
  const char* p = m_pattern.c_str();
  const uint32_t length = m_pattern.getLength();
  uint32_t start = length;
  for (uint32_t i = 0; i + 2 < length; ++i) {
    if (p[i] != '%') continue;
    if (p[i + 1] == '%') {
      ++i;
      continue;
    }
    if (p[i + 1] == 'd' && p[i + 2] == '{') {
      start = i;
      break;
    }
  }
  if (start == length) return;
  // The closing brace outside quotes.
  bool quoted = false;
  uint32_t close = length;
  for (uint32_t i = start + 3; i < length; ++i) {
    if (p[i] == '\'') {
      if (quoted && i + 1 < length && p[i + 1] == '\'') {
        ++i;
        continue;
      }
      quoted = !quoted;
    } else if (p[i] == '}' && !quoted) {
      close = i;
      break;
    }
  }
  if (close == length) return;
  JexNarrowString datePattern = m_pattern.substring(start + 3, close - start - 3);
  m_dateFormat.setDateFormat(datePattern.c_str());
  m_pattern.deleteRange(start + 2, close - start - 1);
}

const char* JexPatternLayout::getHeader() {
  if (m_header.isEmpty()) m_header = format(nullptr);
  return m_header.c_str();
}

bool JexPatternLayout::applyConfiguration(JexConfigurationProvider* element) {
  JexDynamicArray<JexConfigurationProvider*>* params = element ? element->getChildrenN(u"param") : nullptr;
  for (int32_t i = 0; params && i < params->getSize(); ++i) {
    const char16_t* name = params->get(i)->getAttribute(u"name");
    const char16_t* value = params->get(i)->getAttribute(u"value");
    if (!name || !value || dwm_wcsicmp(name, u"ConversionPattern") != 0) continue;
    JexNarrowString narrow;
    for (const char16_t* c = value; *c; ++c) narrow.append(static_cast<char>(*c < 0x100 ? *c : '?'));
    setFormat(narrow.c_str());
  }
  delete params;
  return true;
}

void JexPatternLayout::appendValue(const char* value, bool leftPad, int32_t width, int32_t precision) {
  int32_t n = static_cast<int32_t>(strlen(value));
  if (width >= 0 && n < width) {
    if (leftPad)
      for (int32_t i = n; i < width; ++i) m_output.append(' ');
    m_output += value;
    if (!leftPad)
      for (int32_t i = n; i < width; ++i) m_output.append(' ');
  } else if (precision >= 0 && n > precision) {
    m_output += value + (n - precision);
  } else {
    m_output += value;
  }
}

const char* JexPatternLayout::format(const JexLogEvent* event) {
  m_output.clear();
  JexNarrowBuilder pending;
  JexNarrowBuilder value;
  const char* p = m_pattern.c_str();
  const uint32_t length = m_pattern.getLength();
  char threadText[16];
  for (uint32_t i = 0; i < length; ++i) {
    if (p[i] != '%') {
      pending.append(p[i]);
      continue;
    }
    if (i + 1 >= length) break;  // a lone % at the end is dropped
    if (p[i + 1] == '%') {
      pending.append('%');
      ++i;
      continue;
    }
    ++i;
    bool leftPad = false;
    int32_t width = -1, precision = -1;
    if (p[i] == '-') {
      leftPad = true;
      width = 0;
      ++i;
    }
    if (i < length && isDigit(p[i])) {
      width = 0;
      while (i < length && isDigit(p[i])) width = width * 10 + (p[i++] - '0');
    }
    if (i < length && p[i] == '.') {
      precision = 0;
      ++i;
      while (i < length && isDigit(p[i])) precision = precision * 10 + (p[i++] - '0');
    }
    if (i >= length) break;
    const char* text = nullptr;
    switch (p[i]) {
      case 'd': text = event ? m_dateFormat.format(event->getTimestamp()) : "Date"; break;
      case 'p': text = event ? event->getLevelString() : "Priority"; break;
      case 'c': {
        int32_t dots = -1;
        if (i + 3 < length + 0 && p[i + 1] == '{' && isDigit(p[i + 2]) && p[i + 3] == '}') {
          dots = p[i + 2] - '0';
          i += 3;
        }
        if (!event) {
          text = "Category";
        } else {
          const char* category = event->getCategory() ? event->getCategory() : "";
          text = category;
          if (dots == 0) {
            text = "";
          } else if (dots > 0) {
            int32_t count = 0;
            for (int32_t k = static_cast<int32_t>(strlen(category)) - 1; k > 0; --k) {
              if (category[k] == '.' && ++count == dots) {
                text = category + k + 1;
                break;
              }
            }
          }
        }
        break;
      }
      case 't':
        if (event) {
          snprintf(threadText, sizeof threadText, "%u", event->getThreadId());
          text = threadText;
        } else {
          text = "Thread";
        }
        break;
      case 'm': text = event ? event->getMessage() : "Message"; break;
      case 'l': text = event ? "" : "Label"; break;
      default: continue;  // unknown conversions write nothing
    }
    if (!text) continue;
    m_output.append(pending);
    pending.clear();
    appendValue(text, leftPad, width, precision);
  }
  m_output.append(pending);
  return m_output.c_str();
}

JexLayout* JexSimpleLayoutFactory::createLayoutInstance() { return new (std::nothrow) JexSimpleLayout(); }
JexLayout* JexPatternLayoutFactory::createLayoutInstance() { return new (std::nothrow) JexPatternLayout(); }
