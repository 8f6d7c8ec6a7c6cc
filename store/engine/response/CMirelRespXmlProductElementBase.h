#pragma once
// Base of the product elements: one product of a product list as every list
// shows it (id, name, image, currency, rating, discount flag, content type).
// Each level of the tree reads only its own rows of the product-list field
// table. Created and owned by a list response; main thread; copies are deep.

#include "MirelTypes.h"
#include "protocol/CMirelXmlAttrPicker.h"
#include "response/CMirelReplyList.h"

#include "Qel/Base/Object.h"

class CMirelRespXmlProductElementBase : public Qel::Base::Object, public CMirelReplyListReader {
public:
    CMirelRespXmlProductElementBase() = default;
    CMirelRespXmlProductElementBase(const CMirelRespXmlProductElementBase& other) = default;
    ~CMirelRespXmlProductElementBase() override = default;

    bool ReadList(const CMirelReplyList& values) override;

    void SetFunctionId(EMirelXmlFunctionId id) { functionId_ = id; }
    EMirelXmlFunctionId GetFunctionId() const { return functionId_; }

    void SetProductId(const MIString& v) { productId_ = v; }
    void SetProductName(const MIString& v) { productName_ = v; }
    void SetProductImgUrl(const MIString& v) { productImgUrl_ = v; }
    void SetCurrencyUnit(const MIString& v) { currencyUnit_ = v; }
    void SetAverageRating(int v) { averageRating_ = v; }
    void SetDiscountFlag(bool v) { discountFlag_ = v; }
    void SetContentType(EMirelXmlContentTypeAttr v) { contentType_ = v; }

    MIString GetProductId() const { return productId_; }
    MIString GetProductName() const { return productName_; }
    MIString GetProductImgUrl() const { return productImgUrl_; }
    MIString GetCurrencyUnit() const { return currencyUnit_; }
    int GetAverageRating() const { return averageRating_; }
    bool GetDiscountFlag() const { return discountFlag_; }
    EMirelXmlContentTypeAttr GetContentType() const { return contentType_; }

protected:
    // Takes one value of the list if its row is one of this level's; false
    // for the rows of the levels below, which read the list in the same walk.
    bool ReadRow(int row, const CMirelReplyText& text);

private:
    MIString productId_;
    MIString productName_;
    MIString productImgUrl_;
    MIString currencyUnit_;
    int averageRating_ = 0;
    bool discountFlag_ = false;
    EMirelXmlContentTypeAttr contentType_ = EMirelXmlContentType_None;
    EMirelXmlFunctionId functionId_ = EMirelXmlFunction_None;
};
