/*
 * Writes a positive int in hexadecimal by collecting its digits lowest first and appending them
 * backwards: 26 gives "1A".
 */
#include "json/IMStringUtil.h"

IMString IMStringUtil::IntergetToHexString(int n)
{
    static const char kHex[] = "0123456789ABCDEF";
    IMString text;
    if (n <= 0) return text;
    char digits[8];
    int count = 0;
    for (unsigned v = static_cast<unsigned>(n); v != 0; v >>= 4) digits[count++] = kHex[v & 0xF];
    while (count > 0) text.Append(static_cast<mchar>(digits[--count]));
    return text;
}
