// HTTP transaction records: defaults, header rules and serialisation.

#include <gtest/gtest.h>

#include "JexHTTPTransaction.h"
#include "JexMemoryStreams.h"

namespace {
std::u16string text(const JexString& s) { return s.c_str() ? std::u16string(s.c_str(), s.getLength()) : u"<null>"; }
}  // namespace

TEST(JexHTTPTransaction, ANewTransactionHasItsRequestAndNoAnswer) {
  JexHTTPTransaction transaction(3, JexString(u"http://example.net/a?b=c"), 0x80000001ul);
  EXPECT_EQ(transaction.getTransactionId(), 3);
  EXPECT_EQ(transaction.getParentTaskId(), 0x80000001ul);
  EXPECT_EQ(transaction.getResultCode(), JEX_S_OK);
  EXPECT_TRUE(transaction.getResponse().isNull());
  JexHTTPRequest request = transaction.getRequest();
  EXPECT_EQ(request.getParentTransactionId().getValue(), 3);
  EXPECT_EQ(text(request.getTargetUrl()), u"http://example.net/a?b=c");
  EXPECT_TRUE(request.getMethod().isNull());
  // A failure result survives as its 32 bits.
  transaction.setResultCode(JEX_E_CANCELED);
  EXPECT_EQ(transaction.getResultCode(), JEX_E_CANCELED);
  EXPECT_EQ(transaction.getLong(0x100009, 0), 0xC0010009LL);
}

TEST(JexHTTPTransaction, HeadersReplaceIgnoringCaseAndMoveToTheEnd) {
  JexHTTPRequest request(JexString(u"http://h/"), JexInteger(0));
  EXPECT_EQ(request.getHeaderCount(), 0);
  JexHTTPMessageHeader none = request.getHeaderAtIndex(0);
  ASSERT_FALSE(none.isNull());
  EXPECT_EQ(text(none.getName()), u"");
  EXPECT_EQ(text(none.getValue()), u"");
  EXPECT_FALSE(request.addHTTPHeader(JexString(u"Content-Type"), JexString(u"text/plain")));
  EXPECT_FALSE(request.addHTTPHeader(JexString(u"Accept"), JexString(u"*/*")));
  EXPECT_TRUE(request.addHTTPHeader(JexString(u"content-TYPE"), JexString(u"text/xml")));
  ASSERT_EQ(request.getHeaderCount(), 2);
  EXPECT_EQ(text(request.getHeaderAtIndex(0).getName()), u"Accept");
  EXPECT_EQ(text(request.getHeaderAtIndex(1).getName()), u"content-TYPE");
  EXPECT_EQ(text(request.getHeader(JexString(u"CONTENT-type")).getValue()), u"text/xml");
  EXPECT_TRUE(request.getHeader(JexString(u"Missing")).isNull());
  EXPECT_TRUE(request.getHeaderAtIndex(5).isNull());
}

TEST(JexHTTPTransaction, ResponsesDefaultTo200AndTheRecordSerialises) {
  JexHTTPTransaction transaction(0, JexString(u"http://h/"), 7);
  JexHTTPResponse response(JexInteger(0));
  EXPECT_EQ(response.getResponseStatusCode(), 200);
  response.setResponseStatusCode(404);
  response.setMessageBody(JexString(u"gone"));
  response.addHTTPHeader(JexString(u"Server"), JexString(u"peer"));
  transaction.setResponse(response);
  JexDynamicBufferOutputStream out;
  ASSERT_EQ(transaction.serializeAll(&out), JEX_S_OK);
  JexMemoryBufferInputStream in(out.getBuffer(), out.getCount());
  JexResult result = JEX_S_OK;
  JexHTTPTransaction copy(JexObject::createFromStream(&in, &result));
  ASSERT_EQ(result, JEX_S_OK);
  EXPECT_TRUE(copy.equals(transaction));
  EXPECT_EQ(copy.getResponse().getResponseStatusCode(), 404);
  EXPECT_EQ(text(copy.getResponse().getHeader(JexString(u"server")).getValue()), u"peer");
  EXPECT_EQ(copy.getParentTaskId(), 7ul);
}
