#pragma once
// Writing a comment (form 1014) and editing an own one (form 1015) on the
// product of key 100003. Both first ask whether the user may rate the
// product (`ratingAuthority`); 1015 then fetches the comment (key 100017).
// Then the star picker (when rating is allowed) and the text area are
// built. Saving needs a text that is not blank and, with rating allowed, at
// least one star; the text travels as typed (the request encoder escapes
// it) and the rating as stars times two. A saved comment closes the form
// with reload. Main thread.

#include "form/MirelFormBases.h"

#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class EditArea; } } }
class CMirelReqBase;
class MirelRatingPicker;

class MirelCommentRegisterForm : public MirelScrollableDetailFormBase, public Qel::Ui::IKeypadEventListener {
public:
    static constexpr int ACTION_SAVE = 4096;
    static constexpr int ACTION_KEYPAD_SAVE = 4013;
    static constexpr int ACTION_KEYPAD_HIDE = 4014;
    static constexpr int MAX_LENGTH = 1000;

    MirelCommentRegisterForm();

    MIResult SendInitialRequest() override { return SendRatingAuthorityRequest(); }
    MIResult FillForm(CMirelRespXmlBase* response) override;
    virtual MIResult CreateEditArea();
    virtual MIResult SendRatingAuthorityRequest();
    virtual MIResult SendCommentSaveRequest();
    void HandleButtonAction(int actionId) override;
    void HandleSoftkeyAction(int actionId) override;
    MIResult CreateSoftkey() override { return E_SUCCESS; }
    MIResult CreateFooterItem() override;

    void OnKeypadActionPerformed(Qel::Ui::Control&, Qel::Ui::KeypadAction) override {}
    void OnKeypadClosed(Qel::Ui::Control&) override {}
    void OnKeypadOpened(Qel::Ui::Control&) override {}

    Qel::Ui::Controls::EditArea* TextArea() const { return editArea_; }
    MirelRatingPicker* Picker() const { return picker_; }
    bool RatingAllowed() const { return ratingAllowed_; }

protected:
    // Keeps the rating answer and notes whether a rating is allowed.
    MIResult KeepRatingAuthority(CMirelRespXmlBase* response);
    // Checks the inputs and saves, or shows why not.
    void ValidateAndSave();
    MIResult SendSaving(CMirelReqBase& request);

    Qel::Ui::Controls::EditArea* editArea_ = nullptr;
    MirelRatingPicker* picker_ = nullptr;
    bool ratingAllowed_ = false;
    int grantedRating_ = 0;
};

class MirelCommentModifyForm : public MirelCommentRegisterForm {
public:
    MirelCommentModifyForm();

    MIResult SendInitialRequest() override { return SendRatingAuthorityRequest(); }
    MIResult FillForm(CMirelRespXmlBase* response) override;
    MIResult SendCommentSaveRequest() override;
    virtual MIResult SendCommentDetailRequest();
};
