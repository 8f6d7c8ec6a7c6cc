#pragma once
// Enumerations shared by the list controls and their items.

namespace Qel { namespace Ui { namespace Controls {

// The annex drawn at a row's right end; mark, radio and on/off rows toggle
// their check state when tapped.
enum ListAnnexStyle {
    LIST_ANNEX_STYLE_NORMAL = 0,
    LIST_ANNEX_STYLE_MARK = 1,
    LIST_ANNEX_STYLE_ONOFF_SLIDING = 2,
    LIST_ANNEX_STYLE_DETAILED = 3,
    LIST_ANNEX_STYLE_RADIO = 4,
    LIST_ANNEX_STYLE_ONOFF_SLIDING_WITH_DIVIDER = 5,
};

enum ListItemStatus {
    LIST_ITEM_STATUS_SELECTED = 0,
    LIST_ITEM_STATUS_HIGHLIGHTED = 1,
    LIST_ITEM_STATUS_CHECKED = 2,
    LIST_ITEM_STATUS_UNCHECKED = 3,
    LIST_ITEM_STATUS_MORE = 4,
};

enum ListItemDrawingStatus {
    LIST_ITEM_DRAWING_STATUS_NORMAL = 0,
    LIST_ITEM_DRAWING_STATUS_PRESSED = 1,
    LIST_ITEM_DRAWING_STATUS_HIGHLIGHTED = 2,
};

enum ListContextItemStatus {
    LIST_CONTEXT_ITEM_STATUS_SELECTED = 0,
    LIST_CONTEXT_ITEM_STATUS_HIGHLIGHTED = 1,
};

// Where ScrollToItem puts the row: its top at the list's top, or its
// bottom at the list's bottom.
enum ListScrollItemAlignment { LIST_SCROLL_ITEM_ALIGNMENT_TOP = 0, LIST_SCROLL_ITEM_ALIGNMENT_BOTTOM = 1 };

enum SweepDirection { SWEEP_DIRECTION_LEFT = 0, SWEEP_DIRECTION_RIGHT = 1 };

// How RefreshList changes a row: one was inserted at the index, removed
// from it, or its content changed (2, the value callers pass most).
enum ListRefreshType {
    LIST_REFRESH_TYPE_ITEM_ADD = 0,
    LIST_REFRESH_TYPE_ITEM_REMOVE = 1,
    LIST_REFRESH_TYPE_ITEM_MODIFY = 2,
};

enum ListItemElementType {
    LIST_ITEM_ELEMENT_TYPE_TEXT = 0,
    LIST_ITEM_ELEMENT_TYPE_BITMAP = 1,
    LIST_ITEM_ELEMENT_TYPE_CUSTOM = 2,
    LIST_ITEM_ELEMENT_TYPE_ENRICHED_TEXT = 3,
};

}}}  // namespace Qel::Ui::Controls
