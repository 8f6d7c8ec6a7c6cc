/*
 * Splits a URL text in one pass from left to right into scheme, host, port, path and query, and
 * joins these parts into text again. The parts are entries of the inherited map, where a missing
 * entry means an absent part; parse also consults them to tell which part comes next. The
 * constructor runs parse, which hands the query to setQueryStr to be split into a map of names and
 * values. getUrlStr and getPathAndQueryStr build their text from the current entries, so changes
 * made by the setters show up there.
 */
#include "JexUrl.h"

#include "JexNumbers.h"
#include "JexStringTokenizerT.h"

namespace {
JexString segment(const char16_t* text, int32_t start, int32_t end) { return JexString(text + start, end - start); }
JexString nullString() { return JexString(static_cast<JexStringData*>(nullptr)); }
}  // namespace

JexUrl::JexUrl(const char16_t* text) : JexIntArrayMap(8) { parse(text ? text : u""); }

JexString JexUrl::getScheme() const { return containsKey(kScheme) ? JexString(get(kScheme)) : nullString(); }
JexString JexUrl::getHost() const { return containsKey(kHost) ? JexString(get(kHost)) : nullString(); }
void JexUrl::setHost(const JexString& host) { put(kHost, host); }
// The port is held as a signed short, and the cast restores the upper half of the range: 50000 is
// stored as -15536 and comes back as 50000.
uint16_t JexUrl::getPort() const { return static_cast<uint16_t>(getShort(kPort, 0)); }
JexString JexUrl::getPath() const { return containsKey(kPath) ? JexString(get(kPath)) : nullString(); }

void JexUrl::setPath(const JexString& path) {
  // A null path removes the entry, because getUrlStr goes by containsKey and would otherwise write
  // a slash for it.
  if (path.isNull()) {
    remove(kPath);
  } else {
    put(kPath, path);
  }
}

JexArrayMap JexUrl::getQueryArgs() const { return containsKey(kQueryArgs) ? JexArrayMap(get(kQueryArgs)) : JexArrayMap(JexObject()); }
void JexUrl::setQueryArgs(const JexArrayMap& args) { put(kQueryArgs, args); }

void JexUrl::putPort(const char16_t* text, int32_t count) {
  bool negative = count > 0 && text[0] == u'-';
  uint16_t value = 0;
  for (int32_t i = negative ? 1 : 0; i < count; ++i) value = static_cast<uint16_t>(value * 10 + (text[i] - u'0'));
  putShort(kPort, static_cast<int16_t>(negative ? -value : value));
}

void JexUrl::parse(const char16_t* text) {
  int32_t start = 0;
  bool pastHost = false, hostHint = false, inQuery = false;
  int32_t i = 0;
  for (; text[i]; ++i) {
    char16_t c = text[i];
    if (c == u'.') {
      hostHint = true;
    } else if (c == u':' && !inQuery) {
      // A dot seen earlier marks the text as a host, so "a.com:80" yields a host and a port and no
      // scheme.
      if (!containsKey(kScheme) && !hostHint && !pastHost) {
        put(kScheme, segment(text, start, i));
        int32_t next = i + 1;
        while (text[next] == u'/') ++next;
        start = next;
        // One less than next, since the loop adds 1 before the next round.
        i = next - 1;
      } else if (!containsKey(kHost) && !pastHost) {
        put(kHost, segment(text, start, i));
        start = i + 1;
        hostHint = true;
      }
    } else if ((c == u'/' || c == u'?') && !inQuery) {
      // Without a scheme or a dot the leading text is not taken as a host, and start stays put:
      // "dir/x" becomes a path as a whole.
      if (!pastHost && (containsKey(kScheme) || hostHint)) {
        if (!containsKey(kHost)) {
          put(kHost, segment(text, start, i));
          start = i + 1;
        } else if (!containsKey(kPort)) {
          putPort(text + start, i - start);
          start = i + 1;
        }
      }
      if (c == u'?') {
        // In "a.com?k=1" the host step has just moved start past the question mark, so no empty
        // path is stored.
        if (i > start) setPath(segment(text, start, i));
        inQuery = true;
        start = i + 1;
      }
      pastHost = true;
    } else if (c == u'?' && inQuery) {
      // A second "?": what came before it is taken as the path.
      setPath(segment(text, start, i));
      start = i + 1;
    }
  }
  // No slash or question mark ended the host part, so what is left is the host itself, or the port
  // if a colon already closed the host.
  if (!pastHost) {
    if (!containsKey(kHost)) {
      put(kHost, segment(text, start, i));
    } else if (i > start) {
      putPort(text + start, i - start);
    }
  } else if (!inQuery) {
    setPath(segment(text, start, i));
  } else {
    setQueryStr(segment(text, start, i));
  }
}

