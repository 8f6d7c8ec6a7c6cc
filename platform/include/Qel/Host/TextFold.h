#pragma once
// Host side: the one form in which searches compare texts (the address
// book's names and e-mails, and the sync engine's contact search): the text
// normalised to NFC, given its full Unicode case folding, and normalised to
// NFC again. So a letter with its mark, typed as one character or as a
// letter and a combining mark, folds alike ("Å" and "A" + U+030A both "å"),
// and a fold that changes the length folds too ("Straße" and "STRASSE" both
// "strasse"). A letter with a mark stays its own letter ("Åsa" does not fold
// to "asa"). Ill-formed UTF-8 folds each bad sequence to U+FFFD. Any thread.

#include <string>

#include "Qel/Base/String.h"

namespace Qel { namespace Host {

std::string FoldForSearch(const std::string& utf8);
Base::String FoldForSearch(const Base::String& text);

}}  // namespace Qel::Host
