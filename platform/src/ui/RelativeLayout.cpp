#include "Qel/Ui/RelativeLayout.h"

namespace Qel { namespace Ui {

result RelativeLayout::SetRelation(Control& childControl, const Control& targetControl, RectangleEdgeRelation edgeRelation) {
    return SetRelation(childControl, &targetControl, edgeRelation);
}

// A null target ties the edge to the parent.
result RelativeLayout::SetRelation(Control& childControl, const Control* targetControl, RectangleEdgeRelation edgeRelation) {
    if (targetControl == &childControl) return E_INVALID_ARG;
    if (edgeRelation < RECT_EDGE_RELATION_LEFT_TO_LEFT || edgeRelation > RECT_EDGE_RELATION_BOTTOM_TO_TOP) return E_INVALID_ARG;
    rules_[&childControl].relations[edgeRelation] = targetControl;
    return E_SUCCESS;
}

result RelativeLayout::UnsetRelation(Control& childControl, RectangleEdgeRelation edgeRelation) {
    auto it = rules_.find(&childControl);
    if (it == rules_.end() || !it->second.relations.erase(edgeRelation)) return E_OBJ_NOT_FOUND;
    return E_SUCCESS;
}

result RelativeLayout::SetMargin(Control& childControl, int left, int right, int top, int bottom) {
    if (left < 0 || right < 0 || top < 0 || bottom < 0) return E_INVALID_ARG;
    Rules& r = rules_[&childControl];
    r.margins[0] = left;
    r.margins[1] = right;
    r.margins[2] = top;
    r.margins[3] = bottom;
    return E_SUCCESS;
}

result RelativeLayout::SetHorizontalFitPolicy(Control& childControl, FitPolicy policy) {
    rules_[&childControl].horizontal = policy;
    return E_SUCCESS;
}

result RelativeLayout::SetVerticalFitPolicy(Control& childControl, FitPolicy policy) {
    rules_[&childControl].vertical = policy;
    return E_SUCCESS;
}

result RelativeLayout::SetCenterAligned(Control& childControl, CenterDirection direction) {
    rules_[&childControl].centered = direction;
    return E_SUCCESS;
}

const Control* RelativeLayout::GetRelation(const Control& childControl, RectangleEdgeRelation edgeRelation) const {
    auto it = rules_.find(&childControl);
    if (it == rules_.end()) return nullptr;
    auto rel = it->second.relations.find(edgeRelation);
    return rel == it->second.relations.end() ? nullptr : rel->second;
}

}}  // namespace Qel::Ui
