/*
 * Drives the SQLite database classes on real files and checks their result codes, the values read
 * back and the files left behind. A Database is opened by Construct and makes statements, which
 * take values by an index from 0; running one gives an enumerator that stands before its first row
 * until MoveNext. A null enumerator can mean no rows or a failure, so the last result has to be
 * read straight after the call. Several tests read the file with the sqlite3 or sqlcipher shell as
 * well, so that a mistake made alike in writing and reading cannot hide.
 */
#include "Qel/Io/Database.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "IoTestRoot.h"
#include "Qel/Base/ByteBuffer.h"
#include "Qel/Base/DateTime.h"
#include "Qel/Io/DbEnumerator.h"
#include "Qel/Io/DbStatement.h"
#include "qeltest/FullStorage.h"
#include "qeltest/QelTest.h"
#include "qeltest/Sqlcipher.h"
#include "qeltest/SourceRoot.h"

using Qel::Base::ByteBuffer;
using Qel::Base::DateTime;
using Qel::Base::String;
using Qel::Io::Database;
using Qel::Io::DbEnumerator;
using Qel::Io::DbStatement;

namespace {

class DatabaseTest : public IoTestRoot {
protected:
    void OpenWithTable(Database& db) {
        // Creates the file when missing. As INTEGER PRIMARY KEY, id is SQLite's own row id, so
        // rows inserted without one are numbered from 1 in a new table; other tests count on that.
        ASSERT_EQ(db.Construct(String("/Home/t.db"), true), E_SUCCESS);
        ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE IF NOT EXISTS buddy (id INTEGER PRIMARY KEY, name NTEXT, "
                                       "score DOUBLE, seen DATETIME, photo BLOB, flag char(1))"),
                                true),
                  E_SUCCESS);
    }

    // SQL on a host file with the sqlcipher shell, keyed from outside.
    std::string Outside(const std::string& relative, const ByteBuffer& key, const std::string& sql) {
        // The key is passed with its length, not as a C string, so a zero byte inside it does not
        // cut it short.
        return qeltest::SqlcipherOutside(Host(relative),
                                         std::string(reinterpret_cast<const char*>(key.GetPointer()), key.GetLimit()), sql);
    }

    // The first row's text of table m ("" when there is none).
    static String FirstBody(Database& db) {
        // The caller owns the enumerator, and it is null when the table has no rows, hence the
        // test before MoveNext.
        std::unique_ptr<DbEnumerator> rows(db.QueryN(String("SELECT body FROM m ORDER BY rowid")));
        String body;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetStringAt(0, body);
        return body;
    }

    int CountRows(Database& db) {
        std::unique_ptr<DbEnumerator> rows(db.QueryN(String("SELECT count(*) FROM buddy")));
        // A count query gives a row even for an empty table, so 0 means no rows and -1 means that
        // the query itself failed.
        int count = -1;
        if (rows && rows->MoveNext() == E_SUCCESS) rows->GetIntAt(0, count);
        return count;
    }
};

TEST_F(DatabaseTest, OpenModesGiveTheirCodes) {
    Database missing;
    // Opening without the create mode must not leave an empty file behind, which the next check
    // confirms.
    EXPECT_EQ(missing.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE), E_FILE_NOT_FOUND);
    EXPECT_FALSE(HostExists("Home/qmr.db"));
    EXPECT_EQ(missing.Construct(String("/Home/qmr.db"), false), E_FILE_NOT_FOUND);
    // A Database whose Construct failed counts as not open, and refuses SQL by its state before
    // the SQL matters.
    EXPECT_EQ(missing.ExecuteSql(String("SELECT 1"), true), E_INVALID_STATE);

    Database created;
    ASSERT_EQ(created.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE), E_SUCCESS);
    EXPECT_TRUE(Database::Exists(String("/Home/qmr.db")));
    Database again;
    // The create mode insists on a new file. The same object is then used again: a refused
    // Construct leaves it free for another try, but after one that succeeds a further Construct is
    // an invalid state.
    EXPECT_EQ(again.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(again.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE), E_SUCCESS);
    EXPECT_EQ(again.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE), E_INVALID_STATE);

    Database nested;
    // The third argument decides whether missing folders are made. With false the absent a/b is
    // reported as a file not found; with true the folders and the file are created.
    EXPECT_EQ(nested.Construct(String("/Home/a/b/c.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE, false, nullptr),
              E_FILE_NOT_FOUND);
    EXPECT_EQ(nested.Construct(String("/Home/a/b/c.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE, true, nullptr),
              E_SUCCESS);
    Database refused;
    // A path that climbs out of /Home with .. is refused as an access error, whereas an unknown
    // mode such as 3 is an argument error.
    EXPECT_EQ(refused.Construct(String("/Home/../x.db"), true), E_ILLEGAL_ACCESS);
    EXPECT_EQ(refused.Construct(String("/Home/x.db"), 3), E_INVALID_ARG);
}

TEST_F(DatabaseTest, EncryptedFileOpensOnlyWithItsKey) {
    auto key = MakeKey(1);
    {
        // The block closes the statement and then the database before the file's bytes are
        // searched, so everything written is on disk by then.
        Database db;
        // The messenger's sequence: open, and create when the file is missing.
        ASSERT_EQ(db.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE, true, key.get(), 0),
                  E_FILE_NOT_FOUND);
        ASSERT_EQ(db.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE, true, key.get(), 0),
                  E_SUCCESS);
        ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE m (body NTEXT)"), true), E_SUCCESS);
        std::unique_ptr<DbStatement> insert(db.CreateStatementN(String("INSERT INTO m VALUES (?)")));
        ASSERT_NE(insert, nullptr);
        ASSERT_EQ(insert->BindString(0, String("private words")), E_SUCCESS);
        // An INSERT has no rows to give, so null is the right answer here and only the last result
        // tells success from failure.
        EXPECT_EQ(db.ExecuteStatementN(*insert), nullptr);
        EXPECT_EQ(GetLastResult(), E_SUCCESS);
    }
    EXPECT_EQ(ReadHostFile("Home/qmr.db").find("private words"), std::string::npos);
    // A plain SQLite file starts with this text, so its absence shows that the header is encrypted
    // along with the rows.
    EXPECT_EQ(ReadHostFile("Home/qmr.db").find("SQLite format"), std::string::npos);

    auto wrongKey = MakeKey(2);
    Database wrong;
    // The key is tried during Construct, not at the first query, so a wrong or absent key already
    // fails here.
    EXPECT_EQ(wrong.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE, wrongKey.get()), E_ILLEGAL_ACCESS);
    EXPECT_EQ(wrong.Construct(String("/Home/qmr.db"), false), E_ILLEGAL_ACCESS) << "no key";
    EXPECT_TRUE(HostExists("Home/qmr.db")) << "a failed open keeps the file";

    Database right;
    ASSERT_EQ(right.Construct(String("/Home/qmr.db"), Qel::Io::DB_OPEN_READ_WRITE, key.get()), E_SUCCESS);
    EXPECT_EQ(FirstBody(right), String("private words"));

    Database plain;
    ASSERT_EQ(plain.Construct(String("/Home/plain.db"), true), E_SUCCESS);
    // A new plain file's header is written with its first table.
    ASSERT_EQ(plain.ExecuteSql(String("CREATE TABLE m (body NTEXT)"), true), E_SUCCESS);
    Database keyedOnPlain;
    // A key given for a plain file is an error too; it is not quietly ignored.
    EXPECT_EQ(keyedOnPlain.Construct(String("/Home/plain.db"), Qel::Io::DB_OPEN_READ_WRITE, key.get()),
              E_ILLEGAL_ACCESS);

    ByteBuffer shortKey;
    // One byte short of the 16 a key needs. The length has its own code, E_INVALID_ARG, apart from
    // the E_ILLEGAL_ACCESS of a key that does not fit the file.
    shortKey.Construct(15);
    EXPECT_EQ(keyedOnPlain.Construct(String("/Home/plain.db"), Qel::Io::DB_OPEN_READ_WRITE, &shortKey),
              E_INVALID_ARG);
}

