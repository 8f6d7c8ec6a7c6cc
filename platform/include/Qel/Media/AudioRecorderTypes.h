#pragma once
// Codes of the audio recorder: codecs and containers as four-character
// codes held in 32-bit values (the first character in the low byte, so MP3
// followed by a blank is 0x2033504D), its states, end conditions, errors
// and quality.

#include <cstdint>

namespace Qel { namespace Media {

enum CodecType : std::uint32_t {
    CODEC_NONE = 0,
    CODEC_LPCM = 0x4D43504C,     // "LPCM"
    CODEC_MP3 = 0x2033504D,      // "MP3 "
    CODEC_AMR_NB = 0x20524D41,   // "AMR "
    CODEC_AAC = 0x20434141,      // "AAC "
};

enum MediaContainerType : std::uint32_t {
    MEDIA_CONTAINER_NONE = 0,
    MEDIA_CONTAINER_MP3 = 0x2033504D,   // "MP3 "
    MEDIA_CONTAINER_MP4 = 0x2034504D,   // "MP4 "
    MEDIA_CONTAINER_AAC = 0x20434141,   // "AAC "
    MEDIA_CONTAINER_3GP = 0x20504733,   // "3GP "
    MEDIA_CONTAINER_AMR = 0x20524D41,   // "AMR "
    MEDIA_CONTAINER_WAV = 0x20564157,   // "WAV "
};

enum RecorderState {
    RECORDER_STATE_INITIALIZED = 1,
    RECORDER_STATE_OPENED = 2,      // the output file is created
    RECORDER_STATE_STARTING = 3,
    RECORDER_STATE_RECORDING = 4,
    RECORDER_STATE_PAUSING = 5,
    RECORDER_STATE_PAUSED = 6,
    RECORDER_STATE_STOPPED = 7,
    RECORDER_STATE_ENDOFFILE = 8,   // a maximum was reached
    RECORDER_STATE_CLOSED = 9,
    RECORDER_STATE_ERROR = 10,
};

enum RecordingEndCondition {
    RECORDING_END_CONDITION_MAX_SIZE = 0,
    RECORDING_END_CONDITION_MAX_TIME = 1,
};

enum RecorderErrorReason {
    RECORDER_ERROR_OUT_OF_STORAGE = 1,
    RECORDER_ERROR_STORAGE_FAILED = 2,
    RECORDER_ERROR_DEVICE_FAILED = 3,
};

enum RecordingQuality {
    RECORDING_QUALITY_LOW = 0,
    RECORDING_QUALITY_MEDIUM = 1,
    RECORDING_QUALITY_HIGH = 2,
};

}}  // namespace Qel::Media
