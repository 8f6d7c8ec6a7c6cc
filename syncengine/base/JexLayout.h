#pragma once
// Log layouts turn one event into one 8-bit line: the simple layout (level,
// " - ", message) and the pattern layout ("%d %p %c %t %m %l" conversions
// with width, justification and precision, and a date pattern). A layout is
// owned by one appender; the returned text stays valid until the next call.
// One thread.

#include "JexDateTime.h"
#include "JexNonRefStringT.h"
#include "JexPooled.h"

class JexConfigurationProvider;
class JexLogEvent;

class JexLayout {
 public:
  JEX_POOLED_ALLOCATION
  virtual bool applyConfiguration(JexConfigurationProvider* element) = 0;
  // A line written once at the top of each new file; null for none.
  virtual const char* getHeader() { return nullptr; }
  virtual const char* getFooter() { return nullptr; }
  virtual const char* format(const JexLogEvent* event) = 0;
  virtual void release() { delete this; }
  virtual ~JexLayout() {}
};

class JexSimpleLayout : public JexLayout {
 public:
  bool applyConfiguration(JexConfigurationProvider*) override { return true; }
  const char* format(const JexLogEvent* event) override;

 private:
  JexNarrowBuilder m_line;
};

// Formats a date-time by a pattern of y M d H h m s S E a fields and quoted
// literal text.
class JexDateFormat {
 public:
  explicit JexDateFormat(const char* pattern) : m_pattern(pattern) {}
  virtual ~JexDateFormat() {}
  void setDateFormat(const char* pattern) { m_pattern = pattern; }
  const char* getDateFormat() const { return m_pattern.c_str(); }
  // Null when the pattern is empty or has an unclosed quote.
  const char* format(const JexDateTime& date);

 private:
  JexNarrowString m_pattern;
  JexNarrowBuilder m_result;
  JexNarrowBuilder m_pending;
};

class JexPatternLayout : public JexLayout {
 public:
  JexPatternLayout();
  bool applyConfiguration(JexConfigurationProvider* element) override;
  // The caption line (the pattern over a null event), cached.
  const char* getHeader() override;
  // A null event gives the caption line.
  const char* format(const JexLogEvent* event) override;
  void setFormat(const char* pattern);
  const char* getFormat() const { return m_pattern.c_str(); }

 private:
  void appendValue(const char* value, bool leftPad, int32_t width, int32_t precision);

  JexNarrowString m_pattern;
  JexNarrowBuilder m_output;
  JexNarrowString m_header;
  JexDateFormat m_dateFormat;
};

class JexLayoutFactory {
 public:
  virtual const char16_t* getName() = 0;
  virtual JexLayout* createLayoutInstance() = 0;
  virtual void release() { delete this; }
  virtual ~JexLayoutFactory() {}
};

class JexSimpleLayoutFactory : public JexLayoutFactory {
 public:
  const char16_t* getName() override { return u"SimpleLayoutFactory"; }
  JexLayout* createLayoutInstance() override;
};

class JexPatternLayoutFactory : public JexLayoutFactory {
 public:
  const char16_t* getName() override { return u"PatternLayoutFactory"; }
  JexLayout* createLayoutInstance() override;
};
