// Triple-DES transformations on OpenSSL EVP.

#include "Qel/Security/Crypto/DesEdeCipher.h"

#include <vector>

#include "security/FetchedAlgorithms.h"

namespace Qel { namespace Security { namespace Crypto {

bool DesEdeCipher::Choose(const std::string& transformation, Choice& choice) const {
    std::vector<std::string> parts = SplitTransformation(transformation);
    if (parts.size() != 2 || !ParsePadding(parts[1], choice.padding)) return false;
    if (parts[0] == "CBC") {
        choice.evpCipher = FetchedCipher("DES-EDE3-CBC");
        choice.ivLength = 8;
        choice.longIvLength = 24;   // callers pass a key-sized vector; its first block is the vector
    } else if (parts[0] == "ECB") {
        choice.evpCipher = FetchedCipher("DES-EDE3-ECB");
        choice.ivLength = 0;
    } else {
        return false;
    }
    choice.keyLength = 24;
    choice.shortKeyLength = 16;   // two-key form: K1 K2 K1
    return true;
}

}}}  // namespace Qel::Security::Crypto
