#pragma once
// Applies an address-lookup reply: expiry, the own and the self-SMS number,
// and the server slots of each family, then turns the hosts that the reply
// wrote into base URLs.

class ResultBean;

class ZKRParsing {
public:
    ZKRParsing() = delete;
    // Slots a reply wrote, as bits for MakeFullNameAddress.
    enum Written : unsigned {
        CONTACT = 1, CONTACT_SECOND = 2, FILE = 4, FILE_SECOND = 8, SMS = 16, SMS_SECOND = 32
    };
    // mode 1: the registration lookup (an empty "msisdn" clears the number);
    // 0: every other lookup. Does nothing unless bean is a ServerAddressBean.
    static void CommonGetAddress(ResultBean* bean, int mode);
    // Contact and file hosts become "https://host:443" for port 443 and
    // "http://host:80" otherwise; the version server is "http://" + contact
    // host. Only the written slots are converted, so a host already made a
    // URL by an earlier reply is never converted twice.
    static void MakeFullNameAddress(unsigned written);
};
