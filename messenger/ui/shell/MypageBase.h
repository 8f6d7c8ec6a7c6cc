#pragma once
// Base of the my-page area's forms: header styles 23 (title and a settings
// button, 401) and 24 (title), footer styles 24-29 (the caller's texts,
// always with back), the relationship rank and grade texts, and calls and
// messages through the phone's own applications.

#include "Qel/Base/String.h"
#include "BaseForm.h"

class MypageBase : public BaseForm {
public:
    enum HeaderStyle { HEADER_TITLE_SETTINGS = 23, HEADER_TITLE = 24 };
    static constexpr int ACTION_SETTINGS = 401;

    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override {
        BaseForm::OnActionPerformed(source, actionId);
    }
    void SetHeaderStyle(int style, const Qel::Base::String& title);
    void SetFooterStyle(int style, const Qel::Base::String& t1, const Qel::Base::String& t2);

    // The waiting animation at the header's title.
    void PlayTitleAni();
    void StopTitleAni();
    // prefix, the date a week ago, " ~ " and today's date (the period does
    // not change it).
    static Qel::Base::String GetHeaderTitle(int period, const Qel::Base::String& prefix);

    // a - b when a is not 0, else b: the change of a relationship rank.
    static int GetRelationGrade(int a, int b);
    // "1st: name", "2nd: name", "3rd: name", "4th: name"; 11, 12 and 13 take
    // "th: " as every other rank not ending in 1, 2 or 3.
    static Qel::Base::String GetRankNameHeadText(int rank, const Qel::Base::String& name);
    // The text with every delimiter character removed.
    static Qel::Base::String GetTextByTokenTotalString(const Qel::Base::String& text,
                                                       const Qel::Base::String& delimiters);
    // The message composer for an SMS to number; a voice or video call.
    static bool AppControlMessage(const Qel::Base::String& number);
    static bool AppControlCall(const Qel::Base::String& number, bool voice);
};
