#pragma once
// A developer's form that exercises the engine on its own: the "GetList"
// soft key fetches the first page of paid products and the form lists them
// with 80 x 80 thumbnails fetched as image requests. It runs an engine of
// its own; nothing in the store client creates it (construct it directly).

#include <memory>

#include "CMirelEngInterface.h"
#include "IMirelEngInterfaceCb.h"
#include "IMirelEngInterfaceProgressObserver.h"

#include "Qel/Ui/Controls/Form.h"
#include "Qel/Ui/IActionEventListener.h"
#include "Qel/Ui/Listeners.h"

namespace Qel { namespace Ui { namespace Controls { class CustomList; class CustomListItemFormat; class Frame; } } }
class CMirelRespXmlBase;
class CMirelRespXmlProductList;
class CMirelUtil;

class CMirelEngTestForm : public Qel::Ui::Controls::Form,
                          public Qel::Ui::IActionEventListener,
                          public IMirelEngInterfaceCb,
                          public Qel::Ui::ICustomItemEventListener,
                          public IMirelEngInterfaceProgressObserver {
public:
    static constexpr int ACTION_GET_LIST = 543;
    static constexpr int LIST_TRANSACTION_ID = 123456;
    static constexpr int IMAGE_TRANSACTION_BASE = 56789;
    static constexpr int ITEM_HEIGHT = 92;

    CMirelEngTestForm();
    ~CMirelEngTestForm() override;

    MIResult Construct(Qel::Ui::Controls::Frame* frame);
    void OnActionPerformed(const Qel::Ui::Control& source, int actionId) override;
    MIResult TestGetList();
    void RequestComplete(EMirelInterfaceType type, CMirelRespBase* response) override;
    void ReportPendingJobs(Qel::Base::Collection::ArrayList*) override {}
    void ReportAppDownloadProgress(EMirelProgressType, MIString&, int) override {}
    void ReportAppDownloadProgress(int tId, double done, double total);
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, Qel::Ui::ItemStatus) override {}
    void OnItemStateChanged(const Qel::Ui::Control&, int, int, int, Qel::Ui::ItemStatus) override {}
    void Initialize() {}
    void TestGetApp() {}
    void TestGetError() {}
    void InitializeForm() { Show(); }
    void RefreshForm() { Show(); }

    Qel::Ui::Controls::CustomList* GetList() const { return list_; }
    CMirelEngInterface* Engine() const { return engine_.get(); }

private:
    void TestGetImgFromList(CMirelRespXmlBase* response);
    void DrawThumbnail(CMirelRespImgBase* response);
    void SendImage(const MIString& url, int transactionId);

    std::unique_ptr<CMirelEngInterface> engine_;
    CMirelUtil* util_ = nullptr;
    Qel::Ui::Controls::CustomList* list_ = nullptr;
    std::unique_ptr<Qel::Ui::Controls::CustomListItemFormat> format_;
    std::unique_ptr<CMirelRespXmlProductList> products_;
    bool registered_ = false;
};
