#pragma once
// The Facebook post screen: a comment of at most 140 characters on the
// content being viewed; Share has the content manager build the post and
// the application's publisher put it on the user's wall, which reports
// progress and outcome as user events. Cancel and the outcome go back to
// the viewer.

#include <memory>

#include "Qel/Base/String.h"
#include "Qel/Social/Services/SnsPostInfo.h"
#include "Qel/Ui/Controls/EditArea.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ScrollPanel.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"

class FacebookPublisher;
class PelagoContentManager;

class FormContentPost : public Qel::Ui::Controls::Form,
                        public Qel::Ui::IActionEventListener,
                        public Ambrel::IAmbrelLayout,
                        public Qel::Ui::ITextEventListener,
                        public Qel::Ui::IKeypadEventListener {
public:
    static constexpr int kMaxComment = 140;
    static constexpr int kActionKeypadOk = 1, kActionKeypadCancel = 2, kActionShare = 24832, kActionCancel = 24594;
    static constexpr long kRequestContentToFacebook = 9945, kProgressingContentToFacebook = 9946,
                          kFailureContentToFacebook = 9947, kSuccessContentToFacebook = 9948;

    FormContentPost(PelagoContentManager* manager, const Qel::Base::String* contentId);
    ~FormContentPost() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override { return E_SUCCESS; }
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control& source) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction) override {}
    void OnKeypadClosed(Qel::Ui::Control& source) override;
    void OnKeypadOpened(Qel::Ui::Control& source) override;
    void OnKeypadWillOpen(Qel::Ui::Control&) override {}
    result _Set_LinkedControls() override;
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    // Lines the text takes wrapped at width pixels in the plain font of
    // that size, breaking after spaces; the font's failure when it cannot
    // be made.
    static int GetLines(const Qel::Base::String& text, int fontSize, int width);
    void SetCommentEditAreaShink(bool shrink);

    Qel::Ui::Controls::EditArea* GetEditor() const { return editor_; }
    Qel::Ui::Controls::Label* GetCounter() const { return counter_; }
    Qel::Ui::Controls::Label* GetDescription() const { return description_; }
    const Qel::Base::String& GetSavedComment() const { return savedComment_; }
    bool IsThreeLineLayout() const { return threeLines_; }
    // The editor's place, with the keypad open or not.
    Qel::Graphics::Rectangle EditorBounds(bool shrunk) const;

private:
    void CreateFacebookPublisher();
    void UpdateCounter();
    void Share();
    void Publish();
    void Finished(const wchar_t* textId, int style, int timeoutMs);
    void SetFooterEnabled(bool enabled);
    void GoBack();

    FacebookPublisher* publisher_ = nullptr;
    PelagoContentManager* contentManager_;
    Qel::Base::String contentId_;
    Qel::Base::String savedComment_;
    std::unique_ptr<Qel::Social::Services::SnsPostInfo> post_;
    Qel::Ui::Controls::EditArea* editor_ = nullptr;
    Qel::Ui::Controls::Label* counter_ = nullptr;
    Qel::Ui::Controls::Label* description_ = nullptr;
    Qel::Ui::Controls::ScrollPanel* panel_ = nullptr;
    bool threeLines_ = false;
    int editorTop_ = 120;      // under the description and its counter
    int editorBottom_ = 541;   // 12 above the client area's bottom
};
