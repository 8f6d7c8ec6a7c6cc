/*
 * Finds web addresses, e-mail addresses and phone numbers in UTF-16 text by plain scanning and
 * returns them in order of position. DetectLinks runs a finder for each kind set in the mask, and
 * all of them add to one list. Their order matters: the e-mail and phone finders drop a candidate
 * that overlaps a link already in the list, so a web address wins over a number inside it. Starts
 * and lengths count UTF-16 units.
 */
#include "graphics/LinkDetector.h"

#include <algorithm>

namespace Qel { namespace Graphics {

namespace {

bool IsAsciiAlnum(char16_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
char16_t Lower(char16_t c) { return (c >= 'A' && c <= 'Z') ? static_cast<char16_t>(c + 32) : c; }

bool StartsWithAt(const std::u16string& text, std::size_t at, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != 0; ++i) {
        // Only the text is lowered, so the prefix must be given in lower case.
        if (at + i >= text.size() || Lower(text[at + i]) != static_cast<char16_t>(prefix[i])) return false;
    }
    return true;
}

bool Overlaps(const std::vector<DetectedLink>& found, int start, int end) {
    for (const DetectedLink& l : found) {
        // Both ranges exclude their end, so links that merely touch, such as 0 to 5 and 5 to 9, do
        // not overlap.
        if (start < l.start + l.length && l.start < end) return true;
    }
    return false;
}

// Printable ASCII that may stand in an address; anything else (blanks,
// quotes, brackets, letters of other scripts) ends it.
bool IsUrlChar(char16_t c) {
    if (c <= 0x20 || c >= 0x7F) return false;
    return c != '<' && c != '>' && c != '"' && c != '{' && c != '}' && c != '|' && c != '\\' && c != '^' && c != '`';
}

// Characters that end a sentence rather than an address.
bool IsTrailingPunctuation(char16_t c) {
    return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '\'' || c == '"' ||
           c == ']' || c == '>';
}

void FindUrls(const std::u16string& text, std::vector<DetectedLink>& found) {
    static const char* const kPrefixes[] = {"http://", "https://", "rtsp://", "www."};
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0 && (IsAsciiAlnum(text[i - 1]) || text[i - 1] == '.' || text[i - 1] == '/')) continue;
        const char* prefix = nullptr;
        for (const char* p : kPrefixes) {
            if (StartsWithAt(text, i, p)) { prefix = p; break; }
        }
        if (prefix == nullptr) continue;
        // Runs over everything an address may hold, then gives back closing punctuation: a final
        // ")." is left out, while dots further inside stay.
        std::size_t end = i;
        while (end < text.size() && IsUrlChar(text[end])) ++end;
        while (end > i && IsTrailingPunctuation(text[end - 1])) --end;
        std::size_t prefixLength = std::char_traits<char>::length(prefix);
        if (end <= i + prefixLength) continue;   // nothing after the scheme
        DetectedLink link;
        link.type = LINK_TYPE_URL;
        link.start = static_cast<int>(i);
        link.length = static_cast<int>(end - i);
        link.link = text.substr(i, end - i);
        // Only the target gains a scheme. Start and length still describe the text as written.
        if (prefix[0] == 'w') link.link = u"http://" + link.link;
        found.push_back(link);
        // The loop then steps over the unit at end as well. That unit is punctuation or no address
        // character, so no prefix can begin there.
        i = end;
    }
}

bool IsLocalChar(char16_t c) { return IsAsciiAlnum(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool IsDomainChar(char16_t c) { return IsAsciiAlnum(c) || c == '.' || c == '-'; }

void FindEmails(const std::u16string& text, std::vector<DetectedLink>& found) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '@') continue;
        // Grows outward from the '@' in both directions. Dots before the local part and dots or
        // hyphens after the domain are cut, so the full stop of a sentence is not included.
        std::size_t start = at;
        while (start > 0 && IsLocalChar(text[start - 1])) --start;
        while (start < at && text[start] == '.') ++start;
        std::size_t end = at + 1;
        while (end < text.size() && IsDomainChar(text[end])) ++end;
        while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
        if (start == at || end == at + 1) continue;
        std::u16string domain = text.substr(at + 1, end - at - 1);
        std::size_t dot = domain.rfind(u'.');
        // The part after the last dot needs at least two characters: "b.c" is refused, "b.cd"
        // passes.
        if (dot == std::u16string::npos || dot == 0 || domain.size() - dot - 1 < 2) continue;
        if (domain.find(u"..") != std::u16string::npos) continue;
        // Domain characters are ASCII letters, digits, dots and hyphens, so ruling out digits and
        // hyphens leaves letters only: "b.c2" is refused.
        bool tldLetters = std::all_of(domain.begin() + static_cast<std::ptrdiff_t>(dot) + 1, domain.end(),
                                      [](char16_t c) { return !IsDigit(c) && c != '-'; });
        if (!tldLetters) continue;
        if (Overlaps(found, static_cast<int>(start), static_cast<int>(end))) continue;
        DetectedLink link;
        link.type = LINK_TYPE_EMAIL;
        link.start = static_cast<int>(start);
        link.length = static_cast<int>(end - start);
        link.link = text.substr(start, end - start);
        found.push_back(link);
        at = end;
    }
}

