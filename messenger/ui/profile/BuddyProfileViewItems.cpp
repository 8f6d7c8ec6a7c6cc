// The profile's list items: the header (picture, name, status, favourite
// star), the phone and birthday rows and the relationship item with rank,
// points and the two message bars.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "BuddyProfileView.h"
#include "InitConst.h"
#include "MypageDataManager.h"
#include "ProfileItem.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/GroupItem.h"

using namespace Qel::Ui::Controls;
using namespace Qel::Graphics;
using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
const Color kWhite(255, 255, 255), kGrey(144, 148, 159), kOrange(255, 168, 0);
// One run of text in a box, left or right, vertically centred.
EnrichedText* Line(const Dimension& size, TextHorizontalAlignment h, const String& text, int fontSize,
                   const Color& colour) {
    return ProfileItem::BuildText(size, h, TEXT_ALIGNMENT_MIDDLE, {{text, colour, fontSize}});
}
}  // namespace

// Loads the stock picture on first use and keeps it in the member for later calls. The view owns
// the bitmap, so callers must not delete it. If the load gives null, null is returned and the next
// call tries again.
const Bitmap* BuddyProfileView::DefaultPicture() {
    if (!__pDefaultPicture)
        __pDefaultPicture.reset(QMRImageConverter::GetResourceBitmapN(String("/setting/thumbnail_default_id.png")));
    return __pDefaultPicture.get();
}

// Returns a bitmap the caller must delete; CreateHeaderItem takes it into a unique_ptr.
Bitmap* BuddyProfileView::GetFavoriteImage(bool favourite) {
    return QMRImageConverter::GetResourceBitmapN(String(favourite ? "/setting/parlo_favourite_button.png"
                                                                  : "/setting/parlo_favourite_button_dim.png"));
}

// Picks the arrow by grade: 1 or more gives up, below 0 gives down, and 0 keeps the "same" icon.
// Two zero ranks skip the grading and keep "same" too. The caller owns the result.
Bitmap* BuddyProfileView::GetRankIcon(int lastRank, int rank) {
    const char* name = "/setting/parlo_relationship_same_big.png";
    if (lastRank != 0 || rank != 0) {
        const int grade = MypageBase::GetRelationGrade(lastRank, rank);
        if (grade >= 1) name = "/setting/parlo_relationship_up_big.png";
        else if (grade < 0) name = "/setting/parlo_relationship_down_big.png";
    }
    return QMRImageConverter::GetResourceBitmapN(String(name));
}

// This two-argument overload serves the header list, and the three-argument one below serves the
// grouped list. Index and width are ignored because the header is laid out from ClientWidth().
ListItemBase* BuddyProfileView::CreateItem(int, int) { return CreateHeaderItem(ClientWidth()); }

bool BuddyProfileView::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

// Builds the header in layers: the selectable background area, the picture, the name, and then
// star and status for a buddy only.
ListItemBase* BuddyProfileView::CreateHeaderItem(int w) {
    auto* item = new ProfileItem();
    item->Construct(Dimension(w, 90), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, w, 90), ELEMENT_AREA, String());
    item->SetElementSelectionEnabled(ELEMENT_AREA, true);
    std::unique_ptr<Bitmap> picture;
    String file;
    // A stored picture is tried only for a buddy with an image path that resolves to a file. In
    // the other cases, or when the load fails, picture stays null and the shared default is drawn.
    if (__bIsBuddy && !__profileImage.IsEmpty() && MypageDataManager::ProfileImagePath(__profileImage, file))
        picture.reset(QMRImageConverter::GetBitmapHomeN(file));
    item->AddPicture(Rectangle(12, 9, 72, 72), ELEMENT_PICTURE, picture ? picture.get() : DefaultPicture());
    // For a buddy the name box stops where the star begins: with w = 480 it runs from 90 to 432,
    // and the star starts at 480 - 48 = 432. Without a star it runs to the right edge.
    const int nameWidth = __bIsBuddy ? w - 138 : w - 90;
    item->AddText(Rectangle(90, 6, nameWidth, 36), ELEMENT_NAME,
                  Line(Dimension(w - 156, 36), TEXT_ALIGNMENT_LEFT, __bIsBuddy ? __name : DisplayName(), 36, kWhite));
    // A person who is not a buddy has neither star nor status, so the item is complete here.
    if (!__bIsBuddy) return item;
    std::unique_ptr<Bitmap> star(GetFavoriteImage(__bFavorite));
    item->AddPicture(Rectangle(w - 48, 27, 36, 36), ELEMENT_STAR, star.get());
    // NOTFOUND is a marker for a missing status, not text to show. Turning it into an empty string
    // makes the check below skip the element, so no empty pair of quotes appears.
    const String status = __statusMessage == InitConst::NOTFOUND ? String() : __statusMessage;
    if (!status.IsEmpty())
        item->AddText(Rectangle(92, 44, w - 140, 36), ELEMENT_STATUS,
                      ProfileItem::BuildText(Dimension(w - 140, 36), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE,
                                             {{String("\""), kOrange, 30}, {status, kOrange, 30},
                                              {String("\""), kOrange, 30}}));
    return item;
}

