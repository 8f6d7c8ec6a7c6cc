#pragma once
// The display objects that the text view parsers cut a message text into:
// plain and formatted text runs, line breaks and tabs, horizontal rules,
// inline images, and the links found in the text (e-mail addresses, web
// addresses, telephone numbers). Objects point into the parsed text, which
// must outlive them.

#include <cstdint>

#include "JexString.h"

enum JexTextViewObjectKind : uint16_t {
  JEX_TEXT_VIEW_TEXT = 257,
  JEX_TEXT_VIEW_FORMAT = 258,
  JEX_TEXT_VIEW_RULE = 259,
  JEX_TEXT_VIEW_IMAGE = 260,
  JEX_TEXT_VIEW_RICH_TEXT = 261,
};

enum JexTextViewLinkKind : uint8_t {
  JEX_TEXT_VIEW_LINK_NONE = 0,
  JEX_TEXT_VIEW_LINK_EMAIL = 1,
  JEX_TEXT_VIEW_LINK_URL = 2,
  JEX_TEXT_VIEW_LINK_PHONE = 4,
};

class JexTextViewObject {
 public:
  JexTextViewObject(uint16_t kind, uint32_t start, uint32_t length) : start(start), length(length), kind(kind) {}
  virtual ~JexTextViewObject() {}
  // For a line layout: no glyphs are measured, width is always 0; count
  // receives the characters that fit from offset. True when all fit.
  virtual bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const = 0;

  uint32_t index = 0;
  uint32_t start;
  uint32_t length;
  uint16_t kind;
};

class JexTextViewTextObject : public JexTextViewObject {
 public:
  JexTextViewTextObject(const char16_t* text, uint32_t start, uint32_t length, uint16_t kind = JEX_TEXT_VIEW_TEXT)
      : JexTextViewObject(kind, start, length), text(text + start) {}
  bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const override;
  JexString getText() const { return JexString(text, static_cast<int32_t>(length)); }

  const char16_t* text;

 protected:
  // The part [from, from + size) of the object answers.
  static bool fit(uint32_t maxWidth, uint32_t offset, uint32_t from, uint32_t size, uint32_t& width, uint32_t& count);
};

class JexRichTextViewTextObject : public JexTextViewTextObject {
 public:
  JexRichTextViewTextObject(const char16_t* text, uint32_t start, uint32_t length, uint8_t flags, uint32_t colour,
                            uint8_t linkKind = JEX_TEXT_VIEW_LINK_NONE)
      : JexTextViewTextObject(text, start, length, JEX_TEXT_VIEW_RICH_TEXT),
        formatFlags(flags),
        colour(colour),
        linkKind(linkKind) {}
  virtual void setSelected(bool value) { selected = value; }

  uint8_t formatFlags;  // bit 0 bold, bit 1 italic, bit 2 underline
  uint32_t colour;      // 0x00RRGGBB
  bool selected = false;
  uint8_t linkKind;
};

// Links are underlined and blue.
class JexRichTextViewEmailObject : public JexRichTextViewTextObject {
 public:
  JexRichTextViewEmailObject(const char16_t* text, uint32_t start, uint32_t length, uint8_t flags)
      : JexRichTextViewTextObject(text, start, length, flags | 4, 0x0000FF, JEX_TEXT_VIEW_LINK_EMAIL),
        nameLength(length),
        addressLength(length) {}
  bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const override;

  uint32_t nameOffset = 0, nameLength, addressOffset = 0, addressLength;
};

class JexRichTextViewUrlObject : public JexRichTextViewTextObject {
 public:
  JexRichTextViewUrlObject(const char16_t* text, uint32_t start, uint32_t length, uint8_t flags)
      : JexRichTextViewTextObject(text, start, length, flags | 4, 0x0000FF, JEX_TEXT_VIEW_LINK_URL),
        targetLength(length),
        displayLength(length) {}
  bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const override;

  uint32_t targetOffset = 0, targetLength, displayOffset = 0, displayLength;
};

class JexRichTextViewPhoneObject : public JexRichTextViewTextObject {
 public:
  JexRichTextViewPhoneObject(const char16_t* text, uint32_t start, uint32_t length, uint8_t flags)
      : JexRichTextViewTextObject(text, start, length, flags | 4, 0x0000FF, JEX_TEXT_VIEW_LINK_PHONE) {}
  // With digitsOnly, only "+" and the digits.
  JexString getNumber(bool digitsOnly) const;
};

// A line break (subtype 0), a tab (1) or another format character (2).
class JexTextViewFormatObject : public JexTextViewObject {
 public:
  JexTextViewFormatObject(uint32_t start, uint8_t subtype, uint16_t kind = JEX_TEXT_VIEW_FORMAT)
      : JexTextViewObject(kind, start, 1), subtype(subtype) {}
  bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const override;

  uint8_t subtype;
};

// A horizontal rule.
class JexRichTextViewFormatObject : public JexTextViewFormatObject {
 public:
  explicit JexRichTextViewFormatObject(uint32_t start) : JexTextViewFormatObject(start, 2, JEX_TEXT_VIEW_RULE) {}
  bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const override;
};

class JexRichTextViewImageObject : public JexTextViewObject {
 public:
  JexRichTextViewImageObject(uint32_t start, uint32_t length, uint32_t number)
      : JexTextViewObject(JEX_TEXT_VIEW_IMAGE, start, length), imageNumber(number) {}
  bool getWidth(uint32_t maxWidth, uint32_t offset, uint32_t& width, uint32_t& count) const override;

  uint32_t imageNumber;
};