void FindPhoneNumbers(const std::u16string& text, std::vector<DetectedLink>& found) {
    constexpr int kMinDigits = 7;
    constexpr int kMaxDigits = 15;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (!(IsDigit(c) || c == '+' || c == '(')) continue;
        // Keeps a number from starting in the middle of a word or a longer number, as in
        // "a1234567".
        if (i > 0 && (IsAsciiAlnum(text[i - 1]) || text[i - 1] == '+' || text[i - 1] == '-' || text[i - 1] == '.')) continue;
        std::size_t end = i + 1;
        // A blank ends the run, so "555 1234567" gives only the second group; the first has too
        // few digits.
        while (end < text.size() &&
               (IsDigit(text[end]) || text[end] == '-' || text[end] == '(' || text[end] == ')' || text[end] == '.')) {
            ++end;
        }
        while (end > i && !IsDigit(text[end - 1])) --end;
        // Only digits count towards the limits: "12-34-567" has seven and just passes.
        int digits = static_cast<int>(std::count_if(text.begin() + static_cast<std::ptrdiff_t>(i),
                                                    text.begin() + static_cast<std::ptrdiff_t>(end), IsDigit));
        // A letter right after the number rejects all of it, as in "1234567abc".
        bool wordFollows = end < text.size() && IsAsciiAlnum(text[end]);
        if (digits >= kMinDigits && digits <= kMaxDigits && !wordFollows &&
            !Overlaps(found, static_cast<int>(i), static_cast<int>(end))) {
            DetectedLink link;
            link.type = LINK_TYPE_TEL;
            link.start = static_cast<int>(i);
            link.length = static_cast<int>(end - i);
            link.link = text.substr(i, end - i);
            found.push_back(link);
        }
        // Goes on at end after the loop's increment. A lone '+' or '(' is trimmed until end equals
        // i, and without the max the loop would come back to the same place forever.
        i = std::max(end, i + 1) - 1;
    }
}

}  // namespace

std::vector<DetectedLink> DetectLinks(const std::u16string& text, unsigned long mask) {
    std::vector<DetectedLink> found;
    if (mask & LINK_TYPE_URL) FindUrls(text, found);
    if (mask & LINK_TYPE_EMAIL) FindEmails(text, found);
    if (mask & LINK_TYPE_TEL) FindPhoneNumbers(text, found);
    // The finders append one kind after another, so the list must be put in text order. No two
    // links overlap, so no two starts are equal and the result does not depend on the sort being
    // stable.
    std::sort(found.begin(), found.end(), [](const DetectedLink& a, const DetectedLink& b) { return a.start < b.start; });
    return found;
}

}}  // namespace Qel::Graphics