// Both an empty string and "0000-12-31" count as no birthday. GetItemCount relies on this test to
// decide whether the row exists, and GetParloContentText to decide whether there is a date to
// format.
bool BuddyProfileView::BirthdaySet() const { return !__birthday.IsEmpty() && __birthday != String("0000-12-31"); }

// Group 0 has zero to two rows, depending on what may be shown, and group 1 is the single
// relationship item. With the phone hidden and a birthday set, the count is 1 and index 0 is the
// birthday row.
int BuddyProfileView::GetItemCount(int group) {
    if (group == 1) return 1;
    if (group != 0) return 0;
    return (__bPhoneVisible ? 1 : 0) + (BirthdaySet() ? 1 : 0);
}

// Row index is the phone row when the number shows, else the birthday row.
String BuddyProfileView::GetParloContentText(int index, bool title) const {
    const bool phone = index == 0 && __bPhoneVisible;
    if (phone) return title ? Text("IDS_COMMON_PARLO") : __phoneNumber;
    if (title) return Text("IDS_MYPAGE_BIRTHDAY");
    return BirthdaySet() ? QMRSystemUtil::GetDateTimeParse_Dispaly(__birthday) : String();
}

// The group header carries empty text and is 1 high for group 0 and 0 high otherwise, so the
// groups show no titles.
GroupItem* BuddyProfileView::CreateGroupItem(int group, int itemWidth) {
    auto* item = new GroupItem();
    item->Construct(Dimension(itemWidth, group == 0 ? 1 : 0));
    item->SetElement(String(""), nullptr);
    item->SetTextSize(28);
    return item;
}

ListItemBase* BuddyProfileView::CreateItem(int group, int index, int) {
    const int w = ClientWidth();
    return group == 0 ? CreateRowItem(index, w) : CreateRelationItem(w);
}

ListItemBase* BuddyProfileView::CreateRowItem(int index, int w) {
    // Must stay the exact opposite of the phone test in GetParloContentText, or a row would get
    // the text of one kind and the button of the other.
    const bool birthday = !(index == 0 && __bPhoneVisible);
    // The birthday row gives up 90 of its width to the calendar button. With w = 480 the text ends
    // at 12 + 390 = 402 and the button starts at 408.
    const int width = birthday ? w - 90 : w;
    auto* item = new ProfileItem();
    item->Construct(Dimension(w, 72), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, w, 72), ELEMENT_ROW, String());
    item->SetElementSelectionEnabled(ELEMENT_ROW, true);
    item->AddText(Rectangle(12, 6, width, 30), ELEMENT_ROW_TITLE,
                  Line(Dimension(width, 30), TEXT_ALIGNMENT_LEFT, GetParloContentText(index, true), 30, kWhite));
    item->AddText(Rectangle(12, 42, width, 24), ELEMENT_ROW_VALUE,
                  Line(Dimension(width, 24), TEXT_ALIGNMENT_LEFT, GetParloContentText(index, false), 24, kGrey));
    if (birthday) {
        std::unique_ptr<Bitmap> normal(
            QMRImageConverter::GetResourceBitmapN(String("/setting/parlo_list_btn_calendar.png")));
        std::unique_ptr<Bitmap> pressed(
            QMRImageConverter::GetResourceBitmapN(String("/setting/parlo_list_btn_calendar_press.png")));
        // The normal image is dereferenced below, so the button is left out when it fails to load.
        // The pressed image is passed as a pointer and is not checked.
        if (normal) {
            item->AddElement(Rectangle(w - 72, 6, 60, 60), ELEMENT_CALENDAR, *normal, pressed.get());
            item->SetElementSelectionEnabled(ELEMENT_CALENDAR, true);
        }
    }
    return item;
}

