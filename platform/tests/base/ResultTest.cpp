#include "Qel/Base/Result.h"

#include <gtest/gtest.h>

#include <string>

// The name of a result is the constant's own name; callers compare it.
TEST(ResultTest, NamesAreTheConstantNames) {
    const struct {
        result code;
        const char* name;
    } cases[] = {
        {E_SUCCESS, "E_SUCCESS"},
        {E_DEVICE_BUSY, "E_DEVICE_BUSY"},
        {E_INVALID_CONTENT, "E_INVALID_CONTENT"},
        {E_INVALID_CONTENT_ID, "E_INVALID_CONTENT_ID"},
        {E_STORAGE_FULL, "E_STORAGE_FULL"},
        {0xA0000FFF, "E_UNKNOWN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(GetErrorMessage(c.code)), c.name) << std::hex << c.code;
    EXPECT_NE(E_DEVICE_BUSY, E_INVALID_CONTENT_ID);
}
