/*
 * Shows the ranking as a list whose provider is the form itself. A list update leads to
 * GetItemCount, which loads the beans into __rows and switches between rows and the empty state,
 * and then to CreateItem, which turns one bean into a row. CreateItem gets its bar widths through
 * __nSentBar and __nReceivedBar, set by GetMessagesStickWidth just before, and leaves the buddy
 * number in __rowBuddyNo for a later tap on the photo. The orientation kept in __nOrientation
 * decides both the bar totals and the empty layout, so it has to be set before the list is
 * updated.
 */
#include "RelationShipRankView.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "BuddyProfileView.h"
#include "BuddyServerInfoBean.h"
#include "HideRelationshipView.h"
#include "MypageDataManager.h"
#include "ProfileItem.h"
#include "QMRImageConverter.h"
#include "QMRSystemUtil.h"
#include "Qel/Ui/Controls/Label.h"
#include "Qel/Ui/Controls/ListView.h"

using namespace Qel::Ui::Controls;
using namespace Qel::Graphics;
using Qel::Base::String;

namespace {
String Text(const char* key) { return QMRSystemUtil::GetStringTableStr(String(key)); }
const Color kWhite(255, 255, 255);
// The width the shorter bar is raised to, so that its count has room.
constexpr int kMinBar = 60;
}  // namespace

RelationShipRankView::~RelationShipRankView() { __rows.RemoveAll(true); }

bool RelationShipRankView::Initialize() {
    if (Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER) != E_SUCCESS) return false;
    SetName(String(FORM_NAME));
    SetOrientationType();
    return true;
}

result RelationShipRankView::OnInitializing() {
    SetHeaderStyle(HEADER_TITLE, Text("IDS_MYPAGE_INTERACTION_RANK"));
    if (Header* header = GetHeader()) header->SetDescriptionText(GetHeaderTitle(0, String()));
    __pList = new ListView();
    __pList->Construct(GetClientRect(), true, false);
    __pList->SetName(String("IDC_RANKING_LIST"));
    __pList->SetTextOfEmptyList(String(""));
    __pList->SetBackgroundColor(ProfileItem::ROW_COLOUR);
    __pList->SetItemProvider(*this);
    __pList->AddListViewItemEventListener(*this);
    AddControl(*__pList);
    // The labels have to exist before the list asks for its count: GetItemCount shows them when
    // there are no rows, and they start hidden.
    NoInteractionImage();
    __pList->UpdateList();
    return E_SUCCESS;
}

void RelationShipRankView::NoInteractionImage() {
    __pEmptyImage.reset(QMRImageConverter::GetResourceBitmapN(String("/setting/parlo_relationship_detail_rank.png")));
    __pEmptyImageLabel = new Label();
    __pEmptyImageLabel->Construct(Rectangle(0, 0, 120, 120), String());
    __pEmptyImageLabel->SetName(String("IDC_RANKING_EMPTY_IMAGE"));
    if (__pEmptyImage) __pEmptyImageLabel->SetBackgroundBitmap(*__pEmptyImage);
    __pDivider = new Label();
    __pDivider->Construct(Rectangle(0, 0, 1, 1), String());
    __pDivider->SetBackgroundColor(Color(128, 128, 128));
    __pEmptyText = new Label();
    __pEmptyText->Construct(Rectangle(0, 0, 1, 1), Text("IDS_NO_INTERACTIONS"));
    __pEmptyText->SetName(String("IDC_RANKING_EMPTY_TEXT"));
    __pEmptyText->SetTextColor(kWhite);
    __pEmptyText->SetTextConfig(30, LABEL_TEXT_STYLE_NORMAL);
    for (Label* label : {__pEmptyImageLabel, __pDivider, __pEmptyText}) {
        label->SetShowState(false);
        AddControl(*label);
    }
    LayOutEmptyState();
}

