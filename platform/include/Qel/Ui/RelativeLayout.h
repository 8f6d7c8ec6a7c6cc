#pragma once
// Placement rules of a container's children for one orientation: edges tied
// to the parent or a sibling, margins, fit policies and centring. Forms and
// panels keep one layout per orientation. On this host the rules are kept
// for callers that set and read them; the controls' own bounds decide where
// they are drawn. Main thread.

#include <map>

#include "Qel/Base/Object.h"
#include "Qel/Base/Result.h"

namespace Qel { namespace Ui {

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
    result Construct() { return E_SUCCESS; }
    result SetRelation(Control& childControl, const Control& targetControl, RectangleEdgeRelation edgeRelation);
    result SetRelation(Control& childControl, const Control* targetControl, RectangleEdgeRelation edgeRelation);
    result UnsetRelation(Control& childControl, RectangleEdgeRelation edgeRelation);
    result SetMargin(Control& childControl, int left, int right, int top, int bottom);
    result SetHorizontalFitPolicy(Control& childControl, FitPolicy policy);
    result SetVerticalFitPolicy(Control& childControl, FitPolicy policy);
    result SetCenterAligned(Control& childControl, CenterDirection direction);
    const Control* GetRelation(const Control& childControl, RectangleEdgeRelation edgeRelation) const;

private:
    struct Rules {
        std::map<int, const Control*> relations;
        int margins[4] = {0, 0, 0, 0};
        FitPolicy horizontal = FIT_POLICY_FIXED;
        FitPolicy vertical = FIT_POLICY_FIXED;
        int centered = -1;
    };
    std::map<const Control*, Rules> rules_;
};

}}  // namespace Qel::Ui
