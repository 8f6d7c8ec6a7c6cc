// Stored contents as list items: paging newest first per category, heights
// per type and layout, shared formats, shown URLs, the id type, whether an
// item waits for its thumbnail, and the part of a picture a box shows.

#include "app/tests/PelagoTestSupport.h"

#include "content/PelagoContent.h"
#include "content/PelagoContentManager.h"

using Qel::Base::String;

class PelagoContentItemTest : public PelagoTest {
protected:
    void SetUp() override
    {
        PelagoTest::SetUp();
        // Rows with distinct times: (id, type, time, page, image, height).
        qeltest::RunShell(
            "mkdir -p '" + HostPath("Home") + "' && sqlite3 '" + HostPath("Home/ambrel_cnts.db3") +
            "' \"CREATE TABLE contents ( cntid VARCHAR(40) UNIQUE PRIMARY KEY, typeid INTEGER NOT NULL, timestamp "
            "INTEGER NOT NULL, hrefpage TEXT, hrefcontent TEXT, title TEXT, itemdesc TEXT, listheight INTEGER, filepath "
            "TEXT, viewcnt INTEGER NOT NULL, sender VARCHAR(256) NOT NULL, exinfo TEXT ); INSERT INTO contents VALUES "
            "('u1',1,10,'https://a.example/x','','U one','',143,'/Home/C/000000',0,'s',NULL),"
            "('u2',1,40,'ftp://b.example/','','U two','',143,'/Home/C/000000',1,'s',NULL),"
            "('i1',2,30,'http://c.example/p','','I one','',325,'/Home/C/000000',0,'s',NULL),"
            "('m1',5,20,'http://d','','M one','{1,2}x',325,'/Home/C/000000',0,'s','more'),"
            "('t1',3,50,'','','T one','text',179,'/Home/C/000000',0,'s',NULL);\"");
    }
    std::string Db() const { return "'" + HostPath("Home/ambrel_cnts.db3") + "'"; }
    // `count` rows instead, with times shared by three rows each.
    void StoreManyRows(int count)
    {
        qeltest::RunShell("sqlite3 " + Db() + " \"DELETE FROM contents; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                          "SELECT i+1 FROM n WHERE i<" + std::to_string(count - 1) + ") INSERT INTO contents SELECT "
                          "'c'||i, i%3+1, i/3, 'http://p/'||i, '', 'T'||i, '', 143, '/Home/C/000000', 0, 's', NULL "
                          "FROM n;\"");
    }
    // The one-row query of each position, as sqlite3 answers it.
    std::vector<std::string> OneRowQueries(const std::string& where, int count) const
    {
        std::string script;
        for (int i = 0; i < count; ++i)
            script += "SELECT cntid FROM contents " + where + " ORDER BY timestamp DESC LIMIT 1 OFFSET " +
                      std::to_string(i) + ";";
        std::vector<std::string> ids;
        std::string out = qeltest::RunShell("sqlite3 " + Db() + " \"" + script + "\"");
        for (size_t at = 0, end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
            ids.push_back(out.substr(at, end - at));
        if (!out.empty() && out.back() != '\n') ids.push_back(out.substr(out.rfind('\n') + 1));
        return ids;
    }
    static std::string IdAt(PelagoContentManager& m, int i)
    {
        std::unique_ptr<PelagoContent> item(m.FetchContentItem(i, true, false));
        return item ? item->id.ToUtf8() : std::string("null");
    }
    void WithItems(const std::function<void(PelagoContentManager&)>& body)
    {
        ASSERT_EQ(Run(NormalLaunch(), [&](Pelago&, FormMain&) { body(*PelagoContentManager::GetInstance()); }),
                  E_SUCCESS);
    }
};

TEST_F(PelagoContentItemTest, PagingHeightsAndFormats)
{
    WithItems([&](PelagoContentManager& m) {
        ASSERT_EQ(m.numcontents[0], 5);
        EXPECT_EQ(m.FetchContentItem(-1, true, false), nullptr);
        EXPECT_EQ(m.FetchContentItem(5, true, false), nullptr);
        struct Row { std::string id; int height; } large[] = {{"t1", 179}, {"u2", 143}, {"i1", 325}, {"m1", 325},
                                                             {"u1", 143}};
        for (int i = 0; i < 5; ++i) {
            std::unique_ptr<PelagoContent> item(m.FetchContentItem(i, true, false));
            ASSERT_NE(item, nullptr) << i;
            EXPECT_EQ(item->id.ToUtf8(), large[i].id);
            EXPECT_EQ(item->format->height, large[i].height) << large[i].id;
        }
        // The two URL rows share a format; text, image and map make their own.
        EXPECT_EQ(m.GetFormatCount(), 4);
        std::unique_ptr<PelagoContent> compact(m.FetchContentItem(0, false, false));
        std::unique_ptr<PelagoContent> select(m.FetchContentItem(0, true, true));
        EXPECT_EQ(compact->format->height, 100);
        EXPECT_EQ(select->format->height, 100);
        EXPECT_TRUE(select->format->select);
        EXPECT_NE(select->format->GetElement(PelagoContent::kSelectElement).width, 0);
        // One category pages its own rows.
        m.currentCategory = 1;
        std::unique_ptr<PelagoContent> url(m.FetchContentItem(1, true, false));
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->id, String(L"u1"));
        EXPECT_EQ(url->GetShownUrl(), String(L"a.example/x"));
        EXPECT_EQ(m.FetchContentItem(2, true, false), nullptr);
        m.currentCategory = 0;
        std::unique_ptr<PelagoContent> other(m.FetchContentItem(1, true, false));
        EXPECT_TRUE(other->GetShownUrl().IsEmpty());   // ftp: no shown URL
        // An image without an address waits for nothing; a map still asks the cache.
        std::unique_ptr<PelagoContent> image(m.FetchContentItem(2, true, false));
        std::unique_ptr<PelagoContent> map(m.FetchContentItem(3, true, false));
        EXPECT_FALSE(image->IsAsynch());
        EXPECT_TRUE(map->IsAsynch());
        ASSERT_NE(map->GetExinfo(), nullptr);
        EXPECT_EQ(*map->GetExinfo(), String(L"more"));
        EXPECT_EQ(image->GetExinfo(), nullptr);
    });
}

