// Random bytes of the security context, from the host's cryptographic
// generator.

#include <sys/random.h>

#include <cerrno>

#include "JexSecurityUtils.h"

bool JexSecurityUtils::getRandomBytes(uint8_t* buffer, uint32_t count) {
  uint32_t done = 0;
  while (done < count) {
    ssize_t got = getrandom(buffer + done, count - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<uint32_t>(got);
  }
  return true;
}
