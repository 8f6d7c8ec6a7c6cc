#pragma once
// The two play-list name screens: a name field with Done and Cancel.
// CreateMyAlbumForm (form 42) proposes a free name and appends a new play
// list, which then becomes the pending choice of a pick screen;
// EditMyAlbumForm (form 43) renames the play list the player has selected.
// Both save the play lists at once and go back.

#include "Form/Base/BaseForm.h"
#include "Qel/Ui/Controls/EditField.h"
#include "Qel/Ui/Controls/Footer.h"
#include "Qel/Ui/Controls/Header.h"
#include "Qel/Ui/Controls/ScrollPanel.h"

class MyAlbumNameForm : public BaseForm,
                        public Qel::Ui::IActionEventListener,
                        public Qel::Ui::ITextEventListener,
                        public Qel::Ui::IScrollPanelEventListener {
public:
    static constexpr int kDoneAction = 201;
    static constexpr int kCancelAction = 202;
    static constexpr int kNameLimit = 24;
    static constexpr long long kNeededStorage = 1048576;

    bool Construct() override;
    result OnInitializing() override;
    result OnDraw() override { return E_SUCCESS; }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    void OnTextValueChanged(const Qel::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Qel::Ui::Control&) override {}
    void OnOverlayControlCreated(const Qel::Ui::Control&) override {}
    void OnOverlayControlOpened(const Qel::Ui::Control&) override {}
    void OnOverlayControlClosed(const Qel::Ui::Control&) override {}
    void OnOtherControlSelected(const Qel::Ui::Control&) override {}
    // The back key (once the keypad and any popup over the screen are
    // closed) does what Cancel does.
    void OnFormBackRequested(Qel::Ui::Controls::Form& source) override;

    Qel::Ui::Controls::EditField* GetNameField() const { return m_pNameField; }

protected:
    explicit MyAlbumNameForm(const char16_t* title) : m_pTitleKey(title) {}
    virtual String InitialName() const = 0;
    // Done: checks, changes and saves; true when the screen may go back.
    virtual bool Apply() = 0;
    // Whether there is room for a play-list change; else the message shows.
    static bool CheckStorage();
    // Saves the play lists; a failure shows the disk-full message.
    static void Save();

    Qel::Ui::Controls::Header* m_pHeader = nullptr;
    Qel::Ui::Controls::Footer* m_pFooter = nullptr;
    Qel::Ui::Controls::EditField* m_pNameField = nullptr;
    Qel::Ui::Controls::ScrollPanel* m_pScrollPanel = nullptr;
    String m_strName;

private:
    const char16_t* m_pTitleKey;
};

class CreateMyAlbumForm : public MyAlbumNameForm {
public:
    CreateMyAlbumForm() : MyAlbumNameForm(u"STR_CREATE_PLAYLIST") {}
    void MakePlayList() {}

protected:
    String InitialName() const override;
    bool Apply() override;
};

class EditMyAlbumForm : public MyAlbumNameForm {
public:
    EditMyAlbumForm() : MyAlbumNameForm(u"STR_MUSIC_EDIT_ALBUM") {}

protected:
    String InitialName() const override;
    bool Apply() override;
};
