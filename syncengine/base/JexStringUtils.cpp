/*
 * Stateless text helpers: hex conversion, wildcard and host matching, splitting of mail addresses,
 * line end conversion, placeholders, and escaping for URLs and file names. The line end functions
 * build on each other: the versions that fill a JexWideString do the conversion through
 * convertPiece, and those that return an array or a count call them and copy or measure the
 * result. Byte text is first decoded piece by piece, with the last unit of a piece carried into
 * the next. The address splitter runs one small scanner over the same text several times.
 */
#include "JexStringUtils.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "JexStringEncoding.h"

namespace {

int hexValue(uint32_t c) {
  if (c >= '0' && c <= '9') return int(c - '0');
  if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
  return 0;  // not detected, as the format has always been read
}

// Stops at outSize bytes or at the end of the text and leaves the rest of out untouched. An odd
// last digit is ignored, so "4A7" writes only 0x4A; a character that is no hex digit counts as 0,
// so "4G" writes 0x40.
template <typename T>
void hexToBinary(const T* text, uint8_t* out, int32_t outSize) {
  if (!text || !out) return;
  for (int32_t n = 0; n < outSize && text[0] && text[1]; ++n, text += 2)
    out[n] = static_cast<uint8_t>((hexValue(text[0]) << 4) | hexValue(text[1]));
}

// outSize includes the terminator, and the output may end in the middle of a byte: AB CD with an
// outSize of 4 gives "ABC".
template <typename T>
void binaryToHex(const uint8_t* bytes, int32_t count, T* out, int32_t outSize) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (!out || outSize < 1) return;
  int32_t used = 0;
  for (int32_t i = 0; i < count && used < outSize - 1; ++i) {
    out[used++] = static_cast<T>(kDigits[bytes[i] >> 4]);
    if (used < outSize - 1) out[used++] = static_cast<T>(kDigits[bytes[i] & 15]);
  }
  out[used] = 0;
}

}  // namespace

void JexHexToBinary(const char* text, uint8_t* out, int32_t outSize) { hexToBinary(text, out, outSize); }
void JexHexToBinary(const char16_t* text, uint8_t* out, int32_t outSize) { hexToBinary(text, out, outSize); }
void JexBinaryToHex(const uint8_t* bytes, int32_t count, char* out, int32_t outSize) { binaryToHex(bytes, count, out, outSize); }
void JexBinaryToHex(const uint8_t* bytes, int32_t count, char16_t* out, int32_t outSize) { binaryToHex(bytes, count, out, outSize); }

