// Locale resource files on real folders: which names are locale files, the
// best-matching locale, escapes, overrides and the typed getters.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include "JexCryptoTestSupport.h"
#include "JexResourceManager.h"
#include "qeltest/QelTest.h"

namespace {

// Runs the resource manager on files written under a host folder, with the device locale fixed by
// the class here. The fixture tests write their .lan files, call initialize, which picks the
// best-matching file, and then read values by section and key; overrides are laid over the file
// and win. The getters take wide or narrow names, and the tests show where the two agree and where
// they differ. Name recognition is tested apart, without a folder.
class DeviceLocale : public JexResourceManager {
 public:
  DeviceLocale(const char16_t* locale) : JexResourceManager(JexString(u"/Home/Res"), false), m_locale(locale) {}
  JexString getDeviceLocaleString() override { return JexString(m_locale); }

 private:
  // Only the pointer is kept, so the text must outlive the manager; the tests pass literals.
  const char16_t* m_locale;
};

class ResourceTest : public qeltest::HostRootTest {
 protected:
  void SetUp() override {
    qeltest::HostRootTest::SetUp();
    // An output stream creates files but not folders, so this has to exist before file is called.
    runCommand("mkdir -p '" + HostPath("Home/Res") + "'");
  }
  // Binary mode keeps line ends as given, and the temporary stream closes before the method
  // returns, so the file is complete when initialize reads it.
  void file(const std::string& name, const std::string& text) { std::ofstream(HostPath("Home/Res/" + name), std::ios::binary) << text; }
};

TEST(JexResourceManagerNamesTest, LocaleFileNames) {
  EXPECT_TRUE(JexResourceManager::isLocaleFile(u"client-en_US.lan"));
  EXPECT_TRUE(JexResourceManager::isLocaleFile(u"x-de_DE.LAN"));
  EXPECT_TRUE(JexResourceManager::isLocaleFile(u"de_DE.lan"));
  // A language alone is not enough; the region must follow.
  EXPECT_FALSE(JexResourceManager::isLocaleFile(u"client-en.lan"));
  EXPECT_FALSE(JexResourceManager::isLocaleFile(u"strings.ini"));
  EXPECT_FALSE(JexResourceManager::isLocaleFile(u"client-en_US.lan.bak"));
  // An underscore near the end leaves fewer than five characters.
  EXPECT_FALSE(JexResourceManager::isLocaleFile(u"client-abc_.lan"));
  EXPECT_FALSE(JexResourceManager::isLocaleFile(u"client-ab_c.lan"));
}

TEST_F(ResourceTest, BestMatchAndValues) {
  file("client-en_US.lan", "[common_strings]\ngeneral.product_name=Jex Mail\nsettings.keepalive_interval= 42 \n");
  // Doubled backslashes put the escapes themselves into the file, for the manager to turn into a
  // newline, a backslash and a slash.
  file("client-de_DE.lan",
       "[common_strings]\ngeneral.product_name=Jex Post\ntext.two_lines=Line1\\nLine2\\\\end\\/x\nflag.zero=0\nflag.two=2\nflag.blank=  \n");
  // No de_AT file exists, so the one sharing the language is chosen.
  DeviceLocale austrian(u"de_AT");
  ASSERT_EQ(austrian.initialize(), JEX_S_OK);
  EXPECT_EQ(narrow(austrian.getString(u"common_strings", u"general.product_name", u"none")), "Jex Post");
  EXPECT_EQ(narrow(std::u16string(austrian.getString("common_strings", "text.two_lines"))), "Line1\nLine2\\end/x");
  EXPECT_FALSE(austrian.getBoolean(u"common_strings", u"flag.zero", true));
  EXPECT_TRUE(austrian.getBoolean(u"common_strings", u"flag.two", false));
  // A blank value counts as absent, so the default is returned.
  EXPECT_TRUE(austrian.getBoolean(u"common_strings", u"flag.blank", true));
  EXPECT_TRUE(austrian.getBoolean(u"common_strings", u"flag.absent", true));
  // Not in the German file: the default locale of the provider is de_DE, so
  // the English file is not asked.
  EXPECT_EQ(austrian.getInt(u"common_strings", u"settings.keepalive_interval", -1), -1);

  DeviceLocale french(u"fr_FR");
  ASSERT_EQ(french.initialize(), JEX_S_OK);
  EXPECT_EQ(narrow(french.getString(u"common_strings", u"general.product_name", u"none")), "Jex Mail");
  EXPECT_EQ(french.getInt(u"common_strings", u"settings.keepalive_interval", -1), 42);
  french.setOverloadedValue(u"common_strings", u"padded", u" 42 ");
  EXPECT_EQ(french.getInt(u"common_strings", u"padded", -1), 42);
  EXPECT_EQ(french.getInt("common_strings", "padded", -1), 0);  // read untrimmed
}

TEST_F(ResourceTest, FlagsWrittenAsWordsOrNumbers) {
  file("client-en_US.lan", "[common_strings]\nflag=1\n");
  DeviceLocale manager(u"en_US");
  ASSERT_EQ(manager.initialize(), JEX_S_OK);
  // Value -> what both getters read, whatever the default.
  const std::pair<const char16_t*, bool> rows[] = {{u"true", true},   {u" TRUE ", true}, {u"True", true},
                                                   {u"false", false}, {u"FALSE", false}, {u"1", true},
                                                   {u"0", false},     {u"-3", true},     {u"yes", false}};
  for (const auto& [value, expected] : rows) {
    SCOPED_TRACE(narrow(std::u16string(value)));
    manager.setOverloadedValue(u"common_strings", u"flag", value);
    // Trying both defaults shows that none of these texts falls back: even yes, neither true nor a
    // number, reads as false.
    for (bool fallback : {false, true}) {
      EXPECT_EQ(manager.getBoolean(u"common_strings", u"flag", fallback), expected);
      EXPECT_EQ(manager.getBoolean("common_strings", "flag", fallback), expected);
    }
  }
}

TEST_F(ResourceTest, OverridesAndDefaults) {
  DeviceLocale manager(u"en_US");
  manager.setOverloadedValue(u"common_strings", u"relay.host", u"relay.example.org");
  EXPECT_EQ(narrow(std::u16string(manager.getString(u"common_strings", u"relay.host"))), "relay.example.org");
  EXPECT_EQ(narrow(manager.getString(u"common_strings", u"relay.host", u"default")), "default");  // no provider yet
  // The same manager can be initialized again once files exist, with its override still in force.
  EXPECT_EQ(manager.initialize(), JEX_E_FAILED);  // no locale file at all
  file("a-es_ES.lan", "[common_strings]\nrelay.host=file.example.org\nname=es\n");
  file("b-pt_BR.lan", "[common_strings]\nname=pt\n");
  ASSERT_EQ(manager.initialize(), JEX_S_OK);
  EXPECT_EQ(narrow(manager.getString(u"common_strings", u"relay.host", u"default")), "relay.example.org");
  manager.setOverloadedValue(u"common_strings", u"relay.host", u"other.example.org");
  EXPECT_EQ(narrow(manager.getString(u"common_strings", u"relay.host", u"default")), "other.example.org");
  // Neither file fits en_US and the choice between them is left open, so both names are accepted.
  std::string name = narrow(manager.getString(u"common_strings", u"name", u"default"));
  EXPECT_TRUE(name == "es" || name == "pt") << name;
  // This form has no default and reports a missing key as nullptr, which callers must check.
  EXPECT_EQ(manager.getString(u"common_strings", u"missing"), nullptr);
}

}  // namespace
