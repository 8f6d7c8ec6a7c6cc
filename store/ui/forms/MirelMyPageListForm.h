#pragma once
// Form 1016, the my page tab: an account panel (sign in, or the account and
// sign out) above the rows of the account side (downloads, wish list,
// vouchers, the card rows, the social-network accounts, the three switches
// and about). Rows that need a store account make the user sign in first and
// then carry on with the tapped row, found again by its action id once the
// list has grown with the signed-in rows.

#include <array>
#include <memory>

#include "form/MirelListFormBase.h"
#include "net/ISnsManagerObserver.h"
#include "net/MirelAdPrefManager.h"
#include "net/MirelSnsManager.h"


namespace Qel { namespace Graphics { class EnrichedText; } }

namespace Qel { namespace Ui { namespace Controls {
class CustomItem;
class Panel;
}}}  // namespace Qel::Ui::Controls

enum MyPageItemActionId : int {
    MYPAGE_ITEM_NONE = 2020,
    MYPAGE_ITEM_DOWNLOADS = 2021,
    MYPAGE_ITEM_WISH_LIST = 2022,
    MYPAGE_ITEM_MY_VOUCHERS = 2023,
    MYPAGE_ITEM_FACEBOOK = 2024,
    MYPAGE_ITEM_TWITTER = 2025,
    MYPAGE_ITEM_REGISTER_CREDIT_CARD = 2026,
    MYPAGE_ITEM_CHANGE_CREDIT_CARD = 2027,
    MYPAGE_ITEM_SMART_RECOMMENDATIONS = 2028,
    MYPAGE_ITEM_AD_PREFERENCES = 2029,
    MYPAGE_ITEM_PUSH_NOTIFICATION = 2030,
    MYPAGE_ITEM_ABOUT = 2031,
    MYPAGE_ITEM_REGISTER_SHETAB_CARD = 2032,
    MYPAGE_ITEM_CHANGE_SHETAB_CARD = 2033,
    MYPAGE_ITEM_DEREGISTER_SHETAB_CARD = 2034,
    // Elements inside the three switch rows.
    MYPAGE_ELEMENT_AD_TITLE = 2035,
    MYPAGE_ELEMENT_AD_DESCRIPTION = 2036,
    MYPAGE_ELEMENT_AD_LINK = 2037,
    MYPAGE_ELEMENT_AD_EXPANDER = 2038,
    MYPAGE_ELEMENT_RECOMMEND_TITLE = 2039,
    MYPAGE_ELEMENT_RECOMMEND_DESCRIPTION = 2040,
    MYPAGE_ELEMENT_RECOMMEND_LINK = 2041,
    MYPAGE_ELEMENT_RECOMMEND_EXPANDER = 2042,
    MYPAGE_ELEMENT_PUSH_TITLE = 2043,
    MYPAGE_ELEMENT_PUSH_DESCRIPTION = 2044,
    MYPAGE_ELEMENT_PUSH_EXPANDER = 2045,
};

