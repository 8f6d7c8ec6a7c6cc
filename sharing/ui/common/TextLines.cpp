/*
 * Measures how text wraps at a given width, in two ways: WrappedLineCount breaks at separators the
 * caller chooses, while ToolkitLineCount breaks at blanks and newlines and gives ToolkitTextHeight
 * its line count.
 */
#include "common/TextLines.h"

#include <cwchar>

using Qel::Base::String;

namespace Screens {

int WrappedLineCount(const Qel::Graphics::Font& font, const String& text, int width, const wchar_t* separators)
{
    String line;
    int count = 1;
    int at = 0;
    const int length = text.GetLength();
    const auto* p = text.GetPointer();
    auto separator = [&](int i) { return std::wcschr(separators, static_cast<wchar_t>(p[i])) != nullptr; };
    while (at < length) {
        int end = at;
        // A separator is a piece of its own, so it may end a line or start the next.
        if (separator(at)) end = at + 1;
        else while (end < length && !separator(end)) ++end;
        String part;
        text.SubString(at, end - at, part);
        at = end;
        const bool empty = line.IsEmpty();
        line.Append(part);
        Qel::Graphics::Dimension extent;
        font.GetTextExtent(line, line.GetLength(), extent);
        // A piece alone on its line stays there however wide it is.
        if (extent.width > width && !empty) {
            line = part;
            ++count;
        }
    }
    return count;
}

int ToolkitLineCount(const Qel::Graphics::Font& font, const String& text, int width)
{
    auto fits = [&](int start, int end) {
        String part;
        text.SubString(start, end - start, part);
        Qel::Graphics::Dimension extent;
        font.GetTextExtent(part, part.GetLength(), extent);
        return extent.width <= width;
    };
    const int length = text.GetLength();
    const auto* p = text.GetPointer();
    int lines = 0, start = 0;
    do {
        int end = start, lastBlank = -1;
        // The first character is taken unmeasured, so each round moves on even at a tiny width.
        while (end < length && p[end] != L'\n' && (end == start || fits(start, end + 1))) {
            if (p[end] == L' ') lastBlank = end;
            ++end;
        }
        // With room for 7 characters, "aa bb cc" stops inside "cc" and goes back to the blank at
        // 5, giving two lines.
        if (end < length && p[end] != L'\n' && lastBlank > start) end = lastBlank;
        ++lines;
        start = end;
        while (start < length && p[start] == L' ') ++start;
        // Only one newline is consumed, so "a\n\nb" counts three lines.
        if (start < length && p[start] == L'\n') ++start;
    } while (start < length);
    return lines;
}

int ToolkitTextHeight(const String& text, int size, bool bold, int width)
{
    Qel::Graphics::Font font;
    if (IsFailed(font.Construct(bold ? Qel::Graphics::FONT_STYLE_BOLD : Qel::Graphics::FONT_STYLE_PLAIN, size)))
        return size;
    return ToolkitLineCount(font, text, width) * (font.GetMaxHeight() + font.GetLeading());
}

}  // namespace Screens
