/*
 * Checks that typed registry values outlive the object only once saved, and that a refused call
 * leaves the stored file alone. An AppRegistry loads the store when constructed, Add, Set and
 * Remove change the values it holds, and Save writes them to Home/.appregistry.ini. Tests
 * therefore read back through a second registry, or compare the file's bytes on the host, to tell
 * stored values from those held in memory.
 */
#include "Qel/App/AppRegistry.h"

#include <gtest/gtest.h>

#include <memory>

#include "IoTestRoot.h"
#include "qeltest/FullStorage.h"

using Qel::App::AppRegistry;
using Qel::Base::String;

namespace {

class AppRegistryTest : public IoTestRoot {};

TEST_F(AppRegistryTest, TypedValuesPersistAfterSave) {
    {
        AppRegistry registry;
        ASSERT_EQ(registry.GetLoadResult(), E_SUCCESS);
        // Add makes the key and Set below changes it, so reading 4 later shows that the last value
        // before Save is the one stored.
        EXPECT_EQ(registry.Add(String("CATEGORY"), 0), E_SUCCESS);
        EXPECT_EQ(registry.Add(String("RATIO"), 0.25), E_SUCCESS);
        EXPECT_EQ(registry.Add(String("PUSHTKN"), String("-")), E_SUCCESS);
        // The key holds @ and :, the value / and :, and neither may be split at them when the file
        // is read back.
        EXPECT_EQ(registry.Add(String("user@x.com:LASTLOGINDATE"), String("03/15/2012 14:23:05")), E_SUCCESS);
        EXPECT_EQ(registry.Set(String("CATEGORY"), 4), E_SUCCESS);
        ASSERT_EQ(registry.Save(), E_SUCCESS);
    }
    EXPECT_TRUE(HostExists("Home/.appregistry.ini"));
    AppRegistry reloaded;
    // Starts at a value that is not stored, so a Get that leaves its argument untouched is caught.
    int category = -1;
    double ratio = 0;
    String token;
    String date;
    EXPECT_EQ(reloaded.Get(String("CATEGORY"), category), E_SUCCESS);
    EXPECT_EQ(category, 4);
    EXPECT_EQ(reloaded.Get(String("RATIO"), ratio), E_SUCCESS);
    EXPECT_EQ(ratio, 0.25);
    EXPECT_EQ(reloaded.Get(String("PUSHTKN"), token), E_SUCCESS);
    EXPECT_EQ(token, String("-"));
    EXPECT_EQ(reloaded.Get(String("user@x.com:LASTLOGINDATE"), date), E_SUCCESS);
    EXPECT_EQ(date, String("03/15/2012 14:23:05"));
}

TEST_F(AppRegistryTest, UnsavedChangesAreNotKept) {
    {
        // The scope ends without a Save, so this also shows that destroying a registry does not
        // write its changes.
        AppRegistry registry;
        ASSERT_EQ(registry.Add(String("NOTIFICATION"), 1), E_SUCCESS);
    }
    AppRegistry reloaded;
    int value = 0;
    EXPECT_EQ(reloaded.Get(String("NOTIFICATION"), value), E_KEY_NOT_FOUND);
}

TEST_F(AppRegistryTest, KeyErrors) {
    AppRegistry registry;
    ASSERT_EQ(registry.Add(String("NOTIFICATION"), 1), E_SUCCESS);
    int number = 0;
    String text;
    // The calls run in order while the array is being filled. Each is expected to fail, so
    // NOTIFICATION stays the integer 1 that the later rows depend on; a row that succeeded could
    // upset those after it.
    struct Case {
        const char* what;
        result got;
        result expected;
    } cases[] = {
        {"get missing", registry.Get(String("REG_SONARA_DISCLAIMER"), number), E_KEY_NOT_FOUND},
        {"set missing", registry.Set(String("REG_SONARA_DISCLAIMER"), 1), E_KEY_NOT_FOUND},
        {"remove missing", registry.Remove(String("REG_SONARA_DISCLAIMER")), E_KEY_NOT_FOUND},
        {"add existing", registry.Add(String("NOTIFICATION"), 0), E_OBJ_ALREADY_EXIST},
        {"add existing as text", registry.Add(String("NOTIFICATION"), String("0")), E_OBJ_ALREADY_EXIST},
        {"get as other type", registry.Get(String("NOTIFICATION"), text), E_INVALID_ARG},
        {"set as other type", registry.Set(String("NOTIFICATION"), 1.5), E_INVALID_ARG},
        {"key with =", registry.Add(String("A=B"), 1), E_INVALID_ARG},
        {"empty key", registry.Add(String(""), 1), E_INVALID_ARG},
        {"value with line break", registry.Add(String("T"), String("a\nb")), E_INVALID_ARG},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(GetErrorMessage(E_KEY_NOT_FOUND), std::string("E_KEY_NOT_FOUND"));
}

TEST_F(AppRegistryTest, RemoveThenAddChangesTheValue) {
    AppRegistry registry;
    ASSERT_EQ(registry.Add(String("DEVICE_ID"), String("old")), E_SUCCESS);
    // Add refuses an existing key, so the key has to be removed before it can be added again.
    ASSERT_EQ(registry.Remove(String("DEVICE_ID")), E_SUCCESS);
    ASSERT_EQ(registry.Add(String("DEVICE_ID"), String("new")), E_SUCCESS);
    ASSERT_EQ(registry.Save(), E_SUCCESS);
    AppRegistry reloaded;
    String id;
    EXPECT_EQ(reloaded.Get(String("DEVICE_ID"), id), E_SUCCESS);
    EXPECT_EQ(id, String("new"));
}

// A save the full storage (a file-size limit, a really full disk) refuses
// leaves the store as it was; the value stays set and the next save once
// there is room keeps it.
class AppRegistryFullStorageTest : public AppRegistryTest,
                                   public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(AppRegistryFullStorageTest, ASaveRefusedForRoomLeavesTheStoreAndKeepsTheValue) {
    AppRegistry registry;
    ASSERT_EQ(registry.Add(String("CATEGORY"), 1), E_SUCCESS);
    ASSERT_EQ(registry.Save(), E_SUCCESS);
    // The file's bytes while CATEGORY is 1, to compare with after the refused save.
    const std::string before = ReadHostFile("Home/.appregistry.ini");
    {
        qeltest::FullStorage storage(GetParam(), root_);
        storage.Fill();
        // Set changes only the value in memory and so succeeds on a full storage; it is Save that
        // meets the limit.
        ASSERT_EQ(registry.Set(String("CATEGORY"), 2), E_SUCCESS);
        EXPECT_EQ(registry.Save(), E_STORAGE_FULL);
        EXPECT_EQ(ReadHostFile("Home/.appregistry.ini"), before);
        // A registry loaded now still reads 1 from the file, while the first one holds 2.
        AppRegistry other;
        int stored = 0;
        EXPECT_EQ(other.Get(String("CATEGORY"), stored), E_SUCCESS);
        EXPECT_EQ(stored, 1);
        storage.Empty();
        // There is no second Set: the 2 left over from the refused save is what gets written.
        EXPECT_EQ(registry.Save(), E_SUCCESS);
    }
    AppRegistry reloaded;
    int category = 0;
    EXPECT_EQ(reloaded.Get(String("CATEGORY"), category), E_SUCCESS);
    EXPECT_EQ(category, 2);
}

QELTEST_ON_EACH_FULL_STORAGE(AppRegistryFullStorageTest);

TEST_F(AppRegistryTest, UnreadableStoreIsNotOverwritten) {
    WriteHostFile("Home/.appregistry.ini", "QELSEAL1 not a settings file for this key");
    // After a failed load both Add and Save are refused, so a nearly empty set of values cannot
    // replace content that could not be read.
    AppRegistry registry;
    EXPECT_NE(registry.GetLoadResult(), E_SUCCESS);
    EXPECT_EQ(registry.Add(String("X"), 1), E_INVALID_STATE);
    EXPECT_EQ(registry.Save(), E_INVALID_STATE);
    EXPECT_EQ(ReadHostFile("Home/.appregistry.ini"), "QELSEAL1 not a settings file for this key");
}

}  // namespace
