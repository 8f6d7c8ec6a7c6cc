// The screen class of every form type.

#include "Form/Base/DummyForm.h"
#include "Form/Base/StandInForm.h"
#include "Form/FormManager.h"
#include "Form/MyMusic/AllTracksForm.h"
#include "Form/MyMusic/LocalTracksForm.h"
#include "Form/MyMusic/MyAlbumForm.h"
#include "Form/MyMusic/RecentlyPlayedTracksForm.h"
#include "Form/MyMusic/MyMusicForm.h"
#include "Form/Player/PlayerForm.h"

BaseForm* FormManager::Create(FormType type) {
    switch (type) {
    case 39:
    case 45:
    case 48:
    case 50:
    case 58: return nullptr;
    case FORM_DUMMY: return new DummyForm();
    case FORM_MY_MUSIC: return new MyMusicForm();
    case FORM_PLAYER: return new PlayerForm();
    case FORM_MY_DEVICE: return new MyDeviceForm();
    case FORM_DOWNLOADED: return new DownloadedForm();
    case FORM_ALL_TRACKS: return new AllTracksForm();
    case FORM_RECENTLY_PLAYED: return new RecentlyPlayedTracksForm();
    case FORM_MY_ALBUM: return new MyAlbumForm();
    case FORM_FEATURED:
    case FORM_GENRES:
    case FORM_MY_PAGE: return new StandInTabForm(type);
    default: return type >= 1 && type <= 68 ? new StandInForm(type) : nullptr;
    }
}
