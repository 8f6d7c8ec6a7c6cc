#pragma once
// The optional relay settings file "/Home/Quillon.cfg": relay_name,
// relay_port, provision_id, gsd_URL and master_key (the relay's master key,
// 32 hexadecimal digits) outside any section. Opened by value
// where needed; each getter fills its output only when the key is present.

#include "JexIniReader.h"

class JexDwmQuillonConfig : public JexIniFile {
 public:
  JexDwmQuillonConfig() : JexIniFile(u"/Home/Quillon.cfg") {}
  bool getRelayHostname(JexString& out) const { return getString(u"", u"relay_name", out); }
  bool getRelayPort(int& out) const { return getInt(u"", u"relay_port", out); }
  bool getBrandId(JexString& out) const { return getString(u"", u"provision_id", out); }
  bool getGsdUrl(JexString& out) const { return getString(u"", u"gsd_URL", out); }
  bool getMasterKey(JexString& out) const { return getString(u"", u"master_key", out); }
};
