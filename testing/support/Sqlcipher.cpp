/*
 * Runs SQL on a database with the sqlcipher command-line tool, using the SHA-256 of the secret as
 * raw key.
 */
#include "include/qeltest/Sqlcipher.h"

#include <cstdio>

#include "include/qeltest/QelTest.h"

namespace qeltest {

std::string SqlcipherOutside(const std::string& hostPath, const std::string& secret, const std::string& sql) {
    std::string escaped;   // printf's octal escapes: any byte reaches sha256sum as it is
    char digits[8];
    for (unsigned char c : secret) {
        // Three digits each time, so a digit that follows is not absorbed: "A1" becomes \101\061.
        std::snprintf(digits, sizeof(digits), "\\%03o", c);
        escaped += digits;
    }
    return RunShell("k=$(printf '" + escaped + "' | sha256sum | cut -c1-64); printf '%s\\n' \"PRAGMA key=\\\"x'$k'\\\";\" \"" +
                    sql + "\" | sqlcipher '" + hostPath + "' 2>&1");
}

}  // namespace qeltest
