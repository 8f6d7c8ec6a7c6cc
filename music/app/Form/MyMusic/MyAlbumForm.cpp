/*
 * Fills in the track list screen for the play list selected in the music player. The list, title,
 * playback and total line are all looked up through the player's selected index at each call, so
 * nothing about the play list is stored here. The footer depends on whether the list is empty, and
 * actions not handled here go on to TrackListForm.
 */
#include "Form/MyMusic/MyAlbumForm.h"

#include "Form/FormManager.h"
#include "Qel/Ui/Controls/FooterItem.h"
#include "util/StringTable.h"

using Qel::Base::String;
using namespace Qel::Ui::Controls;

namespace {

String Text(const char16_t* key) {
    return StringTable::ms_this ? StringTable::ms_this->GetString(String(key)) : String();
}

}  // namespace

// The menu is made only for a list with tracks; otherwise the pointer is null and the delete does
// nothing.
MyAlbumForm::~MyAlbumForm() { delete m_pMoreMenu; }

Playlist* MyAlbumForm::GetPlaylist() const {
    MusicPlayer* p = MusicPlayer::ms_this;
    return p ? p->GetMyAlbum(p->m_nSelectedMyAlbumIndex) : nullptr;
}

String MyAlbumForm::Title() const {
    Playlist* list = GetPlaylist();
    return list ? list->m_strName : String();
}

void MyAlbumForm::AddFooterItems(Footer& footer, bool empty) {
    auto add = [&](int action, const char16_t* key) {
        FooterItem item;
        item.Construct(action);
        item.SetText(Text(key));
        footer.AddItem(item);
    };
    // An empty list has nothing to put in the basket or remove, so editing gets its own footer
    // item and no menu is made. With tracks, editing moves into the menu behind "More".
    if (empty) {
        add(kAddTracksAction, u"STR_MUSIC_ALBUM_ADD_TRACKS");
        add(kEditAction, u"STR_MUSIC_EDIT_ALBUM");
        return;
    }
    add(kAddToBasketAction, u"STR_ADD_TO_BASKET_ABB");
    add(kAddTracksAction, u"STR_MUSIC_ALBUM_ADD_TRACKS");
    add(kMoreAction, u"STR_MORE");
    m_pMoreMenu = new ContextMenu();
    m_pMoreMenu->Construct(Qel::Graphics::Point(290, 725), CONTEXT_MENU_STYLE_LIST);
    m_pMoreMenu->AddItem(Text(u"STR_MUSIC_EDIT_ALBUM"), kMenuEditAction);
    m_pMoreMenu->AddItem(Text(u"STR_PAYMENT_BTN_REMOVEMODE"), kMenuRemoveAction);
    m_pMoreMenu->AddActionEventListener(*this);
}

void MyAlbumForm::PlayAt(int index) {
    MusicPlayer* p = MusicPlayer::ms_this;
    if (p) p->PlayMyAlbum(p->m_nSelectedMyAlbumIndex, index);
}

void MyAlbumForm::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
    case kAddToBasketAction: if (forms) forms->SetCurrentForm(static_cast<FormType>(47), true, false); break;
    case kAddTracksAction: if (forms) forms->SetCurrentForm(static_cast<FormType>(51), true, false); break;
    case kMoreAction:
        // Null when the footer was built for an empty list.
        if (m_pMoreMenu) {
            m_pMoreMenu->SetAnchorPosition(Qel::Graphics::Point(290, 725));
            m_pMoreMenu->SetShowState(true);
            m_pMoreMenu->Show();
        }
        break;
    // The footer item of an empty list and the menu entry of a filled one lead to the same form.
    case kEditAction:
    case kMenuEditAction: if (forms) forms->SetCurrentForm(static_cast<FormType>(43), true, false); break;
    case kMenuRemoveAction: if (forms) forms->SetCurrentForm(static_cast<FormType>(49), true, false); break;
    default: TrackListForm::OnActionPerformed(source, actionId); break;
    }
}

String MyAlbumForm::TotalLine() const {
    // Asked before the list is made too: the list ends above the line.
    Playlist* list = GetPlaylist();
    if (!list) return String();
    std::vector<const MP3Info*> records;
    // The vector only borrows the records, which stay with the play list; positions without a
    // record are skipped.
    for (int i = 0; i < list->GetCount(); ++i)
        if (MP3Info* record = list->GetAt(i)) records.push_back(record);
    return TrackRow::TotalLine(records, m_fetcher.Answered());
}
