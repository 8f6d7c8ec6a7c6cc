// Directory search records: task ids outside the record, counts and ids
// when absent, the wire form, and a request's text without its password.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JexDirectorySearch.h"
#include "JexMemoryStreams.h"

TEST(DirectorySearch, RequestsResponsesAndFoundContacts) {
  JexGALRequest request;
  request.setSearchString(JexString(u"smith"));
  request.setResultCount(20);
  request.setStartIndex(0);
  request.setAccountPassword(JexString(u"s3cr3t-pw"));
  request.setTaskId(77);
  EXPECT_TRUE(request.hasTaskId());
  JexGALRequest view(static_cast<const JexObject&>(request));
  EXPECT_FALSE(view.hasTaskId());
  EXPECT_EQ(view.getResultCount(), 20);
  std::u16string shown(request.toString().c_str());
  EXPECT_EQ(shown.find(u"s3cr3t-pw"), std::u16string::npos);
  EXPECT_NE(shown.find(u"smith"), std::u16string::npos);
  EXPECT_TRUE(request.getAccountPassword().equals(JexString(u"s3cr3t-pw")));  // the record keeps it
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(request.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult r = JEX_E_FAILED;
  JexGALRequest back(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_TRUE(back.getSearchString().equals(JexString(u"smith")));
  JexGALResponse response;
  EXPECT_EQ(response.getResultCount(), 0);
  EXPECT_FALSE(response.hasResultCount());
  JexContactEx found;
  EXPECT_TRUE(found.getContactId().isNull());
  found.setContactId(JexBlob(reinterpret_cast<const uint8_t*>("id1"), 3));
  JexObjectList ids;
  ids.add(found.getContactId());
  JexContactDetailsRequest details;
  details.setObjectIds(ids);
  details.setAccountPassword(JexString(u"pw-again"));
  EXPECT_EQ(std::u16string(details.toString().c_str()).find(u"pw-again"), std::u16string::npos);
}
