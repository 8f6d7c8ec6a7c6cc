#include "JexAppender.h"

#include <cstring>
#include <new>

#include "JexLayout.h"
#include "JexPortStrings.h"

namespace {
char* copyLine(const char* line) {
  size_t length = strlen(line);
  char* copy = new (std::nothrow) char[length + 1];
  if (copy) memcpy(copy, line, length + 1);
  return copy;
}
}  // namespace

// ---- basic appender ----

JexBasicAppender::JexBasicAppender()
    : m_layout(nullptr), m_threshold(JEX_LOG_UNKNOWN), m_thresholdSet(false), m_headerWritten(false), m_printingInfo(false) {}

JexBasicAppender::~JexBasicAppender() {
  if (m_layout) m_layout->release();
  for (int32_t i = 0; i < m_pendingLines.getSize(); ++i) delete[] m_pendingLines.get(i);
}

bool JexBasicAppender::setLayout(JexLayout* layout) {
  if (m_layout && m_layout != layout) m_layout->release();
  m_layout = layout;
  return true;
}

bool JexBasicAppender::addBaseLogInfoProvider(JexBaseLogInfoProvider* provider) {
  for (int32_t i = 0; i < m_providers.getSize(); ++i)
    if (m_providers.get(i) == provider) return false;
  return m_providers.add(provider);
}

bool JexBasicAppender::removeBaseLogInfoProvider(JexBaseLogInfoProvider* provider) {
  for (int32_t i = 0; i < m_providers.getSize(); ++i)
    if (m_providers.get(i) == provider) return m_providers.remove(i);
  return false;
}

void JexBasicAppender::logEvent(const JexLogEvent* event) {
  if (m_thresholdSet && m_threshold < event->getLevel()) return;
  if (!m_headerWritten) {
    m_headerWritten = true;
    for (int32_t i = 0; i < m_providers.getSize(); ++i) {
      m_printingInfo = true;
      m_providers.get(i)->printBaseLogInfo(this);
      m_printingInfo = false;
    }
    const char* header = m_layout ? m_layout->getHeader() : nullptr;
    if (header) printLine(header);
  }
  const char* line = m_layout ? m_layout->format(event) : event->getMessage();
  if (!line) return;
  if (m_printingInfo) {
    // Logged from inside a provider: written after the next regular line.
    char* copy = copyLine(line);
    if (copy && !m_pendingLines.add(copy)) delete[] copy;
    return;
  }
  printLine(line);
  for (int32_t i = 0; i < m_pendingLines.getSize(); ++i) {
    printLine(m_pendingLines.get(i));
    delete[] m_pendingLines.get(i);
  }
  m_pendingLines.clear();
}

bool JexBasicAppender::processConfigurationParameter(JexConfigurationProvider* param) {
  const char16_t* name = param->getAttribute(u"name");
  const char16_t* value = param->getAttribute(u"value");
  if (!name || !value) return false;
  if (dwm_wcsicmp(name, u"Threshold") != 0) return false;
  JexRootLogger* root = static_cast<JexRootLogger*>(m_rootLogger ? m_rootLogger : JexLogger::getRootLogger());
  setThreshold(root ? root->getLogLevel(value) : JEX_LOG_UNKNOWN);
  return true;
}

bool JexBasicAppender::applyConfiguration(JexConfigurationProvider* element) {
  const char16_t* name = element->getAttribute(u"name");
  if (!name) return false;
  setName(name);
  JexDynamicArray<JexConfigurationProvider*>* params = element->getChildrenN(u"param");
  for (int32_t i = 0; params && i < params->getSize(); ++i) processConfigurationParameter(params->get(i));
  delete params;
  setLayout(nullptr);
  JexDynamicArray<JexConfigurationProvider*>* layouts = element->getChildrenN(u"layout");
  bool ok = true;
  if (layouts && layouts->getSize() > 0) {
    JexConfigurationProvider* layoutElement = layouts->get(0);
    const char16_t* factoryName = layoutElement->getAttribute(u"factory-name");
    if (factoryName) {
      JexRootLogger* root = static_cast<JexRootLogger*>(m_rootLogger ? m_rootLogger : JexLogger::getRootLogger());
      JexLayout* layout = root ? root->createLayoutInstance(factoryName) : nullptr;
      if (!layout) {
        ok = false;
      } else if (!layout->applyConfiguration(layoutElement)) {
        layout->release();
        ok = false;
      } else {
        setLayout(layout);
      }
    }
  }
  delete layouts;
  return ok;
}

