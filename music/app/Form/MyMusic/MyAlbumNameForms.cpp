/*
 * Runs a one-field screen for naming a play list and leaves to two subclasses what differs between
 * creating and renaming. OnInitializing builds header, footer and field and fills the field from
 * InitialName. Done copies the field into m_strName and calls Apply, which checks storage and
 * duplicate names before it changes the player's play lists and saves; the screen goes back only
 * if Apply returns true. Cancel and the back key leave without calling Apply.
 */
#include "Form/MyMusic/MyAlbumNameForms.h"

#include "Form/Base/FormText.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/TracksToPlaylist.h"
#include "Player/MusicPlayer.h"
#include "Qel/Ui/Controls/FooterItem.h"

using Qel::Base::String;
using Qel::Graphics::Rectangle;
using namespace Qel::Ui::Controls;
using FormText::ShowMessage;
using FormText::Text;

bool MyAlbumNameForm::Construct() {
    Form::Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    return true;
}

result MyAlbumNameForm::OnInitializing() {
    BaseForm::OnInitializing();
    if ((m_pHeader = GetHeader())) {
        m_pHeader->RemoveAllButtons();
        m_pHeader->RemoveAllItems();
        m_pHeader->SetStyle(HEADER_STYLE_TITLE);
        m_pHeader->SetTitleText(Text(m_pTitleKey));
        m_pHeader->AddActionEventListener(*this);
    }
    if ((m_pFooter = GetFooter())) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        // Done is added first and so becomes item 0, the index by which OnTextValueChanged enables
        // and disables it; keep this order.
        for (auto [action, key] : {std::pair{kDoneAction, u"STR_DONE"}, std::pair{kCancelAction, u"STR_CANCEL"}}) {
            FooterItem item;
            item.Construct(action);
            item.SetText(Text(key));
            m_pFooter->AddItem(item);
        }
        m_pFooter->SetStyle(FOOTER_STYLE_BUTTON_TEXT);
        m_pFooter->AddActionEventListener(*this);
    }
    m_pScrollPanel = new ScrollPanel();
    m_pScrollPanel->Construct(Rectangle(0, 0, 480, FitHeight(0, 600)));
    m_pNameField = new EditField();
    m_pNameField->Construct(Rectangle(24, 50, 432, 80), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false,
                            kNameLimit);
    m_pNameField->SetName(String(u"IDC_PLAYLIST_NAME"));
    m_pNameField->SetClearButtonEnabled(true);
    m_pNameField->SetSize(432, 80);
    m_pNameField->SetText(InitialName());
    m_pNameField->AddTextEventListener(*this);
    m_pNameField->AddScrollPanelEventListener(*this);
    m_pNameField->SetOverlayKeypadCommandButtonVisible(false);
    m_pScrollPanel->AddControl(*m_pNameField);
    AddControl(*m_pScrollPanel);
    SetFormBackEventListener(this);
    // Called once by hand so that Done matches the proposed name: an empty one, as when there is
    // no player, starts with Done disabled. It needs both footer and field, so it comes after
    // them.
    OnTextValueChanged(*m_pNameField);
    m_pNameField->ShowKeypad();
    return E_SUCCESS;
}

void MyAlbumNameForm::OnTextValueChanged(const Qel::Ui::Control&) {
    if (!m_pFooter || !m_pNameField) return;
    String name = m_pNameField->GetText();
    // The trim works on a local copy: a name of three spaces counts as empty, while the field
    // keeps its text.
    name.Trim();
    m_pFooter->SetItemEnabled(0, !name.IsEmpty());
    m_pFooter->RequestRedraw();
}

bool MyAlbumNameForm::CheckStorage() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p && p->CheckInternalMemorySpace(kNeededStorage)) return true;
    ShowMessage(Text(u"STR_DOWNLOAD_MSG_DISK_FULL"));
    return false;
}

void MyAlbumNameForm::Save() {
    TracksToPlaylist::SaveOrSay();
}

void MyAlbumNameForm::OnActionPerformed(const Qel::Ui::Control&, int actionId) {
    FormManager* forms = FormManager::ms_this;
    if (actionId == kDoneAction) {
        if (!m_pNameField) return;
        m_strName = m_pNameField->GetText();
        if (Apply() && forms) forms->HistoryBack();
    } else if (actionId == kCancelAction) {
        SetFormStyle(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER);
        if (m_pScrollPanel) m_pScrollPanel->CloseOverlayWindow();
        if (forms) forms->HistoryBack();
    }
}

void MyAlbumNameForm::OnFormBackRequested(Qel::Ui::Controls::Form&) {
    OnActionPerformed(*this, kCancelAction);
}

String CreateMyAlbumForm::InitialName() const {
    return MusicPlayer::ms_this ? MusicPlayer::ms_this->GetNewMyAlbumName() : String();
}

bool CreateMyAlbumForm::Apply() {
    MusicPlayer* p = MusicPlayer::ms_this;
    // The player is tested first, so without one Done fails with no message and the storage check
    // is not reached.
    if (!p || !CheckStorage()) return false;
    if (p->HasSameName(m_strName)) {
        String text(m_strName);
        text.Append(u" ");
        text.Append(Text(u"STR_ALREADY"));
        ShowMessage(text);
        return false;
    }
    if (!p->CreateMyAlbum(m_strName)) return false;
    Save();
    // The new play list is the last one: if it is the third, the count is 3 and the index stored
    // is 2. SelectMyAlbumForm puts its choice in the same field.
    if (FormManager::ms_this) FormManager::ms_this->m_nSelectedMyAlbumIndex = p->GetMyAlbumCount() - 1;
    return true;
}

String EditMyAlbumForm::InitialName() const {
    MusicPlayer* p = MusicPlayer::ms_this;
    Playlist* list = p ? p->GetMyAlbum(p->m_nSelectedMyAlbumIndex) : nullptr;
    return list ? list->m_strName : String();
}

bool EditMyAlbumForm::Apply() {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (!p || !CheckStorage()) return false;
    if (p->HasSameName(m_strName)) {
        ShowMessage(Text(u"STR_SAME"));
        return false;
    }
    // A refused rename keeps the screen open and skips the save.
    if (!p->RenameMyAlbum(p->m_nSelectedMyAlbumIndex, m_strName)) return false;
    Save();
    return true;
}
