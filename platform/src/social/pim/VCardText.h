#pragma once
// Internal: vCard 3.0 (RFC 2426) text of contacts, and a reader that takes
// 2.1, 3.0 and 4.0 cards. Reading is bounded: at most kMaxImportRecords
// cards, texts cut to the contact's limits, a picture only when it is one
// and within MAX_THUMBNAIL_FILE_SIZE; unknown properties are skipped.

#include <string>
#include <vector>

#include "Qel/Base/Result.h"
#include "Qel/Social/Contact.h"

namespace Qel { namespace Social {

constexpr int kMaxImportRecords = 10000;
constexpr std::size_t kMaxImportBytes = 4 * 1024 * 1024;

// categories: the names of the categories the contact belongs to.
std::string ContactToVCard(const Contact& contact, const std::vector<std::string>& categories);

// E_INVALID_FORMAT when the text holds no complete card or a card is
// broken (BEGIN without END); E_MAX_EXCEEDED over the limits.
result ParseVCards(const std::string& text, std::vector<Contact>& contacts);

// Shared by both readers: the text's lines with folding undone (CRLF or LF
// followed by a blank or tab continues a line). False when a line is
// longer than 256 KiB.
bool UnfoldLines(const std::string& text, std::vector<std::string>& lines);

// The text without control characters other than tab and line feed.
std::string WithoutControls(const std::string& text);

}}  // namespace Qel::Social
