#pragma once
// The binding's error numbers, passed as the code of the failure callbacks,
// and the mapping from the "code" of a server error answer to them.

class TransportErrorCodes {
public:
    static const int NETWORK_NOT_AVAILABLE_ERROR = 1;
    static const int INTERNAL_SERVER_ERROR = 2;
    static const int USER_EXISTS_ERROR = 3;
    static const int USER_DOES_NOT_EXIST_ERROR = 4;
    static const int INVALID_COOKIES_ERROR = 5;
    static const int MAX_BUDDIES_ERROR = 6;
    static const int MAX_GROUPS_ERROR = 7;
    static const int GROUP_EXISTS_ERROR = 8;
    static const int MAX_IGNORED_USERS_ERROR = 9;
    static const int USER_IS_BUDDY_ERROR = 10;
    static const int PARENTAL_CONTROL_ERROR = 11;
    static const int SESSION_EXPIRED_ERROR = 12;
    static const int BAN_ERROR = 13;
    static const int INVALID_GROUP_ID_ERROR = 14;
    static const int USER_IN_IGNORE_LIST_ERROR = 15;
    static const int MAX_PENDING_BUDDY_AUTHORIZATIONS_ERROR = 16;
    static const int INVALID_SENDER_ERROR = 17;
    static const int INVALID_TARGET_ERROR = 18;
    static const int INVALID_CRUMB_ERROR = 19;
    static const int UNSUPPORTED_CONTENT_TYPE_ERROR = 20;
    static const int UNSUPPORTED_USER_AGENT_ERROR = 21;
    static const int BAD_MESSAGE_ERROR = 22;
    static const int UNDER_AGE_ERROR = 23;
    static const int DAO_FAILED_TO_PERSIST_DATA = 24;
    static const int DEVICE_TIME_INCORRECT = 25;
    static const int USER_CANCELLED_ACTION = 26;
    static const int MESSAGE_DNE = 27;
    static const int DUPLICATE_LOGIN = 28;
    static const int BLOCK_FAILED_ERROR = 29;
    static const int DELETE_FAILED_ERROR = 30;
    static const int USER_LEVEL_SERVICE_ERROR = 1000;
    static const int UNKNOWN_ERROR = -1;

    static int convertToIMErrorCode(int serverCode);
};
