#pragma once
// The engine's logging entry point. Components ask getLogger for the logger
// of a dotted category and log printf-style per level. Loggers form one tree
// under the process-wide root logger, which owns them; a logger's own level
// (or its nearest ancestor's) filters, and the appenders of the nearest
// logger that has its own receive the event. The root also keeps the layout
// and appender factories and can be set up from a "log4k" configuration
// tree. No locks: used on the engine's one thread.

#include <cstdarg>

#include "JexDateTime.h"
#include "JexDynamicArray.h"
#include "JexHashTable.h"
#include "JexNonRefStringT.h"
#include "JexPooled.h"

typedef uint8_t JexLogLevel;
constexpr JexLogLevel JEX_LOG_FATAL_ERROR = 1;
constexpr JexLogLevel JEX_LOG_ERROR = 2;
constexpr JexLogLevel JEX_LOG_WARNING = 3;
constexpr JexLogLevel JEX_LOG_INFO = 4;
constexpr JexLogLevel JEX_LOG_DEBUG = 5;
constexpr JexLogLevel JEX_LOG_TRACE = 6;
constexpr JexLogLevel JEX_LOG_FINE_TRACE = 7;
constexpr JexLogLevel JEX_LOG_UNKNOWN = 255;

class JexAppender;
class JexLayout;
class JexLayoutFactory;
class JexStringEncoding;

// One event, built on the stack for one message and shared by all appenders.
class JexLogEvent {
 public:
  JexLogEvent(JexLogLevel level, uint32_t threadId, const char* category, const char* message);
  virtual ~JexLogEvent() {}
  virtual JexLogLevel getLevel() const { return m_level; }
  virtual const char* getLevelString() const;
  virtual const JexDateTime& getTimestamp() const { return m_timestamp; }
  virtual const char* getCategory() const { return m_category; }
  virtual const char* getMessage() const { return m_message; }
  virtual uint32_t getThreadId() const { return m_threadId; }

 private:
  JexDateTime m_timestamp;
  const char* m_message;
  const char* m_category;
  JexLogLevel m_level;
  uint32_t m_threadId;
};

// One element of a configuration tree.
class JexConfigurationProvider {
 public:
  virtual ~JexConfigurationProvider() {}
  virtual const char16_t* getName() = 0;
  // Null when absent.
  virtual const char16_t* getAttribute(const char16_t* name) = 0;
  virtual int32_t getAttributeAsLong(const char16_t* name) = 0;
  virtual bool getAttributeAsBool(const char16_t* name) = 0;
  // The children of that name in document order; the caller deletes the list.
  virtual JexDynamicArray<JexConfigurationProvider*>* getChildrenN(const char16_t* name) = 0;
};

class JexLogger;

class JexLoggerFactory {
 public:
  virtual ~JexLoggerFactory() {}
  virtual JexLogger* createLogger(JexLogger* parent, const char* name) = 0;
};

class JexAppenderFactory {
 public:
  virtual const char16_t* getName() = 0;
  // A new appender holding one reference, or null.
  virtual JexAppender* createAppenderInstance() = 0;
  virtual void release() { delete this; }
  virtual ~JexAppenderFactory() {}
};

class JexLogger {
 public:
  JEX_POOLED_ALLOCATION
  JexLogger(JexLogger* parent, const char* name);
  virtual ~JexLogger();
  JexLogger(const JexLogger&) = delete;
  JexLogger& operator=(const JexLogger&) = delete;

  virtual void fatalError(const char* format, ...);
  virtual void error(const char* format, ...);
  virtual void warning(const char* format, ...);
  virtual void info(const char* format, ...);
  virtual void debug(const char* format, ...);
  virtual void trace(const char* format, ...);
  virtual void fineTrace(const char* format, ...);
  virtual bool isLevelEnabled(JexLogLevel level) { return getLevel() >= level; }
  bool isFatalErrorEnabled() { return isLevelEnabled(JEX_LOG_FATAL_ERROR); }
  bool isErrorEnabled() { return isLevelEnabled(JEX_LOG_ERROR); }
  bool isWarningEnabled() { return isLevelEnabled(JEX_LOG_WARNING); }
  bool isInfoEnabled() { return isLevelEnabled(JEX_LOG_INFO); }
  bool isDebugEnabled() { return isLevelEnabled(JEX_LOG_DEBUG); }
  bool isTraceEnabled() { return isLevelEnabled(JEX_LOG_TRACE); }
  bool isFineTraceEnabled() { return isLevelEnabled(JEX_LOG_FINE_TRACE); }
  // Whether a line logged here reaches an appender (this logger's own, else
  // those of the nearest ancestor that has any): a caller that builds a
  // costly line asks first.
  bool reachesAnAppender() const;

