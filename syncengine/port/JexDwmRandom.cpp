// Random bytes of the security context and random integers, from the
// host's cryptographic generator.

#include "JexDwmRandom.h"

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

int32_t getRandomInt() {
  uint32_t value = 0;
  JexSecurityUtils::getRandomBytes(reinterpret_cast<uint8_t*>(&value), sizeof value);
  return static_cast<int32_t>(value);
}