class MirelMyPageListForm : public MirelListFormBase,
                            public IMirelCheckAdPrefEnableObserver,
                            public ISnsManagerObserver {
public:
    static constexpr int ROW_CAPACITY = 11;
    static constexpr int ACTION_SIGN_IN = 4029;
    static constexpr int ACTION_SIGN_OUT = 4030;

    MirelMyPageListForm();
    ~MirelMyPageListForm() override;
    MIResult Create() override;
    MIResult Load() override { return E_SUCCESS; }
    void OnPopupClosed(int popupId, int returnValue) override;
    void OnUpperFormClosed(int formId, int returnValue) override;
    void OnQelLoginFailed() override;
    void RefreshSignInOutState() override;
    MIResult CreateFooterItem() override;
    void HandleTabAction(int actionId) override;
    void HandleButtonAction(int actionId) override;
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult FillFormError(CMirelRespXmlBase* response) override;
    // The page's rows are its own, not a list the store sends: an engine
    // error is told without reading a list again.
    MIResult FillError(CMirelRespErrorBase* error) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;

    virtual MIResult DrawDisplayPanel(bool redraw);
    virtual MIResult DrawItem(Qel::Ui::Controls::CustomItem* item, int index);
    virtual MIResult RefreshList();
    virtual void OnQelLoginCancelled();
    // Position of the first row in use with the action id; -1 when none.
    int GetSpecificItemIndex(MyPageItemActionId actionId) const;
    virtual MIResult ProceedByItemId(int index);
    virtual MIResult SendDeleteCreditcardRequest();

    // The switch rows (push notification, smart recommendations, ad
    // preferences) and the social-network rows.
    virtual MIResult CreateAdPrefManager();
    virtual MIResult CreatePushNotificationStringEnrichedText();
    virtual MIResult CreateRecommendStringEnrichedText();
    virtual MIResult CreateAdStringEnrichedText();
    virtual MIResult CreateRecommendUrlEnrichedText();
    virtual MIResult CreateAdUrlEnrichedText();
    virtual MIResult SetLifeLoggerForRecommend(bool enable);
    virtual MIResult SetLifeLoggerForAdPref(bool enable);
    virtual MIResult OpenSNSErrorPopup(MIResult r);
    void NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool success) override;
    void NotifySnsManagerAuthenticated(MIResult r, bool authenticated, SnsProviderID provider) override;
    void NotifySnsManagerLoggedInStatus(MIResult r, bool loggedIn, SnsProviderID provider) override;
    void NotifySnsManagerUpdateStatusText(MIResult r) override;
    void OnPushServiceRegistered(Qel::Base::RequestId requestId, MIString& registrationId, result r,
                                 MIString& errorCode, MIString& errorMessage) override;
    void OnPushServiceUnregistered(Qel::Base::RequestId requestId, result r, MIString& errorCode,
                                   MIString& errorMessage) override;
    bool SmartRecommendState() const { return smartRecommend_; }
    bool AdPrefState() const { return adPref_; }
    bool IsExpanded(MyPageItemActionId row) const;
    MirelSnsManager* SnsManager() const { return sns_.get(); }

    int RowCount() const { return listViewItemCount_; }
    MyPageItemActionId RowAction(int index) const;
    int PendingIndex() const { return pendingIndex_; }
    Qel::Ui::Controls::Panel* AccountPanel() const { return panel_; }

private:
    struct Row {
        MIString text;
        MyPageItemActionId action = MYPAGE_ITEM_NONE;
        int form = -1;
    };
    void AddRow(int& position, MyPageItemActionId action);
    void SetPending(int index);
    void ClearPending();
    // The pending row's position in the rebuilt list, by its action id.
    void RefindPending();
    MIResult Refresh() override;
    MIResult ProceedPending();

    // A switch row's expandable description (and link).
    struct SwitchText {
        bool expanded = false;
        std::unique_ptr<Qel::Graphics::EnrichedText> description;
        int height = 0;
        std::unique_ptr<Qel::Graphics::EnrichedText> link;
    };
    SwitchText* SwitchOf(MyPageItemActionId row);
    bool IsSwitchRow(MyPageItemActionId row) const;
    int SwitchRowHeight(MyPageItemActionId row);
    MIResult DrawSwitchItem(Qel::Ui::Controls::CustomItem& item, MyPageItemActionId row);
    // Element taps inside a switch row: expand, collapse or open a link.
    void OnSwitchElementTapped(int index, int elementId);
    MIResult ProceedSwitch(MyPageItemActionId row, int index);
    MIResult ProceedSns(SnsProviderID provider);
    bool SetRowChecked(MyPageItemActionId row, bool on);
    bool RowChecked(MyPageItemActionId row) const;
    MIResult FillSwitchReply(CMirelRespXmlBase& response, bool error);
    // A switch change whose outcome is not known: the sign-in's answer,
    // asked again without a wait, carries both switches as the store holds
    // them, and the rows show them.
    MIResult ReadSwitchesBack();
    MIResult TakeSwitchesReadBack(CMirelRespXmlBase& response);
    // The switches drawn from what the phone knows of them.
    void ShowSwitchesAsKept();

    std::array<Row, ROW_CAPACITY> rows_{};
    Qel::Ui::Controls::Panel* panel_ = nullptr;
    int pendingIndex_ = -1;
    MyPageItemActionId pendingAction_ = MYPAGE_ITEM_NONE;
    int cardRowIndex_ = -1;
    bool smartRecommend_ = false;
    // An enableSmart request is out: a redraw shows the asked state.
    bool smartPending_ = false;
    // Transaction ids of the switch changes out and of the read-back; 0: none.
    int smartChange_ = 0;
    int pushChange_ = 0;
    int readBack_ = 0;
    bool adPref_ = false;
    std::unique_ptr<MirelSnsManager> sns_;
    std::unique_ptr<MirelSnsManager> retiredSns_;
    std::unique_ptr<MirelAdPrefManager> adPrefManager_;
    SwitchText pushText_;
    SwitchText recommendText_;
    SwitchText adText_;
};
