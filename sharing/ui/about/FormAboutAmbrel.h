#pragma once
// The about page: what the service is and how to use it with the browser
// plug-in, and a field to have the plug-in's download link e-mailed from
// the phone. On a first launch the footer offers Skip, and both skipping
// and a sent e-mail lead to the content box.

#include <memory>

#include "Qel/Base/String.h"
#include "Qel/Graphics/Bitmap.h"
#include "Qel/Graphics/GraphicsTypes.h"
#include "Qel/Messaging/EmailManager.h"
#include "Qel/Messaging/IEmailListener.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class FormAboutAmbrel : public Qel::Ui::Controls::Form,
                        public FormCommon,
                        public Qel::Ui::IActionEventListener,
                        public Ambrel::IAmbrelLayout,
                        public Qel::Ui::ITextEventListener,
                        public Qel::Messaging::IEmailListener,
                        public Qel::Ui::IKeypadEventListener,
                        public Qel::Ui::IFocusEventListener {
public:
    static constexpr int kActionSend = 501, kActionKeypadCancel = 502, kActionSkip = 503;

    explicit FormAboutAmbrel(bool firstLaunch);
    ~FormAboutAmbrel() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    result OnResolutionChanged() override { return E_SUCCESS; }
    void OnTextValueChanged(const Qel::Ui::Control&) override {}
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnKeypadActionPerformed(Qel::Ui::Control& source, Qel::Ui::KeypadAction action) override;
    void OnKeypadClosed(Qel::Ui::Control&) override {}
    void OnKeypadOpened(Qel::Ui::Control&) override {}
    void OnKeypadWillOpen(Qel::Ui::Control&) override {}
    void OnEmailMessageSent(result r) override;
    // The page opens at its top; the field is scrolled into view when it
    // takes the focus (its keypad keeps it in view while it is open).
    void OnFocusGained(const Qel::Ui::Control& source) override;
    void OnFocusLost(const Qel::Ui::Control&) override {}
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    // Lines the text takes at that width, breaking after spaces, commas and
    // full stops (a word wider than the width still takes one line).
    static int GetLines(const Qel::Base::String& text, int fontSize, int width, Qel::Graphics::FontStyle style);
    result SendExtensionInstallEmail(const Qel::Base::String& address);
    // The e-mail's text, the download page's address in place of each "%s".
    static Qel::Base::String GetExtensionInstallEmailText(const Qel::Base::String& downloadPage);

    Qel::Ui::Controls::EditField* GetEmailField() const { return email_; }
    Qel::Ui::Controls::ScrollPanel* GetPanel() const { return panel_; }

private:
    void Send();
    void SetLeavingEnabled(bool enabled);
    Qel::Ui::Controls::Label* AddLabel(const Qel::Graphics::Rectangle& bounds, const Qel::Base::String& text, int size,
                                       bool bold, const Qel::Graphics::Color& colour, bool centred);

    Qel::Ui::Controls::EditField* email_ = nullptr;
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    bool firstLaunch_;
    std::unique_ptr<Qel::Messaging::EmailManager> mail_;
    std::unique_ptr<Qel::Graphics::Bitmap> pictures_[5];
};
