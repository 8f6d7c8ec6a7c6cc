#pragma once
// The one object through which every screen is created, shown, replaced
// and restored. A hidden form on the application frame: a switch request
// is recorded in its fields and posted to itself as user event 10000 (back:
// 10001); when the event arrives it loads the new screen's resources,
// creates and constructs the screen by its form type, saves the old one in
// the form history, replaces it on the frame and shows the new one. It also
// carries the values screens hand to each other. Singleton (ms_this), main
// thread only.

#include <memory>
#include <vector>

#include "Form/FormTypes.h"
#include "Form/HistoryFormData.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Frame.h"
#include "resource/ResManager.h"

class BaseForm;

class FormManager : public Qel::Ui::Controls::Form {
public:
    using String = Qel::Base::String;
    static constexpr Qel::Base::RequestId kSwitchEvent = 10000;
    static constexpr Qel::Base::RequestId kBackEvent = 10001;
    static FormManager* ms_this;

    static bool Create(Qel::Ui::Controls::Frame* pFrame);
    // Nothing: the manager's form goes with the frame.
    static void Destroy() {}
    ~FormManager() override;

    bool SetCurrentForm(FormType type, bool pushHistory, bool removeOldResource);
    void HistoryBack();
    void PopHistoryStack(FormType type);
    void RemoveHistoryStack(FormType type);
    HistoryFormData* PopHistoryStack();
    bool PushHistoryStack(HistoryFormData* data);
    void ApplyExceptionalPush();
    void ApplyExceptionalPop();
    void SetTooltip(const String& text);
    void SetTerminationMessage(const String& text) { m_strTerminationMessage = text; }
    // A new, not yet constructed screen of the type; null for the ids that name none.
    static BaseForm* Create(FormType type);
    static int GetResGroupToLoad(FormType type);

    int GetHistoryCount() const { return static_cast<int>(m_historyStack.size()); }
    // Whether a switch or a back was asked for whose screen is not shown yet.
    bool IsSwitchPending() const { return m_nPendingSwitches > 0; }
    const HistoryFormData* GetHistoryAt(int index) const;

    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;

    Qel::Ui::Controls::Frame* m_pFrame = nullptr;
    FormType m_currentFormType = 0;
    FormType m_previousFormType = 0;
    bool m_bStarted = false;
    bool m_bRemoveOldResource = false;
    bool m_bPushHistory = false;
    bool m_bHistoryBack = false;
    bool m_bTooltip = false;
    String m_strTooltip;
    HistoryFormData* m_pHistoryData = nullptr;
    bool m_bShowPurchasedList = false;
    FormType m_formTypeAfterDisclaimer = FORM_FEATURED;
    bool m_bLaunchSearch = false;
    int m_nSelectedMyAlbumIndex = -1;
    String m_strTerminationMessage;

private:
    FormManager() = default;
    bool Construct(Qel::Ui::Controls::Frame* pFrame);
    void SwitchForm();
    void Back();
    void DropHistoryData();
    // Posts the switch or back event, counted until it arrives.
    void PostSwitch(Qel::Base::RequestId event);

    int m_nPendingSwitches = 0;
    std::vector<std::unique_ptr<HistoryFormData>> m_historyStack;
};
