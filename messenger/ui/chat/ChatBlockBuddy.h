#pragma once
// Blocks one buddy or several from a chat screen: a confirmation popup
// (with the choice to delete the chat history too), one block request per
// buddy to the contact server, each buddy marked blocked in the store after
// its own success, the outcome in a message box, and user event 7102 to the
// starting form with (done, delete history), posted once after the last
// reply. The starting form deletes this object when it gets the event.

#include "IHttpCallBack.h"
#include "Qel/Base/Collection/ArrayList.h"
#include "Qel/Base/Collection/HashMap.h"
#include "Qel/Base/String.h"
#include "Qel/Ui/Listeners.h"
#include "PopupBackKey.h"

class ChatAnimationPopup;
class DbManager;
class ResultBean;
namespace Qel { namespace Ui { class Control; namespace Controls { class Popup; class ScrollPanel; } } }

class ChatBlockBuddy : public IHttpCallBack, public Qel::Ui::IActionEventListener {
public:
    static constexpr int ACTION_CHECKED = 7121, ACTION_UNCHECKED = 7122, ACTION_YES = 7131, ACTION_NO = 7132;
    static constexpr long REQUEST_BLOCK = 7101, EVENT_DONE = 7102;
    static constexpr unsigned long RESULT_MS = 3000;

    ChatBlockBuddy();
    ~ChatBlockBuddy() override;

    // Starts with buddyNos: one local buddy number, or several joined by ",".
    void Init(void* owner, const Qel::Base::String& buddyNos);
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnReceiveNetN(long requestId, ResultBean* result) override;
    void OnTerminating();
    static Qel::Base::String GetString(const Qel::Base::String& id);

    Qel::Ui::Controls::Popup* GetPopup() const { return __pPopup; }
    Qel::Ui::Controls::ScrollPanel* GetScrollPanel() const { return __pScrollPanel; }
    ChatAnimationPopup* GetWaitingPopup() const { return __pWaiting; }
    int GetSuccesses() const { return __nSuccesses; }
    int GetFailures() const { return __nFailures; }

private:
    void InitBlockBuddy(const Qel::Base::String& buddyNos);
    void BlockBuddyPopup(const Qel::Base::String& message);
    void RequestBlockBuddy();
    // Counts the reply; after the last one ends the run.
    void Answered();
    void NormalOperationPopup();
    void NullCheckPopup();
    void PostResult(bool done, bool deleteHistory);
    void ReleasePopup();

    Qel::Base::String __names;
    Qel::Base::String __phoneNumbers;
    DbManager* __pDbManager = nullptr;
    ChatAnimationPopup* __pWaiting = nullptr;
    Qel::Ui::Control* __pOwner = nullptr;
    bool __bDeleteHistory = false;
    int __nSuccesses = 0;
    int __nFailures = 0;
    bool __bTerminated = false;
    Qel::Base::Collection::HashMap __ids;
    Qel::Base::Collection::ArrayList* __pBuddyNos = nullptr;
    Qel::Ui::Controls::Popup* __pPopup = nullptr;
    PopupCancelKey __noKey;
    Qel::Ui::Controls::ScrollPanel* __pScrollPanel = nullptr;
    // The single buddy's server id, read back for the result text.
    Qel::Base::String __lastServerId;
    bool __bPosted = false;
};