TEST_F(DatabaseTest, AKeyedFileReadsFromOutsideWithTheRawDigestKey) {
    auto key = MakeKey(3);
    {
        Database db;
        ASSERT_EQ(db.Construct(String("/Home/raw.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE, key.get()), E_SUCCESS);
        ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE m (body NTEXT); INSERT INTO m VALUES ('seen outside')"), true),
                  E_SUCCESS);
    }
    // The shell is an independent reader: if it gets the row, the key was applied in a form other
    // tools can use too, not merely one this code undoes itself.
    EXPECT_EQ(Outside("Home/raw.db", *key, "SELECT body FROM m;"), "seen outside");
    // A second key must fail, or the check above would prove nothing about the key.
    EXPECT_NE(Outside("Home/raw.db", *MakeKey(4), "SELECT body FROM m;"), "seen outside");
}

// Files keyed by earlier versions, with the 16 bytes as a passphrase: one
// written by the platform's own code of then (checked in), one by the
// sqlcipher shell with a printable key.
TEST_F(DatabaseTest, AFileKeyedWithThePassphraseOpensAndIsRekeyedOnce) {
    // One way of coming by an old file: makeKey gives the key as a buffer, write puts the file at
    // the given host path, and body is the row it must hold.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<ByteBuffer>()> makeKey;
        std::function<void(const std::string& hostPath)> write;
        const char* body;
    };
    auto printable = [] {
        auto key = std::make_unique<ByteBuffer>();
        key->Construct(16);
        // The 16 characters become the 16 bytes of the key, and Flip turns the buffer from writing
        // to reading. The shell command below has to use the same characters.
        for (char c : std::string("ParloTestKey0001")) key->SetByte(static_cast<byte>(c));
        key->Flip();
        return key;
    };
    const Case cases[] = {
        {"written by the platform", [] { return MakeKey(1); },
         [](const std::string& path) {
             std::filesystem::copy_file(std::string(QEL_SOURCE_ROOT) + "/platform/tests/io/fixtures/keyed-by-passphrase.db",
                                        path);
         },
         "written before the raw key"},
        {"written by sqlcipher", printable,
         [](const std::string& path) {
             qeltest::RunShell("sqlcipher '" + path + "' \"PRAGMA key='ParloTestKey0001'; CREATE TABLE m (body NTEXT); "
                               "INSERT INTO m VALUES ('from the shell');\"");
         },
         "from the shell"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The names are used again for each case, and copy_file fails when its target exists, so
        // the files of the case before have to go first.
        std::filesystem::remove(Host("Home/old.db"));
        std::filesystem::remove(Host("Res/old.db"));
        std::filesystem::create_directories(Host("Res"));
        c.write(Host("Home/old.db"));
        // This copy is taken before any open, because opening the one in /Home with its key
        // rewrites it.
        std::filesystem::copy_file(Host("Home/old.db"), Host("Res/old.db"));
        const std::string before = ReadHostFile("Home/old.db");
        ASSERT_FALSE(before.empty());
        auto key = c.makeKey();

        Database refused;
        // A wrong key must fail without starting the change of key, so the file's bytes are
        // compared afterwards.
        EXPECT_EQ(refused.Construct(String("/Home/old.db"), Qel::Io::DB_OPEN_READ_WRITE, MakeKey(2).get()),
                  E_ILLEGAL_ACCESS);
        EXPECT_EQ(refused.Construct(String("/Home/old.db"), false), E_ILLEGAL_ACCESS) << "no key";
        EXPECT_EQ(ReadHostFile("Home/old.db"), before) << "a refused open changes nothing";

        {
            Database db;
            ASSERT_EQ(db.Construct(String("/Home/old.db"), Qel::Io::DB_OPEN_READ_WRITE, key.get()), E_SUCCESS);
            EXPECT_EQ(FirstBody(db), String(c.body));
            EXPECT_EQ(db.ExecuteSql(String("INSERT INTO m VALUES ('after')"), true), E_SUCCESS);
        }
        EXPECT_NE(ReadHostFile("Home/old.db"), before);
        // The insert alone would have changed the bytes, so it is this outside read with the raw
        // key that proves the new form. It also shows that the old row survived and that the new
        // one went in after it.
        EXPECT_EQ(Outside("Home/old.db", *key, "SELECT body FROM m ORDER BY rowid;"),
                  std::string(c.body) + "\nafter")
            << "re-keyed to the raw key";
        Database again;
        // The same key opens the file after the change as well, so the caller need not know which
        // form it is in.
        EXPECT_EQ(again.Construct(String("/Home/old.db"), Qel::Io::DB_OPEN_READ_WRITE, key.get()), E_SUCCESS);
        Database wrong;
        EXPECT_EQ(wrong.Construct(String("/Home/old.db"), Qel::Io::DB_OPEN_READ_WRITE, MakeKey(2).get()),
                  E_ILLEGAL_ACCESS);

        Database shipped;   // a package resource opens, and cannot be re-keyed
        EXPECT_EQ(shipped.Construct(String("/Res/old.db"), Qel::Io::DB_OPEN_READ_WRITE, key.get()), E_SUCCESS);
        // The resource opens with its old passphrase form and its bytes stay as they were.
        EXPECT_EQ(ReadHostFile("Res/old.db"), before);
    }
}

TEST_F(DatabaseTest, BoundValuesRoundTripWithoutTouchingTheSql) {
    Database db;
    OpenWithTable(db);
    std::unique_ptr<DbStatement> insert(
        db.CreateStatementN(String("INSERT INTO buddy (name, score, seen, photo, flag) VALUES (?, ?, ?, ?, ?)")));
    ASSERT_NE(insert, nullptr);
    EXPECT_EQ(insert->GetParameterCount(), 5);
    // Pasted into the SQL, the quote would end the literal and the rest could drop the table; as a
    // bound value it is only data. The select below finds the row by the same text.
    const String tricky("O'Brien\"; DROP TABLE buddy; --");
    DateTime seen;
    seen.SetValue(2012, 3, 15, 14, 23, 5);
    ByteBuffer photo;
    photo.Construct(4);
    // Zeros at both ends show that the blob is kept by its length and not up to a terminator.
    const byte bytes[] = {0, 255, 7, 0};
    photo.SetArray(bytes, 0, 4);
    photo.Flip();
    ASSERT_EQ(insert->BindString(0, tricky), E_SUCCESS);
    ASSERT_EQ(insert->BindDouble(1, 2.5), E_SUCCESS);
    ASSERT_EQ(insert->BindDateTime(2, seen), E_SUCCESS);
    ASSERT_EQ(insert->BindBlob(3, photo), E_SUCCESS);
    ASSERT_EQ(insert->BindString(4, String("Y")), E_SUCCESS);
    // Five parameters have the indexes 0 to 4, so 5 is the first one past the end.
    EXPECT_EQ(insert->BindInt(5, 1), E_OUT_OF_RANGE);
    EXPECT_EQ(db.ExecuteStatementN(*insert), nullptr);
    ASSERT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(db.GetLastInsertRowId(), 1);

    std::unique_ptr<DbStatement> select(
        db.CreateStatementN(String("SELECT id, name, score, seen, photo, flag FROM buddy WHERE name = ?")));
    ASSERT_NE(select, nullptr);
    ASSERT_EQ(select->BindString(0, tricky), E_SUCCESS);
    std::unique_ptr<DbEnumerator> rows(db.ExecuteStatementN(*select));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    EXPECT_EQ(rows->GetColumnCount(), 6);
    EXPECT_EQ(rows->GetColumnName(1), String("name"));
    int id = 0;
    long long wideId = 0;
    String name;
    double score = 0;
    DateTime readSeen;
    EXPECT_EQ(rows->GetIntAt(0, id), E_SUCCESS);
    EXPECT_EQ(rows->GetInt64At(0, wideId), E_SUCCESS);
    EXPECT_EQ(wideId, 1);
    EXPECT_EQ(rows->GetStringAt(1, name), E_SUCCESS);
    EXPECT_EQ(name, tricky);
    EXPECT_EQ(rows->GetDoubleAt(2, score), E_SUCCESS);
    EXPECT_EQ(score, 2.5);
    EXPECT_EQ(rows->GetDateTimeAt(3, readSeen), E_SUCCESS);
    EXPECT_EQ(readSeen, seen);
    EXPECT_EQ(rows->GetColumnType(4), Qel::Io::DB_COLUMNTYPE_BLOB);
    EXPECT_EQ(rows->GetColumnSize(4), 4);
    ByteBuffer readPhoto;
    readPhoto.Construct(rows->GetColumnSize(4));
    EXPECT_EQ(rows->GetBlobAt(4, readPhoto), E_SUCCESS);
    // Both buffers go back to their first byte, so that the comparison starts there and not
    // wherever filling or binding left them.
    readPhoto.Rewind();
    photo.Rewind();
    EXPECT_TRUE(readPhoto.Equals(photo));
    ByteBuffer tooSmall;
    // Two bytes of room for a blob of four: the read is refused, not cut short.
    tooSmall.Construct(2);
    EXPECT_EQ(rows->GetBlobAt(4, tooSmall), E_OUT_OF_RANGE);
    // Past the only row MoveNext reports the end, and asking again gives the same answer.
    EXPECT_EQ(rows->MoveNext(), E_OUT_OF_RANGE);
    EXPECT_EQ(rows->MoveNext(), E_OUT_OF_RANGE);
    EXPECT_EQ(CountRows(db), 1) << "the quote in the value did not reach the SQL";
}

TEST_F(DatabaseTest, ColumnTypesAndNulls) {
    Database db;
    OpenWithTable(db);
    // 5000000000 is above 2147483647, the largest 32-bit integer, so the id needs 64 bits. The
    // score is not given and is therefore NULL like the name.
    ASSERT_EQ(db.ExecuteSql(String("INSERT INTO buddy (id, name) VALUES (5000000000, NULL)"), true), E_SUCCESS);
    std::unique_ptr<DbEnumerator> rows(db.QueryN(String("SELECT id, name, score, 1, 'x', 0.5 FROM buddy")));
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetColumnType(0), Qel::Io::DB_COLUMNTYPE_UNDEFINED) << "no row before MoveNext";
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    // The type follows the value in the row, not the declared column: the large id is INT64 while
    // the literal 1 is INT, and score is declared DOUBLE but reads as NULL.
    struct Case {
        int column;
        Qel::Io::DbColumnType type;
    } cases[] = {
        {0, Qel::Io::DB_COLUMNTYPE_INT64}, {1, Qel::Io::DB_COLUMNTYPE_NULL}, {2, Qel::Io::DB_COLUMNTYPE_NULL},
        {3, Qel::Io::DB_COLUMNTYPE_INT},   {4, Qel::Io::DB_COLUMNTYPE_TEXT}, {5, Qel::Io::DB_COLUMNTYPE_DOUBLE},
    };
    for (const Case& c : cases) EXPECT_EQ(rows->GetColumnType(c.column), c.type) << c.column;
    EXPECT_EQ(Qel::Io::DB_COLUMNTYPE_NULL, 5);
    // The six columns are 0 to 5. UNDEFINED is the answer both here and before the first row, and
    // the last result tells the two apart.
    EXPECT_EQ(rows->GetColumnType(6), Qel::Io::DB_COLUMNTYPE_UNDEFINED);
    EXPECT_EQ(GetLastResult(), E_OUT_OF_RANGE);
    // Starts at 7 to show that a value too wide for an int is refused and leaves the argument
    // alone, with no truncated number in it.
    int narrow = 7;
    EXPECT_EQ(rows->GetIntAt(0, narrow), E_OUT_OF_RANGE);
    EXPECT_EQ(narrow, 7);
    // Reading a NULL succeeds and overwrites the argument: a string becomes empty and a date the
    // minimum value. Both start with other contents so that the change can be seen.
    String name("unchanged");
    EXPECT_EQ(rows->GetStringAt(1, name), E_SUCCESS);
    EXPECT_TRUE(name.IsEmpty());
    DateTime when;
    when.SetValue(2000, 1, 1);
    EXPECT_EQ(rows->GetDateTimeAt(1, when), E_SUCCESS);
    EXPECT_EQ(when, DateTime::GetMinValue());
}

TEST_F(DatabaseTest, NoRowsAndFailuresAreToldApart) {
    Database db;
    OpenWithTable(db);
    // The last result is set to a failure first, so the success checked below must have been set
    // by QueryN itself.
    SetLastResult(E_FAILURE);
    EXPECT_EQ(db.QueryN(String("SELECT * FROM buddy")), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(db.QueryN(String("SELECT * FROM nowhere")), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    // SQL that does not compile fails when the statement is made, before anything is bound or run.
    EXPECT_EQ(db.CreateStatementN(String("SELEC oops")), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_ARG);
    EXPECT_EQ(db.ExecuteSql(String("ALTER TABLE buddy ADD knownPhoneNumberFlag char(1)"), true), E_SUCCESS);
    EXPECT_NE(db.ExecuteSql(String("ALTER TABLE buddy ADD knownPhoneNumberFlag char(1)"), true), E_SUCCESS)
        << "a second time fails harmlessly";
    ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE strict (v NTEXT NOT NULL)"), true), E_SUCCESS);
    // This SQL compiles but breaks the NOT NULL rule when run, and has another code than the
    // malformed SQL above.
    EXPECT_EQ(db.ExecuteSql(String("INSERT INTO strict VALUES (NULL)"), true), E_INVALID_OPERATION);
}

TEST_F(DatabaseTest, DialectUsedByTheApplications) {
    Database db;
    OpenWithTable(db);
    // The table is empty, so the second SELECT adds no row, though its DISTINCT, LIKE and IN still
    // have to be understood. The first row read is therefore the first SELECT's.
    std::unique_ptr<DbEnumerator> rows(db.QueryN(String(
        "SELECT hex(randomblob(4)), abs(random()) >= 0, ifnull(NULL, 'd'), substr('abcdef', 2, 3) "
        "UNION SELECT DISTINCT 'x', 1, 'y', 'z' FROM buddy WHERE name LIKE '%x%' OR id IN (1, 2) ORDER BY 1 ASC")));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    String hex;
    rows->GetStringAt(0, hex);
    // Four random bytes make eight hex digits.
    EXPECT_EQ(hex.GetLength(), 8);
    String tail;
    rows->GetStringAt(3, tail);
    // The substr function counts from 1, so three characters from position 2 of abcdef are bcd.
    EXPECT_EQ(tail, String("bcd"));
}

// One string taking the texts of row after row reads each as a new string
// would: a shorter text after a longer one, an empty one, a NULL, a text
// holding a NUL character and one that is not UTF-8.
TEST_F(DatabaseTest, AStringReadRowAfterRowHoldsEachTextWhole) {
    Database db;
    OpenWithTable(db);
    // Row 6 is A, a byte FF that can never occur in UTF-8, and B. Row 7 ends in character 233,
    // which takes two bytes in UTF-8.
    std::unique_ptr<DbEnumerator> rows(db.QueryN(String(
        "SELECT 1, 'a text long enough to need room of its own' UNION ALL SELECT 2, 'ab' UNION ALL "
        "SELECT 3, '' UNION ALL SELECT 4, NULL UNION ALL SELECT 5, 'x' || char(0) || 'y' UNION ALL "
        "SELECT 6, CAST(x'41FF42' AS TEXT) UNION ALL SELECT 7, 'caf' || char(233) ORDER BY 1")));
    ASSERT_NE(rows, nullptr);
    // Lives outside the loop on purpose: if a read left old characters behind, row 2 would show
    // the tail of the long text after its ab. The fresh string read from the same row is the
    // measure.
    String reused;
    std::vector<String> read;
    while (rows->MoveNext() == E_SUCCESS) {
        ASSERT_EQ(rows->GetStringAt(1, reused), E_SUCCESS);
        String fresh;
        ASSERT_EQ(rows->GetStringAt(1, fresh), E_SUCCESS);
        EXPECT_EQ(reused, fresh) << read.size();
        read.push_back(reused);
    }
    ASSERT_EQ(read.size(), 7u);
    EXPECT_EQ(read[0], String("a text long enough to need room of its own"));
    EXPECT_EQ(read[1], String("ab"));
    EXPECT_TRUE(read[2].IsEmpty());
    EXPECT_TRUE(read[3].IsEmpty());
    // A length of 3 shows that the NUL in the middle did not end the text.
    ASSERT_EQ(read[4].GetLength(), 3);
    EXPECT_EQ(read[4][0], u'x');
    EXPECT_EQ(read[4][1], 0);
    EXPECT_EQ(read[4][2], u'y');
    // What replaces the invalid byte is left open; the test asks only that A and B survive at the
    // ends with something between them.
    ASSERT_GE(read[5].GetLength(), 3);
    EXPECT_EQ(read[5][0], u'A');
    EXPECT_EQ(read[5][read[5].GetLength() - 1], u'B');
    EXPECT_EQ(read[6].ToStdString(), std::u16string(u"caf\u00E9"));
}

// Texts bound again and again to one statement, long after short and short
// after long, on two parameters and beside a run whose rows are still read:
// the file holds each row's bytes as bound, read back with the sqlite3 tool.
TEST_F(DatabaseTest, TextsBoundAgainReachTheFileAsBound) {
    Database db;
    OpenWithTable(db);
    std::unique_ptr<DbStatement> insert(
        db.CreateStatementN(String("INSERT INTO buddy (id, name, flag, seen) VALUES (?, ?, ?, ?)")));
    ASSERT_NE(insert, nullptr);
    const std::string longText(300, 'w');
    // The emoji is two UTF-16 units but one four-byte sequence, F09F9880. The lone surrogate D800
    // has no UTF-8 form and is expected as EFBFBD, the replacement character, between 78 for x and
    // 79 for y.
    const struct {
        std::u16string name;
        const char* flag;
        const char* hexName;   // the UTF-8 the file must hold, as the tool shows it
    } cases[] = {
        {u"a", "Y", "61"},
        {std::u16string(longText.begin(), longText.end()), "N", nullptr},
        {u"", "Y", ""},
        {u"fifteen letters", "abcdefghijklmnopqrstuvwxyz", "6669667465656E206C657474657273"},
        {u"Gr\u00FC\u00DFe \u65E5\u672C", "Y", "4772C3BCC39F6520E697A5E69CAC"},
        {u"\U0001F600!", "\u00E9", "F09F988021"},
        {std::u16string(u"x") + char16_t(0xD800) + u"y", "Y", "78EFBFBD79"},
        {u"b", "Y", "62"},
    };
    std::unique_ptr<DbStatement> select(db.CreateStatementN(String("SELECT name FROM buddy WHERE name = ?")));
    ASSERT_NE(select, nullptr);
    // Bound now but first run after the loop, so the value has to last through all the binds and
    // runs of the other statement.
    ASSERT_EQ(select->BindString(0, String("a")), E_SUCCESS);
    int id = 0;
    for (const auto& c : cases) {
        const String name(c.name.c_str());
        ASSERT_EQ(insert->BindInt(0, id), E_SUCCESS);
        ASSERT_EQ(insert->BindString(1, name), E_SUCCESS);
        ASSERT_EQ(insert->BindString(2, String(c.flag)), E_SUCCESS);
        DateTime seen;
        // The ids 0 to 7 give the days 1 to 8, so each row has its own date.
        ASSERT_EQ(seen.SetValue(2012, 3, 1 + id, 14, 23, 5), E_SUCCESS);
        ASSERT_EQ(insert->BindDateTime(3, seen), E_SUCCESS);
        ASSERT_EQ(db.ExecuteStatementN(*insert), nullptr);
        ASSERT_EQ(GetLastResult(), E_SUCCESS);
        ++id;
    }
    // A run still read while the other statement binds and runs again.
    std::unique_ptr<DbEnumerator> rows(db.ExecuteStatementN(*select));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    // Only id and name are bound again. The new row, id 8, takes the Y flag and 8 March from the
    // last case, id 7.
    ASSERT_EQ(insert->BindInt(0, id), E_SUCCESS);
    ASSERT_EQ(insert->BindString(1, String("a")), E_SUCCESS);
    ASSERT_EQ(db.ExecuteStatementN(*insert), nullptr);
    int matches = 0;
    // The first row is already current, so the loop reads before it moves.
    do {
        String read;
        ASSERT_EQ(rows->GetStringAt(0, read), E_SUCCESS);
        EXPECT_EQ(read, String("a"));
        ++matches;
    } while (rows->MoveNext() == E_SUCCESS);
    // SQLite does not settle whether a query under way sees a row inserted meanwhile, so only a
    // lower bound holds. The fresh run below must find both rows named a, ids 0 and 8.
    EXPECT_GE(matches, 1);
    ASSERT_EQ(select->BindString(0, String("a")), E_SUCCESS);
    // The new run starts before reset deletes the old enumerator, so deleting an outdated
    // enumerator must not disturb the run that replaced it.
    rows.reset(db.ExecuteStatementN(*select));
    ASSERT_NE(rows, nullptr);
    matches = 0;
    while (rows->MoveNext() == E_SUCCESS) ++matches;
    EXPECT_EQ(matches, 2);
    // The enumerator and the statements go before the shell opens the file, so that no unfinished
    // query still holds it.
    rows.reset();
    insert.reset();
    select.reset();

    std::string expected;
    id = 0;
    for (const auto& c : cases) {
        // A null hexName stands for the long text: w is the byte 77 in hex, so 300 of them show as
        // 600 sevens.
        const std::string hexName = c.hexName ? c.hexName : std::string(2 * longText.size(), '7');
        expected += std::to_string(id) + "|" + hexName + "|" + c.flag + "|2012-03-0" + std::to_string(1 + id) +
                    " 14:23:05.000\n";
        ++id;
    }
    expected += std::to_string(id) + "|61|Y|2012-03-08 14:23:05.000";   // the other bindings kept
    EXPECT_EQ(qeltest::RunShell("sqlite3 '" + Host("Home/t.db") +
                                "' \"SELECT id, hex(name), flag, seen FROM buddy ORDER BY id\""),
              expected);
}

TEST_F(DatabaseTest, StoredDateTextsReadInEveryFormTheyComeIn) {
    Database db;
    OpenWithTable(db);
    // A fraction is read as decimals of a second, so .5 is 500 milliseconds and .25 is 250. One to
    // three digits are accepted, while a bare point or four digits are not. A T, a leading space
    // and a one-digit hour pass; 30 February is no day and fails.
    const struct {
        const char* text;
        result read;
        int hour, millisecond;
    } cases[] = {
        {"2026-03-01 09:07:05", E_SUCCESS, 9, 0},      {"2026-03-01T09:07:05.5", E_SUCCESS, 9, 500},
        {"2026-03-01 09:07:05.25", E_SUCCESS, 9, 250}, {"2026-03-01 21:07:05.123", E_SUCCESS, 21, 123},
        {" 2026-03-01 09:07:05", E_SUCCESS, 9, 0},     {"2026-03-01 9:07:05", E_SUCCESS, 9, 0},
        {"2026-03-01", E_SUCCESS, 0, 0},               {"2026-02-30 09:07:05", E_INVALID_FORMAT, 0, 0},
        {"2026-03-01 09:07:05.", E_INVALID_FORMAT, 0, 0}, {"2026-03-01 09:07:05.1234", E_INVALID_FORMAT, 0, 0},
        {"2026-03-01 09:07:0x", E_INVALID_FORMAT, 0, 0},
    };
    for (const auto& c : cases) {
        // The literal is selected without a table, so the text reaches the date reader exactly as
        // written here.
        std::unique_ptr<DbEnumerator> rows(db.QueryN(String((std::string("SELECT '") + c.text + "'").c_str())));
        ASSERT_NE(rows, nullptr) << c.text;
        ASSERT_EQ(rows->MoveNext(), E_SUCCESS) << c.text;
        DateTime value;
        ASSERT_EQ(rows->GetDateTimeAt(0, value), c.read) << c.text;
        if (c.read != E_SUCCESS) continue;
        // Folds the date into one number, 2026 * 10000 + 3 * 100 + 1, so that a single check
        // covers all three fields.
        EXPECT_EQ(value.GetYear() * 10000 + value.GetMonth() * 100 + value.GetDay(), 20260301) << c.text;
        EXPECT_EQ(value.GetHour(), c.hour) << c.text;
        // 7 minutes and 5 seconds make 705. An hour of 0 marks the case with a date only, whose
        // time must be all zero.
        EXPECT_EQ(value.GetMinute() * 100 + value.GetSecond(), c.hour == 0 ? 0 : 705) << c.text;
        EXPECT_EQ(value.GetMillisecond(), c.millisecond) << c.text;
    }
}

TEST_F(DatabaseTest, DateTimesKeepTheirOrder) {
    Database db;
    OpenWithTable(db);
    std::unique_ptr<DbStatement> insert(db.CreateStatementN(String("INSERT INTO buddy (id, seen) VALUES (?, ?)")));
    ASSERT_NE(insert, nullptr);
    struct Stamp {
        int id;
        int year, month, day, hour, minute, second;
    } stamps[] = {
        {1, 2012, 11, 2, 0, 0, 0}, {2, 999, 1, 1, 0, 0, 0}, {3, 2012, 2, 11, 23, 59, 59}, {4, 2012, 2, 11, 9, 0, 0},
    };
    for (const Stamp& stamp : stamps) {
        DateTime value;
        ASSERT_EQ(value.SetValue(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute, stamp.second),
                  E_SUCCESS);
        ASSERT_EQ(insert->BindInt(0, stamp.id), E_SUCCESS);
        ASSERT_EQ(insert->BindDateTime(1, value), E_SUCCESS);
        ASSERT_EQ(db.ExecuteStatementN(*insert), nullptr);
        ASSERT_EQ(GetLastResult(), E_SUCCESS);
    }
    // This text form is put in as a literal, since BindDateTime writes the year first. It would
    // not sort by time among the others, so the ordering query leaves id 5 out.
    ASSERT_EQ(db.ExecuteSql(String("INSERT INTO buddy (id, seen) VALUES (5, '01/01/1900 12:00:00')"), true), E_SUCCESS);
    std::unique_ptr<DbEnumerator> rows(db.QueryN(String("SELECT id, seen FROM buddy WHERE id < 5 ORDER BY seen ASC")));
    ASSERT_NE(rows, nullptr);
    std::string order;
    while (rows->MoveNext() == E_SUCCESS) {
        int id = 0;
        rows->GetIntAt(0, id);
        order += std::to_string(id);
    }
    // Dates are sorted as texts, which matches time only because the fields are padded and run
    // from year to second: 0999 comes before 2012, then 02-11 09:00, 02-11 23:59 and 11-02.
    EXPECT_EQ(order, "2431");
    std::unique_ptr<DbEnumerator> legacy(db.QueryN(String("SELECT seen FROM buddy WHERE id = 5")));
    ASSERT_NE(legacy, nullptr);
    ASSERT_EQ(legacy->MoveNext(), E_SUCCESS);
    DateTime value;
    EXPECT_EQ(legacy->GetDateTimeAt(0, value), E_SUCCESS) << "the platform's own text form reads too";
    EXPECT_EQ(value.GetYear(), 1900);
    ASSERT_EQ(db.ExecuteSql(String("UPDATE buddy SET seen = 'soon' WHERE id = 5"), true), E_SUCCESS);
    std::unique_ptr<DbEnumerator> bad(db.QueryN(String("SELECT seen FROM buddy WHERE id = 5")));
    ASSERT_EQ(bad->MoveNext(), E_SUCCESS);
    // A text that is no date is a format error, unlike a NULL, which reads as the minimum date.
    EXPECT_EQ(bad->GetDateTimeAt(0, value), E_INVALID_FORMAT);
}

TEST_F(DatabaseTest, ADateIsStoredAsItsTextWithMilliseconds) {
    Database db;
    OpenWithTable(db);
    std::unique_ptr<DbStatement> insert(db.CreateStatementN(String("INSERT INTO buddy (id, seen) VALUES (?, ?)")));
    ASSERT_NE(insert, nullptr);
    const struct {
        int year, month, day, hour, minute, second, millisecond;
        const char* text;
    } cases[] = {
        {999, 1, 1, 0, 0, 0, 0, "0999-01-01 00:00:00.000"},
        {2012, 2, 11, 23, 59, 59, 42, "2012-02-11 23:59:59.042"},
        {9999, 12, 31, 9, 5, 7, 999, "9999-12-31 09:05:07.999"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& c = cases[i];
        DateTime value;
        ASSERT_EQ(value.SetValue(c.year, c.month, c.day, c.hour, c.minute, c.second), E_SUCCESS);
        // SetValue is given fields down to the second, so the milliseconds are added in a step of
        // their own.
        ASSERT_EQ(value.AddMilliseconds(c.millisecond), E_SUCCESS);
        ASSERT_EQ(insert->BindInt(0, i), E_SUCCESS);
        ASSERT_EQ(insert->BindDateTime(1, value), E_SUCCESS);
        ASSERT_EQ(db.ExecuteStatementN(*insert), nullptr);
        std::unique_ptr<DbEnumerator> rows(
            db.QueryN(String(("SELECT seen FROM buddy WHERE id = " + std::to_string(i)).c_str())));
        ASSERT_TRUE(rows && rows->MoveNext() == E_SUCCESS);
        String text;
        ASSERT_EQ(rows->GetStringAt(0, text), E_SUCCESS);
        // Each field is padded to its full width: the year 999 becomes 0999 and 42 milliseconds
        // become .042, not .42.
        EXPECT_EQ(text.ToUtf8(), c.text);
        DateTime back;
        ASSERT_EQ(rows->GetDateTimeAt(0, back), E_SUCCESS);
        // The date read back must equal the bound one to the millisecond, so nothing is lost by
        // storing text.
        EXPECT_EQ(back, value);
    }
}

TEST_F(DatabaseTest, TransactionsRollBackAndDoNotNest) {
    Database db;
    OpenWithTable(db);
    EXPECT_EQ(db.CommitTransaction(), E_INVALID_STATE);
    EXPECT_EQ(db.RollbackTransaction(), E_INVALID_STATE);
    ASSERT_EQ(db.BeginTransaction(), E_SUCCESS);
    // The refused second begin leaves the first transaction open, as the insert and the rollback
    // after it show.
    EXPECT_EQ(db.BeginTransaction(), E_INVALID_STATE);
    ASSERT_EQ(db.ExecuteSql(String("INSERT INTO buddy (name) VALUES ('a')"), false), E_SUCCESS);
    // The connection sees its own row before the commit; the rollback then takes it away again.
    EXPECT_EQ(CountRows(db), 1);
    ASSERT_EQ(db.RollbackTransaction(), E_SUCCESS);
    EXPECT_EQ(CountRows(db), 0);
    ASSERT_EQ(db.BeginTransaction(), E_SUCCESS);
    ASSERT_EQ(db.ExecuteSql(String("INSERT INTO buddy (name) VALUES ('b')"), false), E_SUCCESS);
    ASSERT_EQ(db.CommitTransaction(), E_SUCCESS);
    // A second connection sees only what was committed, so a count of 1 shows that b reached the
    // file.
    Database other;
    ASSERT_EQ(other.Construct(String("/Home/t.db"), false), E_SUCCESS);
    EXPECT_EQ(CountRows(other), 1);
}

TEST_F(DatabaseTest, EnumeratorResetAndStatementReuse) {
    Database db;
    OpenWithTable(db);
    std::unique_ptr<DbStatement> insert(db.CreateStatementN(String("INSERT INTO buddy (name) VALUES (?)")));
    ASSERT_NE(insert, nullptr);
    for (const char* name : {"a", "b", "c"}) {
        ASSERT_EQ(insert->BindString(0, String(name)), E_SUCCESS);
        ASSERT_EQ(db.ExecuteStatementN(*insert), nullptr);
        ASSERT_EQ(GetLastResult(), E_SUCCESS);
    }
    // The three inserts get ids 1 to 3, so from 2 on there are two rows, b and c.
    std::unique_ptr<DbStatement> select(db.CreateStatementN(String("SELECT name FROM buddy WHERE id >= ?")));
    ASSERT_EQ(select->BindInt(0, 2), E_SUCCESS);
    std::unique_ptr<DbEnumerator> rows(db.ExecuteStatementN(*select));
    ASSERT_NE(rows, nullptr);
    int count = 0;
    while (rows->MoveNext() == E_SUCCESS) ++count;
    EXPECT_EQ(count, 2);
    // Reset goes back to before the first row, not onto it, so MoveNext is needed before reading.
    ASSERT_EQ(rows->Reset(), E_SUCCESS);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    String first;
    rows->GetStringAt(0, first);
    EXPECT_EQ(first, String("b"));

    ASSERT_EQ(select->BindInt(0, 3), E_SUCCESS);   // a new run: the old rows are gone
    // The old enumerator must report an invalid state here, not carry on with rows of the new
    // binding.
    EXPECT_EQ(rows->MoveNext(), E_INVALID_STATE);
    std::unique_ptr<DbEnumerator> again(db.ExecuteStatementN(*select));
    ASSERT_NE(again, nullptr);
    select.reset();   // deleting the statement first leaves the enumerator empty, not dangling
    EXPECT_EQ(again->MoveNext(), E_INVALID_STATE);
}

TEST_F(DatabaseTest, SharedBetweenTwoThreads) {
    Database db;
    OpenWithTable(db);
    auto writer = [&db](const char* name) {
        // Each pass makes, binds and runs a statement of its own, so the Database is the one
        // database object the threads share.
        for (int i = 0; i < 20; ++i) {
            std::unique_ptr<DbStatement> insert(db.CreateStatementN(String("INSERT INTO buddy (name) VALUES (?)")));
            ASSERT_NE(insert, nullptr);
            insert->BindString(0, String(name));
            EXPECT_EQ(db.ExecuteStatementN(*insert), nullptr);
            EXPECT_EQ(GetLastResult(), E_SUCCESS);
        }
    };
    std::thread worker(writer, "worker");
    writer("main");
    // The worker has to be done before the count: 20 rows from each thread make 40.
    worker.join();
    EXPECT_EQ(CountRows(db), 40);
}

TEST_F(DatabaseTest, ResourceDatabasesOpenReadOnly) {
    {
        // Built in /Home, because a database under /Res cannot be created through this class. The
        // block closes it before the file is copied.
        Database seed;
        ASSERT_EQ(seed.Construct(String("/Home/seed.db"), true), E_SUCCESS);
        ASSERT_EQ(seed.ExecuteSql(String("CREATE TABLE c (name NTEXT)"), true), E_SUCCESS);
    }
    std::filesystem::copy_file(Host("Home/seed.db"), Host("Res/shipped.db"));
    Database shipped;
    // Asking for creation does no harm when the resource exists: it opens and can be read, and
    // only the write below is refused.
    ASSERT_EQ(shipped.Construct(String("/Res/shipped.db"), true), E_SUCCESS);
    std::unique_ptr<DbEnumerator> rows(shipped.QueryN(String("SELECT count(*) FROM c")));
    EXPECT_NE(rows, nullptr);
    EXPECT_EQ(shipped.ExecuteSql(String("INSERT INTO c VALUES ('x')"), true), E_ILLEGAL_ACCESS);
    Database created;
    EXPECT_EQ(created.Construct(String("/Res/new.db"), true), E_ILLEGAL_ACCESS);
    // The refused creation must not leave an empty file in the resources.
    EXPECT_FALSE(HostExists("Res/new.db"));
}

TEST_F(DatabaseTest, ExistsAndDelete) {
    // Held by pointer so that delete closes the file at a known point, before it is looked up and
    // removed by path.
    Database* db = new Database();
    ASSERT_EQ(db->Construct(String("/Home/x.db"), true), E_SUCCESS);
    delete db;
    EXPECT_TRUE(Database::Exists(String("/Home/x.db")));
    EXPECT_EQ(Database::Delete(String("/Home/x.db")), E_SUCCESS);
    EXPECT_FALSE(Database::Exists(String("/Home/x.db")));
    EXPECT_EQ(Database::Delete(String("/Home/x.db")), E_FILE_NOT_FOUND);
}

// A store re-keyed aside: the copy holds every row, the index and the
// user_version under the new key (or none), and the old key no longer opens
// it; the source is unchanged; an existing target is refused; a file-size
// limit fails the copy and leaves none behind.
TEST_F(DatabaseTest, ExportToCopiesTheWholeFileUnderAnotherKey) {
    auto oldKey = MakeKey(5), newKey = MakeKey(6);
    Database db;
    ASSERT_EQ(db.Construct(String("/Home/s.db"), Qel::Io::DB_OPEN_READ_WRITE_CREATE, oldKey.get()), E_SUCCESS);
    // Makes 400 rows of 88 characters each, 8 of label and 80 hex digits from 40 random bytes.
    // That is about 35,000 bytes of text, more than the file-size limit set further down allows.
    ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE m (body NTEXT); CREATE INDEX m_body ON m (body); "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                   "INSERT INTO m SELECT printf('row %03d ', i) || hex(randomblob(40)) FROM n; "
                                   "PRAGMA user_version = 3;"),
                            true),
              E_SUCCESS);
    // One query looks at all that must be copied: the row count, the largest row's label, the
    // user_version and the index name. The labels are padded with zeros, so the largest text is
    // row 400.
    const std::string query = "SELECT count(*), substr(max(body), 1, 7) FROM m; PRAGMA user_version; "
                              "SELECT name FROM sqlite_master WHERE type = 'index';";
    const std::string whole = "400|row 400\n3\nm_body";
    struct Case {
        const char* path;
        const ByteBuffer* key;
    } cases[] = {{"Home/keyed.db", newKey.get()}, {"Home/plain.db", nullptr}};
    for (const Case& c : cases) {
        ASSERT_EQ(db.ExportTo(String((std::string("/") + c.path).c_str()), c.key), E_SUCCESS) << c.path;
        if (c.key != nullptr) EXPECT_EQ(Outside(c.path, *c.key, query), whole);
        else EXPECT_EQ(qeltest::RunShell("sqlite3 '" + Host(c.path) + "' \"" + query + "\" 2>&1"), whole);
        EXPECT_NE(Outside(c.path, *oldKey, query), whole) << c.path;
    }
    // The refusal must also leave the earlier copy alone, so it is read once more with the new
    // key.
    EXPECT_EQ(db.ExportTo(String("/Home/keyed.db"), oldKey.get()), E_FILE_ALREADY_EXIST);
    EXPECT_EQ(Outside("Home/keyed.db", *newKey, query), whole);
    EXPECT_EQ(Outside("Home/s.db", *oldKey, query), whole);

    // A file-size limit holds for the whole process, so it is set in a child, and the parent can
    // go on writing freely.
    pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process when the limit is passed; when ignored, the
        // write fails with an error that ExportTo can report.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {16384, 16384};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Status 0 means that the export failed as wanted. Leaving by _exit skips the destructors
        // and exit handlers, which belong to state copied from the parent.
        _exit(IsFailed(db.ExportTo(String("/Home/full.db"), newKey.get())) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The first half rules out a child killed by a signal, which would have no exit status to
    // trust.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(HostExists("Home/full.db"));
    EXPECT_FALSE(HostExists("Home/full.db-journal"));
    EXPECT_EQ(Outside("Home/s.db", *oldKey, query), whole);
}

// On a full storage (a file-size limit, a really full disk) a transaction
// fails with E_STORAGE_FULL at its journal and leaves the file whole with
// the rows it had, plain or keyed; an export leaves no file; once there is
// room the same transaction goes through.
class DatabaseFullStorageTest : public DatabaseTest, public ::testing::WithParamInterface<qeltest::FullStorageKind> {};

TEST_P(DatabaseFullStorageTest, ATransactionRefusedForRoomLeavesTheRowsWhole) {
    auto key = MakeKey(9);
    // 300 rows of 408 characters, some 120,000 bytes, so the transaction needs real room on the
    // disk.
    const String insert("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                        "INSERT INTO m SELECT printf('row %03d ', i) || hex(randomblob(200)) FROM n");
    // A null key stands for the plain file. The casts give both items one type, which a braced
    // list in a range loop needs.
    for (const ByteBuffer* sealed : {static_cast<const ByteBuffer*>(nullptr), static_cast<const ByteBuffer*>(key.get())}) {
        const std::string what = sealed != nullptr ? "keyed" : "plain";
        const std::string file = "Home/" + what + ".db";
        // The label first sorts before every text starting with row, so min(body) shows whether
        // the original row is still there. The integrity check prints ok for a file that is whole.
        const std::string count = "SELECT count(*), min(body) FROM m; PRAGMA integrity_check;";
        auto outside = [&] {
            return sealed != nullptr ? Outside(file, *sealed, count)
                                     : qeltest::RunShell("sqlite3 '" + Host(file) + "' \"" + count + "\" 2>&1");
        };
        Database db;
        ASSERT_EQ(db.Construct(String(("/" + file).c_str()), Qel::Io::DB_OPEN_READ_WRITE_CREATE, sealed), E_SUCCESS);
        ASSERT_EQ(db.ExecuteSql(String("CREATE TABLE m (body NTEXT); INSERT INTO m VALUES ('first');"), true),
                  E_SUCCESS);
        {
            qeltest::FullStorage storage(GetParam(), root_);
            storage.Fill();
            // Beginning succeeds even on the full storage; the lack of room shows only later.
            ASSERT_EQ(db.BeginTransaction(), E_SUCCESS) << what;
            result inserted = db.ExecuteSql(insert, false);
            // The refusal may come from the insert or only from the commit, so the first failure
            // is kept and the commit is not tried after a failed insert.
            result committed = IsFailed(inserted) ? inserted : db.CommitTransaction();
            EXPECT_EQ(committed, E_STORAGE_FULL) << what;
            // The result is not checked, since SQLite may already have rolled back by itself when
            // the disk was full. Either way the next transaction can begin.
            db.RollbackTransaction();
            EXPECT_EQ(FirstBody(db), String("first")) << what;
            EXPECT_EQ(db.ExportTo(String("/Home/export.db"), sealed), E_STORAGE_FULL) << what;
            EXPECT_FALSE(HostExists("Home/export.db")) << what;
            EXPECT_FALSE(HostExists("Home/export.db-journal")) << what;

            storage.Empty();
            // The same Database goes on without being opened again, so the failure must not have
            // left it stuck in a transaction.
            ASSERT_EQ(db.BeginTransaction(), E_SUCCESS) << what;
            ASSERT_EQ(db.ExecuteSql(insert, false), E_SUCCESS) << what;
            EXPECT_EQ(db.CommitTransaction(), E_SUCCESS) << what;
        }
        // The first row and the 300 of the one transaction that went through make 301; rows left
        // over from the refused one would raise the count.
        EXPECT_EQ(outside(), "301|first\nok") << what;
    }
}

QELTEST_ON_EACH_FULL_STORAGE(DatabaseFullStorageTest);

}  // namespace
