#pragma once
// The intermediate form bases of the store client: detail pages (plain and
// scrollable), lists, product lists and their pageable and sortable kinds,
// and product pages. Each keeps the form base's behaviour; the kinds differ
// in the frame they ask for.

#include "form/MirelFormBase.h"

class MirelDetailFormBase : public MirelFormBase {
public:
    MirelDetailFormBase();
};

class MirelScrollableDetailFormBase : public MirelDetailFormBase {};

class MirelProductDetailFormBase : public MirelDetailFormBase {};

class MirelListFormBase : public MirelFormBase {
public:
    MirelListFormBase();
};

class MirelProductListFormBase : public MirelListFormBase {};

class MirelPageableProductListFormBase : public MirelProductListFormBase {};

class MirelSortableProductListFormBase : public MirelProductListFormBase {};
