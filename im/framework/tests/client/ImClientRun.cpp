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
    for (const auto& entry : std::filesystem::directory_iterator(IM_RES_DIR)) {
        if (!entry.is_regular_file()) continue;
        std::filesystem::copy_file(entry.path(), hostPath("Res/" + entry.path().filename().string()),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    IMManager::ResetForTests();
}

void RunClient(const BuildProfile& build, RequestControllerFactory factory, const std::function<void()>& body)
{
    SelectImBuild(build, factory);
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
    for (int i = 0; i < chat->GetMessageCount(); ++i)
        if (chat->GetMessageAt(i)->GetMessage().ToUtf8() == text) return i;
    return -1;
}

std::string ChatMark(Qel::Ui::UiDriver& ui, int row)
{
    std::string path = "ListView:IDC_CHAT_BUBBLES/row:" + std::to_string(row) + "/element:" +
                       std::to_string(RestoreChatController::kTime);
    for (const Qel::Ui::TextFinding& f : ui.TextReport())
        if (f.path.find(path) != std::string::npos) return (f.IsReadable() ? "" : "unreadable ") + f.text.ToUtf8();
    return "none";
}

}  // namespace imtest
