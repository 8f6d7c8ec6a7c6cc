#include "util/MirelViewUtil.h"

using Qel::Base::String;

MIString MirelViewUtil::FillDirectives(const MIString& format, const std::vector<MIString>& values, int maxLength)
{
    // The texts are the resource's own: each directive takes the next value
    // as it stands, so a value never acts as a format itself.
    static const char* const DIRECTIVES[] = {"%ls", "%s", "%S", "%d"};
    String out;
    std::size_t next = 0;
    int from = 0;
    const int length = format.GetLength();
    while (from < length) {
        int at = length, size = 0;
        for (const char* directive : DIRECTIVES) {
            int found = -1;
            if (!IsFailed(format.IndexOf(String(directive), from, found)) && found >= 0 && found < at) {
                at = found;
                size = String(directive).GetLength();
            }
        }
        String part;
        format.SubString(from, at - from, part);
        out += part;
        if (at >= length) break;
        if (next < values.size()) out += values[next++];
        from = at + size;
    }
    if (maxLength >= 0 && out.GetLength() > maxLength) {
        String cut;
        out.SubString(0, maxLength, cut);
        out = cut;
    }
    return out;
}
