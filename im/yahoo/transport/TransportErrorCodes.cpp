#include "transport/TransportErrorCodes.h"

int TransportErrorCodes::convertToIMErrorCode(int serverCode)
{
    switch (serverCode) {
    case 1: return INTERNAL_SERVER_ERROR;
    case 2: return USER_EXISTS_ERROR;
    case 3: return USER_DOES_NOT_EXIST_ERROR;
    case 4: return INVALID_COOKIES_ERROR;
    case 6:
    case 10: return MAX_BUDDIES_ERROR;
    case 7: return MAX_GROUPS_ERROR;
    case 8: return GROUP_EXISTS_ERROR;
    case 12: return USER_IS_BUDDY_ERROR;
    case 22: return PARENTAL_CONTROL_ERROR;
    case 28: return SESSION_EXPIRED_ERROR;
    case 30: return BAN_ERROR;
    case 32: return INVALID_GROUP_ID_ERROR;
    case 33: return USER_IN_IGNORE_LIST_ERROR;
    case 42: return MAX_PENDING_BUDDY_AUTHORIZATIONS_ERROR;
    default: return UNKNOWN_ERROR;
    }
}
