/*
 * Spreads an address answer over the shared SMSConst and InitConst slots. CommonGetAddress copies
 * the raw entries through two family tables and gathers a bit for each host written, then
 * MakeFullNameAddress turns just those hosts into full URLs. Both hold the slot lock.
 */
#include "ZKRParsing.h"

#include <mutex>
#include <string>

#include "InitConst.h"
#include "Qel/Base/Collection/HashMap.h"
#include "SMSConst.h"
#include "SessionBeans.h"

using Qel::Base::String;
using namespace Qel::Base::Collection;

namespace {

// Ties an entry name to the slots it fills. A bit of 0, as for "message", means the host is stored
// as received and never converted.
struct Family {
    const char* name;
    String *host, *port, *region;
    unsigned bit;
};

const String* Attribute(HashMap& record, const char* name) {
    return dynamic_cast<const String*>(record.GetValue(String(name)));
}

// Copies one entry into its family's slots; returns the written bit.
unsigned Apply(HashMap& record, const Family (&families)[4]) {
    const String* name = Attribute(record, "name");
    if (name == nullptr) return 0;
    for (const Family& f : families) {
        if (!name->Equals(String(f.name), false)) continue;
        unsigned written = 0;
        // The bit reports a new host only. An entry without a port or region leaves the stored one
        // in place, and Convert then works with that older port.
        if (const String* v = Attribute(record, "address")) *f.host = *v, written = f.bit;
        if (const String* v = Attribute(record, "port")) *f.port = *v;
        if (const String* v = Attribute(record, "region")) *f.region = *v;
        return written;
    }
    return 0;
}

// A null list yields 0, and records that are not a HashMap are skipped. If a name occurs twice,
// the later entry overwrites the fields it carries, and the shared bit still leads to one
// conversion.
unsigned ApplyAll(ArrayList* records, const Family (&families)[4]) {
    unsigned written = 0;
    for (int i = 0; records && i < records->GetCount(); ++i) {
        if (auto* record = dynamic_cast<HashMap*>(records->GetAt(i))) written |= Apply(*record, families);
    }
    return written;
}

// Host h with port "443" gets the https scheme and ends in :443; with port "80" it gets http and
// :80. The host is replaced in place, so a second call on the same value would add a second
// scheme.
void Convert(String& host, const String& port) {
    bool secure = port.Equals(String("443"), false);
    String url(secure ? "https://" : "http://");
    url.Append(host);
    url.Append(String(secure ? ":443" : ":80"));
    host = url;
}

}  // namespace

void ZKRParsing::CommonGetAddress(ResultBean* resultBean, int mode) {
    auto* bean = dynamic_cast<ServerAddressBean*>(resultBean);
    if (bean == nullptr) return;
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    // Kept as text, which VerifyHttp::InitHttpData parses back to judge whether the addresses have
    // expired.
    SMSConst::NT_EXPDATE = String(std::to_string(bean->expdate).c_str());
    if (bean->msisdn.GetLength() > 0) {
        InitConst::MSISDN = bean->msisdn;
    } else if (mode != 0) {
        InitConst::MSISDN = String();
    }
    if (bean->selfsmspn.GetLength() > 0) {
        // For "+null" the number is built from the local parts: country number 49 and phone number
        // 1510000 give "+491510000".
        if (bean->selfsmspn.Equals(String("+null"), false)) {
            InitConst::SELFSMSPN = String("+") + InitConst::ICOUNTRYNUMBER + InitConst::IPHONENUMBER;
        } else {
            InitConst::SELFSMSPN = bean->selfsmspn;
        }
    }
    const Family primary[4] = {
        {"contact", &SMSConst::CU_URL, &SMSConst::CU_URL_PORT, &SMSConst::CU_URL_REGION, CONTACT},
        {"message", &SMSConst::MU_URL, &SMSConst::MU_URL_PORT, &SMSConst::MU_URL_REGION, 0},
        {"file", &SMSConst::FU_URL, &SMSConst::FU_URL_PORT, &SMSConst::FU_URL_REGION, FILE},
        {"sms", &SMSConst::SU_URL, &SMSConst::SU_URL_PORT, &SMSConst::SU_URL_REGION, SMS}};
    const Family secondary[4] = {
        {"contact", &SMSConst::CUS_URL, &SMSConst::CUS_URL_PORT, &SMSConst::CUS_URL_REGION, CONTACT_SECOND},
        {"message", &SMSConst::MUS_URL, &SMSConst::MUS_URL_PORT, &SMSConst::MUS_URL_REGION, 0},
        {"file", &SMSConst::FUS_URL, &SMSConst::FUS_URL_PORT, &SMSConst::FUS_URL_REGION, FILE_SECOND},
        {"sms", &SMSConst::SUS_URL, &SMSConst::SUS_URL_PORT, &SMSConst::SUS_URL_REGION, SMS_SECOND}};
    unsigned written = ApplyAll(bean->primary, primary) | ApplyAll(bean->secondary, secondary);
    MakeFullNameAddress(written);
}

void ZKRParsing::MakeFullNameAddress(unsigned written) {
    // CommonGetAddress already holds this lock when it calls here, which works because the mutex
    // is recursive.
    std::lock_guard<std::recursive_mutex> hold(SMSConst::SlotLock());
    // Slots without their bit may still hold a full URL from an earlier answer and must not be
    // converted again.
    if (written & CONTACT) {
        // Has to come before Convert, since it needs the bare host that Convert overwrites.
        SMSConst::VU_URL = String("http://") + SMSConst::CU_URL;
        Convert(SMSConst::CU_URL, SMSConst::CU_URL_PORT);
    }
    if (written & CONTACT_SECOND) {
        SMSConst::VUS_URL = String("http://") + SMSConst::CUS_URL;
        Convert(SMSConst::CUS_URL, SMSConst::CUS_URL_PORT);
    }
    if (written & FILE) Convert(SMSConst::FU_URL, SMSConst::FU_URL_PORT);
    if (written & FILE_SECOND) Convert(SMSConst::FUS_URL, SMSConst::FUS_URL_PORT);
    if (SMSConst::SU_URL.GetLength() == 0) return;
    if (written & SMS) Convert(SMSConst::SU_URL, SMSConst::SU_URL_PORT);
    if (written & SMS_SECOND) Convert(SMSConst::SUS_URL, SMSConst::SUS_URL_PORT);
}
