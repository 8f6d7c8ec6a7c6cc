#pragma once
// Placement rules of a container's children for one orientation: edges tied
// to the parent or a sibling, margins, fit policies and centring. A
// container built with a portrait and a landscape layout places its children
// by the rules of the screen's orientation before it draws them. Copies of a
// layout share its rules, so the layout a container hands out
// (GetPortraitLayoutN) changes the container's own. Main thread.

#include <map>
#include <memory>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"
#include "Qel/Graphics/Dimension.h"

namespace Qel { namespace Ui {

class Container;
class Control;

enum RectangleEdgeRelation {
    RECT_EDGE_RELATION_LEFT_TO_LEFT = 0,
    RECT_EDGE_RELATION_LEFT_TO_RIGHT = 1,
    RECT_EDGE_RELATION_RIGHT_TO_RIGHT = 2,
    RECT_EDGE_RELATION_RIGHT_TO_LEFT = 3,
    RECT_EDGE_RELATION_TOP_TO_TOP = 4,
    RECT_EDGE_RELATION_TOP_TO_BOTTOM = 5,
    RECT_EDGE_RELATION_BOTTOM_TO_BOTTOM = 6,
    RECT_EDGE_RELATION_BOTTOM_TO_TOP = 7,
};

enum FitPolicy { FIT_POLICY_FIXED = 0, FIT_POLICY_CONTENT = 1, FIT_POLICY_PARENT = 2 };
enum CenterDirection { CENTER_TO_HORIZONTAL = 0, CENTER_TO_VERTICAL = 1 };

class RelativeLayout : public Base::Object {
public:
    RelativeLayout();
    RelativeLayout(const RelativeLayout& other) = default;
    RelativeLayout& operator=(const RelativeLayout& other) = default;
    ~RelativeLayout() override;

    result Construct();
    // A null target ties the edge to the parent.
    result SetRelation(Control& childControl, const Control& targetControl, RectangleEdgeRelation edgeRelation);
    result SetRelation(Control& childControl, const Control* targetControl, RectangleEdgeRelation edgeRelation);
    result UnsetRelation(Control& childControl, RectangleEdgeRelation edgeRelation);
    result SetMargin(Control& childControl, int left, int right, int top, int bottom);
    result SetHorizontalFitPolicy(Control& childControl, FitPolicy policy);
    result SetVerticalFitPolicy(Control& childControl, FitPolicy policy);
    result SetCenterAligned(Control& childControl, CenterDirection direction);
    result ResetCenterAligned(Control& childControl);
    const Control* GetRelation(const Control& childControl, RectangleEdgeRelation edgeRelation) const;

    // Host side: places the container's children whose rules this layout
    // holds, in a client area of the given size; forgets a child.
    void Apply(Container& container, const Graphics::Dimension& client) const;
    void Forget(const Control& childControl);

private:
    struct Rules {
        std::map<int, const Control*> relations;
        int margins[4] = {0, 0, 0, 0};   // left, right, top, bottom
        FitPolicy horizontal = FIT_POLICY_FIXED;
        FitPolicy vertical = FIT_POLICY_FIXED;
        bool centerH = false;
        bool centerV = false;
    };
    std::shared_ptr<std::map<const Control*, Rules>> rules_;
};

}}  // namespace Qel::Ui
