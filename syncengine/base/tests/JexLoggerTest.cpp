// The logger tree, levels and appender lookup, the pattern and simple
// layouts with their justification rules and date patterns, the basic
// appender's header and provider lines, and the file appender's byte-order
// mark and size limit on real files.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "JexAppender.h"
#include "JexLayout.h"
#include "JexLogger.h"
#include "JexConfidential.h"
#include "JexMemoryStreams.h"
#include "JexStringEncoding.h"
#include "JexXMLConfigurationProvider.h"
#include "JexXMLParser.h"
#include "qeltest/QelTest.h"

namespace {

class MemoryAppender : public JexBasicAppender {
 public:
  explicit MemoryAppender(const char16_t* name = u"") { setName(name); }
  std::vector<std::string> lines;
  void printLine(const char* line) override { lines.push_back(line); }
};

// A fresh root logger for one test; the process-wide one comes back after.
class ScopedRootLogger {
 public:
  ScopedRootLogger() : m_saved(JexLogger::getRootLogger()) { JexLogger::setRootLogger(new JexRootLogger(), false); }
  ~ScopedRootLogger() {
    JexLogger* mine = JexLogger::getRootLogger();
    JexLogger::setRootLogger(m_saved, false);
    mine->release();
  }
  JexRootLogger* root() { return static_cast<JexRootLogger*>(JexLogger::getRootLogger()); }

