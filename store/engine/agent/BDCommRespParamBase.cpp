#include "agent/BDCommRespParamBase.h"

#include <memory>

#include "protocol/CMirelReqAppBase.h"
#include "util/MirelLog.h"

using namespace MirelAgentWire;

namespace {

Reader ReaderOf(Qel::Base::ByteBuffer& buffer) {
    return Reader(buffer.GetPointer() + buffer.GetPosition(), static_cast<std::size_t>(buffer.GetRemaining()));
}

MIString Text(const std::u16string& units) {
    MIString text;
    for (char16_t c : units) text.Append(c);
    return text;
}

bool ReadText(Reader& r, MIString& out) {
    std::int32_t count;
    std::u16string units;
    if (!r.Count(count) || !r.Units(count, units)) return false;
    out = Text(units);
    return true;
}

}  // namespace

MIResult BDCommRespParamBase::Deserialize(Qel::Base::ByteBuffer* buffer) {
    if (buffer == nullptr) {
        return E_INVALID_ARG;
    }
    Reader r = ReaderOf(*buffer);
    bool ok = true;
    std::int32_t first = 0, second = 0, value = 0;
    std::u16string a, b;
    switch (RespType) {
        case BDCOMM_RESPTYPE_DOWNLOAD:
        case BDCOMM_RESPTYPE_INSTALL:
            ok = r.Byte(Result) && r.Count(first) && r.Count(second) && r.Units(first, a) && r.Units(second, b);
            if (ok) {
                ProductID = Text(a);
                (RespType == BDCOMM_RESPTYPE_DOWNLOAD ? FilePath : InstalledAppID) = Text(b);
            }
            break;
        case BDCOMM_RESPTYPE_CANCEL:
        case BDCOMM_RESPTYPE_PAUSE:
            ok = r.Byte(Result) && ReadText(r, ProductID) && r.Int32(value);
            DownloadedSize = value;
            break;
        case BDCOMM_RESPTYPE_TEMPFILE_LIST:
            ok = r.Int32(value) && value >= 0;
            TempFileListTotal = value;
            if (ok && value != 0) {
                ok = ReadText(r, TempFileListName) && r.Int32(second);
                TempFileListSize = second;
            }
            break;
        case BDCOMM_RESPTYPE_DELETE_TEMPFILE:
            ok = r.Byte(Result) && ReadText(r, DelFileName);
            break;
        default:
            return E_SUCCESS;   // accepted and not read
    }
    if (!ok || r.Remaining() != 0) {
        MIREL_LOG("[MIREL BDCOMM]Malformed response type %d dropped", RespType);
        return E_INVALID_FORMAT;
    }
    return E_SUCCESS;
}

MIResult BDCommRespParamBase::Serialize(Qel::Base::ByteBuffer* out) const {
    if (out == nullptr || RespType < 11 || RespType > 19) {
        return E_SUCCESS;
    }
    out->Dispose();
    MIResult r = out->Construct(3);
    if (r != E_SUCCESS) return r;
    out->SetByte(BDCOMM_MSGTYPE_ACK);
    out->SetByte(RespType);
    out->SetByte(Result);
    out->Flip();
    return E_SUCCESS;
}

MIResult BDCommRespParamUxbSession::Deserialize(Qel::Base::ByteBuffer* buffer) {
    if (buffer == nullptr) {
        MIREL_LOG("[BDComm][UXBSession][Deserialize] buffer is NULL");
        return E_FAILURE;
    }
    if (total_ < 1) {
        MIREL_LOG("[BDComm][UXBSession][Deserialize]NO pending jobs");
        return E_SUCCESS;
    }
    if (static_cast<std::size_t>(buffer->GetRemaining()) != Record::SIZE || jobs_ == nullptr) {
        MIREL_LOG("[BDComm][UXBSession][Deserialize]record of %d bytes refused", buffer->GetRemaining());
        return E_INVALID_FORMAT;
    }
    const std::uint8_t* rec = buffer->GetPointer() + buffer->GetPosition();
    std::unique_ptr<CMirelReqAppBase> job(new CMirelReqAppBase());
    job->SetReqStatus(static_cast<CMirelReqAppBase::ERequestStatus>(static_cast<std::int8_t>(rec[Record::STATUS])));
    MIString uri = Text(SlotText(rec, Record::URI, Record::URI_SIZE));
    MIString name = Text(SlotText(rec, Record::NAME, Record::NAME_SIZE));
    MIString productId = Text(SlotText(rec, Record::PRODUCT_ID, Record::PRODUCT_ID_SIZE));
    MIString appId = Text(SlotText(rec, Record::APP_ID, Record::APP_ID_SIZE));
    MIString orderId = Text(SlotText(rec, Record::ORDER_ID, Record::ORDER_ID_SIZE));
    MIString iconUrl = Text(SlotText(rec, Record::ICON_URL, Record::ICON_URL_SIZE));
    MIString iconPath = Text(SlotText(rec, Record::ICON_PATH, Record::ICON_PATH_SIZE));
    job->SetAppUri(uri);
    job->SetAppName(name);
    job->SetProductId(productId);
    job->SetAppId(appId);
    job->SetOrderId(orderId);
    job->SetIconUrl(iconUrl);
    job->SetIconPath(iconPath);
    job->SetContentSize(static_cast<double>(SlotInt32(rec, Record::CONTENT_SIZE)));
    job->SetInstallSize(SlotInt32(rec, Record::INSTALL_SIZE));
    job->SetDownloadPercentage(SlotInt32(rec, Record::PERCENTAGE));
    MIResult r = jobs_->Add(job.get());
    if (r != E_SUCCESS) {
        return r;
    }
    job.release();
    MIREL_LOG("[BDComm] total [%d] element added", jobs_->GetCount());
    return E_SUCCESS;
}