TEST(PelagoContentIdTest, FixedBufferOrder)
{
    PelagoContent::ID a(String(L"abc")), b(String(L"abd"));
    EXPECT_TRUE(a == String(L"abc"));
    EXPECT_TRUE(a != String(L"ab"));
    EXPECT_TRUE(a < String(L"abd"));
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    std::wstring longId(60, L'x');
    PelagoContent::ID bounded{String(longId.c_str())};
    EXPECT_EQ(bounded.ToString().GetLength(), 49);   // copies stay inside the buffer
}

TEST(PelagoContentIdTest, ThumbnailSourceTable)
{
    struct Case { int bw, bh, W, H; bool big; int x, y, w, h; } cases[] = {
        {40, 40, 78, 78, false, 0, 0, 40, 40},        // small: whole, unscaled
        {200, 100, 78, 78, false, 50, 0, 100, 100},   // the centred square
        {1000, 1000, 454, 298, true, 0, 172, 1000, 656},
        {50, 400, 454, 298, true, 0, 51, 50, 298},    // narrower: middle rows
        {900, 100, 454, 298, true, 223, 0, 454, 100}, // lower: middle columns
        {2000, 500, 454, 298, true, 619, 0, 761, 500},
    };
    for (const Case& c : cases) {
        Qel::Graphics::Rectangle r = PelagoContent::ThumbnailSource(c.bw, c.bh, c.W, c.H, c.big);
        EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({c.x, c.y, c.w, c.h}))
            << c.bw << "x" << c.bh;
    }
}

// Many rows, with times shared by three rows each: walked forwards, backwards
// and by jumps, per category, and after a row is read and one deleted, the
// items come in the order of the one-row query (read with sqlite3).
TEST_F(PelagoContentItemTest, PagesOfManyRowsKeepTheOneRowOrder)
{
    StoreManyRows(250);
    auto reference = [&](const std::string& where, int count) { return OneRowQueries(where, count); };
    WithItems([&](PelagoContentManager& m) {
        // Asked once the application has made its indexes, which order the
        // rows of one time as the one-row query does.
        const std::vector<std::string> all = reference("", 250), urls = reference("WHERE typeid=1", 84);
        ASSERT_EQ(all.size(), 250u);
        ASSERT_EQ(m.numcontents[0], 250);
        auto id = [&](int i) { return IdAt(m, i); };
        for (int i = 0; i < 250; ++i) ASSERT_EQ(id(i), all[i]) << "forwards " << i;
        for (int i = 249; i >= 0; --i) ASSERT_EQ(id(i), all[i]) << "backwards " << i;
        for (int i : {173, 5, 240, 99, 100, 0, 249}) EXPECT_EQ(id(i), all[i]) << "jump " << i;
        m.currentCategory = 1;
        ASSERT_EQ(m.numcontents[1], 84);
        for (int i = 0; i < 84; ++i) ASSERT_EQ(id(i), urls[i]) << "URLs " << i;
        m.currentCategory = 0;
        // A row read and a row deleted show at once.
        m.SetReadContent(String::FromUtf8(all[150].c_str()));
        std::unique_ptr<PelagoContent> read(m.FetchContentItem(150, true, false));
        EXPECT_EQ(read->viewcnt, 1);
        m.DeleteItem(String::FromUtf8(all[10].c_str()), true);
        EXPECT_EQ(id(10), all[11]);
        EXPECT_EQ(id(248), all[249]);
        EXPECT_EQ(id(249), "null");
    });
}

// Positions asked in jumps over 1,000 rows (a page and the next far apart,
// near each other in either direction, over the ends), after a walk that
// reads long pages: each item is the row of the one-row query.
TEST_F(PelagoContentItemTest, JumpsOverManyRowsKeepTheOneRowOrder)
{
    StoreManyRows(1000);
    WithItems([&](PelagoContentManager& m) {
        const std::vector<std::string> all = OneRowQueries("", 1000), images = OneRowQueries("WHERE typeid=2", 333);
        ASSERT_EQ(all.size(), 1000u);
        ASSERT_EQ(images.size(), 333u);
        for (int i = 0; i < 1000; i += 100) ASSERT_EQ(IdAt(m, i), all[i]) << "every hundredth " << i;
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(IdAt(m, i), all[i]) << "onward " << i;
        for (int i = 999; i >= 0; i -= 7) ASSERT_EQ(IdAt(m, i), all[i]) << "back by sevens " << i;
        for (int i : {500, 530, 524, 10, 990, 480, 481, 455, 999, 0, 26, 25, 24, 998, 400, 399})
            EXPECT_EQ(IdAt(m, i), all[i]) << "jump " << i;
        m.currentCategory = 2;
        ASSERT_EQ(m.numcontents[2], 333);
        for (int i : {0, 100, 332, 300, 301, 40, 41, 39, 200, 150, 160, 0})
            EXPECT_EQ(IdAt(m, i), images[i]) << "images " << i;
        for (int i = 0; i < 333; ++i) ASSERT_EQ(IdAt(m, i), images[i]) << "images onward " << i;
        for (int i = 332; i >= 0; --i) ASSERT_EQ(IdAt(m, i), images[i]) << "images back " << i;
    });
}
