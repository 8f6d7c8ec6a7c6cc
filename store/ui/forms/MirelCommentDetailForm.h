#pragma once
// Form 1013, one comment (keys 100003 product, 100017 comment) in full: the
// writer's login id as title (as received for the user's own comment,
// masked for another user's), the large stars, the text and the seller's
// reply. The user's own comment offers modify (form 1015 in its place),
// delete (at once; the list below starts again) and sharing the comment
// with the product's name and link as a status text on Twitter or Facebook
// through one SNS manager per share. Main thread.

#include <memory>

#include "form/MirelFormBases.h"
#include "net/ISnsManagerObserver.h"

namespace Qel { namespace Ui { namespace Controls { class ContextMenu; } } }
class MirelSnsManager;

class MirelCommentDetailForm : public MirelScrollableDetailFormBase, public ISnsManagerObserver {
public:
    enum : int {
        ACTION_MODIFY = 4092,
        ACTION_DELETE = 4093,
        ACTION_SHARE = 4094,
        ACTION_TWITTER = 4115,
        ACTION_FACEBOOK = 4116,
    };

    MirelCommentDetailForm();
    ~MirelCommentDetailForm() override;

    void NotifySnsManagerLoggedInStatus(MIResult r, bool isLoggedIn, SnsProviderID provider) override;
    void NotifySnsManagerAuthenticated(MIResult r, bool isAuthenticated, SnsProviderID provider) override;
    void NotifySnsManagerUpdateStatusText(MIResult r) override;
    // Back on the wait: a sharing under way ends with it.
    void StopWaiting() override;
    virtual MIResult RefreshFooterItem();
    MIResult SendInitialRequest() override { return SendCommentDetailRequest(); }
    virtual MIResult CreateContextMenu();
    virtual MIResult SendCommentDetailRequest();
    virtual MIResult SendCommentDeleteRequest();
    void OpenSNSErrorPopup(MIResult r);

    MIResult FillForm(CMirelRespXmlBase* response) override;
    void HandleButtonAction(int actionId) override;
    void HandleSoftkeyAction(int actionId) override;

    // The status text a share posts: the comment, "[name]", a blank and the link.
    MIString ShareText() const;
    Qel::Ui::Controls::ContextMenu* ShareMenu() const { return shareMenu_.get(); }
    bool Sharing() const { return snsManager_ != nullptr; }

private:
    MIResult BuildPage();
    MIResult AddTextBox(const MIString& text, int& y);
    void Share(SnsProviderID provider);
    void Post(SnsProviderID provider);
    void EndShare();

    std::unique_ptr<MirelSnsManager> snsManager_;
    std::unique_ptr<Qel::Ui::Controls::ContextMenu> shareMenu_;
};
