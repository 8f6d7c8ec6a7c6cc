#pragma once
// Platform result codes. A result is a 32-bit unsigned value; 0 is success.
// The applications compare these numbers literally, so every code below has
// the exact value the handset reports, and GetErrorMessage() returns the
// constant's own name ("E_STORAGE_FULL"), which callers also compare.
// The last result is kept per thread (GetLastResult/SetLastResult).

#include <cstdint>

typedef std::uint32_t result;

constexpr result E_SUCCESS = 0x00000000;
constexpr result E_FAILURE = 0x80000000;

constexpr result E_SOCKET_IN_PROGRESS = 0xA000044E;   // a socket call is already pending
constexpr result E_IN_PROGRESS = 0xA0000515;          // already under way
constexpr result E_CONNECTION_FAILED = 0xA0000516;
constexpr result E_CONNECTION_RESET = 0xA0000517;
constexpr result E_NETWORK_STATUS = 0xA000057E;       // network status unreadable
constexpr result E_DNS = 0xA0000581;                  // host name resolution failed
constexpr result E_DEVICE_BUSY = 0xA00005DE;          // another application holds the device (recorder, camera) or the shared address-book store
constexpr result E_FILE_ALREADY_EXIST = 0xA0000642;
constexpr result E_FILE_NOT_FOUND = 0xA0000643;
constexpr result E_HOST_UNREACHABLE = 0xA0000709;
constexpr result E_USER_CANCELED = 0xA000070A;
constexpr result E_ILLEGAL_ACCESS = 0xA000076C;
constexpr result E_PRIVILEGE_DENIED = 0xA000076D;
constexpr result E_NO_ACCOUNT = 0xA0000773;
constexpr result E_INVALID_ARG = 0xA0000775;
constexpr result E_INVALID_CONTENT = 0xA0000778;
constexpr result E_INVALID_CONTENT_ID = 0xA0000779;   // the content manager knows no such content id
constexpr result E_INVALID_FORMAT = 0xA000077D;
constexpr result E_INVALID_OPERATION = 0xA0000785;
constexpr result E_INVALID_STATE = 0xA0000786;
constexpr result E_IO = 0xA0000788;
constexpr result E_KEY_NOT_FOUND = 0xA0000835;
constexpr result E_MAX_EXCEEDED = 0xA00008FC;
constexpr result E_NETWORK_FAILED = 0xA0000960;
constexpr result E_NETWORK_UNAVAILABLE = 0xA0000961;
constexpr result E_NO_RESPONSE = 0xA0000964;
constexpr result E_OBJ_ALREADY_EXIST = 0xA00009C4;
constexpr result E_OBJ_NOT_FOUND = 0xA00009C5;
constexpr result E_OUT_OF_MEMORY = 0xA00009C9;
constexpr result E_OUT_OF_RANGE = 0xA00009CA;
constexpr result E_END_OF_FILE = E_OUT_OF_RANGE;
constexpr result E_AUTHENTICATION = 0xA0000A29;
constexpr result E_RESOURCE_UNAVAILABLE = 0xA0000AF4;
constexpr result E_SERVER = 0xA0000B56;
constexpr result E_SERVICE_UNAVAILABLE = 0xA0000B5A;
constexpr result E_STORAGE_FULL = 0xA0000B5E;
constexpr result E_INVALID_PARAMETER = 0xA0000B60;
constexpr result E_SYSTEM = 0xA0000B61;
constexpr result E_TIMEOUT = 0xA0000BB9;
constexpr result E_UNKNOWN = 0xA0000C1D;
constexpr result E_INVALID_VALUE = 0xA0000C22;
constexpr result E_NOT_ALLOWED = 0xA0000C25;
constexpr result E_USER_AGENT_NOT_ALLOWED = 0xA0000C27;
constexpr result E_WOULD_BLOCK = 0xA0000CE4;
constexpr result E_UNSUPPORTED_OPERATION = 0xA0000D00;
constexpr result E_NOT_RESPONDING = 0xA0000D01;
constexpr result E_UNSUPPORTED_FORMAT = 0xA0000D02;   // a file the player cannot play

inline bool IsFailed(result r) { return r != E_SUCCESS; }

result GetLastResult();
void SetLastResult(result r);

// The constant's name ("E_STORAGE_FULL"); "E_UNKNOWN" for a code this table lacks.
const char* GetErrorMessage(result r);
