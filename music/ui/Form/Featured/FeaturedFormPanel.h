#pragma once
// The four panels of the featured tab, one per catalogue list: the first
// three albums of the album chart with large covers, and the first two
// entries of the track chart, the featured albums and the new releases.
// Each fetches its own list when it is created (the charts step back a day
// at a time, at most 10 times, while the store has no chart for the day),
// loops a loading animation meanwhile, draws its entries itself, asks for
// the pictures it lacks and redraws when they come; a list that could not be
// had is said so, and asked again on a tap. Taps go to the featured tab,
// which decides what they open. Main thread.

#include "Qel/Base/DateTime.h"
#include "Qel/Ui/Controls/Animation.h"
#include "Qel/Ui/Controls/AnimationFrame.h"
#include "Qel/Ui/Controls/Panel.h"
#include "Qel/Ui/Listeners.h"
#include "request/IRequestEventListener.h"

class FeaturedPanel : public Qel::Ui::Controls::Panel,
                      public IRequestEventListener,
                      public Qel::Ui::IAnimationEventListener {
public:
    enum Kind { TOP_ALBUMS, TOP_TRACKS, FEATURED_ALBUMS, NEW_RELEASES };
    static constexpr int kRetryLimit = 10;

    explicit FeaturedPanel(Kind kind) : m_kind(kind) {}
    ~FeaturedPanel() override;
    result OnInitializing() override;
    result OnTerminating() override;
    result OnDraw() override;
    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnAnimationStopped(const Qel::Ui::Control& source) override;

    void PlayLoading();
    void RealPlayLoading();
    void StopLoading();
    // Whether the list could not be had (its reply did not read, its request
    // failed): the panel says so instead of its entries, and a tap asks again.
    bool HasFailed() const { return m_bFailed; }
    void Retry();

    // For tests.
    Kind GetKind() const { return m_kind; }
    bool IsLoading() const { return m_bLoadingRequested || !m_bArrowVisible; }
    int GetRetryCount() const { return m_nRetryCount; }
    int GetPendingAlbums() const { return m_nPendingAlbums; }
    const Qel::Base::DateTime& GetChartDate() const { return m_chartDate; }

private:
    int Shown() const { return m_kind == TOP_ALBUMS ? 3 : 2; }
    bool IsChart() const { return m_kind != FEATURED_ALBUMS; }
    RequestType ListType() const;
    bool HasList() const;
    void RequestList();
    void RequestPictures(bool fresh);
    // The entry's title, artist and picture id; false when its record is missing.
    bool Entry(int i, Qel::Base::String& title, Qel::Base::String& artist, Qel::Base::String& picture) const;
    void DrawTwoEntries(Qel::Graphics::Canvas& canvas);
    void DrawTopAlbums(Qel::Graphics::Canvas& canvas);
    void ClearError() const;
    void Fail();
    void DrawFailure(Qel::Graphics::Canvas& canvas, const Qel::Graphics::Rectangle& area) const;

    Kind m_kind;
    Qel::Graphics::Bitmap* m_pTitleIcon = nullptr;
    Qel::Graphics::Bitmap* m_pPlaceholder = nullptr;
    Qel::Graphics::Bitmap* m_pTitleBackground = nullptr;
    Qel::Graphics::Bitmap* m_pLine = nullptr;
    Qel::Graphics::Bitmap* m_pArrow = nullptr;
    Qel::Ui::Controls::Animation* m_pAnimation = nullptr;
    Qel::Ui::Controls::AnimationFrame* m_pFrames[11] = {};
    bool m_bLoadingRequested = false;
    bool m_bArrowVisible = true;
    Qel::Base::DateTime m_chartDate;
    int m_nRetryCount = 0;
    int m_nPendingAlbums = 0;
    bool m_bRegistered = false;
    bool m_bFailed = false;
};

class TopAlbumsPanel : public FeaturedPanel {
public:
    TopAlbumsPanel() : FeaturedPanel(TOP_ALBUMS) {}
};

class TopTracksPanel : public FeaturedPanel {
public:
    TopTracksPanel() : FeaturedPanel(TOP_TRACKS) {}
};

class FeaturedAlbumPanel : public FeaturedPanel {
public:
    FeaturedAlbumPanel() : FeaturedPanel(FEATURED_ALBUMS) {}
};

class NewReleasesPanel : public FeaturedPanel {
public:
    NewReleasesPanel() : FeaturedPanel(NEW_RELEASES) {}
};
