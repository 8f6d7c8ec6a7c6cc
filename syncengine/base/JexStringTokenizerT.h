/*
 * Text is cut into tokens in one pass when the object is built, and the reading methods then only
 * move an index over the finished list. The pass collects characters in a Builder; a delimiter, or
 * a closing quote unless quotes stay in the token, hands the collected text to store, which puts a
 * terminated copy into the list. A later tokenize call adds to the list and leaves the reading
 * position where it is. A failed store ends the pass early and keeps the tokens stored before it.
 */
#pragma once
// Splits 8-bit or UTF-16 text into tokens at delimiter characters, with
// optional quoting, escapes and returned delimiters. The tokenizer owns its
// token texts (new[] arrays) and frees them with itself. One owner; one
// thread.

#include <new>

#include "JexDynamicArray.h"

enum : uint32_t {
  JexTokenizerReturnDelimiters = 0x01,
  JexTokenizerDoubleQuotes = 0x02,
  JexTokenizerSingleQuotes = 0x04,
  JexTokenizerKeepQuotes = 0x08,
  JexTokenizerBackslashEscapes = 0x10,
  JexTokenizerQuotesInToken = 0x20,
};

template <typename T>
class JexStringTokenizerT {
 public:
  JexStringTokenizerT(const T* text, const T* delimiters, uint32_t flags) : m_index(0) { tokenize(text, delimiters, flags); }
  // The texts handed out by getNextToken and peekToken are these same arrays, so they must not be
  // used after the tokenizer is gone.
  virtual ~JexStringTokenizerT() {
    for (int32_t i = 0; i < m_tokens.getSize(); ++i) delete[] m_tokens.get(i);
  }
  JexStringTokenizerT(const JexStringTokenizerT&) = delete;
  JexStringTokenizerT& operator=(const JexStringTokenizerT&) = delete;

  // The token at the current index, advancing it; null when none is left.
  virtual const T* getNextToken() {
    const T* token = peekToken();
    if (token) ++m_index;
    return token;
  }
  virtual int32_t getTokenCount() const { return m_tokens.getSize(); }
  virtual bool hasMoreTokens() const { return m_index < m_tokens.getSize(); }
  virtual const T* peekToken() const { return hasMoreTokens() ? m_tokens.get(m_index) : nullptr; }
  virtual void reset() { m_index = 0; }
  // Steps back one token, whereas reset returns to the first.
  virtual void rewind() {
    if (m_index > 0) --m_index;
  }

  // Appends the tokens of the text; earlier tokens stay.
  virtual void tokenize(const T* text, const T* delimiters, uint32_t flags) {
    static const T kEmpty[1] = {0};
    if (!text) text = kEmpty;
    if (!delimiters) delimiters = kEmpty;
    const bool doubleQuotes = (flags & JexTokenizerDoubleQuotes) != 0;
    const bool singleQuotes = (flags & JexTokenizerSingleQuotes) != 0;
    Builder token;
    bool inDouble = false, inSingle = false, escaped = false;
    bool ok = true;
    for (const T* p = text; *p && ok; ++p) {
      const T c = *p;
      // Active quote characters count as delimiters even when they are not in the set, so that
      // they reach the branches below.
      const bool isDelimiter = contains(delimiters, c) || (doubleQuotes && c == T('"')) || (singleQuotes && c == T('\''));
      if (!isDelimiter) {
        token.add(c);
      } else if (doubleQuotes && c == T('"') && !inSingle && !escaped) {
        ok = toggleQuote(c, inDouble, token, flags);
        continue;  // a quote toggle leaves the escape state alone
      } else if (singleQuotes) {
        if (inDouble) {
          token.add(c);
        } else if (c == T('\'') && !escaped) {
          ok = toggleQuote(c, inSingle, token, flags);
          continue;
        } else {
          ok = delimiter(c, inSingle, token, flags);
        }
      } else if (inDouble) {
        token.add(c);
      } else {
        ok = delimiter(c, inSingle, token, flags);
      }
      // An escape protects only a quote inside quotes, and the backslash itself stays in the
      // token: "a\"b" gives a\"b. A comma delimiter after a backslash still splits outside quotes.
      // A second backslash cancels the first.
      if (flags & JexTokenizerBackslashEscapes)
        escaped = c == T('\\') ? !escaped : false;
    }
    // The last token has no delimiter behind it to store it; text after an unclosed quote ends up
    // here too.
    if (ok && token.length > 0) store(token);
  }

 private:
  // A growing token text in a new[] array.
  struct Builder {
    T* chars = nullptr;
    int32_t length = 0;
    int32_t capacity = 0;
    bool failed = false;
    ~Builder() { delete[] chars; }
    void add(T c) {
      if (length + 1 >= capacity) {
        int32_t grown = capacity ? capacity * 2 : 16;
        T* bigger = new (std::nothrow) T[grown];
        if (!bigger) {
          failed = true;
          return;
        }
        for (int32_t i = 0; i < length; ++i) bigger[i] = chars[i];
        delete[] chars;
        chars = bigger;
        capacity = grown;
      }
      chars[length++] = c;
    }
  };

  static bool contains(const T* set, T c) {
    for (; *set; ++set)
      if (*set == c) return true;
    return false;
  }

  bool store(Builder& token) {
    if (token.failed) return false;
    T* copy = new (std::nothrow) T[token.length + 1];
    if (!copy) return false;
    for (int32_t i = 0; i < token.length; ++i) copy[i] = token.chars[i];
    copy[token.length] = 0;
    if (!m_tokens.add(copy)) {
      delete[] copy;
      return false;
    }
    // Only the length is reset, so the next token reuses the buffer; the list holds its own copy.
    token.length = 0;
    return true;
  }

  // An opening quote does not end the token: with double quotes on, ab"cd"ef gives abcd and ef.
  // KeepQuotes turns the first into "abcd", and QuotesInToken, which wins over it, leaves the
  // whole text as one token. With neither flag an empty pair of quotes stores an empty token.
  bool toggleQuote(T quote, bool& open, Builder& token, uint32_t flags) {
    if (!open) {
      open = true;
      if (flags & JexTokenizerQuotesInToken) token.add(quote);
      return true;
    }
    open = false;
    if (flags & JexTokenizerQuotesInToken) {
      token.add(quote);
      return true;
    }
    if (flags & JexTokenizerKeepQuotes) {
      Builder quoted;
      quoted.add(quote);
      for (int32_t i = 0; i < token.length; ++i) quoted.add(token.chars[i]);
      quoted.add(quote);
      token.length = 0;
      return store(quoted);
    }
    return store(token);
  }

  bool delimiter(T c, bool inSingle, Builder& token, uint32_t flags) {
    if (inSingle) {
      token.add(c);
      return true;
    }
    // Empty pieces are dropped, so a,,b gives a and b. The pending token is stored first to keep
    // text order: with returned delimiters a,b gives a, the comma, then b.
    if (token.length > 0 && !store(token)) return false;
    if (flags & JexTokenizerReturnDelimiters) {
      Builder single;
      single.add(c);
      return store(single);
    }
    return true;
  }

  JexDynamicArray<T*> m_tokens;
  int32_t m_index;
};
