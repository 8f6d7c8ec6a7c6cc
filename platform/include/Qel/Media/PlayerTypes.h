#pragma once
// States of a media player and the reasons it reports for errors.

namespace Qel { namespace Media {

enum PlayerState {
    PLAYER_STATE_INITIALIZED = 1,   // constructed, nothing open
    PLAYER_STATE_OPENING = 2,       // an asynchronous open is under way
    PLAYER_STATE_OPENED = 3,
    PLAYER_STATE_ENDOFCLIP = 4,
    PLAYER_STATE_STOPPED = 5,
    PLAYER_STATE_PAUSED = 6,
    PLAYER_STATE_PLAYING = 7,
    PLAYER_STATE_CLOSED = 8,
    PLAYER_STATE_ERROR = 9,
};

enum PlayerErrorReason {
    PLAYER_ERROR_NONE = 0,
    PLAYER_ERROR_INVALID_DATA = 1,
    PLAYER_ERROR_DEVICE_FAILED = 2,
    PLAYER_ERROR_OUT_OF_MEMORY = 3,
    PLAYER_ERROR_CONNECTION_LOST = 4,
};

}}  // namespace Qel::Media
