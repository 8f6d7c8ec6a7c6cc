#pragma once
// The profile and privacy form: the name, e-mail and phone number friends
// see and whether others may find the user by them. The form edits the
// profile manager's values and asks the application to load or store them;
// a shake reloads them. On a first launch it leads on to the about page.
// The hidden access code typed as the phone number switches debug mode.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/EnrichedText.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Uix/IMotionEventListener.h"
#include "Qel/Uix/Motion.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class AmbrelProfileManager;

class FormMyaccount : public Qel::Ui::Controls::Form,
                      public FormCommon,
                      public Qel::Ui::IActionEventListener,
                      public Qel::Ui::Controls::IListViewItemEventListener,
                      public Qel::Ui::Controls::IListViewItemProvider,
                      public Qel::Ui::ITextEventListener,
                      public Ambrel::IAmbrelLayout,
                      public Qel::Uix::IMotionEventListener {
public:
    static constexpr int kActionKeypadOk = 1, kActionKeypadCancel = 2, kActionOk = 24596, kActionCancel = 24594;

    FormMyaccount();
    ~FormMyaccount() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override { return 2; }
    void OnDoubleTapDetected() override {}
    void OnShakeDetected(Qel::Uix::MotionState state) override;
    void OnSnapDetected(Qel::Uix::MotionSnapType) override {}
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    void OnBtnClickedOk();
    void OnBtnClickedCancel();

    // The height of a privacy item for a text of that width in the plain 24 font.
    static int ItemHeight(int index, int textWidth);

    Qel::Ui::Controls::EditField* GetNameField() const { return name_; }
    Qel::Ui::Controls::EditField* GetEmailField() const { return email_; }
    Qel::Ui::Controls::EditField* GetPhoneField() const { return phone_; }
    Qel::Ui::Controls::ListView* GetPrivacyList() const { return privacy_; }
    bool IsSearchableShown() const { return searchable_; }

private:
    bool IsBusy() const;
    void LoadMyProfileAndPrivacyUIData();
    void CreateListView();
    void OnHandleActionIdOk(const Qel::Ui::Control& source);
    void OnHandleActionIdCancel(const Qel::Ui::Control& source);
    void OnHandleRefreshScreen();
    void Progressing(bool loading);
    void Failed(long request);
    void Finish();
    void ShowInfo();
    void SetFooterEnabled(bool enabled);
    AmbrelProfileManager* Profile() const;

    Qel::Ui::Controls::EditField* name_ = nullptr;
    Qel::Ui::Controls::EditField* email_ = nullptr;
    Qel::Ui::Controls::EditField* phone_ = nullptr;
    Qel::Ui::Controls::ListView* privacy_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> itemBitmaps_[4];
    Qel::Base::String keptName_, keptEmail_, keptPhone_;
    bool searchable_ = false;
    // The searchable state the form presented (on for a first launch).
    bool presentedSearchable_ = false;
    bool profileChanged_ = false;
    bool searchableChanged_ = false;
    std::unique_ptr<Qel::Uix::Motion> motion_;
    std::vector<std::unique_ptr<Qel::Graphics::EnrichedText>> texts_;
};
