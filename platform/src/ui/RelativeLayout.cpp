#include "Qel/Ui/RelativeLayout.h"

#include <iterator>
#include <optional>

#include "Qel/Ui/Container.h"

namespace Qel { namespace Ui {

using Graphics::Rectangle;

RelativeLayout::RelativeLayout() : rules_(std::make_shared<std::map<const Control*, Rules>>()) {}
RelativeLayout::~RelativeLayout() = default;

result RelativeLayout::Construct() { return E_SUCCESS; }

result RelativeLayout::SetRelation(Control& childControl, const Control& targetControl, RectangleEdgeRelation edgeRelation) {
    return SetRelation(childControl, &targetControl, edgeRelation);
}

result RelativeLayout::SetRelation(Control& childControl, const Control* targetControl, RectangleEdgeRelation edgeRelation) {
    if (targetControl == &childControl) return E_INVALID_ARG;
    if (edgeRelation < RECT_EDGE_RELATION_LEFT_TO_LEFT || edgeRelation > RECT_EDGE_RELATION_BOTTOM_TO_TOP) return E_INVALID_ARG;
    (*rules_)[&childControl].relations[edgeRelation] = targetControl;
    return E_SUCCESS;
}

result RelativeLayout::UnsetRelation(Control& childControl, RectangleEdgeRelation edgeRelation) {
    auto it = rules_->find(&childControl);
    if (it == rules_->end() || !it->second.relations.erase(edgeRelation)) return E_OBJ_NOT_FOUND;
    return E_SUCCESS;
}

result RelativeLayout::SetMargin(Control& childControl, int left, int right, int top, int bottom) {
    if (left < 0 || right < 0 || top < 0 || bottom < 0) return E_INVALID_ARG;
    Rules& r = (*rules_)[&childControl];
    r.margins[0] = left;
    r.margins[1] = right;
    r.margins[2] = top;
    r.margins[3] = bottom;
    return E_SUCCESS;
}

result RelativeLayout::SetHorizontalFitPolicy(Control& childControl, FitPolicy policy) {
    (*rules_)[&childControl].horizontal = policy;
    return E_SUCCESS;
}

result RelativeLayout::SetVerticalFitPolicy(Control& childControl, FitPolicy policy) {
    (*rules_)[&childControl].vertical = policy;
    return E_SUCCESS;
}

result RelativeLayout::SetCenterAligned(Control& childControl, CenterDirection direction) {
    Rules& r = (*rules_)[&childControl];
    if (direction == CENTER_TO_HORIZONTAL) r.centerH = true;
    else r.centerV = true;
    return E_SUCCESS;
}

result RelativeLayout::ResetCenterAligned(Control& childControl) {
    Rules& r = (*rules_)[&childControl];
    r.centerH = r.centerV = false;
    return E_SUCCESS;
}

const Control* RelativeLayout::GetRelation(const Control& childControl, RectangleEdgeRelation edgeRelation) const {
    auto it = rules_->find(&childControl);
    if (it == rules_->end()) return nullptr;
    auto rel = it->second.relations.find(edgeRelation);
    return rel == it->second.relations.end() ? nullptr : rel->second;
}

void RelativeLayout::Forget(const Control& childControl) {
    rules_->erase(&childControl);
    for (auto& [child, rules] : *rules_)
        for (auto it = rules.relations.begin(); it != rules.relations.end();)
            it = it->second == &childControl ? rules.relations.erase(it) : std::next(it);
}

// Children are placed in the container's order, twice, so a child tied to a
// sibling added after it still lands where its target ends up.
void RelativeLayout::Apply(Container& container, const Graphics::Dimension& client) const {
    const Rectangle parent(0, 0, client.width, client.height);
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < container.GetControlCount(); ++i) {
            Control* child = container.GetControl(i);
            auto it = rules_->find(child);
            if (it == rules_->end()) continue;
            const Rules& r = it->second;
            // The rectangle an edge is tied to: a sibling, or the parent.
            auto target = [&](RectangleEdgeRelation relation) -> std::optional<Rectangle> {
                auto rel = r.relations.find(relation);
                if (rel == r.relations.end()) return std::nullopt;
                const Control* t = rel->second;
                return t && t->GetParent() == &container ? t->GetBounds() : parent;
            };
            Rectangle b = child->GetBounds();
            if (r.horizontal == FIT_POLICY_PARENT) {
                b.x = r.margins[0];
                b.width = client.width - r.margins[0] - r.margins[1];
            }
            if (r.vertical == FIT_POLICY_PARENT) {
                b.y = r.margins[2];
                b.height = client.height - r.margins[2] - r.margins[3];
            }
            std::optional<int> left, right, top, bottom;
            if (auto t = target(RECT_EDGE_RELATION_LEFT_TO_LEFT)) left = t->x + r.margins[0];
            if (auto t = target(RECT_EDGE_RELATION_LEFT_TO_RIGHT)) left = t->x + t->width + r.margins[0];
            if (auto t = target(RECT_EDGE_RELATION_RIGHT_TO_RIGHT)) right = t->x + t->width - r.margins[1];
            if (auto t = target(RECT_EDGE_RELATION_RIGHT_TO_LEFT)) right = t->x - r.margins[1];
            if (auto t = target(RECT_EDGE_RELATION_TOP_TO_TOP)) top = t->y + r.margins[2];
            if (auto t = target(RECT_EDGE_RELATION_TOP_TO_BOTTOM)) top = t->y + t->height + r.margins[2];
            if (auto t = target(RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM)) bottom = t->y + t->height - r.margins[3];
            if (auto t = target(RECT_EDGE_RELATION_BOTTOM_TO_TOP)) bottom = t->y - r.margins[3];
            // Both edges tied: the child stretches between them.
            if (left && right && *right >= *left) {
                b.x = *left;
                b.width = *right - *left;
            } else if (left) {
                b.x = *left;
            } else if (right) {
                b.x = *right - b.width;
            }
            if (top && bottom && *bottom >= *top) {
                b.y = *top;
                b.height = *bottom - *top;
            } else if (top) {
                b.y = *top;
            } else if (bottom) {
                b.y = *bottom - b.height;
            }
            if (r.centerH) b.x = (client.width - b.width) / 2;
            if (r.centerV) b.y = (client.height - b.height) / 2;
            if (b != child->GetBounds()) child->SetBounds(b);
        }
    }
}

}}  // namespace Qel::Ui
