#pragma once
// Form 1042, the status text the product page posts to Facebook or Twitter
// (keys 100060 provider, 100059 product link, 100004 product name). The user
// edits the text ("[name]" at first, shortened to fit); a counter shows how
// many characters are left, as the post is the text, a blank and the link
// within 420 (Facebook) or 140 (Twitter) characters. Send hands the post to
// the page below (keys 100061, 100060) and returns 7034; back returns 7035.
// A link too long for any text starts the form empty. Main thread.

#include "form/MirelFormBases.h"

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class EditArea; class Label; } } }

class MirelSNSUpdateForm : public MirelScrollableDetailFormBase, public Qel::Ui::ITextEventListener {
public:
    static constexpr int ACTION_SEND = 4081;
    static constexpr int ACTION_KEYPAD_SEND = 4013;
    static constexpr int ACTION_KEYPAD_BACK = 4014;
    static constexpr int RETURN_SENT = 7034;
    static constexpr int RETURN_LEFT = 7035;

    MirelSNSUpdateForm();

    MIResult Create() override;
    MIResult Load() override;
    MIResult CreateFooterItem() override;
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult CreateScrollPanelDetail() override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    virtual MIResult UpdateAvailableTextCount();
    virtual MIResult LeftSoftKeyAction();

    // 420 for "facebook", 140 for "twitter", -1 for another name.
    static int PostLimit(const MIString& provider);
    // "[name]", shortened to `limit` characters with ".." before the "]";
    // empty when not even that fits.
    static MIString PreparedText(const MIString& productName, int limit);

    Qel::Ui::Controls::EditArea* TextArea() const { return editArea_; }
    Qel::Ui::Controls::Label* CounterLabel() const { return counter_; }
    int TextLimit() const { return textLimit_; }

private:
    void Leave();

    Qel::Ui::Controls::EditArea* editArea_ = nullptr;
    Qel::Ui::Controls::Label* counter_ = nullptr;
    Qel::Ui::Controls::Label* linkLabel_ = nullptr;
    MIString provider_;
    int textLimit_ = 0;
};