// Stacks picture, divider and text with gaps of 12 pixels. Upright, the picture runs from 24 to
// 144, the divider lies at 156 and the text starts at 168; on its side the whole stack sits 12
// pixels higher. With a client width of 480 the picture starts at 180. The text takes the height
// that is left, at least one pixel. Any other orientation value puts the three at the origin.
void RelationShipRankView::LayOutEmptyState() {
    if (!__pEmptyImageLabel) return;
    const Rectangle area = GetClientRect();
    const int w = area.width, h = area.height;
    if (ProfileItem::IsLandscape(__nOrientation)) {
        __pEmptyImageLabel->SetBounds(Rectangle(w / 2 - 60, 12, 120, 120));
        __pDivider->SetBounds(Rectangle(30, 144, w - 60, 1));
        __pEmptyText->SetBounds(Rectangle(30, 156, w - 60, std::max(h - 156, 1)));
    } else if (ProfileItem::IsPortrait(__nOrientation)) {
        __pEmptyImageLabel->SetBounds(Rectangle(w / 2 - 60, 24, 120, 120));
        __pDivider->SetBounds(Rectangle(30, 156, w - 60, 1));
        __pEmptyText->SetBounds(Rectangle(30, 168, w - 60, std::max(h - 168, 1)));
    } else {
        __pEmptyImageLabel->SetBounds(Rectangle(0, 0, 120, 120));
        __pDivider->SetBounds(Rectangle(0, 0, w, 1));
        __pEmptyText->SetBounds(Rectangle(0, 0, w, h));
    }
}

void RelationShipRankView::DisplayNoInteractionImage(bool show) {
    LayOutEmptyState();
    for (Label* label : {__pEmptyImageLabel, __pDivider, __pEmptyText})
        if (label) label->SetShowState(show);
}

bool RelationShipRankView::IsEmptyStateShown() const { return __pEmptyText && __pEmptyText->GetShowState(); }

// The flag makes a second call do nothing. Beans still held are freed here; the destructor's
// RemoveAll covers a form that never got this far.
result RelationShipRankView::OnTerminating() {
    if (__bTerminated) return E_SUCCESS;
    __bTerminated = true;
    __pDefaultPhoto.reset();
    __pDefaultPhotoTop.reset();
    for (auto& medal : __pMedals) medal.reset();
    __rows.RemoveAll(true);
    return E_SUCCESS;
}

void RelationShipRankView::ReInitialize(Qel::Base::Collection::IList* args) {
    BaseForm::ReInitialize(args);
    if (__pList) __pList->UpdateList();
}

void RelationShipRankView::OnActionPerformed(const Qel::Ui::Control& source, int actionId) {
    if (actionId == ACTION_HIDE) PushForm(new HideRelationshipView());
    // The base gets the action too, also after ACTION_HIDE has pushed its form.
    MypageBase::OnActionPerformed(source, actionId);
}

void RelationShipRankView::OnOrientationChanged(const Qel::Ui::Control&, Qel::Ui::OrientationStatus status) {
    // Stored first, because the layout below and the bar widths of the rebuilt rows depend on it.
    // The list likewise gets its new bounds before the update, so that rows are made for the new
    // width.
    __nOrientation = status;
    if (__rows.GetCount() == 0) LayOutEmptyState();
    if (__pList) {
        __pList->SetBounds(GetClientRect());
        __pList->UpdateList();
    }
    Draw();
    Show();
}

// More than a getter: it loads the ranking, shows or hides the empty state and swaps the footer.
// The cap at MAX_ROWS keeps row indexes inside __rowBuddyNo even when the data holds more beans.
int RelationShipRankView::GetItemCount() {
    MypageDataManager::GetAllRelationshipData(__rows);
    const bool rows = __rows.GetCount() > 0;
    DisplayNoInteractionImage(!rows);
    if (rows) SetFooterStyle(27, Text("IDS_MYPAGE_HIDE_INTERACTION"), String());
    else SetFooterStyle(29, String(), String());
    return std::min(__rows.GetCount(), static_cast<int>(MAX_ROWS));
}

