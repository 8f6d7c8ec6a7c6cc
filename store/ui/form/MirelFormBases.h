#pragma once
// The intermediate form bases of the store client: detail pages (plain and
// scrollable), lists, product lists and their pageable and sortable kinds,
// and product pages. Each keeps the form base's behaviour; the kinds differ
// in the frame they ask for.

#include "form/MirelFormBase.h"
#include "form/MirelPageableProductListFormBase.h"
#include "form/MirelProductListFormBase.h"

namespace Qel { namespace Ui { namespace Controls { class ScrollPanel; } } }

// A form that lays out its own controls with metrics taken from the screen
// (480 x 800 gives row unit 10, column unit 12, line 40, text 34, block 60)
// on a black background; deriving forms build in CreateDetail.
class MirelDetailFormBase : public MirelFormBase {
public:
    MirelDetailFormBase();
    MIResult Create() override;
    virtual MIResult DefineScreenSize();
    virtual MIResult CreateDetail() { return E_SUCCESS; }

    int ContentBottom() const { return contentBottom_; }
    int RowUnit() const { return rowUnit_; }
    int ColumnUnit() const { return columnUnit_; }
    int LineHeight() const { return lineHeight_; }
    int TextHeight() const { return textHeight_; }
    int BlockHeight() const { return blockHeight_; }

protected:
    int contentBottom_ = 0;
    Qel::Graphics::Rectangle screen_;
    int rowUnit_ = 0;
    int columnUnit_ = 0;
    int columnUnit2_ = 0;
    int lineHeight_ = 0;
    int textHeight_ = 0;
    int textHeight2_ = 0;
    int blockHeight_ = 0;
};

// A detail form whose controls sit in one vertical scroll panel over the
// client area; CreateDummyTail leaves 100 pixels of room below the last one.
class MirelScrollableDetailFormBase : public MirelDetailFormBase {
public:
    MIResult CreateDetail() override;
    virtual MIResult CreateScrollPanel();
    virtual MIResult CreateScrollPanelDetail() { return E_SUCCESS; }
    virtual MIResult CreateDummyTail();
    MIResult Redraw() override;
    MIResult CleanControls() override;
    MIResult FillForm(CMirelRespXmlBase* response) override;

    Qel::Ui::Controls::ScrollPanel* ScrollPanel() const { return scroll_; }

protected:
    Qel::Ui::Controls::ScrollPanel* scroll_ = nullptr;
};


