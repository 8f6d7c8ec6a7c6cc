#pragma once
// The my-music tab (form 3): the entrance to the personal library. One
// list with the recently played tracks, all tracks, every user play list
// (newest first), the downloaded tracks and the device's tracks; a tap on
// an entry's picture plays it and opens the player, a tap elsewhere opens
// the entry's own list. Buttons create and delete play lists; the header
// leads to the player (while something plays) and to the basket.

#include <cstdint>

#include "Form/Base/BaseTabForm.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ListItemBase.h"
#include "Qel/Ui/Controls/ListView.h"

enum MyMusicPlayState : std::uint8_t { E_MY_MUSIC_NO_PLAY = 0, E_MY_MUSIC_PLAYABLE = 1 };
enum MyMusicType : std::uint8_t {
    E_MY_MUSIC_NONE = 0,
    E_MY_MUSIC_RECENT = 1,
    E_MY_MUSIC_ALL_TRACKS = 2,
    E_MY_MUSIC_MY_ALBUM = 3,
    E_MY_MUSIC_DEVICE = 4,
    E_MY_MUSIC_DOWNLOADED = 5,
};

// The picture of an entry row, with the play button over it when the entry has tracks.
class MyMusicPlayRenderer : public Qel::Ui::Controls::ICustomElement {
public:
    void SetPlayState(MyMusicPlayState state) { m_playState = state; }
    MyMusicPlayState GetPlayState() const { return m_playState; }
    void SetMusicType(MyMusicType type) { m_musicType = type; }
    MyMusicType GetMusicType() const { return m_musicType; }
    bool OnDraw(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& rect,
                Qel::Ui::Controls::ListItemDrawingStatus status) override;

private:
    MyMusicPlayState m_playState = E_MY_MUSIC_NO_PLAY;
    MyMusicType m_musicType = E_MY_MUSIC_NONE;
};

class MyMusicForm : public BaseTabForm,
                    public Qel::Ui::Controls::IListViewItemProvider,
                    public Qel::Ui::Controls::IListViewItemEventListener {
public:
    static constexpr int kPlayerAction = 100;
    static constexpr int kBasketAction = 110;
    static constexpr int kCreateAction = 200;
    static constexpr int kDeleteAction = 210;
    static constexpr int kTitleElement = 310;
    static constexpr int kDescriptionElement = 320;

    bool Construct() override;
    result OnInitializing() override;
    result OnTerminating() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    int GetItemCount() override;
    Qel::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Qel::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Qel::Ui::Controls::ListView& list, int index, int elementId,
                                    Qel::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Qel::Ui::Controls::ListView&, int, int,
                                           Qel::Ui::Controls::ListContextItemStatus) override {}
    void OnListViewItemSwept(Qel::Ui::Controls::ListView&, int, Qel::Ui::Controls::SweepDirection) override {}

    // Whether every picture of the player screen is there (its group is loaded).
    static bool LoadPlayerBitmap();
    Qel::Ui::Controls::ListView* GetListView() const { return m_pListView; }

private:
    // The entry of a row: its kind and, for a user play list, its index.
    MyMusicType EntryOf(int index, int& myAlbumIndex) const;
    bool SetPlayerButton();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::ListView* m_pListView = nullptr;
};