// Splits a total that shrinks with the row: row 10 has 378 - 60 = 318 on its side and 252 - 90 =
// 162 upright. Two zero counts share it evenly, and a single zero gets kMinBar while the other
// side takes the rest. An unknown orientation leaves the total at 0, so both bars end at one
// pixel.
void RelationShipRankView::GetMessagesStickWidth(int index, int sent, int received) {
    int total = 0;
    if (ProfileItem::IsLandscape(__nOrientation)) total = 378 - 6 * index;
    else if (ProfileItem::IsPortrait(__nOrientation)) total = 252 - 9 * index;
    if (sent == 0 && received == 0) {
        __nSentBar = __nReceivedBar = total / 2;
    } else if (sent == 0) {
        __nSentBar = kMinBar;
        __nReceivedBar = total - kMinBar;
    } else if (received == 0) {
        __nReceivedBar = kMinBar;
        __nSentBar = total - kMinBar;
    } else {
        // In the first row upright, 1 sent and 2 received give 84 and 168. With 1 sent and 9
        // received the share would be 25, so the sent bar is raised to 60 and the received bar
        // gets 192.
        __nSentBar = static_cast<int>(static_cast<long long>(sent) * total / (sent + received));
        __nReceivedBar = total - __nSentBar;
        if (__nReceivedBar < kMinBar) {
            __nReceivedBar = kMinBar;
            __nSentBar = total - kMinBar;
        } else if (__nSentBar < kMinBar) {
            __nSentBar = kMinBar;
            __nReceivedBar = total - kMinBar;
        }
    }
    // The lowest rows leave less than the minimum: a bar keeps one pixel.
    __nSentBar = std::max(__nSentBar, 1);
    // Upright, row 22 has a total of 54: with nothing sent, the received bar would be 54 - 60 = -6
    // and becomes 1.
    __nReceivedBar = std::max(__nReceivedBar, 1);
}

// Index must be 0 to 2. A medal is loaded on first use and kept; after a failed load the slot
// stays null, so the next call tries again, and AddPicture skips the null.
const Bitmap* RelationShipRankView::Medal(int index) {
    static const char* const kMedals[3] = {"/setting/parlo_relationship_rank(2)_01.png",
                                           "/setting/parlo_relationship_rank(2)_02.png",
                                           "/setting/parlo_relationship_rank(2)_03.png"};
    if (!__pMedals[index]) __pMedals[index].reset(QMRImageConverter::GetResourceBitmapN(String(kMedals[index])));
    return __pMedals[index].get();
}

const Bitmap* RelationShipRankView::DefaultPhoto(bool top) {
    std::unique_ptr<Bitmap>& slot = top ? __pDefaultPhotoTop : __pDefaultPhoto;
    if (!slot) slot.reset(QMRImageConverter::GetResourceBitmapN(String("/setting/parlo_message_photo_id.png")));
    return slot.get();
}

