#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Qel/Base/ByteBuffer.h"
#include "Qel/Host/HostEnvironment.h"
#include "Qel/Io/Database.h"
#include "Qel/Io/Registry.h"
#include "Qel/Security/KeyStore.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"

using namespace Qel;
using Base::String;
using Security::KeyStore;

namespace {

class KeyStoreTest : public qeltest::HostRootTest {
protected:
    void SetUp() override {
        qeltest::HostRootTest::SetUp();
        KeyStore::ResetForTests();
    }
    void TearDown() override {
        KeyStore::ResetForTests();
        qeltest::HostRootTest::TearDown();
    }
    std::string Bytes(const Base::ByteBuffer& key) {
        return std::string(reinterpret_cast<const char*>(key.GetPointer()), static_cast<std::size_t>(key.GetLimit()));
    }
};

TEST_F(KeyStoreTest, KeysByAliasAreStableAndDistinct) {
    Base::ByteBuffer a1, a2, b;
    ASSERT_EQ(KeyStore::GetKey(String("messenger.db"), a1), E_SUCCESS);
    ASSERT_EQ(KeyStore::GetKey(String("messenger.db"), a2), E_SUCCESS);
    ASSERT_EQ(KeyStore::GetKey(String("settings.registry"), b), E_SUCCESS);
    EXPECT_EQ(a1.GetLimit(), 16);
    EXPECT_EQ(Bytes(a1), Bytes(a2));
    EXPECT_NE(Bytes(a1), Bytes(b));
    EXPECT_EQ(KeyStore::GetKey(String(), a1), E_INVALID_ARG);

    // The master is owner-only, outside every virtual root, and holds no alias key.
    struct stat st {};
    ASSERT_EQ(::stat(HostPath(".keystore").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string master = ReadFile(".keystore");
    EXPECT_EQ(master.find(Bytes(a2)), std::string::npos);
    std::string mapped;
    EXPECT_EQ(Host::MapPath(String("/Home/../.keystore"), mapped), E_ILLEGAL_ACCESS);

    // A new install (a fresh master) gives other keys.
    KeyStore::ResetForTests();
    Base::ByteBuffer fresh;
    ASSERT_EQ(KeyStore::GetKey(String("messenger.db"), fresh), E_SUCCESS);
    EXPECT_NE(Bytes(fresh), Bytes(a2));
}

// A root emptied and made again at its path while the process runs (as a
// reset of the phone's data, or a test's fresh root) holds no master: the
// next key comes from a new master written into it, never from the one
// the process read before, which nothing on the storage holds any more.
TEST_F(KeyStoreTest, ARootMadeAgainAtItsPathGetsANewMasterOnItsStorage) {
    Base::ByteBuffer before, after, again;
    ASSERT_EQ(KeyStore::GetKey(String("messenger.store"), before), E_SUCCESS);
    ASSERT_EQ(::unlink(HostPath(".keystore").c_str()), 0);
    ASSERT_EQ(KeyStore::GetKey(String("messenger.store"), after), E_SUCCESS);
    EXPECT_NE(Bytes(after), Bytes(before));
    struct stat st {};
    EXPECT_EQ(::stat(HostPath(".keystore").c_str(), &st), 0) << "the key came from a master the root does not hold";
    ASSERT_EQ(KeyStore::GetKey(String("messenger.store"), again), E_SUCCESS);
    EXPECT_EQ(Bytes(again), Bytes(after));
}

// A first key on a full storage (a file-size limit, a really full disk)
// fails with E_STORAGE_FULL and leaves no master, nor a part of one; once
// there is room the master is made, and its keys come again while the
// storage is full (they take no room).
class KeyStoreFullStorageTest : public KeyStoreTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(KeyStoreFullStorageTest, AFirstKeyRefusedForRoomLeavesNoMaster) {
    qeltest::FullStorage storage(GetParam(), Root());
    storage.Fill();
    Base::ByteBuffer key, again;
    String cipher;
    EXPECT_EQ(KeyStore::GetKey(String("messenger.store"), key), E_STORAGE_FULL);
    EXPECT_EQ(KeyStore::EncryptText(String("im.properties"), String("token"), cipher), E_STORAGE_FULL);
    for (const auto& entry : std::filesystem::directory_iterator(Root()))
        EXPECT_EQ(entry.path().filename().string().find(".keystore"), std::string::npos) << entry.path();

    storage.Empty();
    ASSERT_EQ(KeyStore::GetKey(String("messenger.store"), key), E_SUCCESS);
    storage.Fill();
    EXPECT_EQ(KeyStore::GetKey(String("messenger.store"), again), E_SUCCESS);
    EXPECT_EQ(Bytes(again), Bytes(key));
    EXPECT_EQ(KeyStore::EncryptText(String("im.properties"), String("token"), cipher), E_SUCCESS);
}

QELTEST_ON_EACH_FULL_STORAGE(KeyStoreFullStorageTest);

TEST_F(KeyStoreTest, AliasKeysOpenKeyedDatabasesAndRegistries) {
    Base::ByteBuffer key;
    ASSERT_EQ(KeyStore::GetKey(String("data"), key), E_SUCCESS);
    {
        Io::Database db;
        ASSERT_EQ(db.Construct(String("/Home/keyed.db"), Io::DB_OPEN_READ_WRITE_CREATE, &key), E_SUCCESS);
        ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE t(v TEXT)"), true), E_SUCCESS);
    }
    Base::ByteBuffer again;
    ASSERT_EQ(KeyStore::GetKey(String("data"), again), E_SUCCESS);
    Io::Database reopened;
    EXPECT_EQ(reopened.Construct(String("/Home/keyed.db"), Io::DB_OPEN_READ_WRITE, &again), E_SUCCESS);
    Io::Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/sealed.ini"), Io::REG_OPEN_READ_WRITE_CREATE, false, &key), E_SUCCESS);
}

TEST_F(KeyStoreTest, TextRoundTripsAndFailsWithAResult) {
    String cipher, cipher2, plain;
    const String secret("p\xC3\xA4ssw\xC3\xB6rd and token");
    ASSERT_EQ(KeyStore::EncryptText(String("im.properties"), secret, cipher), E_SUCCESS);
    ASSERT_EQ(KeyStore::EncryptText(String("im.properties"), secret, cipher2), E_SUCCESS);
    EXPECT_TRUE(cipher.StartsWith(String("QK1:")));
    EXPECT_NE(cipher, cipher2);   // a fresh nonce every time
    EXPECT_FALSE(cipher.Contains(String("token")));
    ASSERT_EQ(KeyStore::DecryptText(String("im.properties"), cipher, plain), E_SUCCESS);
    EXPECT_EQ(plain, secret);

    struct Bad {
        const char* name;
        String alias;
        String text;
        result expected;
    };
    std::string tampered = cipher.ToUtf8();
    tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
    for (const Bad& bad : {Bad{"other alias", String("other"), cipher, E_ILLEGAL_ACCESS},
                           Bad{"tampered", String("im.properties"), String(tampered.c_str()), E_ILLEGAL_ACCESS},
                           Bad{"not the form", String("im.properties"), String("plain"), E_INVALID_FORMAT},
                           Bad{"too short", String("im.properties"), String("QK1:AAAA"), E_INVALID_FORMAT}}) {
        plain = String("unchanged");
        EXPECT_EQ(KeyStore::DecryptText(bad.alias, bad.text, plain), bad.expected) << bad.name;
        EXPECT_EQ(plain, String("unchanged")) << bad.name;
    }

    // Without the master (a reset install) decryption fails and makes no master.
    KeyStore::ResetForTests();
    EXPECT_EQ(KeyStore::DecryptText(String("im.properties"), cipher, plain), E_ILLEGAL_ACCESS);
    struct stat st {};
    EXPECT_NE(::stat(HostPath(".keystore").c_str(), &st), 0);

    // A damaged master is refused for every call and left as it is.
    WriteFile(".keystore", std::string(72, 'x'));
    EXPECT_EQ(KeyStore::DecryptText(String("im.properties"), cipher, plain), E_ILLEGAL_ACCESS);
    EXPECT_EQ(KeyStore::EncryptText(String("im.properties"), secret, cipher2), E_ILLEGAL_ACCESS);
    Base::ByteBuffer key;
    EXPECT_EQ(KeyStore::GetKey(String("data"), key), E_ILLEGAL_ACCESS);
    EXPECT_EQ(ReadFile(".keystore"), std::string(72, 'x'));
}

}  // namespace
