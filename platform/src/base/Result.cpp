/*
 * Keeps the last result of each thread and translates between result codes and their names. One
 * table serves both directions: GetErrorMessage scans it by code and ResultOfName by name, from
 * the top down. The lookups neither read nor change the last result; only SetLastResult stores
 * one.
 */
#include "Qel/Base/Result.h"

#include "base/ResultNames.h"

namespace {

// Every thread starts at E_SUCCESS and sees only what it stored itself.
thread_local result lastResult = E_SUCCESS;

// The names are string literals, so a pointer handed out by GetErrorMessage stays valid and must
// not be freed.
struct NamedResult {
    result code;
    const char* name;
};

// First entry wins when two names share a code.
constexpr NamedResult kNames[] = {
    {E_SUCCESS, "E_SUCCESS"},
    {E_FAILURE, "E_FAILURE"},
    {E_SOCKET_IN_PROGRESS, "E_SOCKET_IN_PROGRESS"},
    {E_IN_PROGRESS, "E_IN_PROGRESS"},
    {E_CONNECTION_FAILED, "E_CONNECTION_FAILED"},
    {E_CONNECTION_RESET, "E_CONNECTION_RESET"},
    {E_NETWORK_STATUS, "E_NETWORK_STATUS"},
    {E_DNS, "E_DNS"},
    {E_DEVICE_BUSY, "E_DEVICE_BUSY"},
    {E_FILE_ALREADY_EXIST, "E_FILE_ALREADY_EXIST"},
    {E_FILE_NOT_FOUND, "E_FILE_NOT_FOUND"},
    {E_HOST_UNREACHABLE, "E_HOST_UNREACHABLE"},
    {E_USER_CANCELED, "E_USER_CANCELED"},
    {E_ILLEGAL_ACCESS, "E_ILLEGAL_ACCESS"},
    {E_PRIVILEGE_DENIED, "E_PRIVILEGE_DENIED"},
    {E_NO_ACCOUNT, "E_NO_ACCOUNT"},
    {E_INVALID_ARG, "E_INVALID_ARG"},
    {E_INVALID_CONTENT, "E_INVALID_CONTENT"},
    {E_INVALID_CONTENT_ID, "E_INVALID_CONTENT_ID"},
    {E_INVALID_FORMAT, "E_INVALID_FORMAT"},
    {E_INVALID_OPERATION, "E_INVALID_OPERATION"},
    {E_INVALID_STATE, "E_INVALID_STATE"},
    {E_IO, "E_IO"},
    {E_KEY_NOT_FOUND, "E_KEY_NOT_FOUND"},
    {E_MAX_EXCEEDED, "E_MAX_EXCEEDED"},
    {E_NETWORK_FAILED, "E_NETWORK_FAILED"},
    {E_NETWORK_UNAVAILABLE, "E_NETWORK_UNAVAILABLE"},
    {E_NO_RESPONSE, "E_NO_RESPONSE"},
    {E_OBJ_ALREADY_EXIST, "E_OBJ_ALREADY_EXIST"},
    {E_OBJ_NOT_FOUND, "E_OBJ_NOT_FOUND"},
    {E_OUT_OF_MEMORY, "E_OUT_OF_MEMORY"},
    {E_OUT_OF_RANGE, "E_OUT_OF_RANGE"},
    {E_AUTHENTICATION, "E_AUTHENTICATION"},
    {E_RESOURCE_UNAVAILABLE, "E_RESOURCE_UNAVAILABLE"},
    {E_SERVER, "E_SERVER"},
    {E_SERVICE_UNAVAILABLE, "E_SERVICE_UNAVAILABLE"},
    {E_STORAGE_FULL, "E_STORAGE_FULL"},
    {E_INVALID_PARAMETER, "E_INVALID_PARAMETER"},
    {E_SYSTEM, "E_SYSTEM"},
    {E_TIMEOUT, "E_TIMEOUT"},
    {E_UNKNOWN, "E_UNKNOWN"},
    {E_INVALID_VALUE, "E_INVALID_VALUE"},
    {E_NOT_ALLOWED, "E_NOT_ALLOWED"},
    {E_USER_AGENT_NOT_ALLOWED, "E_USER_AGENT_NOT_ALLOWED"},
    {E_WOULD_BLOCK, "E_WOULD_BLOCK"},
    {E_UNSUPPORTED_OPERATION, "E_UNSUPPORTED_OPERATION"},
    {E_NOT_RESPONDING, "E_NOT_RESPONDING"},
    {E_UNSUPPORTED_FORMAT, "E_UNSUPPORTED_FORMAT"},
};

}  // namespace

result GetLastResult() { return lastResult; }

// The value stays until the same thread stores another; reading it does not reset it.
void SetLastResult(result r) { lastResult = r; }

// A code outside the table gives the same text as E_UNKNOWN itself, so the message cannot tell the
// two apart.
const char* GetErrorMessage(result r) {
    for (const NamedResult& entry : kNames) {
        if (entry.code == r) return entry.name;
    }
    return "E_UNKNOWN";
}

// The match is exact, including case, and code keeps its old value when nothing matches.
bool ResultOfName(const std::string& name, result& code) {
    for (const NamedResult& entry : kNames) {
        if (name == entry.name) {
            code = entry.code;
            return true;
        }
    }
    return false;
}