void JexUrl::setQueryArg(const char16_t* name, const char16_t* value) {
  if (!name) return;
  JexArrayMap args = getQueryArgs();
  if (args.isNull()) args = JexArrayMap();
  // A null value is stored as a null object, which getQueryStr writes as the bare name without
  // "=".
  args.put(JexString(name), value ? JexObject(JexString(value)) : JexObject());
  setQueryArgs(args);
}

void JexUrl::setQueryStr(const JexString& query) {
  if (query.isNull() || query.isEmpty()) {
    remove(kQueryArgs);
    return;
  }
  JexArrayMap args;
  JexStringTokenizerT<char16_t> pieces(query.c_str(), u"&", 0);
  while (const char16_t* piece = pieces.getNextToken()) {
    JexString text(piece);
    int32_t equals = text.find(u'=');
    if (equals < 0) {
      args.put(text, JexObject());
    } else {
      args.put(JexString(piece, equals), JexString(piece + equals + 1));
    }
  }
  setQueryArgs(args);
}

JexString JexUrl::getQueryStr(bool encode) const {
  JexString out(u"");
  JexArrayMap args = getQueryArgs();
  if (args.isNull()) return out;
  for (int32_t i = args.getSize() - 1; i >= 0; --i) {
    if (!out.isEmpty()) out.append(u'&');
    JexString name(args.getKeyAt(i));
    JexObject value = args.getAt(i);
    out.append(name.c_str(), static_cast<int32_t>(name.getLength()));
    if (value.isNull()) continue;
    JexString text = encode ? encodeURL(JexString(value)) : JexString(value);
    out.append(u'=');
    out.append(text.c_str(), static_cast<int32_t>(text.getLength()));
  }
  return out;
}

JexString JexUrl::getPathAndQueryStr() const {
  JexString out(u"");
  JexString path = getPath();
  if (!path.isNull()) out.append(path.c_str(), static_cast<int32_t>(path.getLength()));
  JexString query = getQueryStr(false);
  if (!query.isEmpty()) {
    out.append(u'?');
    out.append(query.c_str(), static_cast<int32_t>(query.getLength()));
  }
  return out;
}

JexString JexUrl::getUrlStr(bool encode) const {
  JexString out(u"");
  auto add = [&out](const JexString& s) { out.append(s.c_str(), static_cast<int32_t>(s.getLength())); };
  if (containsKey(kScheme)) {
    add(getScheme());
    out.append(u"://");
  }
  if (containsKey(kHost)) add(getHost());
  if (containsKey(kPort)) out.formatAppend(u":%d", static_cast<int32_t>(getPort()));
  if (containsKey(kPath)) {
    out.append(u'/');
    add(getPath());
  }
  if (containsKey(kQueryArgs)) {
    if (!containsKey(kPath)) out.append(u'/');
    out.append(u'?');
    add(getQueryStr(encode));
  }
  return out;
}

JexString JexUrl::encodeURL(const JexString& text) {
  static const char16_t kReserved[] = u" !#$%&'()*+,/:;=?@[]";
  JexString out(u"");
  const char16_t* p = text.c_str();
  for (uint32_t i = 0; i < text.getLength(); ++i) {
    bool reserved = false;
    for (const char16_t* r = kReserved; *r; ++r)
      if (*r == p[i]) reserved = true;
    if (reserved) {
      // Writes a percent sign and two lowercase hex digits: a space becomes %20 and a slash %2f.
      // The percent sign is in the list too, so encoding a text twice turns %20 into %2520.
      out.formatAppend(u"%%%.2x", static_cast<uint32_t>(p[i]));
    } else {
      out.append(p[i]);
    }
  }
  return out;
}