 private:
  JexLogger* m_saved;
};

class LoggerTreeTest : public testing::Test {
 protected:
  JexRootLogger* root() { return m_root.root(); }
  ScopedRootLogger m_root;
};

TEST_F(LoggerTreeTest, LevelTexts) {
  const std::pair<const char16_t*, int> cases[] = {{u"warn", 3},  {u"WaRnInG", 3}, {u"Information", 4}, {u"fine_trace", 7}, {u"7", 7},
                                                   {u"0", 255}, {u"8", 255},     {u"loud", 255},       {nullptr, 255}};
  for (const auto& c : cases) EXPECT_EQ(root()->getLogLevel(c.first), c.second);
}

TEST_F(LoggerTreeTest, DefaultLevelAndDelivery) {
  MemoryAppender* appender = new MemoryAppender();
  root()->addAppender(appender);
  JexLogger* log = JexLogger::getLogger("transport");
  EXPECT_EQ(log->getLevel(), JEX_LOG_INFO);
  log->debug("hidden");
  log->info("shown %d %ws", 7, u"wide\u00e9");
  ASSERT_EQ(appender->lines.size(), 1u);
  EXPECT_EQ(appender->lines[0], "shown 7 wide\xc3\xa9");
  log->setLevel(JEX_LOG_UNKNOWN);
  log->fineTrace("all levels");
  EXPECT_EQ(appender->lines.size(), 2u);
}

TEST_F(LoggerTreeTest, DeeperCategoryMovesUnderItsAncestor) {
  JexLogger* xyz = JexLogger::getLogger("x.y.z");
  EXPECT_EQ(xyz->getParent(), root());
  EXPECT_FALSE(JexLogger::loggerExists("x.y"));
  JexLogger* xy = JexLogger::getLogger("x.y");
  EXPECT_EQ(xyz->getParent(), xy);
  EXPECT_EQ(JexLogger::getLogger("x.y.z"), xyz);
  xy->setLevel(JEX_LOG_TRACE);
  EXPECT_EQ(xyz->getLevel(), JEX_LOG_TRACE);
  EXPECT_TRUE(JexLogger::loggerExists(""));
  EXPECT_EQ(JexLogger::getLogger(""), nullptr);
  EXPECT_EQ(JexLogger::getLogger(".."), nullptr);
}

// Without a root logger a named logger is a silent one, never null, and
// it keeps no appender and no level.
TEST(LoggerWithoutRootTest, NamedLoggersAreSilentStandIns) {
  JexLogger* saved = JexLogger::getRootLogger();
  JexLogger::setRootLogger(nullptr, false);
  JexLogger* log = JexLogger::getLogger("sync.data");
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(JexLogger::getLogger("other"), log);
  EXPECT_EQ(JexLogger::getLogger(""), nullptr);
  MemoryAppender appender(u"mine");
  EXPECT_FALSE(log->addAppender(&appender));
  log->setLevel(JEX_LOG_TRACE);
  EXPECT_FALSE(log->isLevelEnabled(JEX_LOG_FATAL_ERROR));
  log->info("nobody hears %d", 1);
  log->release();
  EXPECT_TRUE(appender.lines.empty());
  JexLogger::setRootLogger(saved, false);
}

TEST_F(LoggerTreeTest, OwnAppendersHideTheAncestors) {
  MemoryAppender* top = new MemoryAppender(u"top");
  MemoryAppender* own = new MemoryAppender(u"own");
  root()->addAppender(top);
  JexLogger* log = JexLogger::getLogger("sync.handler");
  log->addAppender(own);
  log->info("one");
  EXPECT_EQ(own->lines.size(), 1u);
  EXPECT_TRUE(top->lines.empty());
  MemoryAppender* duplicate = new MemoryAppender(u"own");
  EXPECT_FALSE(log->addAppender(duplicate));
  duplicate->release();
  EXPECT_TRUE(log->addAppender(new MemoryAppender()));
  EXPECT_TRUE(log->addAppender(new MemoryAppender()));
  log->removeAllAppenders();
  log->info("two");
  EXPECT_EQ(top->lines, std::vector<std::string>{"two"});
  EXPECT_TRUE(root()->removeAppender(u"top"));
  log->info("dropped silently");
}

TEST_F(LoggerTreeTest, ALineReachesTheNearestAppenders) {
  JexLogger* log = JexLogger::getLogger("transport.link");
  EXPECT_FALSE(log->reachesAnAppender());
  root()->addAppender(new MemoryAppender(u"top"));
  EXPECT_TRUE(log->reachesAnAppender());
  EXPECT_TRUE(root()->reachesAnAppender());
  log->addAppender(new MemoryAppender(u"own"));
  EXPECT_TRUE(root()->removeAppender(u"top"));
  EXPECT_TRUE(log->reachesAnAppender());
  EXPECT_FALSE(root()->reachesAnAppender());
  log->removeAllAppenders();
  EXPECT_FALSE(log->reachesAnAppender());
}

JexLogEvent eventOf(JexLogLevel level, const char* category, const char* message) { return JexLogEvent(level, 0, category, message); }

TEST(JexPatternLayoutTest, ConversionsAndModifiers) {
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"%m", "abc"},      {"[%m]", "[abc]"},        {"%m tail", "abc tail"}, {"%m%", "abc"},           {"%5.2p|", "INFO |"},
      {"%.2p", "FO"},     {"%-6p|", "  INFO|"},     {"%10p|", "INFO      |"}, {"%c{2}", "c.d"},         {"%c{9}", "a.b.c.d"},
      {"%c{0}|", "|"},    {"%q%m", "abc"},          {"100%% %m", "100% abc"}, {"%t %l|", "0 |"},        {"%.3c", "c.d"},
  };
  for (const auto& c : cases) {
    JexPatternLayout layout;
    layout.setFormat(c.pattern);
    JexLogEvent event = eventOf(JEX_LOG_INFO, "a.b.c.d", "abc");
    EXPECT_STREQ(layout.format(&event), c.expected) << c.pattern;
  }
}

TEST(JexPatternLayoutTest, CaptionLineOfThePortPattern) {
  JexPatternLayout layout;
  layout.setFormat("%d{MM-dd-yyyy HH:mm:ss:SSS} [%10.10p] [%12.12c] %m");
  EXPECT_STREQ(layout.getHeader(), "Date [Priority  ] [Category    ] Message");
  JexLogEvent event = eventOf(JEX_LOG_ERROR, "transport.connection.manager", "x");
  std::string line = layout.format(&event);
  EXPECT_EQ(line.substr(line.find('[')), "[ERROR     ] [tion.manager] x");
}

