#pragma once
// What the six viewer forms share: the shown item's fields, its
// information header (title, kind, age and sender, or a download bar) drawn
// once into the background of the form's "IDC_LBCONTENTINFO" label, and the
// actions of every viewer: share (friends of the service, message, e-mail,
// Facebook), open in the browser, delete.

#include <memory>

#include "Qel/Base/String.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Listeners.h"

class PelagoContentManager;
class PopupShare;

class PelagoContentDetailViewer {
public:
    enum ShareMethod { SHARE_AMBREL = 101, SHARE_MESSAGE = 102, SHARE_EMAIL = 103, SHARE_FACEBOOK = 104 };
    static constexpr int kActionShare = 24832;
    static constexpr int kActionOpenInBrowser = 24833;
    static constexpr int kActionSaveImage = 24834;
    static constexpr int kActionDelete = 20483;
    // Footer kinds: share, browser and save buttons by bit.
    static constexpr unsigned long kFooterImage = 0x11110, kFooterCommon = 0x1110, kFooterNumber = 0x110;

    PelagoContentDetailViewer(PelagoContentManager* manager, const Qel::Base::String* contentId, int contentType);
    virtual ~PelagoContentDetailViewer();

    // Fills the fields from the content store. A viewed item counts one
    // view per opening, however often the viewer reads it again.
    void GetInfo();
    // Negative: the item's information; 0 to 100: the download bar.
    void DrawContentInfo(int percent);
    // True when the action was the viewer's own (share or a confirmed delete).
    bool OnAction(Qel::Ui::Controls::Form& form, const Qel::Ui::Control& source, int actionId);
    // True when the user confirmed and the address was one a browser takes.
    bool OnHandleOpenInBrowser(Qel::Ui::Controls::Form& form);
    void GetStringForMMS(Qel::Base::String& out) const;
    void GetStringForEmail(Qel::Base::String& out) const;
    void ShareContent(int method);
    void ShareByAmbrel();
    void ShareByMessage();
    void ShareByEMail();
    void ShareByFacebook();

    // A title this wide or wider in the plain 38 font takes the tall header.
    static constexpr int kTitleThreshold = 456;
    static bool IsTallTitle(const Qel::Base::String& title);
    // The address the browser opens; empty for a scheme it does not take.
    Qel::Base::String BrowserAddress() const;

    const Qel::Base::String& GetContentId() const { return contentId_; }
    const Qel::Base::String& GetPageUrl() const { return pageUrl_; }
    const Qel::Base::String& GetTitle() const { return itemTitle_; }
    int GetContentType() const { return contentType_; }
    PopupShare* GetSharePopup() const { return sharePopup_.get(); }

protected:
    // The viewers' header (title and delete button) and footer of the kind.
    result InitializeViewerHeader(Qel::Ui::Controls::Form& form, Qel::Ui::IActionEventListener& listener,
                                  const Qel::Base::String& title);
    result InitializeViewerFooter(Qel::Ui::Controls::Form& form, Qel::Ui::IActionEventListener& listener,
                                  unsigned long kind);
    // The information label's bounds, and how much lower the body starts
    // under a tall header.
    Qel::Graphics::Rectangle InfoBounds() const;
    int BodyShift() const { return IsTallTitle(itemTitle_) ? 44 : 0; }

    PelagoContentManager* contentManager_;
    std::unique_ptr<PopupShare> sharePopup_;
    Qel::Base::String contentId_;
    Qel::Base::String pageUrl_;
    Qel::Base::String contentUrl_;
    Qel::Base::String itemTitle_;
    Qel::Base::String description_;
    Qel::Base::String address_;
    Qel::Base::String sender_;
    Qel::Base::String groupDirectory_;
    double latitude_ = 0;
    double longitude_ = 0;
    int time_ = 0;
    int contentType_;
    Qel::Ui::Controls::Label* infoLabel_ = nullptr;

private:
    bool viewCounted_ = false;
    void DrawItemInfo(const Qel::Graphics::Canvas& canvas, int top);
    void DrawDownloadBar(const Qel::Graphics::Canvas& canvas, int percent);
    void StartAppControl(const wchar_t* provider, const wchar_t* operation, const Qel::Base::String* args, int count);
};
