#pragma once
// Appenders receive the events of the loggers they are attached to and
// write one line per event. JexBasicAppender adds the threshold, the layout,
// the header and the base-information lines of providers; JexFileAppender
// writes one UTF-8 file with a byte-order mark and a size limit. Reference
// counted: the logger lists hold one reference each. One thread.

#include "JexAbstractFile.h"
#include "JexDynamicArray.h"
#include "JexLogger.h"
#include "JexRefObject.h"

class JexLayout;

class JexAppender : public JexRefObject {
 public:
  JexAppender() : m_rootLogger(nullptr) {}
  virtual bool applyConfiguration(JexConfigurationProvider* element) = 0;
  virtual const char16_t* getName() = 0;
  virtual JexLayout* getLayout() = 0;
  virtual bool setLayout(JexLayout* layout) = 0;
  virtual void logEvent(const JexLogEvent* event) = 0;

  void setRootLogger(JexLogger* root) { m_rootLogger = root; }
  JexLogger* getRootLogger() const { return m_rootLogger; }

 protected:
  JexLogger* m_rootLogger;
};

// Writes complete lines to an appender's destination, without layout.
class JexBaseLogInfoLogger {
 public:
  virtual ~JexBaseLogInfoLogger() {}
  virtual void printLine(const char* line) = 0;
};

// Supplied by the application: writes its device or version lines at the
// top of every new log file.
class JexBaseLogInfoProvider {
 public:
  virtual ~JexBaseLogInfoProvider() {}
  virtual void printBaseLogInfo(JexBaseLogInfoLogger* logger) = 0;
};

class JexBasicAppender : public JexAppender, public JexBaseLogInfoLogger {
 public:
  JexBasicAppender();
  ~JexBasicAppender() override;

  bool applyConfiguration(JexConfigurationProvider* element) override;
  const char16_t* getName() override { return m_name.c_str(); }
  void setName(const char16_t* name) { m_name = name ? name : u""; }
  JexLayout* getLayout() override { return m_layout; }
  bool setLayout(JexLayout* layout) override;
  void logEvent(const JexLogEvent* event) override;
  virtual bool addBaseLogInfoProvider(JexBaseLogInfoProvider* provider);
  virtual bool removeBaseLogInfoProvider(JexBaseLogInfoProvider* provider);
  virtual bool processConfigurationParameter(JexConfigurationProvider* param);
  void setThreshold(JexLogLevel threshold) {
    m_threshold = threshold;
    m_thresholdSet = true;
  }

 protected:
  JexLayout* m_layout;
  JexWideString m_name;
  JexLogLevel m_threshold;
  bool m_thresholdSet;
  bool m_headerWritten;
  bool m_printingInfo;
  JexDynamicArray<JexBaseLogInfoProvider*> m_providers;
  JexDynamicArray<char*> m_pendingLines;
};

class JexFileAppender : public JexBasicAppender {
 public:
  JexFileAppender();
  ~JexFileAppender() override;

  bool processConfigurationParameter(JexConfigurationProvider* param) override;
  virtual const char16_t* getFile() { return m_path.c_str(); }
  virtual bool setFile(const char16_t* path);
  virtual bool getAppend() { return m_append; }
  virtual void setAppend(bool append) { m_append = append; }
  virtual int32_t getMaxFileSize() { return m_maxFileSize; }
  virtual void setMaxFileSize(int32_t size);
  virtual bool isMaxFileSizeExceeded();
  virtual void maxFileSizeExceeded();
  // A new, unopened file object for the path, or null.
  virtual JexAbstractFile* createFileObject() = 0;
  virtual const char* getLineSeparator() = 0;
  void printLine(const char* line) override;

 protected:
  // Writes the footer (when due) and closes the file.
  void closeFile();

  JexAbstractFile* m_file;
  JexWideString m_path;
  bool m_append;
  int32_t m_maxFileSize;
  int32_t m_knownSize;
  int32_t m_written;
};
