#include "agent/BDCommReqParamBase.h"

using namespace MirelAgentWire;

MIResult BDCommReqParamBase::Serialize(Qel::Base::ByteBuffer* out) const {
    if (out == nullptr) {
        return E_INVALID_ARG;
    }
    Writer w;
    if (!Write(w)) {
        return E_INVALID_ARG;
    }
    const std::string& bytes = w.Bytes();
    out->Dispose();
    MIResult r = out->Construct(static_cast<int>(bytes.size()));
    if (r != E_SUCCESS) {
        return r;
    }
    r = out->SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    out->Flip();
    return r;
}

bool BDCommReqParamBase::Write(Writer& w) const {
    auto type = static_cast<std::uint8_t>(reqType_ & 0xFF);
    switch (type) {
        case BDCOMM_REQTYPE_TRANSFER_MIRELCONFIG:
        case BDCOMM_REQTYPE_GET_TEMPFILE_LIST:
            w.Byte(BDCOMM_MSGTYPE_REQ);
            w.Byte(type);
            return true;
        case BDCOMM_REQTYPE_START_UXB:
        case BDCOMM_REQTYPE_STOP_UXB:
            w.Byte(BDCOMM_MSGTYPE_REQ);
            w.Byte(type);
            w.Byte(type == BDCOMM_REQTYPE_START_UXB ? 1 : 0);
            return true;
        default:
            return false;
    }
}

bool BDCommReqParamDownload::Write(Writer& w) const {
    w.Byte(BDCOMM_MSGTYPE_REQ);
    w.Byte(BDCOMM_REQTYPE_DOWNLOAD);
    const MIString* texts[] = {&AppId, &OrderId, &Uri, &FilePath, &ProductID, &IconUrl, &IconPath, &AppVersion};
    for (const MIString* text : texts) w.Count(Units(*text));
    for (const MIString* text : texts) w.Units(Units(*text));
    w.Int32(static_cast<std::int32_t>(ContentSize));
    w.Int32(static_cast<std::int32_t>(InstallSize));
    w.Byte(LoadType);
    w.Byte(PkgType);
    return true;
}

bool BDCommReqParamCancelDownload::Write(Writer& w) const {
    auto type = static_cast<std::uint8_t>(GetReqType() & 0xFF);
    if (type != BDCOMM_REQTYPE_CANCEL && type != BDCOMM_REQTYPE_PAUSE) return false;
    w.Byte(BDCOMM_MSGTYPE_REQ);
    w.Byte(type);
    w.Count(Units(ProductID));
    w.Units(Units(ProductID));
    return true;
}

bool BDCommReqParamManageTempFile::Write(Writer& w) const {
    auto type = static_cast<std::uint8_t>(GetReqType() & 0xFF);
    if (type == BDCOMM_REQTYPE_GET_TEMPFILE_LIST) return BDCommReqParamBase::Write(w);
    if (type != BDCOMM_REQTYPE_DELETE_TEMPFILE) return false;
    w.Byte(BDCOMM_MSGTYPE_REQ);
    w.Byte(type);
    w.Count(Units(DelFileName));
    w.Units(Units(DelFileName));
    return true;
}

bool BDCommReqParamImage::Write(Writer& w) const {
    w.Byte(BDCOMM_MSGTYPE_REQ);
    w.Byte(BDCOMM_REQTYPE_GET_IMAGE);
    w.Count(Units(Uri));
    w.Count(Units(Pid));
    w.Units(Units(Uri));
    w.Units(Units(Pid));
    return true;
}

bool BDCommReqParamUpgrade::Write(Writer& w) const {
    w.Byte(BDCOMM_MSGTYPE_UPGRADE);
    w.Count(Units(DravikDownUri));
    w.Count(Units(UxbDownUri));
    w.Units(Units(DravikDownUri));
    w.Units(Units(UxbDownUri));
    w.Int32(static_cast<std::int32_t>(DravikContentSize));
    w.Int32(static_cast<std::int32_t>(UxbContentSize));
    return true;
}

bool BDCommReqParamRegisterRecommendInfo::Write(Writer& w) const {
    w.Byte(BDCOMM_MSGTYPE_REQ);
    w.Byte(BDCOMM_REQTYPE_REGISTER_RECOMMEND_INFO);
    w.Int32(Gender);
    w.Int32(AgeGroup);
    w.Count(Units(UserId));
    w.Units(Units(UserId));
    return true;
}
