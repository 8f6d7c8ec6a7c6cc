/*
 * Carries the update data of one listed product on top of the fields its base class holds.
 * ReadList or the setters fill it, and the getters hand out copies of the strings.
 */
#pragma once
// One installed product with an update, as upgradeListEx lists it: update
// class, version, GUID and load type.

#include "response/CMirelRespXmlProductElementBase.h"

class CMirelRespXmlUpgradeProductElement : public CMirelRespXmlProductElementBase {
public:
    CMirelRespXmlUpgradeProductElement() = default;
    CMirelRespXmlUpgradeProductElement(const CMirelRespXmlUpgradeProductElement& other) = default;
    ~CMirelRespXmlUpgradeProductElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetUpdateClsf(bool v) { updateClsf_ = v; }
    void SetVersion(const MIString& v) { version_ = v; }
    void SetGUID(const MIString& v) { gUID_ = v; }
    void SetLoadType(int v) { loadType_ = v; }

    bool GetUpdateClsf() const { return updateClsf_; }
    MIString GetVersion() const { return version_; }
    MIString GetGUID() const { return gUID_; }
    int GetLoadType() const { return loadType_; }

private:
    bool updateClsf_ = false;
    MIString version_;
    MIString gUID_;
    // Starts at 2, not 0, so an element whose load type was never set reports 2.
    int loadType_ = 2;
};
