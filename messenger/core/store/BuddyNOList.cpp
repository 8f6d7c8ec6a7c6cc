/*
 * Turns the text of a number list into integers and back. Parse cuts at the separators, trims
 * blanks and tabs and checks each piece; Join writes the plain comma form, so " 12;+7," comes back
 * as "12,7".
 */
#include "BuddyNOList.h"

#include <climits>
#include <string>

bool BuddyNOList::Parse(const Qel::Base::String& list, std::vector<int>& numbers) {
    numbers.clear();
    // The added comma ends the last number, which the loop would otherwise never store.
    std::string text = list.ToUtf8() + ",";
    std::string piece;
    for (char c : text) {
        if (c != ',' && c != ';') {
            piece += c;
            continue;
        }
        size_t first = piece.find_first_not_of(" \t"), last = piece.find_last_not_of(" \t");
        std::string digits = first == std::string::npos ? "" : piece.substr(first, last - first + 1);
        piece.clear();
        if (digits.empty()) continue;
        size_t start = (digits[0] == '-' || digits[0] == '+') ? 1 : 0;
        // A lone sign is refused, and ten digits at most keep the sum below far from overflowing a
        // long long; the int range is checked afterwards.
        if (start == digits.size() || digits.size() - start > 10) return false;
        long long value = 0;
        for (size_t i = start; i < digits.size(); ++i) {
            if (digits[i] < '0' || digits[i] > '9') return false;
            value = value * 10 + (digits[i] - '0');
        }
        if (digits[0] == '-') value = -value;
        if (value < INT_MIN || value > INT_MAX) return false;
        numbers.push_back(static_cast<int>(value));
    }
    return true;
}

Qel::Base::String BuddyNOList::Join(const std::vector<int>& numbers) {
    Qel::Base::String text;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) text.Append(",");
        text.Append(numbers[i]);
    }
    return text;
}
