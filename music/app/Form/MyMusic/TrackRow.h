#pragma once
// What the library's track lists share: building a track row from its
// renderers, the basket limit message, the total price line, the empty
// list picture, the player button of the header and the playback states in
// which the playing row follows the player. Main thread.

#include <vector>

#include "Form/MyMusic/TrackRenderers.h"
#include "Player/Mp3Records.h"
#include "Player/MusicPlayer.h"
#include "Qel/Base/Runtime/Timer.h"
#include "Qel/Graphics/Canvas.h"
#include "Qel/Ui/Controls/CustomItem.h"
#include "Qel/Ui/Controls/Header.h"
#include "request/IRequestEventListener.h"

class TrackRow {
public:
    static constexpr int kTrackElement = 400;
    static constexpr int kBasketElement = 401;
    static constexpr int kTitleElement = 300;
    static constexpr int kArtistElement = 301;
    static constexpr int kBasketLimit = 400;

    // A row of the record: picture and bar, basket button at basketX when
    // there is a basket renderer, title and artist (moved up on the playing row).
    static Qel::Ui::Controls::CustomItem* Create(int itemWidth, MP3Info& record, TrackRenderer& renderer,
                                                 BasketRenderer* basket, int basketX, bool play, bool localArt);
    // Shows the maximum message when the basket is full; true then.
    static bool ShowBasketLimit();
    // "Total: " with the sum of the prices in the form the rows show their
    // own (the last row's formatted price gives the currency's sign, its
    // place and the decimal mark: "£31287.16", "1,78 €"; before any row has
    // a price or a currency, the basket's total gives them); "Total so far: "
    // while prices can still come. Once every price was answered, known or
    // not, the sum is whole: of the priced rows ("Priced tracks: ") when
    // catalogue tracks are left without a price, "No prices known" when
    // none of them has one.
    static Qel::Base::String TotalLine(const std::vector<const MP3Info*>& records, bool answered);
    // What the total line sums of its rows, taken in list order.
    struct PriceSum {
        long long cents = 0;
        const Qel::Base::String* formatted = nullptr;   // the last row's formatted price
        Qel::Base::String currency;                       // the last currency a row gave
        int unpriced = 0;                                 // catalogue tracks without a price
        // The record as the next row.
        void Add(const MP3Info& record);
        static long long CentsOf(const MP3Info& record);
        // A catalogue track that shows no price.
        static bool CountsUnpriced(const MP3Info& record);
    };
    // The line of the figures summed.
    static Qel::Base::String TotalLine(const PriceSum& sum, bool answered);
    static void DrawEmpty(Qel::Graphics::Canvas& canvas);
    // The band above the footer that holds the total line; a list over a
    // total ends this much higher.
    static constexpr int kTotalBandHeight = 48;
    static void DrawTotal(Qel::Graphics::Canvas& canvas, const Qel::Base::String& total);
    // Sets the header's player button while playing, removes it when stopped.
    static void UpdatePlayerButton(Qel::Ui::Controls::Header* header, MusicPlayerState state, int action);
    // The header of a track list: player button (left), basket button
    // (right) and the title; false when a button picture is missing.
    static bool SetUpHeader(Qel::Ui::Controls::Header& header, const Qel::Base::String& title,
                            Qel::Ui::IActionEventListener& listener, int playerAction, int basketAction);
    // Registers the screen for the add-to-basket, image and price results and
    // with the music player; Unregister undoes both.
    static void Register(IRequestEventListener& requests, IMusicPlayerEventListener& player);
    static void Unregister(IRequestEventListener& requests, IMusicPlayerEventListener& player);
    // The 500 ms play timer: a new one replaces a running one.
    static void StartTimer(Qel::Base::Runtime::Timer*& timer, Qel::Base::Runtime::ITimerEventListener& listener);
    static void StopTimer(Qel::Base::Runtime::Timer*& timer);
    // Whether a row's record is the track now played: catalogue tracks by
    // track id, local files (which have none) by path.
    static bool SameTrack(const MP3Info& record, const MP3Info& current);
    // Normal playback that is playing, paused or fetching.
    static bool IsUnderWay(const MusicPlayer& player);
};
