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
        if (separator(at)) end = at + 1;
        else while (end < length && !separator(end)) ++end;
        String part;
        text.SubString(at, end - at, part);
        at = end;
        const bool empty = line.IsEmpty();
        line.Append(part);
        Qel::Graphics::Dimension extent;
        font.GetTextExtent(line, line.GetLength(), extent);
        if (extent.width > width && !empty) {
            line = part;
            ++count;
        }
    }
    return count;
}

}  // namespace Screens
