#pragma once
// The screenshot galleries of a product (keys 100013 URL template, 100014
// count, 100016 first index): form 1047 under a header, opened from the
// product page's strip, and form 1046 over the whole screen, opened by a
// tap on a picture and closed by another, each picture fitted to the screen.
// Pictures are the ones the product page has downloaded already; a missing
// one shows the default large screenshot. Main thread.

#include "form/MirelFormBase.h"

#include "Qel/Ui/Controls/Gallery.h"

class MirelLargeScreenShotForm : public MirelFormBase,
                                 public Qel::Ui::Controls::IGalleryItemProvider,
                                 public Qel::Ui::Controls::IGalleryEventListener {
public:
    static constexpr int ACTION_BACK = 4080;

    MirelLargeScreenShotForm();
    ~MirelLargeScreenShotForm() override;

    MIResult Create() override;
    MIResult Load() override;
    void HandleButtonAction(int actionId) override;
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override;
    MIResult FillImage(CMirelRespImgBase* response) override;
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;
    bool DeleteItem(int index, Qel::Ui::Controls::GalleryItem* item) override;
    int GetItemCount() override { return count_; }
    void OnGalleryCurrentItemChanged(Qel::Ui::Controls::Gallery&, int) override {}
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery& gallery, int index) override;
    void OnGallerySlideShowStarted(Qel::Ui::Controls::Gallery&) override {}
    void OnGallerySlideShowStopped(Qel::Ui::Controls::Gallery&) override {}

    Qel::Ui::Controls::Gallery* Gallery() const { return gallery_; }

protected:
    // Reads template and count, queues the pictures' URLs and builds the gallery.
    MIResult BuildGallery();
    // The picture of screenshot `index` (the caller owns it when `fromFile`).
    Qel::Graphics::Bitmap* Picture(const MIString& urlTemplate, int index, bool& fromFile);

    Qel::Ui::Controls::Gallery* gallery_ = nullptr;
    int count_ = 0;
    MIString template_;
};

class MirelFullScreenShotForm : public MirelLargeScreenShotForm {
public:
    MirelFullScreenShotForm();

    void HandleButtonAction(int actionId) override { MirelFormBase::HandleButtonAction(actionId); }
    void OnFormBackRequested(Qel::Ui::Controls::Form& form) override { MirelFormBase::OnFormBackRequested(form); }
    Qel::Ui::Controls::GalleryItem* CreateItem(int index) override;
    void OnGalleryItemClicked(Qel::Ui::Controls::Gallery& gallery, int index) override;

    // The size a downloaded picture of `picture` gets on a `screen`: a small
    // one grows by whole multiples along the side that fits first, a larger
    // one shrinks to fit, keeping its proportions.
    static Qel::Graphics::Dimension FittedSize(const Qel::Graphics::Dimension& picture,
                                               const Qel::Graphics::Dimension& screen);
};
