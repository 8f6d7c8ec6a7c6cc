#pragma once
// The answer to checkAppUpgrade: whether a newer store client exists and
// where its packages are, together with the server's switches for the client
// (limits per network type, free-store and tab flags, disclaimer version,
// SNS and notification values, configuration id, ad flag, minimum price).
// Filled by the decoder on the main thread; the application shell copies it.

#include "response/CMirelRespXmlBase.h"

// The upgrade indicator of the self-upgrade answer; -1 until the reply says.
typedef std::int8_t EMirelXmlUpgradeTypeAttr;

class CMirelRespXmlCheckAppUpgrade : public CMirelRespXmlBase {
public:
    CMirelRespXmlCheckAppUpgrade() = default;
    CMirelRespXmlCheckAppUpgrade(const CMirelRespXmlCheckAppUpgrade& other) = default;
    ~CMirelRespXmlCheckAppUpgrade() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpgrade(EMirelXmlUpgradeTypeAttr v) { upgrade_ = v; }
    void SetContentSizeLimitation(const MIString& v) { contentSizeLimitation_ = v; }
    void SetFreeStoreClsf(bool v) { freeStoreClsf_ = v; }
    void SetClientType(const MIString& v) { clientType_ = v; }
    void SetUxbUrl(const MIString& v) { uxbUrl_ = v; }
    void SetBdUrl(const MIString& v) { bdUrl_ = v; }
    void SetUxbSize(double v) { uxbSize_ = v; }
    void SetBdSize(double v) { bdSize_ = v; }
    void Set2gLimit(const MIString& v) { limit2g_ = v; }
    void Set25gLimit(const MIString& v) { limit25g_ = v; }
    void Set3gLimit(const MIString& v) { limit3g_ = v; }
    void SetWifiLimit(const MIString& v) { wifiLimit_ = v; }
    void SetFreeTabClsf(bool v) { freeTabClsf_ = v; }
    void SetDisclaimerVersion(const MIString& v) { disclaimerVersion_ = v; }
    void SetSnsVal(int v) { snsVal_ = v; }
    void SetNotificationType(int v) { notificationType_ = v; }
    void SetUxbConfigurationId(const MIString& v) { uxbConfigurationId_ = v; }
    void SetSecureTime(const MIString& v) { secureTime_ = v; }
    void SetFlexibleTabClsf(bool v) { flexibleTabClsf_ = v; }
    void SetAddMobClsf(bool v) { addMobClsf_ = v; }
    void SetMinPrice(double v) { minPrice_ = v; }
    void SetFlexibleTabName(const MIString& v) { flexibleTabName_ = v; }

    EMirelXmlUpgradeTypeAttr GetUpgrade() const { return upgrade_; }
    MIString GetContentSizeLimitation() const { return contentSizeLimitation_; }
    bool GetFreeStoreClsf() const { return freeStoreClsf_; }
    MIString GetClientType() const { return clientType_; }
    MIString GetUxbUrl() const { return uxbUrl_; }
    MIString GetBdUrl() const { return bdUrl_; }
    double GetUxbSize() const { return uxbSize_; }
    double GetBdSize() const { return bdSize_; }
    MIString Get2gLimit() const { return limit2g_; }
    MIString Get25gLimit() const { return limit25g_; }
    MIString Get3gLimit() const { return limit3g_; }
    MIString GetWifiLimit() const { return wifiLimit_; }
    bool GetFreeTabClsf() const { return freeTabClsf_; }
    MIString GetDisclaimerVersion() const { return disclaimerVersion_; }
    int GetSnsVal() const { return snsVal_; }
    int GetNotificationType() const { return notificationType_; }
    MIString GetUxbConfigurationId() const { return uxbConfigurationId_; }
    MIString GetSecureTime() const { return secureTime_; }
    bool GetFlexibleTabClsf() const { return flexibleTabClsf_; }
    bool GetAddMobClsf() const { return addMobClsf_; }
    double GetMinPrice() const { return minPrice_; }
    MIString GetFlexibleTabName() const { return flexibleTabName_; }

private:
    void ReadRow(int row, const CMirelReplyText& text);

    EMirelXmlUpgradeTypeAttr upgrade_ = -1;
    MIString contentSizeLimitation_;
    bool freeStoreClsf_ = true;
    MIString clientType_;
    MIString uxbUrl_;
    MIString bdUrl_;
    double uxbSize_ = 0.0;
    double bdSize_ = 0.0;
    MIString limit2g_;
    MIString limit25g_;
    MIString limit3g_;
    MIString wifiLimit_;
    bool freeTabClsf_ = false;
    MIString disclaimerVersion_;
    int snsVal_ = 7;
    int notificationType_ = 0;
    MIString uxbConfigurationId_;
    MIString secureTime_;
    bool flexibleTabClsf_ = false;
    bool addMobClsf_ = false;
    double minPrice_ = 0.0;
    MIString flexibleTabName_;
};
