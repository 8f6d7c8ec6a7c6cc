/*
 * Creates the store models of a chosen build for a test and reads their files from outside with
 * the sqlite3 shell. OpenStores releases the models in use before it switches the build, so the
 * new ones are made under the new profile. TearDown releases them before the host root is torn
 * down.
 */
#include "StoreFixture.h"

#include "app/IMManager.h"
#include "store/ContactIconModel.h"
#include "store/ContactModel.h"
#include "store/GroupModel.h"
#include "store/MessageModel.h"
#include "store/PropertiesModel.h"
#include "store/QuickTextModel.h"
#include "store/SavedMessagesModel.h"

void StoreTest::SetUp()
{
    HostRootTest::SetUp();
    SelectImBuild(kYahooBuild, nullptr);
}

void StoreTest::TearDown()
{
    CloseStores();
    SelectImBuild(kYahooBuild, nullptr);
    HostRootTest::TearDown();
}

void StoreTest::OpenStores(const BuildProfile& build)
{
    CloseStores();
    SelectImBuild(build, nullptr);
    ContactModel::GetInstance();
    ContactIconModel::GetInstance();
    GroupModel::GetInstance();
    MessageModel::GetInstance();
    PropertiesModel::GetInstance();
    SavedMessagesModel::GetInstance();
    QuickTextModel::GetInstance();
}

void StoreTest::CloseStores()
{
    // Through the manager, which keeps the models a store reports to (the
    // message store's): a model gone must not stay named there for the next test.
    IMManager::ReleaseModels();
}

std::string StoreTest::HomeFile(const char* virtualPath) const
{
    // The 5 skips "/Home", so "/Home/yahooprop.db" becomes "Home/yahooprop.db" under the host
    // root; the path must start with those five characters.
    return HostPath(std::string("Home") + (virtualPath + 5));
}

std::string StoreTest::Sql(const char* virtualPath, const std::string& sql) const
{
    std::string out = qeltest::RunShell("sqlite3 '" + HomeFile(virtualPath) + "' \"" + sql + "\"");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
