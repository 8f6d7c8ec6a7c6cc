#pragma once
// A URL as a record: scheme, host, port, path and query arguments under five
// fixed keys, parsed leniently from text (never failing) and written back,
// with the argument values optionally percent-encoded. Shared like any
// record; one thread.

#include "JexArrayMap.h"
#include "JexIntArrayMap.h"
#include "JexString.h"

class JexUrl : public JexIntArrayMap {
 public:
  enum Key : int32_t { kScheme = 0, kHost = 1, kPort = 2, kPath = 3, kQueryArgs = 4 };

  explicit JexUrl(const char16_t* text);
  // Fields the text does not give are left as they were.
  void parse(const char16_t* text);

  JexString getScheme() const;
  JexString getHost() const;
  void setHost(const JexString& host);
  // The port as written; ports above 32767 come back unsigned.
  uint16_t getPort() const;
  JexString getPath() const;
  // A null string removes the path; the empty string is stored.
  void setPath(const JexString& path);
  JexArrayMap getQueryArgs() const;
  void setQueryArgs(const JexArrayMap& args);
  void setQueryArg(const char16_t* name, const char16_t* value);
  void setQueryStr(const JexString& query);
  JexString getQueryStr(bool encode) const;
  JexString getPathAndQueryStr() const;
  virtual JexString getUrlStr(bool encode) const;

  static JexString encodeURL(const JexString& text);

 private:
  void putPort(const char16_t* text, int32_t count);
};
