/*
 * Checks the registry, a store of sections with key and value pairs kept in a text file, through
 * its whole cycle: Construct loads or creates the file, the typed calls work on values held in
 * memory, and Flush writes them back. The tests compare the results of these calls with the raw
 * bytes on disk, which the fixture's helpers read and write without the registry. Many of them
 * open the file again with another object, since only that proves a value has left memory. Files
 * sealed with a key go through the same cycle.
 */
#include "Qel/Io/Registry.h"

#include <gtest/gtest.h>

#include <memory>

#include "IoTestRoot.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/Collection/IList.h"
#include "qeltest/FullStorage.h"

using Qel::Base::ByteBuffer;
using Qel::Base::String;
using Qel::Io::Registry;
using Qel::Io::REG_OPEN_READ_WRITE;
using Qel::Io::REG_OPEN_READ_WRITE_CREATE;

namespace {

class RegistryTest : public IoTestRoot {};

TEST_F(RegistryTest, OpeningAMissingFileWithoutCreateFails) {
    Registry registry;
    EXPECT_EQ(registry.Construct(String("/Home/none.ini"), false), E_FILE_NOT_FOUND);
    // Construct takes either a create flag or an open mode; both forms must refuse a missing file,
    // and a failed call does not prevent another attempt on the same object.
    EXPECT_EQ(registry.Construct(String("/Home/none.ini"), REG_OPEN_READ_WRITE), E_FILE_NOT_FOUND);
    EXPECT_FALSE(HostExists("Home/none.ini"));
    String value;
    // After a failed Construct the object holds no registry, so reads and flushes report the state
    // and not a missing section or key.
    EXPECT_EQ(registry.GetValue(String("s"), String("k"), value), E_INVALID_STATE);
    EXPECT_EQ(registry.Flush(), E_INVALID_STATE);
}

TEST_F(RegistryTest, CreateMakesTheFileAtOnce) {
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/VideoResolutionPopup.ini"), true), E_SUCCESS);
    // No flush has happened yet: Construct alone puts the file on disk, which is why a second
    // registry can open it without the create flag.
    EXPECT_TRUE(HostExists("Home/VideoResolutionPopup.ini"));
    Registry again;
    EXPECT_EQ(again.Construct(String("/Home/VideoResolutionPopup.ini"), false), E_SUCCESS);
}

// A new file is made without a sync (it holds nothing yet): what a power
// cut can leave of it, no file or an empty one, opens as an empty registry,
// with its key or without, and takes values that a flush then keeps.
TEST_F(RegistryTest, WhatAPowerCutLeavesOfANewFileOpensEmpty) {
    auto key = MakeKey(3);
    // The casts give both elements one type, without which the list in the loop could not be
    // deduced from a null pointer and a key pointer.
    for (const ByteBuffer* secret : {static_cast<const ByteBuffer*>(nullptr), static_cast<const ByteBuffer*>(key.get())}) {
        SCOPED_TRACE(secret ? "with a key" : "without a key");
        WriteHostFile("Home/cut.ini", "");
        {
            Registry registry;
            ASSERT_EQ(registry.Construct(String("/Home/cut.ini"), REG_OPEN_READ_WRITE, false, secret), E_SUCCESS);
            String value;
            // The section is missing as well as the key, and the missing section decides the code;
            // with the section there it would be E_KEY_NOT_FOUND.
            EXPECT_EQ(registry.GetValue(String("s"), String("k"), value), E_OBJ_NOT_FOUND);
            ASSERT_EQ(registry.AddSection(String("s")), E_SUCCESS);
            ASSERT_EQ(registry.AddValue(String("s"), String("k"), String("kept")), E_SUCCESS);
            ASSERT_EQ(registry.Flush(), E_SUCCESS);
        }
        Registry reopened;
        ASSERT_EQ(reopened.Construct(String("/Home/cut.ini"), REG_OPEN_READ_WRITE, false, secret), E_SUCCESS);
        String value;
        EXPECT_EQ(reopened.GetValue(String("s"), String("k"), value), E_SUCCESS);
        EXPECT_EQ(value, String("kept"));
        std::filesystem::remove(Host("Home/cut.ini"));
    }
}

TEST_F(RegistryTest, ValuesRoundTripThroughTheFile) {
    {
        Registry registry;
        // The last argument lets Construct make the missing folder cfg on the way to the file.
        ASSERT_EQ(registry.Construct(String("/Home/cfg/settings.ini"), REG_OPEN_READ_WRITE_CREATE, true), E_SUCCESS);
        ASSERT_EQ(registry.AddSection(String("account")), E_SUCCESS);
        EXPECT_EQ(registry.AddValue(String("account"), String("blank"), String(" ")), E_SUCCESS);
        // The value itself contains equals signs and ends in a blank. Reading it back whole shows
        // that a line is split at its first "=" and that the blanks of a text value are kept.
        EXPECT_EQ(registry.AddValue(String("account"), String("url"), String("http://h/p?a=1&b= 2 ")), E_SUCCESS);
        EXPECT_EQ(registry.AddValue(String("account"), String("count"), -42), E_SUCCESS);
        EXPECT_EQ(registry.AddValue(String("account"), String("ratio"), 0.1), E_SUCCESS);
        EXPECT_EQ(registry.AddValue(String("account"), String("name"), String(u"K\u00f6ln \u4e16")), E_SUCCESS);
        ASSERT_EQ(registry.Flush(), E_SUCCESS);
    }
    // The order is that of the additions, and text is stored as UTF-8: U+00F6 becomes the bytes C3
    // B6 and U+4E16 becomes E4 B8 96. The double appears as 0.1, without a tail of rounding
    // digits.
    EXPECT_EQ(ReadHostFile("Home/cfg/settings.ini"),
              "[account]\nblank= \nurl=http://h/p?a=1&b= 2 \ncount=-42\nratio=0.1\nname=K\xc3\xb6ln \xe4\xb8\x96\n");

    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/cfg/settings.ini"), false), E_SUCCESS);
    String text;
    int number = 0;
    double ratio = 0;
    EXPECT_EQ(registry.GetValue(String("account"), String("blank"), text), E_SUCCESS);
    EXPECT_EQ(text, String(" "));
    EXPECT_EQ(registry.GetValue(String("account"), String("url"), text), E_SUCCESS);
    EXPECT_EQ(text, String("http://h/p?a=1&b= 2 "));
    EXPECT_EQ(registry.GetValue(String("account"), String("count"), number), E_SUCCESS);
    EXPECT_EQ(number, -42);
    EXPECT_EQ(registry.GetValue(String("account"), String("ratio"), ratio), E_SUCCESS);
    // An exact comparison is meant: the text in the file has to give back the very same double.
    EXPECT_EQ(ratio, 0.1);
    EXPECT_EQ(registry.GetValue(String("account"), String("name"), text), E_SUCCESS);
    EXPECT_EQ(text, String(u"K\u00f6ln \u4e16"));
}

TEST_F(RegistryTest, ReadsHandWrittenFiles) {
    WriteHostFile("Res/MirelConfig.ini",
                  "\xEF\xBB\xBF; shipped defaults\r\n[MirelConfigSection]\r\n MirelC0 =http://hub\r\n"
                  "MirelC18= 25 \r\nnot a pair\r\n\r\n[Other]\r\nMirelC0=second\r\n");
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Res/MirelConfig.ini"), false), E_SUCCESS);
    String text;
    int number = 0;
    EXPECT_EQ(registry.GetValue(String("MirelConfigSection"), String("MirelC0"), text), E_SUCCESS);
    EXPECT_EQ(text, String("http://hub"));
    EXPECT_EQ(registry.GetValue(String("MirelConfigSection"), String("MirelC18"), number), E_SUCCESS);
    EXPECT_EQ(number, 25);
    EXPECT_EQ(registry.GetValue(String("Other"), String("MirelC0"), text), E_SUCCESS);
    EXPECT_EQ(text, String("second"));
    // "/Res" is read-only: changes stay in memory and the flush is refused.
    EXPECT_EQ(registry.SetValue(String("Other"), String("MirelC0"), String("x")), E_SUCCESS);
    EXPECT_NE(registry.Flush(), E_SUCCESS);
}

TEST_F(RegistryTest, ARepeatedKeyKeepsItsFirstValueAndKeysAreFoundInAnyOrder) {
    // The second [s] continues the first: d=6 joins it, while b=7 is dropped because b=2 came
    // earlier, as a=3 is dropped after a=1. In memory s then holds a=1, b=2, c=4, d=6, and t holds
    // a=5.
    WriteHostFile("Home/k.ini", "[s]\na=1\nb=2\na=3\nc=4\n[t]\na=5\n[s]\nd=6\nb=7\n");
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/k.ini"), false), E_SUCCESS);
    // The reads jump forwards, backwards, between sections and to keys that are not there, so that
    // no lookup can rely on where the one before it ended. Zero can mark a missing key because no
    // key in the file has that value.
    const struct {
        const char* section;
        const char* key;
        int value;   // 0: not there
    } reads[] = {{"s", "a", 1}, {"s", "b", 2}, {"s", "c", 4}, {"s", "d", 6}, {"s", "a", 1}, {"s", "d", 6},
                 {"s", "c", 4}, {"t", "a", 5}, {"s", "e", 0}, {"s", "b", 2}, {"t", "b", 0}};
    for (int round = 0; round < 2; ++round) {
        for (const auto& r : reads) {
            int value = 0;
            EXPECT_EQ(registry.GetValue(String(r.section), String(r.key), value),
                      r.value != 0 ? E_SUCCESS : E_KEY_NOT_FOUND) << r.section << "/" << r.key;
            if (r.value != 0) EXPECT_EQ(value, r.value) << r.section << "/" << r.key;
        }
        // After a removal and an addition the same reads still find the same values.
        ASSERT_EQ(registry.RemoveValue(String("s"), String(round == 0 ? "c" : "d")), E_SUCCESS);
        // An added key goes to the end of its section. Round 0 turns a, b, c, d into a, b, d, c,
        // and round 1 moves d behind c again, so the order written below is once more a, b, c, d.
        ASSERT_EQ(registry.AddValue(String("s"), String(round == 0 ? "c" : "d"), round == 0 ? 4 : 6), E_SUCCESS);
        EXPECT_EQ(registry.AddValue(String("s"), String("a"), 9), E_OBJ_ALREADY_EXIST);
        // Add never overwrites and Set never creates. Were e created here, the second round would
        // find it where the table expects nothing.
        EXPECT_EQ(registry.SetValue(String("s"), String("e"), 9), E_KEY_NOT_FOUND);
    }
    ASSERT_EQ(registry.SetValue(String("s"), String("b"), 8), E_SUCCESS);
    ASSERT_EQ(registry.Flush(), E_SUCCESS);
    // The rewritten file has one [s] section and no repeated keys: what the reader merged or
    // dropped is gone from disk as well.
    EXPECT_EQ(ReadHostFile("Home/k.ini"), "[s]\na=1\nb=8\nc=4\nd=6\n[t]\na=5\n");
}

TEST_F(RegistryTest, ErrorsOfTheTypedOperations) {
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/r.ini"), true), E_SUCCESS);
    ASSERT_EQ(registry.AddSection(String("s")), E_SUCCESS);
    ASSERT_EQ(registry.AddValue(String("s"), String("k"), String("text")), E_SUCCESS);
    String text;
    int number = 0;
    double real = 0;
    // All the calls run while the table is being filled, from top to bottom, and the loop below
    // only compares codes. A new row therefore acts on the state left by the rows above it. A
    // missing section gives E_OBJ_NOT_FOUND and a missing key E_KEY_NOT_FOUND. The refused names
    // and values would break the text format: "a\nb=c" would come back as a second pair, and "a=b"
    // would split inside the key.
    struct Case {
        const char* what;
        result got;
        result expected;
    } cases[] = {
        {"second section", registry.AddSection(String("s")), E_OBJ_ALREADY_EXIST},
        {"bad section name", registry.AddSection(String("a]b")), E_INVALID_ARG},
        {"get missing key", registry.GetValue(String("s"), String("none"), text), E_KEY_NOT_FOUND},
        {"get missing section", registry.GetValue(String("none"), String("k"), text), E_OBJ_NOT_FOUND},
        {"text as int", registry.GetValue(String("s"), String("k"), number), E_INVALID_FORMAT},
        {"text as double", registry.GetValue(String("s"), String("k"), real), E_INVALID_FORMAT},
        {"add existing key", registry.AddValue(String("s"), String("k"), 1), E_OBJ_ALREADY_EXIST},
        {"add to missing section", registry.AddValue(String("msn"), String("k"), 1), E_OBJ_NOT_FOUND},
        {"set missing key", registry.SetValue(String("s"), String("none"), 1), E_KEY_NOT_FOUND},
        {"set in missing section", registry.SetValue(String("msn"), String("k"), 1), E_OBJ_NOT_FOUND},
        {"value with line break", registry.SetValue(String("s"), String("k"), String("a\nb=c")), E_INVALID_ARG},
        {"key with =", registry.AddValue(String("s"), String("a=b"), 1), E_INVALID_ARG},
        {"key with blank edge", registry.AddValue(String("s"), String(" a"), 1), E_INVALID_ARG},
        {"remove missing key", registry.RemoveValue(String("s"), String("none")), E_KEY_NOT_FOUND},
        {"remove missing section", registry.RemoveSection(String("none")), E_OBJ_NOT_FOUND},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    // k was the target of several refused calls, among them an add, and must still hold its first
    // value.
    EXPECT_EQ(registry.GetValue(String("s"), String("k"), text), E_SUCCESS);
    EXPECT_EQ(text, String("text")) << "failed calls change nothing";
}

TEST_F(RegistryTest, RemovalsAndListsFollowFileOrder) {
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/r.ini"), true), E_SUCCESS);
    // Neither the sections nor the keys are added in alphabetical order, so a sorted result would
    // fail the comparison below.
    for (const char* section : {"b", "a", "c"}) ASSERT_EQ(registry.AddSection(String(section)), E_SUCCESS);
    for (const char* key : {"z", "y", "x"}) ASSERT_EQ(registry.AddValue(String("a"), String(key), 1), E_SUCCESS);
    EXPECT_EQ(registry.RemoveValue(String("a"), String("y")), E_SUCCESS);
    EXPECT_EQ(registry.RemoveSection(String("c")), E_SUCCESS);
    ASSERT_EQ(registry.Flush(), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/r.ini"), "[b]\n[a]\nz=1\nx=1\n");

    // The caller owns the returned list, hence the unique_ptr. With c removed, b and a remain, and
    // a is at index 1.
    std::unique_ptr<Qel::Base::Collection::IList> sections(registry.GetSectionListN());
    ASSERT_NE(sections, nullptr);
    ASSERT_EQ(sections->GetCount(), 2);
    EXPECT_EQ(*static_cast<const String*>(sections->GetAt(1)), String("a"));
    std::unique_ptr<Qel::Base::Collection::IList> keys(registry.GetEntryNamesN(String("a")));
    ASSERT_NE(keys, nullptr);
    ASSERT_EQ(keys->GetCount(), 2);
    EXPECT_EQ(*static_cast<const String*>(keys->GetAt(1)), String("x"));
    // A null list is the failure sign here; the reason has to be fetched from GetLastResult.
    EXPECT_EQ(registry.GetEntryNamesN(String("none")), nullptr);
    EXPECT_EQ(GetLastResult(), E_OBJ_NOT_FOUND);
}

TEST_F(RegistryTest, TheSameFileOpensTwiceAndReconstructReloads) {
    Registry first;
    ASSERT_EQ(first.Construct(String("/Home/MirelConfig.ini"), true), E_SUCCESS);
    ASSERT_EQ(first.AddSection(String("MirelConfigSection")), E_SUCCESS);
    ASSERT_EQ(first.AddValue(String("MirelConfigSection"), String("MirelC1"), 0), E_SUCCESS);
    ASSERT_EQ(first.Flush(), E_SUCCESS);

    Registry second;
    ASSERT_EQ(second.Construct(String("/Home/MirelConfig.ini"), false), E_SUCCESS);
    ASSERT_EQ(second.SetValue(String("MirelConfigSection"), String("MirelC1"), 1), E_SUCCESS);
    ASSERT_EQ(second.Flush(), E_SUCCESS);
    // first still holds 0 in memory while the file now says 1. Its flush succeeds without writing,
    // because nothing was changed since its last one; a write here would bring the 0 back.
    EXPECT_EQ(first.Flush(), E_SUCCESS) << "an unchanged registry does not write over the other's flush";

    // Construct on an object already in use drops what it holds and loads the file again, so the
    // read below gives 1 and not the old 0.
    ASSERT_EQ(first.Construct(String("/Home/MirelConfig.ini"), false), E_SUCCESS);
    int value = 0;
    EXPECT_EQ(first.GetValue(String("MirelConfigSection"), String("MirelC1"), value), E_SUCCESS);
    EXPECT_EQ(value, 1);
}

// An application sets its settings to what they hold at every start or
// exit: the flush then writes nothing (a comment, never written back,
// shows that the file stayed as it was), until a value differs.
TEST_F(RegistryTest, SettingTheValuesHeldLeavesTheFileAsItIs) {
    const std::string text = "; as written by hand\n[s]\nname=one\ncount=3\nratio=0.5\n";
    WriteHostFile("Home/same.ini", text);
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/same.ini"), false), E_SUCCESS);
    // Each Set passes the value already held, once for each type. The numbers have to be
    // recognised as equal to their text in the file, 3 to "3" and 0.5 to "0.5", or the flush would
    // rewrite the file and lose the comment.
    ASSERT_EQ(registry.SetValue(String("s"), String("name"), String("one")), E_SUCCESS);
    ASSERT_EQ(registry.SetValue(String("s"), String("count"), 3), E_SUCCESS);
    ASSERT_EQ(registry.SetValue(String("s"), String("ratio"), 0.5), E_SUCCESS);
    ASSERT_EQ(registry.Flush(), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/same.ini"), text);

    // One differing value is enough for the whole file to be written anew from memory, which is
    // where the comment line disappears.
    ASSERT_EQ(registry.SetValue(String("s"), String("count"), 4), E_SUCCESS);
    ASSERT_EQ(registry.Flush(), E_SUCCESS);
    EXPECT_EQ(ReadHostFile("Home/same.ini"), "[s]\nname=one\ncount=4\nratio=0.5\n");
}

TEST_F(RegistryTest, FlushReportsAMissingFolder) {
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/gone/r.ini"), REG_OPEN_READ_WRITE_CREATE, true), E_SUCCESS);
    // The change is needed: a flush with nothing to write could succeed without noticing that the
    // folder is gone.
    ASSERT_EQ(registry.AddSection(String("s")), E_SUCCESS);
    std::filesystem::remove_all(Host("Home/gone"));
    // Making folders is left to Construct. The flush does not bring the folder back, although the
    // registry was opened with leave to create it.
    EXPECT_EQ(registry.Flush(), E_FILE_NOT_FOUND);
}

// A flush the full storage (a file-size limit, a really full disk) refuses
// leaves the file as it was and nothing beside it, plain or sealed; the
// values set stay held, and the next flush once there is room writes them.
class RegistryFullStorageTest : public RegistryTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

// Each pass flushes one value, fills the storage, has a second flush refused, then makes room and
// flushes again. The object stays the same throughout, so the last flush can only write what the
// refused one left in memory.
TEST_P(RegistryFullStorageTest, AFlushRefusedForRoomLeavesTheFileAndKeepsTheValues) {
    auto key = MakeKey(3);
    for (const ByteBuffer* sealed : {static_cast<const ByteBuffer*>(nullptr), static_cast<const ByteBuffer*>(key.get())}) {
        const char* what = sealed != nullptr ? "sealed" : "plain";
        Registry registry;
        ASSERT_EQ(registry.Construct(String("/Home/r.ini"), REG_OPEN_READ_WRITE_CREATE, false, sealed), E_SUCCESS);
        ASSERT_EQ(registry.AddSection(String("s")), E_SUCCESS);
        ASSERT_EQ(registry.AddValue(String("s"), String("k"), String("one")), E_SUCCESS);
        ASSERT_EQ(registry.Flush(), E_SUCCESS);
        // The bytes are kept as they are on disk, so the comparison after the refused flush works
        // for the sealed file too.
        const std::string before = ReadHostFile("Home/r.ini");
        {
            qeltest::FullStorage storage(GetParam(), root_);
            storage.Fill();
            ASSERT_EQ(registry.SetValue(String("s"), String("k"), String("two")), E_SUCCESS);
            EXPECT_EQ(registry.Flush(), E_STORAGE_FULL) << what;
            EXPECT_EQ(ReadHostFile("Home/r.ini"), before) << what;
            // A third entry would be a partly written file left behind by the refused flush.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Host("Home")), {}), 2) << what << ": r.ini, Share";
            String held;
            EXPECT_EQ(registry.GetValue(String("s"), String("k"), held), E_SUCCESS);
            EXPECT_EQ(held, String("two")) << what;
            storage.Empty();
            // No value is set between the two flushes. If the refused one had marked the registry
            // as unchanged, this one would report success without writing, and the reopened file
            // below would still say "one".
            EXPECT_EQ(registry.Flush(), E_SUCCESS) << what;
        }
        Registry reopened;
        ASSERT_EQ(reopened.Construct(String("/Home/r.ini"), REG_OPEN_READ_WRITE, false, sealed), E_SUCCESS) << what;
        String value;
        EXPECT_EQ(reopened.GetValue(String("s"), String("k"), value), E_SUCCESS);
        EXPECT_EQ(value, String("two")) << what;
        // The second pass needs a fresh start: opening the plain file left by the first pass with
        // a key would be refused.
        std::filesystem::remove(Host("Home/r.ini"));
    }
}

// A TEST_P body runs only for the parameters it is instantiated with; here these are the kinds of
// full storage.
QELTEST_ON_EACH_FULL_STORAGE(RegistryFullStorageTest);

TEST_F(RegistryTest, EncryptedRegistryOpensOnlyWithItsKey) {
    auto key = MakeKey(1);
    {
        Registry registry;
        // The key and the leave to make folders do not imply creation: only the create mode makes
        // the missing file.
        ASSERT_EQ(registry.Construct(String("/Home/SettingRegistryFile.ini"), REG_OPEN_READ_WRITE, true, key.get()),
                  E_FILE_NOT_FOUND);
        ASSERT_EQ(registry.Construct(String("/Home/SettingRegistryFile.ini"), REG_OPEN_READ_WRITE_CREATE, true,
                                     key.get()),
                  E_SUCCESS);
        ASSERT_EQ(registry.AddSection(String("Push")), E_SUCCESS);
        ASSERT_EQ(registry.AddValue(String("Push"), String("Push_Token"), String("secret-token")), E_SUCCESS);
        ASSERT_EQ(registry.Flush(), E_SUCCESS);
    }
    std::string onDisk = ReadHostFile("Home/SettingRegistryFile.ini");
    // Key names must be unreadable on disk as well as values, so both are searched for in the raw
    // bytes.
    EXPECT_EQ(onDisk.find("Push_Token"), std::string::npos);
    EXPECT_EQ(onDisk.find("secret-token"), std::string::npos);

    Registry reopened;
    ASSERT_EQ(reopened.Construct(String("/Home/SettingRegistryFile.ini"), REG_OPEN_READ_WRITE, true, key.get()),
              E_SUCCESS);
    String token;
    EXPECT_EQ(reopened.GetValue(String("Push"), String("Push_Token"), token), E_SUCCESS);
    EXPECT_EQ(token, String("secret-token"));

    // Seed 1 gives the bytes 16 to 31 and seed 2 gives 32 to 47, so the two keys differ in every
    // byte.
    auto otherKey = MakeKey(2);
    Registry wrong;
    EXPECT_EQ(wrong.Construct(String("/Home/SettingRegistryFile.ini"), REG_OPEN_READ_WRITE, true, otherKey.get()),
              E_ILLEGAL_ACCESS);
    // A refused open must not leave the object holding anything; token still has its old text, so
    // the code is what counts here.
    EXPECT_EQ(wrong.GetValue(String("Push"), String("Push_Token"), token), E_INVALID_STATE);
    EXPECT_EQ(wrong.Construct(String("/Home/SettingRegistryFile.ini"), false), E_ILLEGAL_ACCESS)
        << "no key on a sealed file";
    EXPECT_EQ(ReadHostFile("Home/SettingRegistryFile.ini"), onDisk) << "failed opens leave the file alone";

    WriteHostFile("Home/plain.ini", "[a]\nk=v\n");
    // A key on a file with plain content is refused, unlike a key on an empty file, which opens as
    // an empty registry.
    EXPECT_EQ(wrong.Construct(String("/Home/plain.ini"), REG_OPEN_READ_WRITE, false, key.get()), E_ILLEGAL_ACCESS);

    ByteBuffer shortKey;
    // Eight bytes are too few for a key. The same plain file gave E_ILLEGAL_ACCESS with a 16-byte
    // key, so the different code shows that the key is judged before the content.
    shortKey.Construct(8);
    EXPECT_EQ(wrong.Construct(String("/Home/plain.ini"), REG_OPEN_READ_WRITE, false, &shortKey), E_INVALID_ARG);
}

TEST_F(RegistryTest, DamagedEncryptedFileIsRefused) {
    auto key = MakeKey(7);
    Registry registry;
    ASSERT_EQ(registry.Construct(String("/Home/s.ini"), REG_OPEN_READ_WRITE_CREATE, false, key.get()), E_SUCCESS);
    ASSERT_EQ(registry.AddSection(String("a")), E_SUCCESS);
    ASSERT_EQ(registry.Flush(), E_SUCCESS);
    std::string content = ReadHostFile("Home/s.ini");
    // Flipping the lowest bit of the middle byte keeps the length, so only a check of the content
    // can notice the damage.
    content[content.size() / 2] ^= 0x01;
    WriteHostFile("Home/s.ini", content);
    Registry damaged;
    // The key is the right one, yet the code is the same as for a wrong key: a caller cannot tell
    // the two cases apart by it.
    EXPECT_EQ(damaged.Construct(String("/Home/s.ini"), REG_OPEN_READ_WRITE, false, key.get()), E_ILLEGAL_ACCESS);
}

}  // namespace
