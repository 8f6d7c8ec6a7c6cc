/*
 * Drives one whole client per RunClient call and reads the open chat back for the tests.
 * CopyResources has to come first, so the client finds its files; EndClients restores the
 * selection that later tests expect. ChatRow gives the row that ChatMark takes, and both need an
 * open chat, so they belong inside the body given to RunClient.
 */
#include "ImClientRun.h"

#include <gtest/gtest.h>


#include <filesystem>

#include "app/IMManager.h"
#include "app/IMPushManager.h"
#include "app/LumoraIM.h"
#include "Qel/Ui/UiDriver.h"
#include "qeltest/QelTest.h"
#include "screens/ChatScreen.h"
#include "screens/RestoreChatScreen.h"
#include "store/Message.h"

namespace imtest {

void CopyResources(const std::function<std::string(const std::string&)>& hostPath)
{
    // Takes the top level only: subfolders are skipped and every file lands directly in Res, which
    // must already exist because copy_file makes no folders.
    for (const auto& entry : std::filesystem::directory_iterator(IM_RES_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::copy_file(entry.path(), hostPath("Res/" + entry.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    IMManager::ResetForTests();
}

void RunClient(const BuildProfile& build, RequestControllerFactory factory, const std::function<void()>& body)
{
    // Selected before the loop starts, since the instance is created inside it.
    SelectImBuild(build, factory);
    // A failed EXPECT does not return, so the resets below run whatever the loop reports. An
    // ASSERT in the body leaves only the body, and the screens are still forgotten.
    EXPECT_EQ(E_SUCCESS, qeltest::RunOnMainLoop(&LumoraIM::CreateInstance, [&] {
        body();
        IMManager::ForgetScreensForTests();
    }));
    IMManager::ResetForTests();
    IMPushManager::DestroyInstance();
}

void EndClients()
{
    IMPushManager::DestroyInstance();
    SelectImBuild(kYahooBuild, nullptr);
}

int ChatRow(const std::string& text)
{
    ChatController* chat = ChatController::Get();
    // With equal texts the lowest row wins: for "a", "b", "b", looking for "b" gives 1.
    for (int i = 0; i < chat->GetMessageCount(); ++i)
        if (chat->GetMessageAt(i)->GetMessage().ToUtf8() == text) return i;
    return -1;
}

std::string ChatMark(Qel::Ui::UiDriver& ui, int row)
{
    // The slash after the number keeps row 1 from matching row 12.
    std::string path = "ListView:IDC_CHAT_BUBBLES/row:" + std::to_string(row) + "/element:" +
                       std::to_string(RestoreChatController::kTime);
    for (const Qel::Ui::TextFinding& f : ui.TextReport())
        if (f.path.find(path) != std::string::npos) return (f.IsReadable() ? "" : "unreadable ") + f.text.ToUtf8();
    return "none";
}

void ExpectMessagesTakenOnlyOnceStored(Qel::Ui::UiDriver& ui, qeltest::FullStorage& full,
                                       const std::function<void(const std::vector<std::string>&)>& offer,
                                       const std::function<std::string()>& stored)
{
    const Qel::Base::String refused = IMManager::GetStringFromResource(Qel::Base::String("IDS_MESSAGE_NOT_STORED"));
    const Qel::Base::String ok = IMManager::GetStringFromResource(Qel::Base::String("IDS_OK"));
    const std::vector<std::string> texts = {"kept one", "kept two", "kept three"};
    full.Fill();
    offer(texts);
    bool told = qeltest::RunLoopUntil([&] { return ui.FindByText(refused) != nullptr; }, std::chrono::seconds(30));
    // Closed here, so a notice found later is a new one.
    if (told) ui.Tap(*ui.FindByText(ok));
    // The service offers them again on its back-off, refused each time:
    // told no more.
    qeltest::RunLoopFor(std::chrono::seconds(8));
    bool toldAgain = ui.FindByText(refused) != nullptr;
    // Room is made before the checks report, with both answers already held in told and toldAgain.
    full.Empty();
    EXPECT_TRUE(told) << ui.DumpTree();
    EXPECT_FALSE(toldAgain) << "the notice came again";
    std::string want = texts[0] + "\n" + texts[1] + "\n" + texts[2];
    EXPECT_TRUE(qeltest::RunLoopUntil([&] { return stored() == want; }, std::chrono::seconds(60))) << stored();
    // Leaves time for a late second copy to show up in the store.
    qeltest::RunLoopFor(std::chrono::seconds(2));
    EXPECT_EQ(want, stored()) << "stored once each, in order";
    EXPECT_EQ(nullptr, ui.FindByText(refused));
}

}  // namespace imtest
