#pragma once
// One saved conversation, read-only, as chat bubbles: sent messages on the
// right, received ones on the left with the partner's picture, each with its
// time; web, mail and telephone links open their application on a tap. The
// footer protects, unprotects and (unprotected) deletes the copy.

#include <memory>
#include <string>
#include <vector>

#include "mvc/IMController.h"
#include "screen/IMScreen.h"

namespace Qel { namespace Graphics { class Bitmap; class EnrichedText; } }
namespace Qel { namespace Ui { namespace Controls { class CustomItem; } } }

class Message;

// A run of a saved message's text: plain, or one link of a kind.
struct LinkSegment {
    Qel::Base::String text;
    Qel::Graphics::LinkType type;   // LINK_TYPE_NONE for plain text
    Qel::Base::String link;
};

// Splits the text into plain runs and the web, mail and telephone links
// the platform detects; every character lands in exactly one run, in order,
// and the scan always ends (a link not found again ends in plain text).
std::vector<LinkSegment> SplitLinkSegments(const Qel::Base::String& text);

class RestoreChatMessageBubble : public Qel::Ui::Controls::ICustomElement {
public:
    RestoreChatMessageBubble(bool isSent, IMView* screen);
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;
    bool IsSent() const { return isSent_; }

    static const Qel::Graphics::Bitmap* m_pBitmap_send;
    static const Qel::Graphics::Bitmap* m_pBitmap_receive;

private:
    bool isSent_;
};

class RestoreChatController : public IMController {
public:
    enum { kProtectOn = 1402, kDelete = 1403, kProtectOff = 1404, kDeleteYes = 1405, kDeleteNo = 1406 };
    enum { kBubble = 705, kText = 706, kTime = 707, kPicture = 708 };
    // The width of the "being sent" and "not sent" marks beside a bubble.
    static constexpr int kStateWidth = 140;

    static RestoreChatController* Get();
    ~RestoreChatController() override;

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    void processFormBackRequested(const Qel::Ui::Control& source, IMView* view) override;
    void processOnLinkClicked(Qel::Ui::Control& source, const Qel::Base::String& text, Qel::Ui::LinkType type,
                              const Qel::Base::String& link, IMView* view) override;

    // A message as a bubble row: the text wrapped in the bubble, the time
    // beside it, a received message with the partner's picture (the saved
    // conversation's partner, or the one named).
    Qel::Ui::Controls::CustomItem* LayoutChatListViewItem(const Qel::Base::String& text, const Qel::Base::String& time,
                                                          int type, const Qel::Graphics::Rectangle& clientArea,
                                                          IMView* view);
    Qel::Ui::Controls::CustomItem* LayoutChatListViewItem(const Qel::Base::String& text, const Qel::Base::String& time,
                                                          int type, const Qel::Graphics::Rectangle& clientArea,
                                                          IMView* view, const Qel::Base::String& partner);
    // Fills `out` (constructed width x height) with the text's link-aware
    // runs, the build's emoticon codes as their pictures.
    void CreateEnrichedText(Qel::Graphics::EnrichedText& out, const Qel::Base::String& text, int width, int height);
    // The background of the bubble rows, under their white times.
    static const Qel::Graphics::Color kRowBackground;
    void CleanSavedMessageList();
    // Opens the link in the phone's application for its kind.
    static void OpenLink(Qel::Ui::LinkType type, const Qel::Base::String& link);

private:
    RestoreChatController() = default;
    std::vector<std::unique_ptr<Message>> messages_;
    bool loaded_ = false;
};

class RestoreChatScreen : public IMScreen {
public:
    ~RestoreChatScreen() override;
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override;
    IMController* getController() override { return RestoreChatController::Get(); }
    IMModel* getModel() override { return nullptr; }
    bool handleEvent(EVENT_T) override { return false; }
    void setModelDependency() override {}
    void onModelUpdate(IMModel*, void*) override {}
    bool updateScreen() override;
    void willLossFocus() override;

    void CreateDeleteConfirmationPopup();
    void RemoveDeletePopup(bool redraw);
    void CleanUp();
    void UpdateFooter();
    Qel::Ui::Controls::ListView* GetList() const { return list_; }
    Qel::Ui::Controls::Popup* GetDeletePopup() const { return popup_; }

private:
    Qel::Ui::Controls::ListView* list_ = nullptr;
    std::unique_ptr<Qel::Graphics::Bitmap> sent_;
    std::unique_ptr<Qel::Graphics::Bitmap> received_;
    Qel::Ui::Controls::Popup* popup_ = nullptr;
};
