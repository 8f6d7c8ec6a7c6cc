#include "screens/DeleteConvScreen.h"

#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListView.h"
#include "Qel/Ui/Controls/Panel.h"
#include "app/IMManager.h"
#include "screens/DeleteConvController.h"
#include "seam/Notification.h"
#include "store/ContactModel.h"
#include "store/MessageModel.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char* id) { return IMManager::GetStringFromResource(String(id)); }

constexpr int kBar = DeleteItemSelectedListener::kBarHeight;

}  // namespace

DeleteConvScreen::~DeleteConvScreen() = default;

IMController* DeleteConvScreen::getController() { return DeleteConvController::Get(); }

bool DeleteConvScreen::Initialize()
{
    if (IsFailed(Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER))) return false;
    SetName(String("DELETE_CONVERSATION_SCREEN"));
    return true;
}

result DeleteConvScreen::OnInitializing()
{
    IMScreen::OnInitializing();
    AddOrientationListener();
    Footer* footer = GetFooter();
    footer->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
    for (auto [action, textId] : {std::pair<int, const char*>{DeleteConvController::kDelete, "IDS_DELETE"},
                                  std::pair<int, const char*>{DeleteConvController::kCancel, "IDS_CANCEL"}}) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(textId));
        footer->AddItem(item);
    }
    footer->AddActionEventListener(*this);
    Header* header = GetHeader();
    header->SetStyle(HEADER_STYLE_TITLE);
    header->SetTitleText(Text("IDS_DELETE"));
    SetFooterItemEnabled(false);

    countListener_ = std::make_unique<DeleteItemSelectedListener>();
    countPanel_ = new Panel();
    list_ = new ListView();
    countList_ = new ListView();
    if (GetClientAreaBounds().width == 480) {
        LayoutControlsPortrait();
    } else {
        LayoutControlsLandscape();
    }
    // The bar list shows the panel's colour under its white count.
    countPanel_->SetBackgroundColor(DeleteItemSelectedListener::kBarColor);
    countList_->SetBackgroundColor(DeleteItemSelectedListener::kBarColor);
    list_->SetName(String("IDC_DELETE_CONVERSATION_LIST"));
    list_->SetSweepEnabled(false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    countList_->SetName(String("IDC_DELETE_COUNT_LIST"));
    countList_->SetSweepEnabled(false);
    countList_->SetItemProvider(*countListener_);
    countList_->AddListViewItemEventListener(*countListener_);
    countPanel_->AddControl(countList_);
    AddControl(list_);
    AddControl(countPanel_);
    return E_SUCCESS;
}

// Both orientations share one geometry: the list over the count bar.
void DeleteConvScreen::LayoutControlsPortrait()
{
    Rectangle client = GetClientAreaBounds();
    countPanel_->Construct(Rectangle(0, client.height - kBar, client.width, kBar), GROUP_STYLE_NONE);
    list_->Construct(Rectangle(0, 0, client.width, client.height - kBar), true, false);
    countList_->Construct(Rectangle(0, 0, client.width, kBar), false, false);
}

void DeleteConvScreen::LayoutControlsLandscape() { LayoutControlsPortrait(); }

void DeleteConvScreen::ApplyBounds()
{
    Rectangle client = GetClientAreaBounds();
    countPanel_->SetBounds(Rectangle(0, client.height - kBar, client.width, kBar));
    list_->SetBounds(Rectangle(0, 0, client.width, client.height - kBar));
    countList_->SetBounds(Rectangle(0, 0, client.width, kBar));
}

void DeleteConvScreen::OrientationChange(Qel::Ui::OrientationStatus status)
{
    if (status < 1 || status > 4 || list_ == nullptr) return;
    ApplyBounds();
    list_->UpdateList();
    Draw();
}

void DeleteConvScreen::SetFooterItemEnabled(bool enable)
{
    if (Footer* footer = GetFooter(); footer != nullptr && footer->GetItemCount() > 0) footer->SetItemEnabled(0, enable);
}

bool DeleteConvScreen::updateScreen()
{
    CleanActivePopups();
    SetFooterItemEnabled(false);
    if (list_ != nullptr) list_->UpdateList();
    if (countList_ != nullptr) countList_->UpdateList();
    return true;
}

void DeleteConvScreen::setModelDependency()
{
    thisViewDependsOnModel(IMManager::GetMessageModel());
    thisViewDependsOnModel(IMManager::GetContactModel());
}

void DeleteConvScreen::willLossFocus()
{
    unsubscribeToModels();
    cleanModelList();
    DeleteConvController::Get()->CleanUserIds();
}

void DeleteConvScreen::onModelUpdate(IMModel*, void* data)
{
    PostModelUpdate(data);   // handled on the UI thread
}

void DeleteConvScreen::onModelUpdate(void* data)
{
    auto* notification = static_cast<Notification*>(data);
    if (notification == nullptr) return;
    switch (notification->getNotificationType()) {
    case NOTIFY_CONTACT_UPDATED:
    case NOTIFY_MESSAGE:
    case NOTIFY_CONTACT_IMAGE:
        if (list_ != nullptr) {
            list_->UpdateList();
            RequestRedraw();
        }
        break;
    default: break;
    }
    DeleteNotification(notification);   // with its data
}
