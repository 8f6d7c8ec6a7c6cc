#pragma once
// Form 1012, the users' comments on one product (key 100003), 25 a page
// with a get-more row. The signed-in user's own comments carry a delete
// icon (deleted at once, then the list starts again) and a modify icon
// (form 1015); a row opens the comment (form 1013); the footer adds a
// comment (form 1014), signing in first when needed. Other users' login ids
// are shown masked. Its pages are waited for in the wait popup: Back on the
// first one's wait leaves the list. Main thread.

#include "form/MirelListFormBase.h"

class CMirelRespXmlCommentElement;
class CMirelRespXmlCommentList;
class MirelProductListItem;

class MirelCommentListForm : public MirelListFormBase {
public:
    static constexpr int ACTION_ADD = 4095;
    static constexpr int ACTION_BACK = 4080;
    enum : int {
        ELEMENT_COMMENT = 159,
        ELEMENT_STARS = 160,
        ELEMENT_WRITER = 161,
        ELEMENT_SELLER = 162,
        ELEMENT_DELETE = 164,
        ELEMENT_MODIFY = 165,
        ELEMENT_MORE = 1166,
    };

    MirelCommentListForm();

    MIResult Load() override;
    MIResult Clean() override;
    MIResult CreateList() override { return E_SUCCESS; }
    MIResult CreateListItemFormat(int) override { return E_SUCCESS; }
    MIResult CreateSearchItem() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override;
    MIResult SendInitialRequest() override { return SendCommentListRequest(); }
    virtual MIResult SendCommentListRequest();
    virtual MIResult SendCommentDeleteRequest();
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    MIResult FillError(CMirelRespErrorBase* error) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    void OnPopupClosed(int popupId, int returnValue) override;
    MIResult Login() override;
    MIResult FillLoginForm(CMirelRespXmlBase* response) override;

    virtual MIResult DrawWriter(const CMirelRespXmlCommentElement& element, MirelProductListItem& item);
    virtual MIResult DrawRating(const CMirelRespXmlCommentElement& element, MirelProductListItem& item);
    virtual MIResult DrawProductComment(const CMirelRespXmlCommentElement& element, MirelProductListItem& item);
    virtual MIResult DrawMoreButton(MirelProductListItem& item);

    // "name@***" of "name@domain"; "@***" for an id without "@".
    static MIString MaskedLoginId(const MIString& loginId);

    CMirelRespXmlCommentList* CommentList() const;
    int MoreRowState() const { return moreRowState_; }
    bool AddAfterLogin() const { return addAfterLogin_; }

private:
    const CMirelRespXmlCommentElement* ElementAt(int index) const;
    // A next page that failed: the get-more row offers it again.
    void OfferMoreAgain();
    MIResult DrawOwnIcons(MirelProductListItem& item);
    void StackWithIds(int formId, const CMirelRespXmlCommentElement& element, bool withProductTexts);

    int moreRowState_ = 1;
    bool addAfterLogin_ = false;
    // A deletion whose outcome is not known: the list is read again once
    // its box is closed (the list's wait would close the box at once).
    bool readAgainAfterBox_ = false;
    MIString selectedCommentId_;
    int dx_ = 0, dy_ = 0, dh_ = 0, dc_ = 0;
};
