#include "JexLogger.h"

#include <cstring>
#include <new>

#include "JexAppender.h"
#include "JexCollectionUtils.h"
#include "JexConfidential.h"
#include "JexLayout.h"
#include "JexPortStrings.h"
#include "JexStringEncoding.h"
#include "JexStringTokenizerT.h"
#include "Jexsprintf.h"

namespace {

JexLogger* s_rootLogger = new (std::nothrow) JexRootLogger();
uint32_t s_rootGeneration = 0;

char* copyText(const char* text) {
  size_t length = strlen(text);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) memcpy(copy, text, length + 1);
  return copy;
}

const char* const kLevelNames[] = {"", "FATAL_ERROR", "ERROR", "WARNING", "INFO", "DEBUG", "TRACE", "FINE_TRACE"};

}  // namespace

bool JexWideEquals(const char16_t* a, const char16_t* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

bool JexWideEqualsIgnoreCase(const char16_t* a, const char16_t* b) {
  if (!a || !b) return a == b;
  return dwm_wcsicmp(a, b) == 0;
}

// ---- events ----

JexLogEvent::JexLogEvent(JexLogLevel level, uint32_t threadId, const char* category, const char* message)
    : m_timestamp(JexDateTime::now(true)), m_message(message), m_category(category), m_level(level), m_threadId(threadId) {}

const char* JexLogEvent::getLevelString() const { return m_level >= 1 && m_level <= 7 ? kLevelNames[m_level] : ""; }

// ---- loggers ----

JexLogger::JexLogger(JexLogger* parent, const char* name)
    : m_name(name ? name : ""), m_parent(parent), m_hasOwnAppenders(false), m_level(JEX_LOG_UNKNOWN), m_levelSet(false) {}

JexLogger::~JexLogger() {
  for (int32_t i = 0; i < m_children.getSize(); ++i) m_children.get(i)->release();
  for (int32_t i = 0; i < m_appenders.getSize(); ++i) m_appenders.get(i)->release();
}

#define JEX_LOG_METHOD(method, level) \
  void JexLogger::method(const char* format, ...) {  \
    va_list args;                                    \
    va_start(args, format);                          \
    logEvent(level, format, args);                   \
    va_end(args);                                    \
  }
JEX_LOG_METHOD(fatalError, JEX_LOG_FATAL_ERROR)
JEX_LOG_METHOD(error, JEX_LOG_ERROR)
JEX_LOG_METHOD(warning, JEX_LOG_WARNING)
JEX_LOG_METHOD(info, JEX_LOG_INFO)
JEX_LOG_METHOD(debug, JEX_LOG_DEBUG)
JEX_LOG_METHOD(trace, JEX_LOG_TRACE)
JEX_LOG_METHOD(fineTrace, JEX_LOG_FINE_TRACE)
#undef JEX_LOG_METHOD

JexLogLevel JexLogger::getLevel() {
  if (m_levelSet) return m_level;
  return m_parent ? m_parent->getLevel() : JEX_LOG_INFO;
}

void JexLogger::setLevel(JexLogLevel level) {
  m_level = level;
  m_levelSet = true;
}

JexLogger* JexLogger::getRootParent() { return m_parent ? m_parent->getRootParent() : this; }

bool JexLogger::addAppender(JexAppender* appender) {
  m_hasOwnAppenders = true;
  if (!appender) return false;
  const char16_t* name = appender->getName();
  if (name && *name && getAppender(name)) return false;
  appender->setRootLogger(getRootParent());
  return m_appenders.add(appender);
}

JexAppender* JexLogger::getAppender(const char16_t* name) {
  for (int32_t i = 0; i < m_appenders.getSize(); ++i)
    if (JexWideEquals(m_appenders.get(i)->getName(), name)) return m_appenders.get(i);
  return nullptr;
}

bool JexLogger::removeAppender(const char16_t* name) {
  for (int32_t i = 0; i < m_appenders.getSize(); ++i) {
    if (JexWideEquals(m_appenders.get(i)->getName(), name)) {
      JexAppender* appender = nullptr;
      m_appenders.remove(i, &appender);
      appender->release();
      return true;
    }
  }
  return false;
}

void JexLogger::removeAllAppenders() {
  m_hasOwnAppenders = false;
  for (int32_t i = 0; i < m_appenders.getSize(); ++i) m_appenders.get(i)->release();
  m_appenders.clear();
}

bool JexLogger::reachesAnAppender() const {
  const JexLogger* target = this;
  while (target && !target->m_hasOwnAppenders) target = target->m_parent;
  return target && target->m_appenders.getSize() > 0;
}

void JexLogger::logEvent(JexLogLevel level, const char* format, va_list args) {
  if (!isLevelEnabled(level)) return;
  JexLogger* target = this;
  while (target && !target->m_hasOwnAppenders) target = target->m_parent;
  if (!target || target->m_appenders.getSize() == 0) return;
  JexRootLogger* root = static_cast<JexRootLogger*>(getRootLogger());
  char* message = nullptr;
  va_list copy;
  va_copy(copy, args);
  Jexsprintf<char>(format, copy, &message, root ? root->getUtf8Encoding() : nullptr);
  va_end(copy);
  if (!message) return;  // a message that cannot be allocated is skipped
  JexLogEvent event(level, 0, getName(), message);
  for (int32_t i = 0; i < target->m_appenders.getSize(); ++i) {
    JexAppender* appender = target->m_appenders.get(i);
    appender->addRef();
    appender->logEvent(&event);
    appender->release();
  }
  delete[] message;
}

JexLogger* JexLogger::getLogger(const char* name) { return getLogger(name, nullptr); }

namespace {

// Stands in for every named logger while no root logger is set (start-up,
// shutdown, a component used on its own), so that callers never get a null
// logger: it has no appenders, takes none and is never released.
class JexSilentLogger : public JexLogger {
public:
  JexSilentLogger() : JexLogger(nullptr, "silent") {}
  bool isLevelEnabled(JexLogLevel) override { return false; }
  bool addAppender(JexAppender*) override { return false; }   // the caller keeps it, as on any refusal
  void setLevel(JexLogLevel) override {}
  void release() override {}
};

JexLogger* silentLogger() {
  static JexSilentLogger silent;
  return &silent;
}

}  // namespace

JexLogger* JexLogger::getLogger(const char* name, JexLoggerFactory* factory) {
  if (!name || !*name) return nullptr;
  if (!s_rootLogger) return silentLogger();
  return s_rootLogger->getLoggerV(name, factory);
}

JexLogger* JexLogger::getRootLogger() { return s_rootLogger; }

uint32_t JexLogger::getRootGeneration() { return s_rootGeneration; }

void JexLogger::setRootLogger(JexLogger* logger, bool release) {
  if (logger == s_rootLogger) return;
  JexLogger* old = s_rootLogger;
  ++s_rootGeneration;
  s_rootLogger = logger;
  if (release && old) old->release();
}

bool JexLogger::loggerExists(const char* name) {
  if (!name || !*name) return true;
  if (!s_rootLogger) return false;
  return s_rootLogger->findLogger(name) != nullptr;
}

JexLogger* JexLogger::findLogger(const char*) const { return nullptr; }
JexLogger* JexLogger::getLoggerV(const char*, JexLoggerFactory*) { return nullptr; }

// ---- the root ----

JexRootLogger::JexRootLogger()
    : JexLogger(nullptr, "root"),
      m_loggersByName(JexcharHashCodeFunction, JexcharComparatorFunction),
      m_threadLabels(JexSimpleHashCodeFunction, JexSimpleComparatorFunction),
      m_utf8(JexStringEncoding::getStringEncoding(1)) {
  registerLayoutFactory(new (std::nothrow) JexSimpleLayoutFactory());
  registerLayoutFactory(new (std::nothrow) JexPatternLayoutFactory());
}

JexRootLogger::~JexRootLogger() {
  for (int32_t i = 0; i < m_appenderFactories.getSize(); ++i) m_appenderFactories.get(i)->release();
  for (int32_t i = 0; i < m_configuredAppenders.getSize(); ++i) m_configuredAppenders.get(i)->release();
  for (int32_t i = 0; i < m_layoutFactories.getSize(); ++i) m_layoutFactories.get(i)->release();
  JexDynamicArray<char*> keys;
  {
    JexHashTableBase::Iterator* it = m_loggersByName.JexHashTableBase::iterateKeys();
    void* key = nullptr;
    while (it && it->getNext(&key)) keys.add(static_cast<char*>(key));
    delete it;
  }
  for (int32_t i = 0; i < keys.getSize(); ++i) delete[] keys.get(i);
  JexDynamicArray<char*> labels;
  {
    JexHashTableBase::Iterator* it = m_threadLabels.JexHashTableBase::iterateItems();
    void* value = nullptr;
    while (it && it->getNext(&value)) labels.add(static_cast<char*>(value));
    delete it;
  }
  for (int32_t i = 0; i < labels.getSize(); ++i) delete[] labels.get(i);
  delete m_utf8;
}

JexLogger* JexRootLogger::findLogger(const char* name) const {
  JexLogger* logger = nullptr;
  return m_loggersByName.get(const_cast<char*>(name), &logger) ? logger : nullptr;
}

JexLogger* JexRootLogger::getLoggerV(const char* name, JexLoggerFactory* factory) {
  if (JexLogger* existing = findLogger(name)) return existing;
  JexStringTokenizerT<char> tokens(name, ".", 0);
  if (tokens.getTokenCount() == 0) return nullptr;
  JexNarrowString path;
  JexLogger* parent = this;
  while (const char* token = tokens.getNextToken()) {
    if (!path.isEmpty()) path.append('.');
    path += token;
    JexLogger* found = nullptr;
    for (int32_t i = 0; i < parent->children().getSize() && !found; ++i)
      if (strcmp(parent->children().get(i)->getName(), path.c_str()) == 0) found = parent->children().get(i);
    if (!found) break;
    parent = found;
    if (!tokens.hasMoreTokens()) return found;
  }
  JexLogger* logger = factory ? factory->createLogger(parent, name) : new (std::nothrow) JexLogger(parent, name);
  if (!logger) return nullptr;
  // Deeper categories made before this one move under it.
  size_t length = strlen(name);
  for (int32_t i = 0; i < parent->children().getSize();) {
    JexLogger* child = parent->children().get(i);
    if (strncmp(child->getName(), name, length) == 0 && child->getName()[length] == '.') {
      parent->children().remove(i);
      logger->children().add(child);
      child->setParent(logger);
    } else {
      ++i;
    }
  }
  char* key = copyText(name);
  if (!key || !parent->children().add(logger)) {
    delete[] key;
    logger->release();
    return nullptr;
  }
  if (!m_loggersByName.put(key, logger)) delete[] key;
  return logger;
}

JexLogLevel JexRootLogger::getLogLevel(const char16_t* text) {
  if (!text) return JEX_LOG_UNKNOWN;
  static const struct {
    const char16_t* name;
    JexLogLevel level;
  } kNames[] = {{u"FATAL_ERROR", 1}, {u"ERROR", 2}, {u"WARN", 3}, {u"WARNING", 3}, {u"INFO", 4},
                {u"INFORMATION", 4}, {u"DEBUG", 5},  {u"TRACE", 6}, {u"FINE_TRACE", 7}};
  for (const auto& entry : kNames)
    if (dwm_wcsicmp(text, entry.name) == 0) return entry.level;
  int32_t number = dwm_wtoi(text);
  return number >= 1 && number <= 7 ? static_cast<JexLogLevel>(number) : JEX_LOG_UNKNOWN;
}

bool JexRootLogger::registerLayoutFactory(JexLayoutFactory* factory) {
  if (!factory) return false;
  for (int32_t i = 0; i < m_layoutFactories.getSize(); ++i)
    if (JexWideEquals(m_layoutFactories.get(i)->getName(), factory->getName())) return false;
  return m_layoutFactories.add(factory);
}

bool JexRootLogger::unregisterLayoutFactory(const char16_t* name) {
  for (int32_t i = 0; i < m_layoutFactories.getSize(); ++i) {
    if (JexWideEquals(m_layoutFactories.get(i)->getName(), name)) {
      JexLayoutFactory* factory = nullptr;
      m_layoutFactories.remove(i, &factory);
      factory->release();
      return true;
    }
  }
  return false;
}

bool JexRootLogger::registerAppenderFactory(JexAppenderFactory* factory) {
  if (!factory) return false;
  for (int32_t i = 0; i < m_appenderFactories.getSize(); ++i) {
    if (JexWideEquals(m_appenderFactories.get(i)->getName(), factory->getName())) {
      factory->release();
      return false;
    }
  }
  if (!m_appenderFactories.add(factory)) {
    factory->release();
    return false;
  }
  return true;
}

bool JexRootLogger::unregisterAppenderFactory(const char16_t* name) {
  for (int32_t i = 0; i < m_appenderFactories.getSize(); ++i) {
    if (JexWideEquals(m_appenderFactories.get(i)->getName(), name)) {
      JexAppenderFactory* factory = nullptr;
      m_appenderFactories.remove(i, &factory);
      factory->release();
      return true;
    }
  }
  return false;
}

JexLayout* JexRootLogger::createLayoutInstance(const char16_t* factoryName) {
  for (int32_t i = 0; i < m_layoutFactories.getSize(); ++i)
    if (JexWideEquals(m_layoutFactories.get(i)->getName(), factoryName)) return m_layoutFactories.get(i)->createLayoutInstance();
  return nullptr;
}

const char* JexRootLogger::getThreadLabel(uint32_t threadId) {
  char* label = nullptr;
  return m_threadLabels.get(threadId, &label) ? label : nullptr;
}

void JexRootLogger::setThreadLabel(uint32_t threadId, const char* label) {
  char* old = nullptr;
  if (m_threadLabels.remove(threadId, &old)) delete[] old;
  if (!label) return;
  char* copy = copyText(label);
  if (copy && !m_threadLabels.put(threadId, copy)) delete[] copy;
}

JexAppender* JexRootLogger::findConfiguredAppender(const char16_t* name) {
  for (int32_t i = 0; i < m_configuredAppenders.getSize(); ++i)
    if (JexWideEquals(m_configuredAppenders.get(i)->getName(), name)) return m_configuredAppenders.get(i);
  return nullptr;
}

void JexRootLogger::configureLogger(JexLogger* logger, JexConfigurationProvider* element) {
  JexLogLevel level = JEX_LOG_UNKNOWN;
  JexDynamicArray<JexConfigurationProvider*>* priorities = element->getChildrenN(u"priority");
  if (priorities && priorities->getSize() > 0) level = getLogLevel(priorities->get(0)->getAttribute(u"value"));
  delete priorities;
  logger->setLevel(level);
  logger->removeAllAppenders();
  JexDynamicArray<JexConfigurationProvider*>* refs = element->getChildrenN(u"appender-ref");
  for (int32_t i = 0; refs && i < refs->getSize(); ++i) {
    const char16_t* ref = refs->get(i)->getAttribute(u"ref");
    if (!ref || logger->getAppender(ref)) continue;
    JexAppender* appender = findConfiguredAppender(ref);
    if (!appender) continue;
    appender->addRef();
    if (!logger->addAppender(appender)) appender->release();
  }
  delete refs;
}

bool JexRootLogger::applyConfiguration(JexConfigurationProvider* provider) {
  if (!provider || !JexWideEquals(provider->getName(), u"log4k")) return false;
  JexDynamicArray<JexConfigurationProvider*>* appenders = provider->getChildrenN(u"appender");
  for (int32_t i = 0; appenders && i < appenders->getSize(); ++i) {
    JexConfigurationProvider* element = appenders->get(i);
    const char16_t* name = element->getAttribute(u"name");
    const char16_t* factoryName = element->getAttribute(u"factory-name");
    if (!name || !factoryName) continue;
    if (JexAppender* existing = findConfiguredAppender(name)) {
      existing->applyConfiguration(element);
      continue;
    }
    JexAppenderFactory* factory = nullptr;
    for (int32_t f = 0; f < m_appenderFactories.getSize() && !factory; ++f)
      if (JexWideEquals(m_appenderFactories.get(f)->getName(), factoryName)) factory = m_appenderFactories.get(f);
    if (!factory) continue;
    JexAppender* appender = factory->createAppenderInstance();
    if (!appender) continue;
    appender->setRootLogger(this);
    if (appender->applyConfiguration(element) && m_configuredAppenders.add(appender)) continue;
    appender->release();
  }
  delete appenders;
  JexDynamicArray<JexConfigurationProvider*>* roots = provider->getChildrenN(u"root");
  if (roots && roots->getSize() > 0) configureLogger(this, roots->get(0));
  delete roots;
  JexDynamicArray<JexConfigurationProvider*>* categories = provider->getChildrenN(u"category");
  for (int32_t i = 0; categories && i < categories->getSize(); ++i) {
    const char16_t* name = categories->get(i)->getAttribute(u"name");
    if (!name) continue;
    JexNarrowString narrow;
    for (const char16_t* p = name; *p; ++p) narrow.append(static_cast<char>(*p < 0x80 ? *p : '?'));
    if (JexLogger* logger = getLogger(narrow.c_str())) configureLogger(logger, categories->get(i));
    // Only a configured "confidential" category logs personal data clear.
    if (narrow == "confidential") JexsetConfidentialLoggingConfigured(true);
  }
  delete categories;
  return true;
}