  // Takes over the caller's reference; false for a duplicate name (the
  // caller keeps its reference then).
  virtual bool addAppender(JexAppender* appender);
  virtual JexAppender* getAppender(const char16_t* name);
  virtual bool removeAppender(const char16_t* name);
  virtual void removeAllAppenders();
  virtual const char* getName() const { return m_name.c_str(); }
  virtual JexLogger* getParent() const { return m_parent; }
  virtual JexLogger* getRootParent();
  // Own level when set, else the parent's; 4 (INFO) at the top.
  virtual JexLogLevel getLevel();
  virtual void setLevel(JexLogLevel level);
  virtual void logEvent(JexLogLevel level, const char* format, va_list args);
  virtual void release() { delete this; }

  static JexLogger* getLogger(const char* name);
  static JexLogger* getLogger(const char* name, JexLoggerFactory* factory);
  static JexLogger* getRootLogger();
  static void setRootLogger(JexLogger* logger, bool release);
  // Changes whenever the root logger is replaced. A root keeps the loggers
  // it made until then, so a caller may keep one for as long as this stays.
  static uint32_t getRootGeneration();
  static bool loggerExists(const char* name);
  // A category's logger kept by its caller (a thread_local slot of its own)
  // and looked up by name again only when the root logger changes.
  struct Slot {
    JexLogger* logger = nullptr;
    uint32_t generation = 0;
  };
  static JexLogger* getLogger(const char* name, Slot& slot) {
    const uint32_t current = getRootGeneration();
    if (!slot.logger || slot.generation != current) {
      slot.logger = getLogger(name);
      slot.generation = current;
    }
    return slot.logger;
  }

  // Tree maintenance of the root.
  JexDynamicArray<JexLogger*>& children() { return m_children; }
  void setParent(JexLogger* parent) { m_parent = parent; }

 protected:
  virtual JexLogger* findLogger(const char* name) const;
  virtual JexLogger* getLoggerV(const char* name, JexLoggerFactory* factory);

  JexNarrowString m_name;
  JexLogger* m_parent;
  JexDynamicArray<JexLogger*> m_children;
  JexDynamicArray<JexAppender*> m_appenders;
  bool m_hasOwnAppenders;
  JexLogLevel m_level;
  bool m_levelSet;
};

class JexRootLogger : public JexLogger {
 public:
  JexRootLogger();
  ~JexRootLogger() override;

  virtual bool applyConfiguration(JexConfigurationProvider* provider);
  virtual bool registerAppenderFactory(JexAppenderFactory* factory);
  virtual bool unregisterAppenderFactory(const char16_t* name);
  virtual bool registerLayoutFactory(JexLayoutFactory* factory);
  virtual bool unregisterLayoutFactory(const char16_t* name);
  virtual JexLayout* createLayoutInstance(const char16_t* factoryName);
  virtual const char* getThreadLabel(uint32_t threadId);
  virtual void setThreadLabel(uint32_t threadId, const char* label);
  // The level of a level text (names case-insensitive, or 1..7); 255 else.
  virtual JexLogLevel getLogLevel(const char16_t* text);
  JexLogger* getLoggerV(const char* name, JexLoggerFactory* factory) override;
  JexLogger* findLogger(const char* name) const override;

  // The UTF-8 encoding through which wide arguments are formatted.
  JexStringEncoding* getUtf8Encoding() const { return m_utf8; }

 private:
  void configureLogger(JexLogger* logger, JexConfigurationProvider* element);
  JexAppender* findConfiguredAppender(const char16_t* name);

  JexDynamicArray<JexAppenderFactory*> m_appenderFactories;
  JexDynamicArray<JexAppender*> m_configuredAppenders;
  JexDynamicArray<JexLayoutFactory*> m_layoutFactories;
  JexHashTable<char*, JexLogger*> m_loggersByName;
  JexHashTable<uint32_t, char*> m_threadLabels;
  JexStringEncoding* m_utf8;
};

// Wide text equality for names (both null counts as equal).
bool JexWideEquals(const char16_t* a, const char16_t* b);
bool JexWideEqualsIgnoreCase(const char16_t* a, const char16_t* b);
