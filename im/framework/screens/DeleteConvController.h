#pragma once
// The delete-conversations screen's controller: every partner of the
// conversations tab with a check mark, a select-all first row kept in step
// with the entries, and deletion of the checked partners' stored messages.

#include <memory>
#include <vector>

#include "Qel/Base/String.h"
#include "mvc/IMController.h"
#include "screens/ItemSelected.h"
#include "screens/MultiSelect.h"

namespace Qel { namespace Graphics { class Bitmap; } }
namespace Qel { namespace Ui { namespace Controls {
class CustomItem;
}}}

class Contact;

class DeleteConvController : public IMController, public ItemSelected {
public:
    enum Action { kDelete = 1901, kCancel = 1902 };
    enum Element {
        kPresence = 1903,
        kPicture = 1904,
        kNick = 1905,
        kMessages = 1906,
        kTime = 1907,
        kBadge = 1908,
        kSelectAll = 1909,
    };

    static DeleteConvController* Get();

    void processAction(const Qel::Ui::Control& source, int actionId, IMView* view) override;
    void processOrientation(const Qel::Ui::Control& source, Qel::Ui::OrientationStatus status, IMView* view) override;
    void processListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                         Qel::Ui::Controls::ListItemStatus status, IMView* view) override;
    Qel::Ui::Controls::ListItemBase* processCreateItem(int index, int width, IMView* view) override;
    bool processDeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int width, IMView* view) override;
    int processGetItemCount(IMView* view) override;
    int getitemSelectedCount() override;

    // The row count: 0 without partners, else one per partner plus the
    // select-all row. Loads the partner list on first use.
    int GetDeleteConversationsCount();
    void CleanUserIds();
    const std::vector<Qel::Base::String>* GetUserIds() const { return userIds_.get(); }

    Qel::Ui::Controls::CustomItem* CreateItemFormat(const Qel::Base::String& id, int index, int width, bool portrait);
    // The partner's presence icon (the icon manager's): the MSN build shows
    // the blocked look and leaves the device type aside.
    static const Qel::Graphics::Bitmap* PresenceIcon(Contact& contact);

private:
    DeleteConvController() = default;
    void LoadUserIds();

    MultiSelectRules rules_;
    std::unique_ptr<std::vector<Qel::Base::String>> userIds_;
};
