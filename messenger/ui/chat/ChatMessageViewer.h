#pragma once
// One chat message's whole text on a form of its own, its emoticons drawn
// and its links live: a web address opens the browser, an e-mail address
// the e-mail composer, a phone number the dialler.

#include <map>
#include <memory>

#include "ChatBase.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Graphics { class EnrichedText; } }

class ChatMessageViewer : public ChatBase,
                          public Qel::Ui::IUiLinkEventListener,
                          public Qel::Ui::Controls::IListViewItemProvider {
public:
    static constexpr int ELEMENT_TEXT = 1000, TEXT_SIZE = 30;

    ChatMessageViewer();
    ~ChatMessageViewer() override;

    // The header's title and description and the message; before the push.
    void InitMessageViewer(const Qel::Base::String& title, const Qel::Base::String& description,
                           const Qel::Base::String& message);
    bool Initialize() override;
    result OnInitializing() override;
    result OnTerminating() override { return E_SUCCESS; }
    void OnOrientationChanged(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status) override;
    void OnLinkClicked(const Qel::Ui::Control& source, const Qel::Base::String& text, Qel::Ui::LinkType type,
                       const Qel::Base::String& link) override;

    int GetItemCount() override { return 1; }
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;

    Qel::Ui::Controls::ListView* GetList() const { return __pList; }
    const Qel::Graphics::EnrichedText* GetText() const { return __pText; }

private:
    void CreateTextViewer();
    Qel::Ui::Controls::ListItemBase* CreatMessageViewerItem();

    Qel::Base::String __title;
    Qel::Base::String __description;
    Qel::Base::String __message;
    Qel::Ui::Controls::ListView* __pList = nullptr;
    // The rich text of each row made (a row only points at its text); the
    // newest one is __pText.
    struct TextDeleter {
        void operator()(Qel::Graphics::EnrichedText* text) const;   // with its elements
    };
    std::map<Qel::Ui::Controls::ListItemBase*, std::unique_ptr<Qel::Graphics::EnrichedText, TextDeleter>> __texts;
    Qel::Graphics::EnrichedText* __pText = nullptr;
};
