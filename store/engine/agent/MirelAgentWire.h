#pragma once
// The datagram layout shared by the store client and the download agent
// (and the agent's test peer, which includes this header): message classes,
// request and response types, the pending-job record and the primitives.
// Every int32 and every UTF-16 code unit travels little-endian, the byte
// order of the handset and of the pending-job record; this header is the one
// place that decides it. Plain C++, no platform types, usable on any thread.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace MirelAgentWire {

constexpr int CLIENT_PORT = 8082;   // the store client receives here
constexpr int AGENT_PORT = 8081;    // the agent receives here

enum MsgType : std::uint8_t {
    BDCOMM_MSGTYPE_REQ = 0,
    BDCOMM_MSGTYPE_RESP = 1,
    BDCOMM_MSGTYPE_NOTIFY = 2,
    BDCOMM_MSGTYPE_ACK = 3,
    BDCOMM_MSGTYPE_BD_AWAKE = 4,
    BDCOMM_MSGTYPE_UPGRADE = 6,
};

enum ReqType : std::uint8_t {
    BDCOMM_REQTYPE_DOWNLOAD = 0,
    BDCOMM_REQTYPE_CANCEL = 2,
    BDCOMM_REQTYPE_PAUSE = 3,
    BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG = 4,
    BDCOMM_REQTYPE_START_UXB = 5,
    BDCOMM_REQTYPE_STOP_UXB = 6,
    BDCOMM_REQTYPE_GET_TEMPFILE_LIST = 7,
    BDCOMM_REQTYPE_DELETE_TEMPFILE = 8,
    BDCOMM_REQTYPE_GET_IMAGE = 9,
    BDCOMM_REQTYPE_UPGRADE = 10,
    BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO = 11,
};

enum RespType : std::uint8_t {
    BDCOMM_RESPTYPE_DOWNLOAD = 0,
    BDCOMM_RESPTYPE_INSTALL = 1,
    BDCOMM_RESPTYPE_CANCEL = 2,
    BDCOMM_RESPTYPE_PAUSE = 3,
    BDCOMM_RESPTYPE_TRANSFER_MIRELCONFIG = 4,
    BDCOMM_RESPTYPE_START_UXB = 5,
    BDCOMM_RESPTYPE_STOP_UXB = 6,
    BDCOMM_RESPTYPE_TEMPFILE_LIST = 7,
    BDCOMM_RESPTYPE_DELETE_TEMPFILE = 8,
};

// The client acknowledges response type t with ACK type ACK_RESP_BASE + t.
constexpr std::uint8_t ACK_RESP_BASE = 11;
// The agent's acknowledgement of a start-Uxb request.
constexpr std::uint8_t ACK_START_UXB = 16;

// Pending-job record inside a start-Uxb response.
namespace Record {
constexpr std::size_t SIZE = 3092;
constexpr std::size_t STATUS = 0;
constexpr std::size_t URI = 4, URI_SIZE = 1024;
constexpr std::size_t NAME = 1028, NAME_SIZE = 256;
constexpr std::size_t PRODUCT_ID = 1284, PRODUCT_ID_SIZE = 64;
constexpr std::size_t APP_ID = 1348, APP_ID_SIZE = 64;
constexpr std::size_t ORDER_ID = 1412, ORDER_ID_SIZE = 64;
constexpr std::size_t ICON_URL = 1476, ICON_URL_SIZE = 1024;
constexpr std::size_t ICON_PATH = 2500, ICON_PATH_SIZE = 512;
constexpr std::size_t CONTENT_SIZE = 3012;
constexpr std::size_t PERCENTAGE = 3016;
constexpr std::size_t INSTALL_SIZE = 3020;
}  // namespace Record

// Appends primitives in the wire's byte order.
class Writer {
public:
    void Byte(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
    void Int32(std::int32_t v) {
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    void Count(const std::u16string& text) { Int32(static_cast<std::int32_t>(text.size())); }
    void Units(const std::u16string& text) {
        for (char16_t c : text) {
            Byte(static_cast<std::uint8_t>(c & 0xFF));
            Byte(static_cast<std::uint8_t>(c >> 8));
        }
    }
    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads primitives in the wire's byte order; every read checks the bytes
// that remain first and fails (reading nothing) when they are too few.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Remaining() const { return size_ - pos_; }
    std::size_t Position() const { return pos_; }
    const std::uint8_t* Here() const { return data_ + pos_; }

    bool Byte(std::uint8_t& v) {
        if (Remaining() < 1) return false;
        v = data_[pos_++];
        return true;
    }
    bool Int32(std::int32_t& v) {
        if (Remaining() < 4) return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(data_[pos_ + i]) << (8 * i);
        pos_ += 4;
        v = static_cast<std::int32_t>(u);
        return true;
    }
    // A text count: not negative and not more units than bytes remain.
    bool Count(std::int32_t& v) {
        std::size_t before = pos_;
        if (!Int32(v)) return false;
        if (v < 0 || static_cast<std::size_t>(v) > Remaining() / 2) {
            pos_ = before;
            return false;
        }
        return true;
    }
    bool Units(std::int32_t count, std::u16string& out) {
        if (count < 0 || Remaining() < static_cast<std::size_t>(count) * 2) return false;
        out.clear();
        for (std::int32_t i = 0; i < count; ++i) {
            out.push_back(static_cast<char16_t>(data_[pos_] | (data_[pos_ + 1] << 8)));
            pos_ += 2;
        }
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// A zero-terminated UTF-16 text within a record slot.
inline std::u16string SlotText(const std::uint8_t* record, std::size_t offset, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        char16_t c = static_cast<char16_t>(record[offset + i] | (record[offset + i + 1] << 8));
        if (c == 0) break;
        text.push_back(c);
    }
    return text;
}

inline void PutSlotText(std::string& record, std::size_t offset, std::size_t size, const std::u16string& text) {
    std::size_t units = std::min(text.size(), size / 2 - 1);
    for (std::size_t i = 0; i < units; ++i) {
        record[offset + 2 * i] = static_cast<char>(text[i] & 0xFF);
        record[offset + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
}

inline std::int32_t SlotInt32(const std::uint8_t* record, std::size_t offset) {
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(record[offset + i]) << (8 * i);
    return static_cast<std::int32_t>(u);
}

inline void PutSlotInt32(std::string& record, std::size_t offset, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

}  // namespace MirelAgentWire
