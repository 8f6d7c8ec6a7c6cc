// The port's file object over the host platform's files, in a fresh host
// root per test.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "JexAbstractFile.h"
#include "JexAbstractFileStreams.h"
#include "JexDateTime.h"
#include "JexDwmFile.h"
#include "qeltest/QelTest.h"

namespace {
// Drives the file object through its factory and checks the effect from the other side: WriteFile
// and ReadFile reach the same files below the host root that the object names under /Home. The
// steps of a test build on each other, often with one object opened and closed several times, so
// their order matters. The objects handed out, parents and children included, go into a FilePtr
// because the caller has to free them.
typedef std::unique_ptr<JexAbstractFile> FilePtr;
FilePtr file(const char16_t* path) { return FilePtr(JexAbstractFile::instantiate(path)); }
// A null string becomes "<null>", so a check against u"" passes only for a string that exists and
// is empty.
std::u16string name(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<null>"; }

class JexDwmFileTest : public qeltest::HostRootTest {};
}  // namespace

TEST_F(JexDwmFileTest, OpenAndCreateModes) {
  FilePtr f = file(u"/Home/a.txt");
  EXPECT_FALSE(f->open(0, 1, 0));
  EXPECT_EQ(f->getLastErrorCode(), JEX_E_FILE_OR_DIRECTORY_NOT_FOUND);
  EXPECT_TRUE(f->open(1, 1, 0));
  f->close();
  EXPECT_TRUE(f->exists());
  WriteFile("Home/a.txt", "hello");
  ASSERT_TRUE(f->create(2, 3, 0));
  uint8_t buffer[16];
  EXPECT_EQ(f->read(buffer, 16), 5);
  EXPECT_EQ(f->read(buffer, 16), 0);
  // First argument 0 writes at the end, so "!" follows "hello", where 2 above kept the content for
  // reading and 1 below empties the file. The object is still open from the create before.
  ASSERT_TRUE(f->create(0, 2, 0));
  EXPECT_EQ(f->write(reinterpret_cast<const uint8_t*>("!"), 1), 1);
  f->close();
  EXPECT_EQ(ReadFile("Home/a.txt"), "hello!");
  ASSERT_TRUE(f->create(1, 1, 0));
  f->close();
  EXPECT_EQ(ReadFile("Home/a.txt"), "");
  EXPECT_EQ(f->read(buffer, 1), 0);  // not open
}

TEST_F(JexDwmFileTest, SizesSeeksAndStreams) {
  FilePtr f = file(u"/Home/data.bin");
  ASSERT_TRUE(f->create(1, 3, 0));
  EXPECT_EQ(f->write(reinterpret_cast<const uint8_t*>("0123456789"), 10), 10);
  // The second argument picks the origin: 0 the start, 1 the current position (2 + 3 = 5), 2 the
  // end (10 + 0).
  EXPECT_EQ(f->seek(2, 0), 2);
  EXPECT_EQ(f->seek(3, 1), 5);
  EXPECT_EQ(f->seek(0, 2), 10);
  EXPECT_TRUE(f->setFileSize(20));
  EXPECT_EQ(f->getSize(), 20);
  // Leaves "0123" for the stream below: skipping 3 makes '3' the last byte, so one more skip meets
  // the end.
  EXPECT_TRUE(f->setFileSize(4));
  EXPECT_EQ(f->getSize(), 4);
  EXPECT_EQ(f->flush(), JEX_S_OK);
  f->close();
  EXPECT_EQ(f->flush(), JEX_E_FAILED);
  ASSERT_TRUE(f->open(0, 1, 0));
  JexAbstractFileInputStream in(f.get(), false);
  EXPECT_EQ(in.getAvailableBytes(), 4u);
  uint32_t skipped = 0;
  EXPECT_EQ(in.skip(3, &skipped), JEX_S_OK);
  EXPECT_EQ(skipped, 3u);
  uint8_t byte = 0;
  EXPECT_EQ(in.readByte(&byte), JEX_S_OK);
  EXPECT_EQ(byte, '3');
  EXPECT_EQ(in.skip(3, &skipped), JEX_S_END_OF_STREAM);
}

TEST_F(JexDwmFileTest, PathsParentsAndChildren) {
  EXPECT_EQ(name(FilePtr(file(u"/a/b/")->getParentFolder())->getFullFileName()), u"/a");
  // The parent of a top-level path is an empty name, while a path without any separator has no
  // parent object at all.
  EXPECT_EQ(name(FilePtr(file(u"/a")->getParentFolder())->getFullFileName()), u"");
  EXPECT_EQ(file(u"abc")->getParentFolder(), nullptr);
  EXPECT_EQ(name(FilePtr(file(u"/d/")->getChild(u"x"))->getFullFileName()), u"/d/x");
  EXPECT_EQ(name(FilePtr(file(u"/d")->getChild(u"x"))->getFullFileName()), u"/d/x");
  EXPECT_EQ(name(file(u"/Home/dir/f.txt")->getFileName()), u"f.txt");
  EXPECT_EQ(name(file(u"/Home/x")->getPathSeparatorChar()), u"/");
}

TEST_F(JexDwmFileTest, DirectoriesListingAndDeletion) {
  FilePtr dir = file(u"/Home/one/two");
  // Also makes the missing parent /Home/one, as the host root starts without it.
  ASSERT_TRUE(dir->createDir());
  EXPECT_TRUE(dir->isDirectory());
  WriteFile("Home/one/two/a", "1");
  WriteFile("Home/one/two/b", "22");
  std::set<std::u16string> names;
  for (FilePtr child(dir->getFirstChildFile()); child; child.reset(dir->getNextChildFile())) names.insert(name(child->getFileName()));
  EXPECT_EQ(names, std::set<std::u16string>({u"a", u"b"}));
  JexDateTime created, modified;
  EXPECT_TRUE(FilePtr(file(u"/Home/one/two/b"))->getFileTime(&created, &modified, nullptr));
  EXPECT_TRUE(FilePtr(file(u"/Home/one/two/b"))->getFileTime(nullptr, nullptr, nullptr));
  EXPECT_FALSE(FilePtr(file(u"/Home/missing"))->getFileTime(nullptr, nullptr, nullptr));
  {
    // The mark takes effect when the object is destroyed, hence the inner scope.
    FilePtr marked = file(u"/Home/one/two/a");
    marked->markForDeletion();
  }
  EXPECT_FALSE(file(u"/Home/one/two/a")->exists());
  // Both paths come from the arguments; the object's own path, /Home/one, stays where it is.
  EXPECT_EQ(file(u"/Home/one")->rename(u"/Home/one/two/b", u"/Home/one/c"), JEX_S_OK);
  EXPECT_TRUE(file(u"/Home/one/c")->exists());
  // With true the directory goes together with what it still holds, here "two" and "c".
  EXPECT_TRUE(file(u"/Home/one")->deleteFile(true));
  EXPECT_FALSE(file(u"/Home/one")->exists());
  // Deleting what does not exist reports success.
  FilePtr missing = file(u"/Home/one");
  EXPECT_TRUE(missing->deleteFile(false));
  EXPECT_EQ(missing->getLastErrorCode(), JEX_S_OK);
}