// Splits a fixed total width, 750 in landscape and 430 in portrait, between the two bars and
// leaves the result in member fields. CreateRelationItem reads those fields, so it has to call
// this first.
void BuddyProfileView::GetMessageStickTotalWidth(int sent, int received) {
    const int total = ProfileItem::IsLandscape(__nOrientation) ? 750 : 430;
    __nHalfBar = total / 2;
    // With no messages at all the bars are equal, 215 each in portrait. Catching this case first
    // also keeps the share computation below from dividing by zero.
    if (sent == 0 && received == 0) {
        __nSentBar = __nReceivedBar = total / 2;
    } else if (sent == 0) {
        // A side without messages still gets a stub of 70, leaving room for its count. In
        // portrait, 0 sent and 5 received give 70 and 360.
        __nSentBar = 70;
        __nReceivedBar = total - 70;
    } else if (received == 0) {
        __nReceivedBar = 70;
        __nSentBar = total - 70;
    } else {
        const double share = (100.0 * sent) / (sent + received);
        // Rounding up keeps even a tiny sent share at 1 or more. The received bar takes the
        // remainder, so the two together fill the total width.
        __nSentBar = static_cast<int>(std::ceil(share * (total / 100)));
        __nReceivedBar = total - __nSentBar;
    }
    // A bar never collapses to nothing, whatever the counts.
    __nSentBar = std::max(__nSentBar, 1);
    __nReceivedBar = std::max(__nReceivedBar, 1);
}

