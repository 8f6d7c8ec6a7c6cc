#include "Form/Common/AlbumInfoForm.h"

#include "CatalogueFrame.h"
#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Qel/Ui/Controls/SystemColors.h"
#include "catalogue/CatalogueRecords.h"
#include "data/DataManager.h"

using Qel::Base::String;
using Qel::Graphics::Color;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::Text;

namespace {

constexpr const char* kClass = "AlbumInfoForm";

}  // namespace

bool AlbumInfoForm::Construct() {
    return Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) == E_SUCCESS;
}

result AlbumInfoForm::OnInitializing() {
    BaseForm::OnInitializing();
    FormManager* forms = FormManager::ms_this;
    DataManager* d = DataManager::ms_this;
    if (forms && forms->m_bHistoryBack && forms->m_pHistoryData && d)
        d->SetCurrentAlbumID(forms->m_pHistoryData->m_strAlbumId);
    // From the basket's album screen: no way back into the basket from here.
    bool fromBasket = forms && forms->m_previousFormType == FORM_BASKET_ALBUM_DETAIL;
    m_pHeader = GetHeader();
    Footer* footer = GetFooter();
    if (!m_pHeader || !footer || !CatalogueFrame::Picture(u"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL")) return E_FAILURE;
    if (!fromBasket && !CatalogueFrame::Picture(u"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL")) return E_FAILURE;
    CatalogueFrame::SetUpHeader(*m_pHeader, *this, Text(u"STR_ALBUM_DETAILS"), fromBasket ? -1 : kBasketAction);
    if (fromBasket)
        CatalogueFrame::SetUpFooter(*this, *footer, *this, {}, true);
    else
        CatalogueFrame::SetUpFooter(*this, *footer, *this,
                                    {{kSearchAction, u"STR_SEARCH"}, {kPlaylistAction, u"STR_ADD_TO_PLAYLIST_ABB"},
                                     {kToBasketAction, u"STR_ADD_TO_BASKET_ABB"}},
                                    true);
    m_strAlbumId = d ? d->GetCurrentAlbumID() : String();
    if (FeaturedAlbum* featured = d ? d->GetFeaturedAlbum(m_strAlbumId) : nullptr) {
        m_pTextBox = new TextBox();
        if (m_pTextBox->Construct(Rectangle(0, 0, 480, FitHeight(0, 582)), TEXT_BOX_BORDER_NONE) != E_SUCCESS) {
            delete m_pTextBox;
            m_pTextBox = nullptr;
            return E_FAILURE;
        }
        m_pTextBox->SetName(String(u"IDC_ALBUM_INFO_TEXT"));
        m_pTextBox->SetTextColor(TEXT_BOX_TEXT_COLOR_NORMAL, SYSTEM_COLOR_LIST_ITEM_TEXT);
        m_pTextBox->SetColor(TEXT_BOX_STATUS_NORMAL, Color::COLOR_BLACK);
        m_pTextBox->SetColor(TEXT_BOX_STATUS_HIGHLIGHTED, Color::COLOR_BLACK);
        m_pTextBox->SetAutoLinkMask(0);   // a web address stays plain text
        m_pTextBox->SetTextSize(38);
        m_pTextBox->SetText(featured->m_strDescription);
        AddControl(*m_pTextBox);
    }
    ShowPendingTooltip();
    return E_SUCCESS;
}

result AlbumInfoForm::OnDraw() {
    CatalogueFrame::DrawBar(*this);
    return E_SUCCESS;
}

HistoryFormData* AlbumInfoForm::CreateFormData() const {
    auto* entry = new HistoryFormData();
    entry->m_strAlbumId = m_strAlbumId;
    return entry;
}

void AlbumInfoForm::OnRequestCompleted(RequestType type, RequestData*) { CatalogueFrame::LogCompleted(kClass, type); }

void AlbumInfoForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) {
    CatalogueFrame::LogError(kClass, type);
    if (error == REQUEST_ERROR_BAD_REPLY) ShowNetworkError();
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void AlbumInfoForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state) {
    CatalogueFrame::FollowPlayer(m_pHeader, type, state, kPlayerAction);
}

void AlbumInfoForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormType to = 0;
    switch (actionId) {
    case kPlayerAction: to = FORM_PLAYER; break;
    case kBasketAction: to = FORM_BASKET; break;
    case kPlaylistAction: to = 26; break;
    case kToBasketAction: to = 27; break;
    case kSearchAction: to = FORM_SEARCH; break;
    default: return;
    }
    if (FormManager::ms_this) FormManager::ms_this->SetCurrentForm(to, true, false);
}