// ---- file appender ----

JexFileAppender::JexFileAppender() : m_file(nullptr), m_append(false), m_maxFileSize(0x80000), m_knownSize(-1), m_written(-1) {}

JexFileAppender::~JexFileAppender() { closeFile(); }

void JexFileAppender::closeFile() {
  if (!m_file) return;
  const char* footer = m_layout ? m_layout->getFooter() : nullptr;
  if (m_headerWritten && footer) printLine(footer);
  delete m_file;
  m_file = nullptr;
  m_headerWritten = false;
}

bool JexFileAppender::setFile(const char16_t* path) {
  JexWideString next(path ? path : u"");
  if (next == m_path) return true;
  closeFile();
  m_path = next;
  return true;
}

void JexFileAppender::setMaxFileSize(int32_t size) {
  m_maxFileSize = size;
  if (isMaxFileSizeExceeded()) maxFileSizeExceeded();
}

bool JexFileAppender::isMaxFileSizeExceeded() {
  if (m_maxFileSize < 1 || !m_file) return false;
  if (m_knownSize == -1) {
    int32_t size = m_file->getSize();
    if (size < 1) return false;
    m_knownSize = size;
    m_written = 0;
  }
  return m_knownSize + m_written > m_maxFileSize;
}

void JexFileAppender::maxFileSizeExceeded() {
  if (m_file) {
    m_file->deleteFile(false);
    delete m_file;
    m_file = nullptr;
  }
  m_headerWritten = false;
  m_knownSize = -1;
  m_written = -1;
}

bool JexFileAppender::processConfigurationParameter(JexConfigurationProvider* param) {
  if (JexBasicAppender::processConfigurationParameter(param)) return true;
  const char16_t* name = param->getAttribute(u"name");
  const char16_t* value = param->getAttribute(u"value");
  if (!name || !value) return false;
  if (dwm_wcsicmp(name, u"Append") == 0) {
    setAppend(param->getAttributeAsBool(u"value"));
  } else if (dwm_wcsicmp(name, u"MaxFileSize") == 0) {
    setMaxFileSize(param->getAttributeAsLong(u"value"));
  } else if (dwm_wcsicmp(name, u"File") == 0) {
    setFile(value);
  } else {
    return false;
  }
  return true;
}

void JexFileAppender::printLine(const char* line) {
  if (isMaxFileSizeExceeded()) maxFileSizeExceeded();
  bool byteOrderMark = false;
  if (m_file) {
    byteOrderMark = m_knownSize == 0 || (m_knownSize == -1 && m_file->getSize() == 0);
  } else {
    m_file = createFileObject();
    m_knownSize = -1;
    m_written = -1;
    if (!m_file) return;
    if (JexAbstractFile* folder = m_file->getParentFolder()) {
      if (!folder->exists()) folder->createDir();
      delete folder;
    }
    const int32_t access = JexAbstractFile::kAccessRead | JexAbstractFile::kAccessWrite;
    bool opened = m_append ? m_file->open(1, access, 1) : m_file->create(1, access, 1);
    if (!opened) {
      delete m_file;
      m_file = nullptr;
      return;
    }
    byteOrderMark = m_append ? m_file->seek(0, 2) == 0 : true;
  }
  const char* separator = getLineSeparator();
  size_t lineLength = strlen(line), separatorLength = separator ? strlen(separator) : 0;
  size_t total = (byteOrderMark ? 3 : 0) + lineLength + separatorLength;
  uint8_t* buffer = new (std::nothrow) uint8_t[total];
  if (!buffer) return;
  size_t at = 0;
  if (byteOrderMark) {
    memcpy(buffer, "\xEF\xBB\xBF", 3);
    at = 3;
  }
  memcpy(buffer + at, line, lineLength);
  if (separatorLength) memcpy(buffer + at + lineLength, separator, separatorLength);
  m_file->write(buffer, static_cast<int32_t>(total));
  delete[] buffer;
  if (m_knownSize != -1) m_written += static_cast<int32_t>(total);
}