TEST(JexPatternLayoutTest, DatePatterns) {
  JexDateTime date(2011, 5, 17, 14, 3, 9, 42);
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss,SSS", "2011-05-17 14:03:09,042"}, {"MM-dd-yyyy HH:mm:ss:SSS", "05-17-2011 14:03:09:042"}, {"yy", "11"},
      {"h a", "2 PM"}, {"'at' HH", "at 14"}, {"''HH", "'14"}, {"MMM MMMM EEE", "May May Tue"}, {"MMMMMMM", "May"},
  };
  for (const auto& c : cases) {
    JexDateFormat format(c.pattern);
    const char* text = format.format(date);
    ASSERT_NE(text, nullptr) << c.pattern;
    EXPECT_STREQ(text, c.expected) << c.pattern;
  }
  JexDateFormat january("MMMMMMMMMM");
  EXPECT_STREQ(january.format(JexDateTime(2011, 1, 2, 0, 0, 0, 0)), "January");
  JexDateFormat unclosed("'at HH");
  EXPECT_EQ(unclosed.format(date), nullptr);
}

TEST(JexPatternLayoutTest, DatePatternIsKeptAcrossFormats) {
  JexPatternLayout layout;
  layout.setFormat("%d{HH:mm} %m");
  EXPECT_STREQ(layout.getFormat(), "%d %m");
  layout.setFormat("%d %m");
  JexLogEvent event = eventOf(JEX_LOG_INFO, "c", "m");
  std::string line = layout.format(&event);
  EXPECT_EQ(line.size(), 7u);  // HH:mm, a blank and the message
  layout.setFormat("%d{'unclosed} %m");  // no closing brace: kept as text
  EXPECT_STREQ(layout.getFormat(), "%d{'unclosed} %m");
}

TEST(JexSimpleLayoutTest, LevelDashMessage) {
  JexSimpleLayout layout;
  JexLogEvent event = eventOf(JEX_LOG_ERROR, "c", "x");
  EXPECT_STREQ(layout.format(&event), "ERROR - x");
}

class Provider : public JexBaseLogInfoProvider {
 public:
  JexLogger* logger = nullptr;
  void printBaseLogInfo(JexBaseLogInfoLogger* out) override {
    out->printLine("device line");
    if (logger) logger->info("from inside");
    out->printLine("version line");
  }
};

TEST_F(LoggerTreeTest, HeaderProvidersAndThreshold) {
  MemoryAppender* appender = new MemoryAppender();
  JexPatternLayout* layout = new JexPatternLayout();
  layout->setFormat("%p %m");
  appender->setLayout(layout);
  Provider provider;
  provider.logger = JexLogger::getLogger("base");
  appender->addBaseLogInfoProvider(&provider);
  EXPECT_FALSE(appender->addBaseLogInfoProvider(&provider));
  root()->addAppender(appender);
  provider.logger->info("first");
  provider.logger->info("second");
  EXPECT_EQ(appender->lines,
            (std::vector<std::string>{"device line", "version line", "Priority Message", "INFO first", "INFO from inside", "INFO second"}));
  appender->setThreshold(JEX_LOG_FATAL_ERROR);
  provider.logger->error("filtered");
  provider.logger->fatalError("passes");
  EXPECT_EQ(appender->lines.back(), "FATAL_ERROR passes");
}

// A file appender on the host's files through the engine's file interface.
class HostFileAppender : public JexFileAppender {
 public:
  JexAbstractFile* createFileObject() override { return JexAbstractFile::instantiate(getFile()); }
  const char* getLineSeparator() override { return "\n"; }
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class MemoryAppenderFactory : public JexAppenderFactory {
 public:
  static MemoryAppender* last;
  const char16_t* getName() override { return u"MemoryAppenderFactory"; }
  JexAppender* createAppenderInstance() override { return last = new MemoryAppender(); }
};
MemoryAppender* MemoryAppenderFactory::last = nullptr;

struct ParsedConfig {
  std::unique_ptr<JexStringEncoding> utf8{JexStringEncoding::getStringEncoding(1)};
  std::string text;
  std::unique_ptr<JexMemoryBufferInputStream> in;
  std::unique_ptr<JexXMLParser> parser;
  std::unique_ptr<JexXMLConfigurationProvider> provider;
  explicit ParsedConfig(const std::string& xml) : text(xml) {
    in.reset(new JexMemoryBufferInputStream(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size())));
    parser.reset(new JexXMLParser(in.get(), utf8.get(), false, true, false));
    provider.reset(new JexXMLConfigurationProvider(parser->getRootElement()));
  }
};

