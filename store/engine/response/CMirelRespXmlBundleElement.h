#pragma once
// One product of a main product's bundle, as a bundleList reply lists it; its
// size is named "contentSize" in this table. Created and owned by its list
// response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlBundleElement : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlBundleElement() = default;
    CMirelRespXmlBundleElement(const CMirelRespXmlBundleElement& other) = default;
    ~CMirelRespXmlBundleElement() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetProductId(const MIString& v) { productId_ = v; }
    void SetBundledProductId(const MIString& v) { bundledProductId_ = v; }
    void SetBundledProductName(const MIString& v) { bundledProductName_ = v; }
    void SetBundledRating(int v) { bundledRating_ = v; }
    void SetBundledImgUrl(const MIString& v) { bundledImgUrl_ = v; }
    void SetContentType(EMirelXmlContentTypeAttr v) { contentType_ = v; }
    void SetContentSize(double v) { contentSize_ = v; }
    void SetVersion(const MIString& v) { version_ = v; }
    void SetPlatformVersion(const MIString& v) { platformVersion_ = v; }
    void SetInstallSize(double v) { installSize_ = v; }

    MIString GetProductId() const { return productId_; }
    MIString GetBundledProductId() const { return bundledProductId_; }
    MIString GetBundledProductName() const { return bundledProductName_; }
    int GetBundledRating() const { return bundledRating_; }
    MIString GetBundledImgUrl() const { return bundledImgUrl_; }
    EMirelXmlContentTypeAttr GetContentType() const { return contentType_; }
    double GetContentSize() const { return contentSize_; }
    MIString GetVersion() const { return version_; }
    MIString GetPlatformVersion() const { return platformVersion_; }
    double GetInstallSize() const { return installSize_; }

private:
    MIString productId_;
    MIString bundledProductId_;
    MIString bundledProductName_;
    int bundledRating_ = 0;
    MIString bundledImgUrl_;
    EMirelXmlContentTypeAttr contentType_ = EMirelXmlContentType_None;
    double contentSize_ = 0.0;
    MIString version_;
    MIString platformVersion_;
    double installSize_ = 0.0;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
