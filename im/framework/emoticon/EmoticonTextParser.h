#pragma once
// Splits a chat text into plain runs and emoticons by the build's emoticon
// table (the text codes and their pictures). At each position the longest
// code that matches wins; text without codes is one plain run. The Yahoo and
// Google Talk builds have no emoticon rows yet, so their texts stay plain.

#include <vector>

#include "Qel/Base/String.h"
#include "runtime/IMArrayList.h"

struct EmoticonSegment {
    Qel::Base::String text;   // the run, or the code of the emoticon
    int emoticon;             // index in the table, -1 for plain text
};

class EmoticonTextParser {
public:
    explicit EmoticonTextParser(IMArrayList& table) : table_(table) {}
    std::vector<EmoticonSegment> Parse(const Qel::Base::String& text) const;

private:
    IMArrayList& table_;
};
