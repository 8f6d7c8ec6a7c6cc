// The image cache's clean-up rule on a folder of files with known sizes and
// modification times, and its cache test.

#include "net/CMirelNetCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "protocol/tests/MirelRequestFixture.h"

using Qel::Base::String;

namespace {

class NetCacheTest : public MirelRequestFixture {
protected:
    void SetUp() override {
        MirelRequestFixture::SetUp();
        WriteFile("Res/MirelConfig.ini", std::string(kShippedSettings) + "MirelC5=/Home/Img/\n");
        std::filesystem::create_directories(HostPath("Home/Img"));
        ASSERT_TRUE(Config().SetCacheSize(1000, false));   // limit 1,024,000 bytes
    }

    // A file of `size` bytes modified `age` hours ago.
    void Put(const std::string& name, std::size_t size, int age) {
        WriteFile("Home/Img/" + name, std::string(size, 'x'));
        std::filesystem::last_write_time(HostPath("Home/Img/" + name),
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(age));
    }
    bool Has(const std::string& name) { return std::filesystem::exists(HostPath("Home/Img/" + name)); }
};

TEST_F(NetCacheTest, FolderPastNinetyPercentLosesItsOlderHalf) {
    struct Case {
        const char* name;
        std::size_t each;   // four files of this size
        bool cut;
    } cases[] = {
        {"900,000 bytes stay", 225000, false},
        {"950,000 bytes are cut", 237500, true},
    };
    for (const Case& c : cases) {
        Put("a.png", c.each, 4);
        Put("b.png", c.each, 3);
        Put("c.png", c.each, 2);
        Put("d.png", c.each, 1);
        CMirelNetCache cache;
        EXPECT_EQ(cache.CheckSpace(), E_SUCCESS) << c.name;
        EXPECT_EQ(Has("a.png"), !c.cut) << c.name;
        EXPECT_EQ(Has("b.png"), !c.cut) << c.name;
        EXPECT_TRUE(Has("c.png")) << c.name;
        EXPECT_TRUE(Has("d.png")) << c.name;
        std::filesystem::remove_all(HostPath("Home/Img"));
        std::filesystem::create_directories(HostPath("Home/Img"));
    }
}

TEST_F(NetCacheTest, OddCountKeepsTheMedianAndNewer) {
    Put("1.png", 400000, 5);
    Put("2.png", 400000, 4);
    Put("3.png", 400000, 3);
    CMirelNetCache cache;
    ASSERT_EQ(cache.CheckSpace(), E_SUCCESS);
    EXPECT_FALSE(Has("1.png"));
    EXPECT_TRUE(Has("2.png"));
    EXPECT_TRUE(Has("3.png"));
}

TEST_F(NetCacheTest, EmptyOrMissingFolderAndCacheHits) {
    CMirelNetCache cache;
    EXPECT_EQ(cache.CheckSpace(), E_SUCCESS);
    EXPECT_FALSE(cache.CheckCache(String("/Home/Img/none.png")));
    Put("hit.png", 10, 1);
    EXPECT_TRUE(cache.CheckCache(String("/Home/Img/hit.png")));
    ASSERT_TRUE(Config().SetImgFolder(String("/Home/Missing/"), false));
    EXPECT_NE(cache.CheckSpace(), E_SUCCESS);
}

}  // namespace
