#pragma once
// The my-page tab (form 4): four entries (the basket with its counts, the
// purchased music, the payment cards, the help pages in the phone's
// browser) and below them the signed-in address with a sign-out button, or
// sign-in and sign-up buttons. The purchased-music and payment entries are
// dimmed and cannot be chosen while nobody is signed in. Every visit drops
// the purchased lists held, so that they are fetched again. The tab sends no
// request of its own. Main thread.

#include "Form/Base/BaseTabForm.h"
#include "Qel/Ui/Controls/Button.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/IListViewItemEventListener.h"
#include "Qel/Ui/Controls/IListViewItemProvider.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

class MyPageForm : public BaseTabForm,
                   public Qel::Ui::Controls::IListViewItemProvider,
                   public Qel::Ui::Controls::IListViewItemEventListener {
public:
    enum : int { kSignInAction = 200, kSignUpAction = 300, kSignOutAction = 400, kPlayerAction = 3100 };
    enum : int { kBasketEntry = 0, kPurchasedEntry = 1, kPaymentEntry = 2, kHelpEntry = 3, kEntryCount = 4 };

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType, RequestData*) override {}
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* entry, MusicPlayerState state) override;

    int GetItemCount() override { return kEntryCount; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // Opens the address in the phone's browser; nothing when it has none.
    static void LaunchBrowserControl(const String& url);

    // For tests.
    Qel::Ui::Controls::ListView* GetList() const { return m_pList; }
    Qel::Ui::Controls::Label* GetEmailLabel() const { return m_pEmailLabel; }
    Qel::Ui::Controls::Button* GetSignOutButton() const { return m_pSignOutButton; }

private:
    void InitializeHeader(Qel::Ui::Controls::Header* header);
    bool CreateListView();
    void CreateButtons(bool signedIn);
    Qel::Ui::Controls::Button* AddButton(const char16_t* name, int y, int action, const char16_t* key);
    void SignOut();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    Qel::Ui::Controls::ListView* m_pList = nullptr;
    Qel::Ui::Controls::Label* m_pEmailLabel = nullptr;
    Qel::Ui::Controls::Button* m_pSignOutButton = nullptr;
};
