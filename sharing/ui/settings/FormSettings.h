/*
 * Declares a form that is both item provider and listener of its own list: the list asks it for
 * rows, reports taps to it and hands rows back for deletion. The framework enters through the
 * overrides, and the private helpers build rows or react to events. The form owns the background
 * pictures, while the list belongs to the panel it sits in.
 */
#pragma once
// The settings tab: a list that leads to the about, information, profile,
// Facebook and (in debug mode) debug-log forms, and switches notifications
// with its notice below; the header shows a running push registration or
// notification change.

#include <memory>

#include "Qel/Graphics/Bitmap.h"
#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/Controls/IScrollEventListener.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Listeners.h"
#include "common/AmbrelLayout.h"
#include "common/FormCommon.h"

class PelagoContentManager;

class FormSettings : public Qel::Ui::Controls::Form,
                     public FormCommon,
                     public Qel::Ui::IActionEventListener,
                     public Qel::Ui::Controls::IListViewItemEventListener,
                     public Qel::Ui::Controls::IListViewItemProvider,
                     public Ambrel::IAmbrelLayout,
                     public Qel::Ui::Controls::IScrollEventListener {
public:
    using ListView = Qel::Ui::Controls::ListView;
    // Element id of the text in the standard rows and in the notice alike.
    static constexpr int kTextElement = 500;
    // Row numbers fixed by the cases of CreateItem. Moving a row means changing these together
    // with the kEvents table.
    static constexpr int kNotificationItem = 3;
    static constexpr int kNoticeItem = 4;

    FormSettings(PelagoContentManager* manager, int a3);
    ~FormSettings() override;

    result OnInitializing() override;
    void OnUserEventReceivedN(Qel::Base::RequestId requestId, Qel::Base::Collection::IList* args) override;
    result OnTerminating() override;
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnListViewContextItemStateChanged(ListView&, int, int, Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemStateChanged(ListView& listView, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(ListView&, int, Qel::Ui::Controls::SweepDirection) override {}
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    int GetItemCount() override;
    void OnScrollEndReached(Qel::Ui::Control&, Qel::Ui::Controls::ScrollEndEvent) override {}
    result _Set_LinkedControls() override { return E_SUCCESS; }
    result _InitalizeHeader() override;
    result _InitalizeFooter() override;

    ListView* GetList() const { return list_; }
    // The notice under the notification switch, by the push state.
    static Qel::Base::String NoticeText();

private:
    // The pressed values repeat the normal ones in the same order, three further on, because
    // CreateTextItem adds TopPressed to reach them. BackgroundCount stays last, as it sizes the
    // array.
    enum Background { Top, Center, Bottom, TopPressed, CenterPressed, BottomPressed, BackgroundCount };
    void CreateListView();
    void UpdateBadges();
    void RefreshList();
    void SwitchTo(int formId);
    void Waiting(bool on);
    Qel::Ui::Controls::ListItemBase* CreateTextItem(int index, Qel::Ui::Controls::ListAnnexStyle annex,
                                                   const Qel::Base::String& text, Background normal, int textWidth);
    Qel::Ui::Controls::ListItemBase* CreateNoticeItem();

    PelagoContentManager* manager_;
    int a3_;
    // Not owned. Null until the panel has taken the list, and still null if CreateListView gave
    // up.
    ListView* list_ = nullptr;
    // Owned here and released in OnTerminating; a null slot leaves its rows without that picture.
    std::unique_ptr<Qel::Graphics::Bitmap> backgrounds_[BackgroundCount];
};