ListItemBase* BuddyProfileView::CreateRelationItem(int w) {
    const int total = __nReceived + __nSent;
    // Refreshes the bar widths for the current counts and orientation before they are used in the
    // layout below.
    GetMessageStickTotalWidth(__nSent, __nReceived);
    const int half = __nHalfBar;
    const bool counted = total != 0;
    // The rank and points line takes 42 of height. Without messages it is dropped, and everything
    // below moves up by that amount: 114 to 72, 54 to 12, 60 to 18 and 78 to 36.
    const int height = counted ? 114 : 72, barY = counted ? 54 : 12, labelY = counted ? 60 : 18,
              countY = counted ? 78 : 36;
    // Dark on the bars, the grey ones of no talks too (white on them was unreadable).
    const Color dark(17, 17, 17), brown = counted ? Color(139, 71, 8) : dark;
    auto* item = new ProfileItem();
    item->Construct(Dimension(w, height), LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, w, height), ELEMENT_RELATION, String());
    item->SetElementSelectionEnabled(ELEMENT_RELATION, true);
    if (counted) {
        // Half the item for each text, less a margin. With w = 480 the rank runs from 12 to 228
        // and the points from 240 to 456.
        const int h = w / 2, c = h - 24;
        std::unique_ptr<Bitmap> icon(GetRankIcon(__nLastRank, __nRank));
        // A last rank of 0 means there is nothing to compare with, so the whole bracket with icon
        // and movement is left out.
        const bool isNew = __nLastRank == 0;
        // The distance is shown without a sign because the icon already gives the direction. Going
        // from rank 5 to 3 shows 2, and an unchanged rank shows the icon alone.
        const int movement = std::abs(__nLastRank - __nRank);
        std::vector<ProfileRun> runs = {{Text("IDS_PROFILE_RANK") + String(" : ") + ProfileItem::Number(__nRank), kWhite, 30},
                                        {String(" "), kWhite, 30}};
        if (!isNew) {
            runs.push_back({String("("), kWhite, 30});
            // The run gets a bare pointer while icon keeps ownership, so icon must stay alive
            // until BuildText has used the runs.
            if (icon) runs.push_back({String(), kWhite, 30, icon.get()});
            if (movement != 0) runs.push_back({ProfileItem::Number(movement), kWhite, 30});
            runs.push_back({String(")"), kWhite, 30});
        }
        item->AddText(Rectangle(12, 12, c, 30), ELEMENT_RANK,
                      ProfileItem::BuildText(Dimension(c, 30), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_TOP, runs));
        // The points are simply the sum of sent and received messages.
        item->AddText(Rectangle(h, 12, c, 30), ELEMENT_POINTS,
                      Line(Dimension(c, 30), TEXT_ALIGNMENT_RIGHT,
                           Text("IDS_PROFILE_POINT") + String(" : ") + ProfileItem::Number(total), 30, kWhite));
    }
    const char* left = counted ? "/setting/parlo_relationship_bubble_left.9.png"
                               : "/setting/parlo_relationship_bubble_left_dim.9.png";
    const char* right = counted ? "/setting/parlo_relationship_bubble_right.9.png"
                                : "/setting/parlo_relationship_bubble_right_dim.9.png";
    // The left bar stands for received messages and the right one for sent. Each image is
    // requested at its computed width, so the widths must be final by now.
    std::unique_ptr<Bitmap> leftBar(
        QMRImageConverter::GetResourceNinePatchedBitmapN(Dimension(__nReceivedBar, 48), String(left)));
    std::unique_ptr<Bitmap> rightBar(
        QMRImageConverter::GetResourceNinePatchedBitmapN(Dimension(__nSentBar, 48), String(right)));
    item->AddPicture(Rectangle(24, barY, __nReceivedBar, 48), ELEMENT_LEFT_BAR, leftBar.get());
    // Starts exactly where the left bar ends, so the two bars touch and the border between them
    // shows the ratio.
    item->AddPicture(Rectangle(__nReceivedBar + 24, barY, __nSentBar, 48), ELEMENT_RIGHT_BAR, rightBar.get());
    // Count boxes never go below nothing on a short bar.
    const int receivedBox = std::max(__nReceivedBar - 30, 0), sentBox = std::max(__nSentBar - 30, 0);
    // The labels are placed by half the total width, not by the bars, so they stay put however the
    // counts divide. The counts below them follow the bars.
    item->AddText(Rectangle(49, labelY, half, 18), ELEMENT_BUDDY_LABEL,
                  Line(Dimension(half, 18), TEXT_ALIGNMENT_LEFT, Text("IDS_PROFILE_BUDDY"), 20, dark));
    item->AddText(Rectangle(49, countY, receivedBox, 18), ELEMENT_RECEIVED,
                  Line(Dimension(receivedBox, 18), TEXT_ALIGNMENT_LEFT, ProfileItem::Number(__nReceived), 18, dark));
    item->AddText(Rectangle(half, labelY, half, 18), ELEMENT_OWN_LABEL,
                  Line(Dimension(half, 18), TEXT_ALIGNMENT_RIGHT, Text("IDS_PROFILE_ME"), 20, brown));
    item->AddText(Rectangle(__nReceivedBar + 24, countY, std::max(__nSentBar - 25, 0), 18), ELEMENT_SENT,
                  Line(Dimension(sentBox, 18), TEXT_ALIGNMENT_RIGHT, ProfileItem::Number(__nSent), 18, brown));
    return item;
}

bool BuddyProfileView::DeleteItem(int, int, ListItemBase* item, int) {
    delete item;
    return true;
}

bool BuddyProfileView::DeleteGroupItem(int, GroupItem* item, int) {
    delete item;
    return true;
}
