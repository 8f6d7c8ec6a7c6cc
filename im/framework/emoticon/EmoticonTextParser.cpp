/*
 * Scans the text once from left to right, gathering unmatched characters in a run that is flushed
 * before each emoticon and at the end.
 */
#include "emoticon/EmoticonTextParser.h"

using Qel::Base::String;

std::vector<EmoticonSegment> EmoticonTextParser::Parse(const String& text) const
{
    std::vector<EmoticonSegment> segments;
    String run;
    int at = 0;
    while (at < text.GetLength()) {
        int best = -1, bestLength = 0;
        for (int i = 0; i < table_.GetCount(); ++i) {
            const String* code = table_.GetKey(i);
            int length = code ? code->GetLength() : 0;
            // Strictly longer, so of two equal codes the earlier row wins; a null key counts as
            // length 0 and is never dereferenced.
            if (length > bestLength && text.StartsWith(*code, at)) {
                best = i;
                bestLength = length;
            }
        }
        if (best < 0) {
            run.Append(text[at]);
            ++at;
            continue;
        }
        if (!run.IsEmpty()) segments.push_back({run, -1});
        run.Clear();
        segments.push_back({*table_.GetKey(best), best});
        at += bestLength;
    }
    if (!run.IsEmpty()) segments.push_back({run, -1});
    return segments;
}
