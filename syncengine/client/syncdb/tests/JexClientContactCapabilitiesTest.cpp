// The contact capabilities the client context declares for the phone's
// address book.

#include "JexContactCapabilities.h"
#include "JexSyncDbTestSupport.h"

using namespace syncdbtest;

namespace {
// Checks the field table behind the context's contact capabilities: the total number of fields and
// parameter combinations, the counts of a few single fields, and the default value and maximum
// reported for a field with a given parameter set. The numbers depend on each other, so changing
// one field's combinations also moves the total.
class JexClientContactCapabilitiesTest : public clientcore::ClientCoreTest {};
}  // namespace

TEST_F(JexClientContactCapabilitiesTest, FieldsCombinationsAndCounts) {
  clientcore::TestContext context;
  JexContactCapabilities capabilities = context.getContactCapabilities();
  int combinations = 0;
  JexObjectList fields = capabilities.getSupportedFields();
  for (uint32_t i = 0; i < fields.getSize(); ++i)
    combinations += static_cast<int>(capabilities.getSupportedParameterCombinations(fields.getIntAt(i, -1)).getSize());
  EXPECT_EQ(combinations, 54);
  EXPECT_EQ(fields.getSize(), 18u);
  // These three fields account for 32 + 3 + 4 = 39 of the 54 combinations, which leaves 15 for the
  // rest.
  EXPECT_EQ(capabilities.getSupportedParameterCombinations(4).getSize(), 32u);
  EXPECT_EQ(capabilities.getSupportedParameterCombinations(8).getSize(), 3u);
  EXPECT_EQ(capabilities.getSupportedParameterCombinations(9).getSize(), 4u);
  for (int32_t absent : {2, 11, 16, 18, 19, 23}) EXPECT_TRUE(capabilities.getSupportedParameterCombinations(absent).isEmpty());

  JexObject value;
  int32_t max = 0;
  for (int32_t field : {5, 22}) {
    ASSERT_TRUE(capabilities.getFieldDefaultValue(field, value, max, {}));
    EXPECT_EQ(max, 3) << field;
  }
  // The parameter set is judged as a whole: WORK with FAX is accepted, but adding HOME makes it
  // fail.
  ASSERT_TRUE(capabilities.getFieldDefaultValue(4, value, max, {u"WORK", u"FAX"}));
  EXPECT_EQ(max, 1);
  EXPECT_FALSE(capabilities.getFieldDefaultValue(4, value, max, {u"WORK", u"HOME", u"FAX"}));
  ASSERT_TRUE(capabilities.getFieldDefaultValue(1, value, max, {}));
  EXPECT_EQ(value.getType(), JEX_TYPE_INT_MAP);
  // A new description each time.
  EXPECT_NE(context.getContactCapabilities().getData(), capabilities.getData());
}
