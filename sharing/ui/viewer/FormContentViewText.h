#pragma once
// The text viewer: the item's text written into a small page file
// ("/Home/C/<id>.html") shown in a web control; the loading animation
// while announced contents are downloaded, the failure picture when the
// text is missing, and the storage notice when the disk takes no page.

#include "Qel/Base/Runtime/ITimerEventListener.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Listeners.h"
#include "Qel/Web/Controls/Web.h"
#include "common/AmbrelLayout.h"
#include "viewer/PelagoContentDetailViewer.h"

class FormContentViewText : public Qel::Ui::Controls::Form,
                            public PelagoContentDetailViewer,
                            public Qel::Ui::IActionEventListener,
                            public Ambrel::IAmbrelLayout,
                            public Qel::Base::Runtime::ITimerEventListener {
public:
    FormContentViewText(PelagoContentManager* manager, const Qel::Base::String* contentId, bool unused);

    result OnInitializing() override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    void OnTimerExpired(Qel::Base::Runtime::Timer& timer) override;
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    result CreateTextContentHtmlFile();
    void DrawLoadingImg();
    // The failure picture, with that text instead of the download failure's.
    void DrawFailedImg(const Qel::Base::String& text = Qel::Base::String());
    void OnHandleRefreshScreen();

    // The page of a text: line feeds already "<br>", the rest escaped.
    static Qel::Base::String BuildPage(const Qel::Base::String& description);

    Qel::Web::Controls::Web* GetWeb() const { return web_; }
    Qel::Ui::Controls::Label* GetFailureLabel() const { return failure_; }
    const Qel::Base::String& GetPagePath() const { return pagePath_; }

private:
    void Layout();

    Qel::Web::Controls::Web* web_ = nullptr;
    Qel::Ui::Controls::Label* failure_ = nullptr;
    Qel::Base::String pagePath_;
    Qel::Base::Runtime::Timer timer_;
    bool timerReady_ = false;
    bool storageTold_ = false;   // the storage box shows once a viewer
};
