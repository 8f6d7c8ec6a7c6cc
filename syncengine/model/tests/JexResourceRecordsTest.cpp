// Resource records: typed fields, lists under their keys, shared views and
// the wire form; ids that may name files.

#include <gtest/gtest.h>

#include <vector>

#include "JexMemoryStreams.h"
#include "JexNumbers.h"
#include "JexResourceRecords.h"

TEST(ResourceRecords, FieldsListsAndViews) {
  JexResourceObject resource;
  resource.putInt(0x69, 4);
  // Asserted rather than expected, since the reads below depend on this entry being there.
  ASSERT_EQ(resource.addContentType(JexString(u"image/png")), JEX_S_OK);
  EXPECT_EQ(resource.getContentTypeCount(), 1u);
  EXPECT_EQ(std::u16string(resource.getContentType(0).c_str()), u"image/png");
  // With one entry held, index 1 is just past the end and gives a null string, not an error.
  EXPECT_TRUE(resource.getContentType(1).isNull());
  EXPECT_EQ(resource.removeContentType(3), JEX_E_NOT_FOUND);
  // Text that is no date still sits under the key, but the typed getter answers null for it. The
  // data size was never put and reads as 0.
  resource.put(0x6A, JexString(u"not a date"));
  EXPECT_TRUE(resource.getTimestamp().isNull());
  EXPECT_EQ(resource.getDataSize(), 0);
  resource.setResourceBaseId(JexString(u"splash"));

  JexResourceInfoResponse response;
  for (int i = 0; i < 3; ++i) response.addResource(resource);
  EXPECT_EQ(response.removeResource(5), JEX_E_NOT_FOUND);
  EXPECT_EQ(response.getResourceCount(), 3u);
  // The list under key 3 holds a plain string where a record belongs; getResource must answer null
  // for it instead of passing it on as a record.
  JexObjectList odd;
  odd.add(JexString(u"x"));
  JexResourceInfoResponse strange;
  strange.put(3, odd);
  EXPECT_TRUE(strange.getResource(0).isNull());
  // A view shares the received record.
  JexIntArrayMap received;
  // The map is still empty when it is wrapped, so key 3 can only show up in it if the view writes
  // through to the same record.
  JexResourceInfoResponse view(received);
  view.addResource(resource);
  EXPECT_TRUE(received.containsKey(3));

  JexResourceInfoRequest request(1);
  request.setMaximumResponseDataSize(-1);
  request.addResource(resource);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(request.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  // Starts as a failure, so the check below passes only if createFromStream reports success
  // itself.
  JexResult r = JEX_E_FAILED;
  JexResourceInfoRequest back(JexObject::createFromStream(&in, &r));
  ASSERT_EQ(r, JEX_S_OK);
  EXPECT_EQ(back.getProtocolVersion(), 1);
  EXPECT_EQ(back.getMaximumResponseDataSize(), -1);
  EXPECT_EQ(std::u16string(back.getResource(0).getResourceBaseId().c_str()), u"splash");
}

TEST(ResourceRecords, IdsThatMayNameFiles) {
  EXPECT_TRUE(JexResourceObject::isSafeFileName(JexString(u"device_image-2.png")));
  for (const char16_t* bad : {u"", u"..", u"a/b", u"a\\b", u"../etc", u"x..y", u"c:x", u"."})
    EXPECT_FALSE(JexResourceObject::isSafeFileName(JexString(bad))) << std::string(bad, bad + std::char_traits<char16_t>::length(bad));
  // The length is passed explicitly: read up to the zero, the name would be just "a" and the
  // hidden rest would go unnoticed.
  const char16_t withNul[] = {u'a', 0, u'b'};
  EXPECT_FALSE(JexResourceObject::isSafeFileName(JexString(withNul, 3)));
  EXPECT_FALSE(JexResourceObject::isSafeFileName(JexString(JexObject())));
}