// The whole text must match, and case counts. A star stands for any run of units, even an empty
// one, and a question mark for exactly one.
bool JexpatternMatches(const char16_t* pattern, const char16_t* text) {
  if (!pattern || !text) return false;
  // Iterative form of "try the rest of the pattern at each position": the
  // last star is remembered and the text position after it advanced.
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (*text) {
    if (*pattern == u'*') {
      star = pattern++;
      resume = text;
    } else if (*pattern == u'?' || *pattern == *text) {
      ++pattern;
      ++text;
    } else if (star) {
      // The star takes one more unit and the rest of the pattern starts over. For a*bc on abbc, c
      // fails against the second b, so matching resumes at that b and succeeds.
      pattern = star + 1;
      text = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == u'*') ++pattern;
  // Only stars may be left once the text is used up: ab* matches ab, ab? does not.
  return *pattern == 0;
}

// ---- host patterns ----

bool JexhostPatternListMatches(const JexObjectList& patterns, const JexString& host, int32_t port) {
  if (patterns.isNull() || patterns.getSize() == 0) return false;
  JexString dotted, withPort, dottedWithPort;
  // The leading dot lets a pattern such as *.a.com match the bare host a.com as well as its
  // subdomains.
  dotted.format(u".%ws", host.c_str());
  dottedWithPort.format(u".%ws:%d", host.c_str(), port);
  // Skipping the first unit, the dot, leaves host:port.
  withPort = JexString(dottedWithPort.c_str() + 1);
  for (uint32_t i = 0; i < patterns.getSize(); ++i) {
    JexString pattern(patterns.getAt(i));
    // Entries of other types are passed over and do not end the search.
    if (pattern.getType() != JEX_TYPE_STRING) continue;
    const char16_t* p = pattern.c_str();
    if (JexpatternMatches(p, dotted.c_str()) || JexpatternMatches(p, host.c_str()) || JexpatternMatches(p, withPort.c_str()) ||
        JexpatternMatches(p, dottedWithPort.c_str()))
      return true;
  }
  return false;
}

// ---- e-mail addresses ----

namespace {

// Reads an address one character at a time the way the splitter does:
// backslash escapes, double quotes (outside comments) and nested
// parenthesised comments (outside quotes).
struct AddressScanner {
  enum Kind {
    kSyntax,   // a backslash or comment parenthesis
    kEscaped,  // the character after a backslash
    kQuote,    // a double quote that opens or closes a quoted part
    kPlain,    // anything else
  };
  bool quoted = false;
  bool escaped = false;
  int comment = 0;

  // The state is updated before the return, so callers see it as it is after the character. The
  // escape test must come first: an escaped quote or parenthesis then changes neither the quote
  // state nor the comment depth. Quotes inside a comment, parentheses inside quotes and a closing
  // parenthesis without an opening one are plain.
  Kind step(char c) {
    if (escaped) {
      escaped = false;
      return kEscaped;
    }
    if (c == '\\') {
      escaped = true;
      return kSyntax;
    }
    if (c == '"' && comment == 0) {
      quoted = !quoted;
      return kQuote;
    }
    if (c == '(' && !quoted) {
      ++comment;
      return kSyntax;
    }
    if (c == ')' && !quoted && comment > 0) {
      --comment;
      return kSyntax;
    }
    return kPlain;
  }
  bool outside() const { return !quoted && comment == 0; }
};

// Drops trailing bytes below 33.
void trimTail(char* text, size_t length) {
  while (length > 0 && static_cast<unsigned char>(text[length - 1]) < 33) --length;
  text[length] = 0;
}

}  // namespace

void JexsplitEmailAddress(const char* address, char* name, char* email) {
  if (!address || !name || !email) return;
  size_t length = strlen(address);
  // The first "<" outside quotes and comments.
  size_t open = length;
  AddressScanner scan;
  for (size_t i = 0; i < length; ++i) {
    // step has to run first in this condition, because every character must move the scanner on,
    // whatever it is.
    if (scan.step(address[i]) == AddressScanner::kPlain && address[i] == '<' && scan.outside()) {
      open = i;
      break;
    }
  }
  size_t n = 0;
  size_t addressStart = 0;
  if (open < length) {
    // The name: everything outside comments but quotes and escapes.
    scan = AddressScanner();
    // Starts again with a fresh scanner, as the first pass has already moved the old one up to the
    // bracket.
    for (size_t i = 0; i < open; ++i) {
      AddressScanner::Kind kind = scan.step(address[i]);
      bool content = kind == AddressScanner::kEscaped || kind == AddressScanner::kPlain;
      if (content && scan.comment == 0) name[n++] = address[i];
    }
    addressStart = open + 1;
  }
  name[n] = 0;
  trimTail(name, n);
  // The address keeps its quotes and escapes, drops comments and ends at ">".
  n = 0;
  scan = AddressScanner();
  for (size_t i = addressStart; i < length; ++i) {
    char c = address[i];
    AddressScanner::Kind kind = scan.step(c);
    if (kind == AddressScanner::kEscaped) {
      if (scan.comment == 0) {
        // The backslash was reported as kSyntax and not written, so it is put back here together
        // with its character. One inside a comment is dropped with it.
        email[n++] = '\\';
        email[n++] = c;
      }
    } else if (kind == AddressScanner::kQuote) {
      // Needs no comment check, since step reports a quote only outside comments.
      email[n++] = c;
    } else if (kind == AddressScanner::kPlain) {
      // A closing bracket ends the address only if an opening one was found; otherwise it is kept
      // as text.
      if (c == '>' && scan.outside() && open < length) break;
      if (scan.comment == 0) email[n++] = c;
    }
  }
  email[n] = 0;
  trimTail(email, n);
}

// ---- line ends ----

namespace {

void appendLineEnd(JexWideString& out, JexLineFeedType type) {
  switch (type) {
    case CR: out.append(u'\r'); break;
    case CRLF: out.append(u"\r\n", 2); break;
    case LFCR: out.append(u"\n\r", 2); break;
    // Any other type value gives a plain LF.
    default: out.append(u'\n');
  }
}

// Converts one piece; previous is the last unit of the piece before (0 at the
// start), so that a pair split between pieces still counts once.
void convertPiece(const char16_t* text, uint32_t length, JexLineFeedType type, char16_t& previous, JexWideString& out) {
  for (uint32_t i = 0; i < length; ++i) {
    char16_t c = text[i];
    if (c == u'\n') {
      appendLineEnd(out, type);
    } else if (c == u'\r') {
      // Within a piece the LF writes the line end for a neighbouring CR, so CR LF and LF CR each
      // give one, while CR CR gives two.
      bool beforeLF = i + 1 < length && text[i + 1] == u'\n';
      if (!beforeLF && previous != u'\n') appendLineEnd(out, type);
    } else {
      out.append(c);
    }
    previous = c;
  }
}

uint32_t lengthOf(const char16_t* text) {
  uint32_t n = 0;
  while (text[n]) ++n;
  return n;
}

// The caller frees the array with delete[]. On failure *out is null.
JexResult copyOut(const JexWideString& text, char16_t** out) {
  *out = new (std::nothrow) char16_t[text.getLength() + 1];
  if (!*out) return JEX_E_OUT_OF_MEMORY;
  memcpy(*out, text.c_str(), text.getLength() * sizeof(char16_t));
  (*out)[text.getLength()] = 0;
  return JEX_S_OK;
}

}  // namespace

// The result is built separately and assigned at the end, so out keeps its old text while the
// input is read.
JexResult JexconvertStringLineFeeds(const char16_t* text, JexLineFeedType type, JexWideString* out) {
  if (!text || !out) return JEX_E_INVALID_PARAMETER;
  JexWideString result;
  char16_t previous = 0;
  convertPiece(text, lengthOf(text), type, previous, result);
  *out = result;
  return out->c_str() ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
}

JexResult JexconvertStringLineFeeds(const char16_t* text, JexLineFeedType type, char16_t** out) {
  if (!out) return JEX_E_INVALID_PARAMETER;
  JexWideString result;
  JexResult r = JexconvertStringLineFeeds(text, type, &result);
  // When the conversion fails, *out is not written at all.
  return JexFailed(r) ? r : copyOut(result, out);
}

JexResult JexconvertStringLineFeeds(const char* text, int32_t encoding, JexLineFeedType type, JexWideString* out) {
  if (!text || !out) return JEX_E_INVALID_PARAMETER;
  JexStringEncoding* decoder = JexStringEncoding::getStringEncoding(encoding);
  if (!decoder) return JEX_E_UNSUPPORTED_LANGUAGE_ENCODING;
  JexWideString result;
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
  int32_t remaining = static_cast<int32_t>(strlen(text));
  char16_t previous = 0;
  JexResult r = JEX_S_OK;
  // Pieces of at most 4096 bytes, each starting where the decoder stopped.
  while (remaining > 0 && JexSucceeded(r)) {
    int32_t piece = remaining < 4096 ? remaining : 4096;
    char16_t* units = nullptr;
    int32_t count = 0, consumed = 0;
    // Only the last piece asks for partial sequences. In earlier ones an unfinished character at
    // the end can stay unconsumed: if 4095 of 4096 bytes are used, the next piece starts at the
    // last byte and sees the character whole.
    r = decoder->decode(bytes, piece, &units, &count, piece == remaining, &consumed);
    if (JexSucceeded(r)) {
      // Without progress the same piece would be decoded forever.
      if (consumed <= 0) {
        r = JEX_E_INVALID_CHARACTER_DATA;
      } else {
        convertPiece(units, static_cast<uint32_t>(count), type, previous, result);
        bytes += consumed;
        remaining -= consumed;
      }
    }
    // Runs after success and failure alike, as each round gets its own array.
    delete[] units;
  }
  delete decoder;
  if (JexFailed(r)) return r;
  *out = result;
  return out->c_str() ? JEX_S_OK : JEX_E_OUT_OF_MEMORY;
}

JexResult JexconvertStringLineFeeds(const char* text, int32_t encoding, JexLineFeedType type, char16_t** out) {
  if (!out) return JEX_E_INVALID_PARAMETER;
  JexWideString result;
  JexResult r = JexconvertStringLineFeeds(text, encoding, type, &result);
  return JexFailed(r) ? r : copyOut(result, out);
}

// Does the full conversion just to measure it: a, CR, LF, b counts 4 units for CRLF and 3 for CR,
// without the terminator. 0 can mean a null text, an empty one or a failed conversion.
uint32_t JexgetCharacterCountWithNormalizedLineFeeds(const char16_t* text, JexLineFeedType type) {
  if (!text) return 0;
  JexWideString result;
  return JexSucceeded(JexconvertStringLineFeeds(text, type, &result)) ? result.getLength() : 0;
}

uint32_t JexgetCharacterCountWithNormalizedLineFeeds(const char* text, int32_t encoding, JexLineFeedType type) {
  if (!text) return 0;
  JexWideString result;
  return JexSucceeded(JexconvertStringLineFeeds(text, encoding, type, &result)) ? result.getLength() : 0;
}

// ---- placeholders, URLs, file names ----

void JexreplaceStringPlaceholders(JexWideString& text, const char16_t* first, const char16_t* second, const char16_t* third) {
  // A null first value counts as empty and removes {0}, whereas a null second or third leaves its
  // mark in the text.
  const char16_t* values[3] = {first ? first : u"", second, third};
  const char16_t* marks[3] = {u"{0}", u"{1}", u"{2}"};
  for (int i = 0; i < 3; ++i) {
    if (!values[i]) continue;
    // The marks are handled one after the other on the same text, so a {1} brought in by the first
    // value is replaced in the next round if a second value is given.
    text.replace(JexWideString(marks[i]), JexWideString(values[i]), 0, 0xFFFFFFFFu, true);
  }
}

void JexreplaceStringPlaceholders(JexString& text, const char16_t* first, const char16_t* second, const char16_t* third) {
  JexWideString wide(text.c_str(), text.getLength());
  JexreplaceStringPlaceholders(wide, first, second, third);
  text = JexString(wide.c_str(), static_cast<int32_t>(wide.getLength()));
}

// Returns a new array that the caller frees with delete[], or null for null text or any failure.
// The percent sign is escaped too, so a second pass changes the text again: a space becomes %20,
// then %2520.
char* JexmakeURLCompatible(const char16_t* text) {
  static const char kReserved[] = "$&+,/:;=?@ \"'<>#%{}|\\^~[]";
  JexStringEncoding* utf8 = JexStringEncoding::getStringEncoding(1);
  if (!utf8 || !text) {
    delete utf8;
    return nullptr;
  }
  uint8_t* bytes = nullptr;
  int32_t count = 0;
  JexResult r = utf8->encode(text, static_cast<int32_t>(lengthOf(text)), &bytes, &count);
  delete utf8;
  if (JexFailed(r)) {
    delete[] bytes;
    return nullptr;
  }
  // Worst case: every byte turns into three characters, plus the terminator.
  char* out = new (std::nothrow) char[static_cast<size_t>(count) * 3 + 1];
  if (!out) {
    delete[] bytes;
    return nullptr;
  }
  size_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint8_t b = bytes[i];
    // strchr also finds the terminator of the list, so a 0 byte has to be ruled out first.
    if (b >= 0x80 || (b != 0 && strchr(kReserved, b))) {
      // The size of 4 covers the percent sign, two lower-case digits and a terminator that the
      // next character overwrites. The letter é is C3 A9 in UTF-8 and becomes %c3%a9.
      snprintf(out + n, 4, "%%%.2x", b);
      n += 3;
    } else {
      out[n++] = static_cast<char>(b);
    }
  }
  out[n] = 0;
  delete[] bytes;
  return out;
}

void JexmakeLegalFileName(JexString text) {
  static const char16_t kIllegal[] = u"\\/:*?\"<>|";
  // Each character gets the digit of its place in the list, from 1 for the backslash to 9 for the
  // bar, so a:b becomes a3b. Different names can therefore end up the same.
  for (int i = 0; i < 9; ++i) text.replace(kIllegal[i], static_cast<char16_t>(u'1' + i));
}
