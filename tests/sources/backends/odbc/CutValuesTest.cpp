// How the ODBC backend finishes a value its block's buffers cut short: in place, by fetching its row
// again, or by running the query again, as the statement's cursor grants. Each way is forced on SQLite;
// the way each driver and data-source option grants is pinned against the tests' servers.

#include "sources/backends/odbc/CutValues.h"
#include "sources/backends/ConnectionString.h"
#include "sources/backends/odbc/OdbcSource.h"
#include "sources/backends/OdbcTestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

namespace quibo {
namespace {

using odbc::CutWay;

const char* WayName(CutWay way) {
    switch (way) {
    case CutWay::InPlace:
        return "InPlace";
    case CutWay::FetchAgain:
        return "FetchAgain";
    case CutWay::RunAgain:
        return "RunAgain";
    }
    return "?";
}

// The way follows what the driver granted, never what it only reports: a forward-only cursor fetches
// no row again whatever its attributes say, positioning needs SQLGetData in a block too, and a driver
// known to misread positioned rows is not read in place. A block of one row reads in place whatever
// is granted or forced.
TEST(OdbcCutValues, WayFollowsTheGrant) {
    using odbc::CursorGrant;
    const SQLUINTEGER all = SQL_CA1_ABSOLUTE | SQL_CA1_POS_POSITION;
    struct Case {
        const char* name;
        CursorGrant grant;
        SQLULEN rows;
        std::optional<CutWay> forced;
        CutWay way;
    };
    const Case cases[] = {
        {"static, positions in blocks", {true, all, SQL_GD_BLOCK, false}, 100, std::nullopt, CutWay::InPlace},
        {"static, no SQLGetData in a block",
         {true, all, SQL_GD_BOUND, false},
         100,
         std::nullopt,
         CutWay::FetchAgain},
        {"static, misreads positioned rows",
         {true, all, SQL_GD_BLOCK, true},
         100,
         std::nullopt,
         CutWay::FetchAgain},
        {"forward-only, reports both", {false, all, SQL_GD_BLOCK, true}, 100, std::nullopt, CutWay::RunAgain},
        {"forward-only, positions in blocks",
         {false, all, SQL_GD_BLOCK, false},
         100,
         std::nullopt,
         CutWay::InPlace},
        {"nothing granted", {true, 0, 0, false}, 100, std::nullopt, CutWay::RunAgain},
        {"one row, nothing granted", {false, 0, 0, false}, 1, std::nullopt, CutWay::InPlace},
        {"one row, forced", {false, 0, 0, false}, 1, CutWay::RunAgain, CutWay::InPlace},
        {"forced", {true, all, SQL_GD_BLOCK, false}, 100, CutWay::RunAgain, CutWay::RunAgain},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(WayName(odbc::ChooseCutWay(c.grant, c.rows, c.forced)), WayName(c.way)) << c.name;
}

// Cut values at the ends of the result and of its blocks, two and three in a row, in rows next to each
// other, in a number column; BLOBs short and long among them (Null), and texts written as the driver
// writes a BLOB, short and long (themselves).
const char* const EdgesSql =
    "create table Edges (Id integer, Amount integer, Note text, Data);"
    "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5000) "
    "insert into Edges select i, case when i in (2, 4999) then printf('%.200c', 'a') else i end, "
    "case when i in (1, 2, 3, 1024, 1025, 5000) or i % 97 in (0, 1) then printf('%.3000c', 'x') || i "
    "else 'n' || i end, "
    "case when i % 250 = 0 then x'3132' when i % 250 = 1 then zeroblob(3000) "
    "when i % 250 = 2 then 'X''3132''' when i % 250 = 3 then 'X''' || hex(zeroblob(2000)) || '''' "
    "else i end from n;"
    "create view Plain as select Id, Amount, Note from Edges;";

// The cells of Edges, or of Plain (without Data).
void ExpectEdges(const SourceTable& table) {
    ASSERT_EQ(table.recordCount(), 5000);
    for (int r = 0; r < 5000; ++r) {
        const int i = r + 1;
        const bool longNote = i <= 3 || i == 1024 || i == 1025 || i == 5000 || i % 97 <= 1;
        ASSERT_EQ(table.cell(r, 0), SourceCell(qint64(i))) << i;
        ASSERT_EQ(table.cell(r, 1),
                  i == 2 || i == 4999 ? SourceCell(QString(200, QLatin1Char('a'))) : SourceCell(qint64(i)))
            << i;
        ASSERT_EQ(table.text(r, 2),
                  (longNote ? QString(3000, QLatin1Char('x')) : QStringLiteral("n")) + QString::number(i))
            << i;
        const SourceCell data =
            i % 250 <= 1   ? SourceCell()
            : i % 250 == 2 ? SourceCell(QStringLiteral("X'3132'"))
            : i % 250 == 3
                ? SourceCell(QStringLiteral("X'") + QString(4000, QLatin1Char('0')) + QLatin1Char('\''))
                : SourceCell(qint64(i));
        if (table.fieldCount() > 3) {
            ASSERT_EQ(table.cell(r, 3), data) << i;
        }
    }
}

// Each way reads the table whole: in place a row at a time (SQLite's driver grants no SQLGetData in a
// block), fetched again in the one run, or in a second run bound to fit the longest values. Unforced,
// SQLite's static cursor fetches rows again by their number. A BLOB's text met has the query run once
// more, with the columns that mark the BLOBs; where it runs again for the cut values of the same
// block, that one run serves both.
TEST(OdbcCutValues, EachWayReadsTheSqliteTableWhole) {
    struct Case {
        std::optional<CutWay> forced;
        CutWay way;
        size_t executions, withBlobs; // of Plain and of Edges
        bool blocks;
    };
    const Case cases[] = {
        {std::nullopt, CutWay::FetchAgain, 1, 2, true},
        {CutWay::InPlace, CutWay::InPlace, 1, 2, false},
        {CutWay::FetchAgain, CutWay::FetchAgain, 1, 2, true},
        {CutWay::RunAgain, CutWay::RunAgain, 2, 2, true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("edges.sqlite"));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, EdgesSql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    for (const Case& c : cases) {
        for (const char* table : {"Plain", "Edges"}) {
            SCOPED_TRACE(std::string(c.forced ? WayName(*c.forced) : "granted") + " " + table);
            OdbcSource source(QStringLiteral("Driver=SQLite3;Database=") + path, QString(), QString());
            if (c.forced) source.forceCutWay(*c.forced);
            ExpectEdges(source.read(QLatin1String(table), QStringLiteral("Id")));
            EXPECT_STREQ(WayName(source.cutWay()), WayName(c.way));
            EXPECT_EQ(source.executions(), std::strcmp(table, "Edges") == 0 ? c.withBlobs : c.executions);
            EXPECT_EQ(source.blockRows() > 1, c.blocks);
        }
    }
}

// A data source and the way its statements finish cut values.
struct Option {
    const char* name;
    const QString* dsn;
    bool server;
    CutWay way;
};

void PrintTo(const Option& option, std::ostream* os) {
    *os << option.name;
}

// Each plain data source, and those with the options users set for speed: MariaDB's forward-only
// cursor reports positioning in a block that it misreads and cannot fetch a row again, so its query
// runs again; with NO_CACHE=1 the static cursor asked for is still granted; psqlODBC's declare/fetch
// still grants a static cursor read in place.
const Option Options[] = {
    {"SQLite", &test::OdbcSqliteDsn, false, CutWay::FetchAgain},
    {"PostgreSQL", &test::OdbcPostgreSqlDsn, true, CutWay::InPlace},
    {"PostgreSQLDeclareFetch", &test::OdbcPostgreSqlDeclareFetchDsn, true, CutWay::InPlace},
    {"MariaDB", &test::OdbcMariaDbDsn, true, CutWay::FetchAgain},
    {"MariaDBForwardOnly", &test::OdbcMariaDbForwardOnlyDsn, true, CutWay::RunAgain},
    {"MariaDBNoCache", &test::OdbcMariaDbNoCacheDsn, true, CutWay::FetchAgain},
};

class OdbcDataSourceOption : public ::testing::TestWithParam<Option> {
protected:
    void SetUp() override {
        if (GetParam().server) test::SkipWithoutOdbcServers();
    }
};

// The 3,000 ledgers load whole through every option, the two long addresses too, with the query run
// once, or once more where the cursor can read no cut value again.
TEST_P(OdbcDataSourceOption, LoadsTheLedgersWhole) {
    const Option& option = GetParam();
    OdbcSource source(OdbcConnectionString(*option.dsn), option.server ? test::OdbcServerUser : QString(),
                      option.server ? test::OdbcServerPassword : QString());
    QString name;
    for (const QString& listed : source.tables())
        if (listed.compare(QLatin1String("Parties"), Qt::CaseInsensitive) == 0) name = listed;
    ASSERT_FALSE(name.isEmpty());
    const SourceTable table = source.read(name, QStringLiteral("Id"));
    EXPECT_STREQ(WayName(source.cutWay()), WayName(option.way));
    EXPECT_EQ(source.executions(), option.way == CutWay::RunAgain ? 2u : 1u);
    EXPECT_GT(source.blockRows(), 1u);
    ASSERT_EQ(table.recordCount(), 3000);
    for (int r = 0; r < 3000; ++r) {
        const int i = r + 1;
        ASSERT_EQ(table.rowTexts(r),
                  (QStringList{QString::number(i), QStringLiteral("Ledger %1").arg(i),
                               i == 1234 ? QString(5000, QChar(u'Ü')) + QStringLiteral("Road")
                                         : QStringLiteral("%1, Main Road").arg(i),
                               i == 2999 ? QString(5000, QChar(u'Ü')) + QStringLiteral("Lane")
                                         : QStringLiteral("Sector %1").arg(i % 90)}))
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, OdbcDataSourceOption, ::testing::ValuesIn(Options),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quibo