ListItemBase* RelationShipRankView::CreateItem(int index, int itemWidth) {
    auto* bean = dynamic_cast<RelationshipInfoBean*>(__rows.GetAt(index));
    if (!bean || index < 0 || index >= MAX_ROWS) return nullptr;
    // Remembered by row, so that a tap finds the buddy without going back to the bean.
    __rowBuddyNo[index] = bean->buddyNO;
    GetMessagesStickWidth(index, bean->sent, bean->received);
    const bool top = index < 3;
    // Texts start at 114. In the top rows they end at itemWidth - 108, which is 12 pixels before
    // the medal; in the others they reach the row's right edge.
    const int textWidth = top ? itemWidth - 222 : itemWidth - 114;
    // The number goes by the bean's rank, as in "4.Ann", while medal and background go by the
    // row's position.
    const String name = bean->rank > 3 ? ProfileItem::Number(bean->rank) + String(".") + bean->name : bean->name;
    std::vector<ProfileRun> points = {
        {Text("IDS_PROFILE_POINT") + String(" : ") + ProfileItem::Number(bean->sent + bean->received), kWhite, 26}};
    std::unique_ptr<Bitmap> arrow;
    // A last rank of 0 leaves the movement out. Otherwise going from 5 to 2 appends a bracket, the
    // arrow, "3" and a bracket; an unchanged rank shows the picture without a number.
    if (bean->lastRank != 0) {
        const int grade = GetRelationGrade(bean->lastRank, bean->rank);
        arrow.reset(QMRImageConverter::GetResourceBitmapN(
            String(grade >= 1  ? "/setting/parlo_relationship_up_small.png"
                   : grade < 0 ? "/setting/parlo_relationship_down_small.png"
                               : "/setting/parlo_relationship_same_small.png")));
        points.push_back({String("("), kWhite, 22});
        if (arrow) points.push_back({String(), kWhite, 22, arrow.get()});
        const int movement = std::abs(bean->lastRank - bean->rank);
        if (movement != 0) points.push_back({ProfileItem::Number(movement), kWhite, 22});
        points.push_back({String(")"), kWhite, 22});
    }
    auto* item = new ProfileItem();
    item->Construct(Dimension(itemWidth, 120), LIST_ANNEX_STYLE_NORMAL);
    if (top) {
        std::unique_ptr<Bitmap> background(QMRImageConverter::GetResourceNinePatchedBitmapN(
            Dimension(GetClientRect().width, 120), String("/setting/parlo_relationship_bg.9.png")));
        item->AddPicture(Rectangle(0, 0, itemWidth, 120), ELEMENT_BACKGROUND, background.get());
    } else {
        // The plain rows have no picture, so an empty text element takes the same area and id and
        // keeps it selectable.
        item->AddElement(Rectangle(0, 0, itemWidth, 120), ELEMENT_BACKGROUND, String(), false);
        item->SetElementSelectionEnabled(ELEMENT_BACKGROUND, true);
    }
    std::unique_ptr<Bitmap> photo;
    String file;
    if (!bean->profilePath.IsEmpty() && MypageDataManager::ProfileImagePath(bean->profilePath, file))
        photo.reset(QMRImageConverter::GetBitmapHomeN(file));
    // The default picture steps in for an empty path, a path that does not resolve and a file that
    // gives no bitmap.
    item->AddPicture(Rectangle(6, 12, 96, 96), ELEMENT_PHOTO, photo ? photo.get() : DefaultPhoto(top));
    item->AddText(Rectangle(114, 6, textWidth, 32), ELEMENT_NAME,
                  ProfileItem::BuildText(Dimension(textWidth, 32), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_TOP,
                                         {{name, kWhite, 32}}));
    item->AddText(Rectangle(114, 38, textWidth, 26), top ? ELEMENT_POINTS_TOP : ELEMENT_POINTS,
                  ProfileItem::BuildText(Dimension(textWidth, 26), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE, points));
    std::unique_ptr<Bitmap> receivedBar(QMRImageConverter::GetResourceNinePatchedBitmapN(
        Dimension(__nReceivedBar, 40), String("/setting/parlo_relationship_bubble_01.9.png")));
    std::unique_ptr<Bitmap> sentBar(QMRImageConverter::GetResourceNinePatchedBitmapN(
        Dimension(__nSentBar, 40), String("/setting/parlo_relationship_bubble_02.9.png")));
    // The count boxes are 20 pixels narrower than their bars: a bar of 60 leaves 40. A one-pixel
    // bar leaves 0, which BuildText widens to 1.
    const int receivedBox = std::max(__nReceivedBar - 20, 0), sentBox = std::max(__nSentBar - 20, 0);
    item->AddPicture(Rectangle(114, 70, __nReceivedBar, 40), ELEMENT_RECEIVED_BAR, receivedBar.get());
    item->AddText(Rectangle(134, 74, receivedBox, 26), ELEMENT_RECEIVED,
                  ProfileItem::BuildText(Dimension(receivedBox, 30), TEXT_ALIGNMENT_LEFT, TEXT_ALIGNMENT_MIDDLE,
                                         {{ProfileItem::Number(bean->received), Color(68, 61, 53), 26}}));
    // The sent bar begins where the received bar ends, so the pair reads as one strip. Its count
    // is right-aligned and stops 20 pixels before the outer end, mirroring the received count,
    // which starts 20 pixels in.
    item->AddPicture(Rectangle(__nReceivedBar + 114, 70, __nSentBar, 40), ELEMENT_SENT_BAR, sentBar.get());
    item->AddText(Rectangle(__nReceivedBar + 114, 74, sentBox, 26), ELEMENT_SENT,
                  ProfileItem::BuildText(Dimension(sentBox, 30), TEXT_ALIGNMENT_RIGHT, TEXT_ALIGNMENT_MIDDLE,
                                         {{ProfileItem::Number(bean->sent), Color(139, 71, 8), 24}}));
    if (top) item->AddPicture(Rectangle(itemWidth - 96, 0, 90, 114), ELEMENT_MEDAL, Medal(index));
    return item;
}

bool RelationShipRankView::DeleteItem(int, ListItemBase* item, int) {
    delete item;
    return true;
}

void RelationShipRankView::OnListViewItemStateChanged(ListView&, int index, int elementId, ListItemStatus) {
    // Only the photo reacts. The index is checked against the current beans as well, because a
    // reload may have left fewer rows than the array has places.
    if (elementId != ELEMENT_PHOTO || index < 0 || index >= MAX_ROWS || index >= __rows.GetCount()) return;
    auto* profile = new BuddyProfileView();
    profile->SetProfileNo(__rowBuddyNo[index], BuddyProfileView::OPENER_RANKING, true, false, false);
    profile->GetPreFormOrientationStatus(__nOrientation);
    PushForm(profile);
}