TEST_F(LoggerTreeTest, ConfigurationTree) {
  EXPECT_TRUE(root()->registerAppenderFactory(new MemoryAppenderFactory()));
  EXPECT_FALSE(root()->registerAppenderFactory(new MemoryAppenderFactory()));
  ParsedConfig config(
      "<log4k>"
      "<appender name=\"mem\" factory-name=\"MemoryAppenderFactory\">"
      "<param name=\"threshold\" value=\"debug\"/>"
      "<layout factory-name=\"PatternLayoutFactory\"><param name=\"ConversionPattern\" value=\"%p %c %m\"/></layout>"
      "</appender>"
      "<appender name=\"broken\" factory-name=\"NoSuchFactory\"/>"
      "<root><priority value=\"warn\"/><appender-ref ref=\"mem\"/></root>"
      "<category name=\"transport\"><priority value=\"TRACE\"/></category>"
      "<category name=\"confidential\"/>"
      "</log4k>");
  JexsetConfidentialLoggingConfigured(false);
  EXPECT_TRUE(root()->applyConfiguration(config.provider.get()));
  EXPECT_TRUE(JexisConfidentialLoggingConfigured());
  JexsetConfidentialLoggingConfigured(false);
  ASSERT_NE(MemoryAppenderFactory::last, nullptr);
  MemoryAppender* mem = MemoryAppenderFactory::last;
  JexLogger::getLogger("sync")->info("hidden by the root level");
  JexLogger::getLogger("sync")->warning("shown");
  JexLogger::getLogger("transport")->debug("passes the threshold");
  JexLogger::getLogger("transport")->trace("held back by the threshold");
  EXPECT_EQ(mem->lines, (std::vector<std::string>{"Priority Category Message", "WARNING sync shown", "DEBUG transport passes the threshold"}));
  ParsedConfig wrongCase("<LOG4K><root><priority value=\"1\"/></root></LOG4K>");
  EXPECT_FALSE(root()->applyConfiguration(wrongCase.provider.get()));
  EXPECT_EQ(root()->getLevel(), JEX_LOG_WARNING);
}

class FileAppenderTest : public qeltest::HostRootTest {
 protected:
  JexRootLogger* root() { return m_root.root(); }
  ScopedRootLogger m_root;
};

TEST_F(FileAppenderTest, MarkAppendAndSizeLimit) {
  const std::string path = HostPath("Home/logs/engine.log");
  const char16_t* enginePath = u"/Home/logs/engine.log";
  HostFileAppender* appender = new HostFileAppender();
  appender->setFile(enginePath);
  appender->setMaxFileSize(0);
  root()->addAppender(appender);
  JexLogger* log = JexLogger::getLogger("file");
  log->info("one");
  log->info("two");
  EXPECT_EQ(readAll(path), "\xEF\xBB\xBFone\ntwo\n");

  // Appending to a non-empty file adds no mark.
  root()->removeAllAppenders();
  HostFileAppender* again = new HostFileAppender();
  again->setAppend(true);
  again->setFile(enginePath);
  root()->addAppender(again);
  log->info("three");
  EXPECT_EQ(readAll(path), "\xEF\xBB\xBFone\ntwo\nthree\n");

  // Over the limit: the next line starts a new file with a mark.
  again->setMaxFileSize(10);
  log->info("four");
  EXPECT_EQ(readAll(path), "\xEF\xBB\xBF" "four\n");
  root()->removeAllAppenders();
}

}  // namespace
