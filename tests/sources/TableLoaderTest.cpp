/*
 * Tests TableLoader, which loads the entry chosen in cmbTableName from the current tab's source
 * (0: workbook or text file, 1: .mdb, 2: ODBC) into the work grid GR1 and the source grid
 * lstLedgerTree. DispatchTest gives the loader an opener that records connection strings and
 * returns a ListedSource that records reads. This shows which connection each tab opens, which
 * import types each tab accepts, the read order and the error codes. FixtureLoadTest uses the
 * LoaderFixture helpers against fixture files and checks repaired and formatted rows, alignment
 * and redraw order. It also checks when relisting the same source keeps the outcomes already
 * written into the grid.
 */
#include "sources/TableLoader.h"

#include "localdb/LocalDatabase.h"
#include "sources/backends/Source.h"
#include "sources/LoaderFixture.h"
#include "sources/SourceOpening.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace quibo {
namespace {

using test::blank;
using test::Placeholder;

// The title of the not-found box. The empty-path box uses "Quibo 1.0" instead.
const QString NotFoundTitle = QStringLiteral("Quibo");

// The two blanks on each side of the name are part of the message. Callers pass the entry
// upper-cased with its blanks removed, for example "STOCK ITEMS" → "STOCKITEMS".
QString NotFound(const char* name) {
    return QStringLiteral("Sheet named as  <%1>  not found in the specified Excel file.")
        .arg(QLatin1String(name));
}

// ---------------------------------------------------------------- a source that answers from a list

// Lists every name it is given and reads a two-column table of one record; records each read.
class ListedSource final : public Source {
public:
    struct Read {
        QString table, orderBy;
    };
    // reads is held by reference, so the vector must outlive every source built from it.
    // DispatchTest keeps it as a fixture member.
    ListedSource(QStringList tables, QStringList views, std::vector<Read>& reads)
        : m_tables(std::move(tables)), m_views(std::move(views)), m_reads(reads) {}
    QStringList tables() override { return m_tables; }
    QStringList views() override { return m_views; }
    // Every read is recorded before answering, so a test can check which name was read and with
    // what ordering. The answer is always one record with a text Name and a numeric SrNo.
    SourceTable read(const QString& table, const QString& orderBy) override {
        m_reads.push_back({table, orderBy});
        SourceTable t(
            {{QStringLiteral("Name"), ColumnKind::Text}, {QStringLiteral("SrNo"), ColumnKind::Number}});
        t.appendRow({QStringLiteral("one"), qint64(1)});
        return t;
    }
    QString describe() const override { return QStringLiteral("listed source"); }

private:
    QStringList m_tables, m_views;
    std::vector<Read>& m_reads;
};

struct Opened {
    QString connection, user, password;
};

class DispatchTest : public test::LoaderTest {
protected:
    // Each open builds a fresh ListedSource from the current tables and views, so a test can
    // change them between picks.
    ConnectionOpener opener() {
        return [this](const QString& connection, const QString& user, const QString& password) {
            opened.push_back({connection, user, password});
            if (fail)
                vb::Raise(vb::err::DatabaseError, QStringLiteral("Could not open."), QStringLiteral("Test"));
            return std::unique_ptr<Source>(std::make_unique<ListedSource>(tables, views, reads));
        };
    }
    // Sets the tab before picking, because the loader dispatches on tabSourceIndex when the Click
    // runs.
    void pickOn(int tab, const QString& entry) {
        form.tabSourceIndex = tab;
        pick(entry);
    }

    QStringList tables, views;
    std::vector<ListedSource::Read> reads;
    std::vector<Opened> opened;
    bool fail = false;
    // Declared after every member the opener's lambda reads, and destroyed before them.
    TableLoader fake{form, opener()};

    // Selects the entry, then runs the Click handler, as a user's choice in the combo would.
    void pick(const QString& entry) {
        select(entry);
        fake.cmbTableName_Click();
    }
};

TEST_F(DispatchTest, EachTabOpensItsOwnSourceWithItsOwnBoxes) {
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    form.txtMdbPath = QStringLiteral("/data/Books.mdb");
    form.txtMDBUser = QStringLiteral("admin");
    form.txtMDBPass = QStringLiteral("secret");
    form.txtODBCPath = QStringLiteral("Accounts");
    form.txtODBCUser = QStringLiteral("clerk");
    form.txtPass = QStringLiteral("pw");
    // Both spellings are listed. Workbook loads pick the "$" sheet name, and database loads pick
    // the bare table name.
    tables = {QStringLiteral("Ledgers$"), QStringLiteral("Ledgers")};

    pickOn(0, QStringLiteral("LEDGERS"));
    pickOn(1, QStringLiteral("LEDGERS"));
    pickOn(2, QStringLiteral("LEDGERS"));
    form.txtFilePath = QStringLiteral("/data/Books.XLSX");
    pickOn(0, QStringLiteral("LEDGERS"));
    form.txtFilePath = QStringLiteral("/data/text/ledgers.csv");
    pickOn(0, QStringLiteral("LEDGERS"));

    ASSERT_EQ(opened.size(), 5u);
    // Tab 0 with .xls uses the provider string with a header row. Tab 1 appends only the password,
    // and tab 2 uses just "DSN=". An ".XLSX" path, matched in any case, uses the driver string
    // instead.
    EXPECT_EQ(opened[0].connection,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Books.xls;"
                             "Extended Properties=\"Excel 8.0;HDR=YES;\""));
    EXPECT_EQ(opened[1].connection,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Books.mdb;"
                             "Jet OLEDB:Database Password=secret"));
    EXPECT_EQ(opened[2].connection, QStringLiteral("DSN=Accounts"));
    EXPECT_EQ(opened[3].connection,
              QStringLiteral(
                  "Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=/data/Books.XLSX;"));
    // A text file opens its folder, not the file, through the text driver.
    EXPECT_EQ(opened[4].connection,
              QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq=/data/text;\""));
    // Only the ODBC tab hands a user and password to the opener.
    for (const size_t i : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(opened[i].user, QString()) << i;
        EXPECT_EQ(opened[i].password, QString()) << i;
    }
    EXPECT_EQ(opened[2].user, QStringLiteral("clerk"));
    EXPECT_EQ(opened[2].password, QStringLiteral("pw"));
    // The .xls and .xlsx workbooks read the sheet, the databases the table.
    ASSERT_EQ(reads.size(), 4u);
    EXPECT_EQ(reads[0].table, QStringLiteral("Ledgers$"));
    EXPECT_EQ(reads[1].table, QStringLiteral("Ledgers"));
    EXPECT_EQ(reads[2].table, QStringLiteral("Ledgers"));
    EXPECT_EQ(reads[3].table, QStringLiteral("Ledgers$"));
}

// Neither the placeholder nor tab -1 opens a source or shows a box. The previous table's two rows
// stay in the grid.
TEST_F(DispatchTest, PlaceholderAndUnknownTabLoadNothing) {
    previousTable();
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    form.cmbTableName.Clear();
    form.cmbTableName.AddItem(Placeholder);
    form.cmbTableName.SetListIndex(0);
    fake.cmbTableName_Click();
    form.tabSourceIndex = -1;
    pick(QStringLiteral("LEDGERS"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(form.GR1.RowCount(), 2);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(DispatchTest, PlaceholderCalledDirectlyClearsTheGrid) {
    previousTable();
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    form.cmbTableName.Clear();
    form.cmbTableName.AddItem(Placeholder);
    form.cmbTableName.SetListIndex(0);
    // The placeholder passed with its blanks removed still opens nothing. Called directly, it
    // clears the grid to no columns and one row.
    fake.LoadExcelRecords(QStringLiteral(">>SelectImportType<<"));
    EXPECT_EQ(form.GR1.ColumnCount(), 0);
    EXPECT_EQ(form.GR1.RowCount(), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(boxes.shown.empty());
}

// An empty path on tab 0 shows a critical OK-only box and the same text as a prefixed status
// message. It leaves the grid with no columns and one row, and opens nothing.
TEST_F(DispatchTest, EmptyFilePathIsToldAndLeavesNoTableBehind) {
    previousTable();
    form.txtFilePath.clear();
    pickOn(0, QStringLiteral("LEDGERS"));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("File Path not entered"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Quibo 1.0"));
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkOnly);
    EXPECT_EQ(messages(), QStringList{QStringLiteral(".........File Path not entered")});
    EXPECT_EQ(form.GR1.ColumnCount(), 0);
    EXPECT_EQ(form.GR1.RowCount(), 1);
    EXPECT_TRUE(opened.empty());
}

// Which import types each loader reads as a table, takes to the register road or refuses.
TEST_F(DispatchTest, ImportTypeListsOfEachLoader) {
    enum Road { Table, Register, Refused };
    struct Case {
        const char* entry;
        Road excel, access, odbc;
    };
    const Case cases[] = {
        {"LEDGERS", Table, Table, Table},
        {"ITEM TRANSACTIONS", Table, Table, Table},
        {"H_TRANSACTIONSGST", Table, Table, Table},
        {"UPDATESTOCKITEMOPENING", Table, Table, Table},
        {"C_TRANSACTIONS", Table, Refused, Refused},
        {"EMPLOYEECATEGORIES", Table, Refused, Refused},
        {"EMPLOYEES", Table, Refused, Refused},
        {"ATTENDANCEGST", Refused, Table, Table},
        {"STTDSTRANSACTIONSGST", Refused, Table, Table},
        {"UPD05", Refused, Table, Table},
        {"SALE REGISTER", Register, Register, Register},
        {"VOUCHER REGISTER", Register, Register, Register},
        {"V_TRANSACTIONS", Register, Register, Register},
        {"PURCHASE REGISTER", Refused, Refused, Refused},
        {"SALE REGISTERGST", Refused, Refused, Refused},
        {"Ledgers", Table, Table, Table}, // the combo text is upper-cased before the lists are searched
    };
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    for (const Case& c : cases) {
        const QString entry = QString::fromLatin1(c.entry);
        // The blank-free name is the one the loaders look for, and the one the refusal box shows
        // upper-cased.
        const QString name = QString(entry).remove(QLatin1Char(' '));
        // Every name the loaders could look for is there, as a sheet and as a table.
        tables = {name + QStringLiteral("$"), name + QStringLiteral("Map$"), name,
                  name + QStringLiteral("Map")};
        const Road roads[] = {c.excel, c.access, c.odbc};
        for (int tab = 0; tab < 3; ++tab) {
            SCOPED_TRACE(std::string(c.entry) + " on tab " + std::to_string(tab));
            reads.clear();
            boxes.shown.clear();
            pickOn(tab, entry);
            // Table means one read and no box. Register means a second read whose name ends in
            // "Map" or "Map$". Refused means no read and a plain OK-only not-found box.
            switch (roads[tab]) {
            case Table:
                ASSERT_EQ(reads.size(), 1u);
                EXPECT_TRUE(boxes.shown.empty());
                break;
            case Register:
                // The register and then its map.
                ASSERT_EQ(reads.size(), 2u);
                EXPECT_TRUE(reads[1].table.endsWith(QLatin1String("Map")) ||
                            reads[1].table.endsWith(QLatin1String("Map$")));
                break;
            case Refused:
                EXPECT_TRUE(reads.empty());
                ASSERT_EQ(boxes.shown.size(), 1u);
                EXPECT_EQ(boxes.shown[0].text, NotFound(qPrintable(name.toUpper())));
                EXPECT_EQ(boxes.shown[0].title, NotFoundTitle);
                EXPECT_EQ(boxes.shown[0].icon, MsgIcon::None);
                EXPECT_EQ(boxes.shown[0].buttons, MsgButtons::OkOnly);
                break;
            }
        }
    }
}

TEST_F(DispatchTest, VoucherTypesAreReadInSerialOrderAndAskToCheckMasters) {
    struct Case {
        const char* entry;
        int tab;
        bool voucher;
    };
    const Case cases[] = {
        {"TRANSACTIONS", 0, true},     {"TRANSACTIONS", 1, true}, {"COST TRANSACTIONS", 2, true},
        {"I_TRANSACTIONS", 0, true},   {"ATTENDANCE", 1, true},   {"LEDGERS", 0, false},
        {"TRANSACTIONSGST", 0, false}, {"STOCK ITEMS", 2, false}, {"C_TRANSACTIONS", 0, false},
    };
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        const QString name = QString::fromLatin1(c.entry).remove(QLatin1Char(' '));
        tables = {name + QStringLiteral("$"), name};
        reads.clear();
        // Each flag is set to the opposite of what the load should leave, so the test sees the
        // loader change them.
        form.chkChkMst.visible = !c.voucher;
        form.chkSkipMst.visible = c.voucher;
        pickOn(c.tab, QString::fromLatin1(c.entry));
        ASSERT_EQ(reads.size(), 1u);
        // Voucher types are read ordered by SrNo, others unordered. Voucher loads also show
        // chkChkMst and hide chkSkipMst; other loads do the reverse.
        EXPECT_EQ(reads[0].orderBy, c.voucher ? QStringLiteral("SrNo") : QString());
        EXPECT_EQ(form.chkChkMst.visible, c.voucher);
        EXPECT_EQ(form.chkSkipMst.visible, !c.voucher);
    }
}

// The lookup ignores case and blanks, and the first match in list order wins. "Other$" is skipped,
// and "Stock Items$" is read as spelled, ahead of "stockitems$".
TEST_F(DispatchTest, TablesAreFoundIgnoringCaseAndBlanksAndReadAsSpelled) {
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    tables = {QStringLiteral("Other$"), QStringLiteral("Stock Items$"), QStringLiteral("stockitems$")};
    pickOn(0, QStringLiteral("STOCK ITEMS"));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].table, QStringLiteral("Stock Items$"));
}

TEST_F(DispatchTest, OdbcViewsAreSearchedAfterTables) {
    form.txtODBCPath = QStringLiteral("Accounts");
    tables = {QStringLiteral("Other")};
    // The table list has no match, so the first matching view is read as the source spells it.
    views = {QStringLiteral("Ledgers"), QStringLiteral("LEDGERS")};
    pickOn(2, QStringLiteral("LEDGERS"));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].table, QStringLiteral("Ledgers"));

    // The Access loader looks at tables only.
    reads.clear();
    form.txtMdbPath = QStringLiteral("/data/Books.mdb");
    pickOn(1, QStringLiteral("LEDGERS"));
    // The same name existing only as a view makes the database tab refuse it.
    EXPECT_TRUE(reads.empty());
    EXPECT_EQ(boxes.texts().last(), NotFound("LEDGERS"));
}

TEST_F(DispatchTest, CustomFormatCountsWhateverTheCaseOfItsName) {
    {
        // The block ends the LocalDatabase's life before the load, which looks the format up by
        // name.
        LocalDatabase db(folder.path());
        db.insert(QStringLiteral("QuiboMst_"),
                  {QStringLiteral("TName"), QStringLiteral("TType"), QStringLiteral("TNo")},
                  {QStringLiteral("MyFormat"), QStringLiteral("LEDGER"), 1});
    }
    form.txtFilePath = QStringLiteral("/data/Books.xls");
    tables = {QStringLiteral("MyFormat$")};
    // The combo's upper-cased text matches the stored "MyFormat", so a custom format is found
    // ignoring case.
    pickOn(0, QStringLiteral("MYFORMAT"));
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].table, QStringLiteral("MyFormat$"));
    EXPECT_TRUE(boxes.shown.empty());
    // The keys are the source columns upper-cased, with PROCESSSTATUS added at the end.
    EXPECT_EQ(keys(),
              (QStringList{QStringLiteral("NAME"), QStringLiteral("SRNO"), QStringLiteral("PROCESSSTATUS")}));

    // Without a format of that name the type is refused.
    pickOn(0, QStringLiteral("OTHERFORMAT"));
    EXPECT_EQ(boxes.texts(), QStringList{NotFound("OTHERFORMAT")});
}

TEST_F(DispatchTest, SourceThatCannotBeOpenedIsReportedAndLeavesNoTableBehind) {
    struct Case {
        int tab;
        const char* location;
    };
    // Each tab reports an open failure under its own code. These codes differ from the listing
    // codes SourceOpening uses (F01-0003, F01-0005, F01-0007).
    for (const Case c : {Case{0, "F01-0002"}, Case{1, "F01-0004"}, Case{2, "F01-0006"}}) {
        SCOPED_TRACE(c.location);
        previousTable();
        form.txtFilePath = QStringLiteral("/data/Books.xls");
        form.txtODBCPath = QStringLiteral("Accounts");
        fail = true;
        const int before = errors.reportCount();
        pickOn(c.tab, QStringLiteral("LEDGERS"));
        EXPECT_EQ(errors.reportCount(), before + 1);
        EXPECT_TRUE(
            errors.lastReport().contains(QLatin1String("LOCATION CODE: ") + QLatin1String(c.location)));
        // A failed open empties the grid fully, with no final blank row. Both grids have redraw
        // turned back on.
        EXPECT_EQ(form.GR1.ColumnCount(), 0);
        EXPECT_EQ(form.GR1.RowCount(), 0);
        EXPECT_TRUE(form.GR1.Redraw());
        EXPECT_TRUE(form.lstLedgerTree.Redraw());
    }
}

// A file the Excel tab does not read is never handed to the .xls reader: the load refuses it, naming it,
// and opens nothing.
TEST_F(DispatchTest, AFileTheExcelTabDoesNotReadIsRefusedNamingIt) {
    previousTable();
    // With the .xlsm extension, no connection is opened. The refusal is reported under tab 0's
    // load code.
    form.txtFilePath = QStringLiteral("/data/Books.xlsm");
    tables = {QStringLiteral("Ledgers$")};
    pickOn(0, QStringLiteral("LEDGERS"));
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(errors.reportCount(), 1);
    EXPECT_TRUE(errors.lastReport().contains(
        QStringLiteral("The source \"/data/Books.xlsm\" is not a workbook the program reads")));
    EXPECT_TRUE(errors.lastReport().contains(QLatin1String("LOCATION CODE: F01-0002")));
    EXPECT_EQ(form.GR1.ColumnCount(), 0);
}

// ---------------------------------------------------------------- loads from the fixtures

const QStringList TransactionKeys = {"SRNO",  "VCHTYPE", "VCHNO",     "VCHDATE", "REFNO",        "LEDGER",
                                     "DEBIT", "CREDIT",  "NARRATION", "ID",      "PROCESSSTATUS"};
// Headers keep the source spelling, and the added status column gets a spaced title.
const QStringList TransactionHeaders = {"SrNo",  "VchType", "VchNo",     "VchDate", "RefNo",         "Ledger",
                                        "Debit", "Credit",  "Narration", "ID",      "Process Status"};

// Rows of the Transactions fixture after an Excel-tab load: ordered by SrNo, blank keys filled down (a
// VchNo of one blank too), dates and amounts in the default patterns, the ID built.
const QList<QStringList> ExcelTransactions = {
    {"1", "Sales", "1", "08-Dec-2026", "R1", "Cash", "1500.000", "", "First", "Sales-1-08-Dec-2026-R1", ""},
    {"2", "Sales", "1", "08-Dec-2026", "R1", "Sales", "", "1500.000", "", "Sales-1-08-Dec-2026-R1", ""},
    {"3", "Sales", "1", "08-Dec-2026", "R1", "Tax", "", "0.000", "", "Sales-1-08-Dec-2026-R1", ""},
    {"4", "Receipt", "2", "09-Dec-2026", "", "Bank", "", "250.500", "", "Receipt-2-09-Dec-2026-", ""},
    {"5", "Receipt", "2", "09-Dec-2026", "", "Cash", "250.500", "", "", "Receipt-2-09-Dec-2026-", ""},
    QStringList(11, QString()),
    QStringList(11, QString()),
};

// The Access and ODBC loaders fill VchNo only when it is empty: the blank stays and runs down.
const QList<QStringList> DatabaseTransactions = {
    {"1", "Sales", "1", "08-Dec-2026", "R1", "Cash", "1500.000", "", "First", "Sales-1-08-Dec-2026-R1", ""},
    {"2", "Sales", " ", "08-Dec-2026", "R1", "Sales", "", "1500.000", "", "Sales- -08-Dec-2026-R1", ""},
    {"3", "Sales", " ", "08-Dec-2026", "R1", "Tax", "", "0.000", "", "Sales- -08-Dec-2026-R1", ""},
    {"4", "Receipt", "2", "09-Dec-2026", "", "Bank", "", "250.500", "", "Receipt-2-09-Dec-2026-", ""},
    {"5", "Receipt", "2", "09-Dec-2026", "", "Cash", "250.500", "", "", "Receipt-2-09-Dec-2026-", ""},
    QStringList(11, QString()),
};

class FixtureLoadTest : public test::LoaderTest {};

// Each load ends with its blank rows: two from the Excel tab, one from the databases.
TEST_F(FixtureLoadTest, TransactionsFromEveryKindOfSource) {
    struct Case {
        const char* name;
        std::function<void()> load;
        QList<QStringList> rows;
    };
    // The text file sits in the loadertext folder. The workbook tab loads it through the same
    // pickExcel path as the workbooks.
    const Case cases[] = {
        {"xls", [&] { pickExcel(QStringLiteral("loader.xls"), QStringLiteral("TRANSACTIONS")); },
         ExcelTransactions},
        {"xlsx", [&] { pickExcel(QStringLiteral("loader.xlsx"), QStringLiteral("TRANSACTIONS")); },
         ExcelTransactions},
        {"csv",
         [&] { pickExcel(QStringLiteral("loadertext/transactions.csv"), QStringLiteral("TRANSACTIONS")); },
         ExcelTransactions},
        {"mdb", [&] { pickAccess(QStringLiteral("loader.mdb"), QStringLiteral("TRANSACTIONS")); },
         DatabaseTransactions},
        {"odbc", [&] { pickOdbc(QStringLiteral("TRANSACTIONS")); }, DatabaseTransactions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous table is loaded first, so any leftover row or column would show in the
        // comparison.
        previousTable();
        c.load();
        EXPECT_EQ(keys(), TransactionKeys);
        EXPECT_EQ(headers(), TransactionHeaders);
        EXPECT_EQ(rows(), c.rows);
        // TRANSACTIONS is a voucher type, so it shows chkChkMst and hides chkSkipMst.
        EXPECT_TRUE(form.chkChkMst.visible);
        EXPECT_FALSE(form.chkSkipMst.visible);
        EXPECT_TRUE(boxes.shown.empty());
        EXPECT_EQ(errors.reportCount(), 0);
    }
}

// One table written as .xls, .xlsx and a Windows-1252 text file loads alike: a boolean as "True", a
// date-time whole whatever its format shows, 01-Mar-2100 and serial 60 on the calendar, a date and a
// time in amount columns as they stand, a number from 15 significant digits, accents and curly quotes.
TEST_F(FixtureLoadTest, EveryKindOfTheExcelTabLoadsACellAlike) {
    const QList<QStringList> expected = {
        {"1", "Sales", "1", "08-Dec-2026", "Café Noir", "1500.000", "", "True", "08-Dec-2026 18:00:00",
         "Sales-1-08-Dec-2026", ""},
        {"2", "Sales", "1", "08-Dec-2026", "D’Souza", "08-Dec-2026", "True", "False", "08-Dec-2026 18:00:00",
         "Sales-1-08-Dec-2026", ""},
        {"3", "Receipt", "2", "01-Mar-2100", "Bank", "123456789012346000.000", "12:30:00", "True",
         "28-Feb-1900", "Receipt-2-01-Mar-2100", ""},
        QStringList(11, QString()),
        QStringList(11, QString()),
    };
    // The source grid of the first kind is kept and compared with the others, so the three kinds
    // must match before repair as well as after.
    QList<QStringList> firstSource;
    for (const char* file : {"kinds.xls", "kinds.xlsx", "kindstext/transactions.csv"}) {
        SCOPED_TRACE(file);
        pickExcel(QString::fromLatin1(file), QStringLiteral("TRANSACTIONS"));
        EXPECT_EQ(rows(), expected);
        if (firstSource.isEmpty())
            firstSource = sourceRows();
        else
            EXPECT_EQ(sourceRows(), firstSource);
        EXPECT_EQ(errors.reportCount(), 0);
    }
}

TEST_F(FixtureLoadTest, SourceGridHoldsTheRepairedTable) {
    pickExcel(QStringLiteral("loadertext/transactions.csv"), QStringLiteral("TRANSACTIONS"));
    // The source grid holds the filled-down and formatted values under its header row. It has no
    // ID or status column and no trailing blank rows.
    const QList<QStringList> expected = {
        {"SrNo", "VchType", "VchNo", "VchDate", "RefNo", "Ledger", "Debit", "Credit", "Narration"},
        {"1", "Sales", "1", "08-Dec-2026", "R1", "Cash", "1500.000", "", "First"},
        {"2", "Sales", "1", "08-Dec-2026", "R1", "Sales", "", "1500.000", ""},
        {"3", "Sales", "1", "08-Dec-2026", "R1", "Tax", "", "0.000", ""},
        {"4", "Receipt", "2", "09-Dec-2026", "", "Bank", "", "250.500", ""},
        {"5", "Receipt", "2", "09-Dec-2026", "", "Cash", "250.500", "", ""},
    };
    EXPECT_EQ(sourceRows(), expected);
}

// The user's patterns rewrite dates and amounts, and the built ID with them; empty ones leave the general
// text.
TEST_F(FixtureLoadTest, PatternsRewriteDatesAndAmountsAndTheBuiltId) {
    struct Case {
        const char* dateFormat;
        const char* decimalPlaces;
        QStringList first, fourth;
    };
    // A user pattern rewrites every date and amount and the ID built from them. Empty patterns
    // give the general text, for example 1500 and 250.5 with no trailing zeros.
    const Case cases[] = {
        {"yyyy/mm/dd",
         "0.00",
         {"1", "Sales", "1", "2026/12/08", "R1", "Cash", "1500.00", "", "First", "Sales-1-2026/12/08-R1", ""},
         {"4", "Receipt", "2", "2026/12/09", "", "Bank", "", "250.50", "", "Receipt-2-2026/12/09-", ""}},
        {"",
         "",
         {"1", "Sales", "1", "2026-12-08", "R1", "Cash", "1500", "", "First", "Sales-1-2026-12-08-R1", ""},
         {"4", "Receipt", "2", "2026-12-09", "", "Bank", "", "250.5", "", "Receipt-2-2026-12-09-", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dateFormat);
        form.DateFormat = QString::fromLatin1(c.dateFormat);
        form.DecimalPlaces = QString::fromLatin1(c.decimalPlaces);
        pickExcel(QStringLiteral("loadertext/transactions.csv"), QStringLiteral("TRANSACTIONS"));
        // Guards the rows()[3] index below.
        ASSERT_GE(rows().size(), 4);
        EXPECT_EQ(rows()[0], c.first);
        EXPECT_EQ(rows()[3], c.fourth);
    }
}

TEST_F(FixtureLoadTest, IdFieldOfTheSourceIsFilledDownWithItsNarration) {
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("ORDERS"));
    // ID comes first because the source order is kept, and SRNO and PROCESSSTATUS are appended at
    // the end.
    EXPECT_EQ(keys(), (QStringList{"ID", "VCHTYPE", "VCHNO", "VCHDATE", "LEDGER", "AMOUNT", "NARRATION",
                                   "SRNO", "PROCESSSTATUS"}));
    const QList<QStringList> expected = {
        {"A1", "Sales Order", "7", "08-Dec-2026", "Cash", "100.000", "Note A", "1", ""},
        {"A1", "Sales Order", "7", "08-Dec-2026", "Sales", "100.000", "Note A", "2", ""},
        // A new ID: its date runs on from the row above, its narration does not.
        {"A2", "Sales Order", "8", "08-Dec-2026", "Cash", "50.000", "", "3", ""},
        {"A2", "Sales Order", "8", "08-Dec-2026", "Sales", "50.000", "Own", "4", ""},
        blank(9),
        blank(9),
    };
    EXPECT_EQ(rows(), expected);
}

// Three source records give two loaded rows: the blank one is skipped but counted in the progress
// messages, in yield.count, and in the "n/3" total. The amounts of a master table stay as read
// ("1500", "0.5").
TEST_F(FixtureLoadTest, BlankRowsAreSkippedButCountedAndMastersAreNotRepaired) {
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("LEDGERS"));
    EXPECT_EQ(keys(), (QStringList{"NAME", "PARENT", "OPENINGBALANCE", "PROCESSSTATUS"}));
    EXPECT_EQ(headers(), (QStringList{"Name", "Parent", "OpeningBalance", "Process Status"}));
    const QList<QStringList> expected = {
        {"Cash", "Cash-in-hand", "1500", ""},
        {"Bank", "Bank Accounts", "0.5", ""},
        blank(4),
        blank(4),
    };
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(messages(), (QStringList{".........Reading Records => 1/3", ".........Reading Records => 2/3",
                                       ".........Reading Records => 3/3", ""}));
    // The status panel is emptied when the load ends.
    EXPECT_EQ(form.SB.panel(QStringLiteral("msg")), QString());
    EXPECT_EQ(yield.count, 3);
    EXPECT_FALSE(form.chkChkMst.visible);
    EXPECT_TRUE(form.chkSkipMst.visible);
}

TEST_F(FixtureLoadTest, NumbersAlignRightAndTextLeft) {
    // Row 1 of the loaded transactions is checked so every column has a cell to align.
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("TRANSACTIONS"));
    ASSERT_GE(form.GR1.RowCount(), 1);
    QList<int> align;
    for (int c = 1; c <= form.GR1.ColumnCount(); ++c)
        align.append(form.GR1.CellTextAlign(1, c));
    // SrNo, VchType, VchNo, VchDate, RefNo, Ledger, Debit, Credit, Narration, ID, Process Status
    EXPECT_EQ(align, (QList<int>{2, 0, 0, 0, 0, 0, 2, 2, 0, 0, 0}));
}

TEST_F(FixtureLoadTest, AccessFormatsAmountsOfEveryTableWhileCopying) {
    pickAccess(QStringLiteral("loader.mdb"), QStringLiteral("STOCK ITEMS"));
    EXPECT_EQ(keys(), (QStringList{"NAME", "RATE", "QUANTITY", "OPENINGBALANCE", "NOTE", "PROCESSSTATUS"}));
    // Rate and Quantity take the pattern; OpeningBalance and Note are no copy-formatted headers.
    EXPECT_EQ(rows(), (QList<QStringList>{{"Nails", "12.500", "3.000", "100", "7", ""}, blank(6)}));
    // The source grid keeps the values as read.
    EXPECT_EQ(sourceRows()[1], (QStringList{"Nails", "12.5", "3", "100", "7"}));
}

TEST_F(FixtureLoadTest, OdbcViewLoadsLikeATable) {
    // UNITS comes from the test DSN and loads the same way a table does.
    pickOdbc(QStringLiteral("UNITS"));
    EXPECT_EQ(keys(), (QStringList{"NAME", "SYMBOL", "PROCESSSTATUS"}));
    EXPECT_EQ(rows(), (QList<QStringList>{{"Numbers", "Nos", ""}, blank(3)}));
}

TEST_F(FixtureLoadTest, EmptySheetGivesColumnsAndTheBlankRows) {
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("UNITS"));
    // A sheet without data gives a single column named F1, plus the status column and the two
    // blank rows.
    EXPECT_EQ(keys(), (QStringList{"F1", "PROCESSSTATUS"}));
    EXPECT_EQ(rows(), (QList<QStringList>{blank(2), blank(2)}));
    // The source grid also holds just two rows, all blank.
    EXPECT_EQ(form.lstLedgerTree.Rows(), 2);
    for (const QStringList& row : sourceRows())
        for (const QString& cell : row)
            EXPECT_EQ(cell, QString());
}

// The blank grid names none of the previous table's texts, so they go, however large that table was.
TEST_F(FixtureLoadTest, EmptySheetAfterATableKeepsNoneOfItsTexts) {
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("LEDGERS"));
    const int columns = form.lstLedgerTree.Cols();
    QList<int> alignments;
    for (int c = 0; c < columns; ++c)
        alignments.append(form.lstLedgerTree.ColAlignment(c));
    // Kept weak so the check below can see whether the load released the previous table's texts.
    const std::weak_ptr<core::TextPool> previous = form.lstLedgerTree.Texts();
    // More than one text ensures the previous table really filled the pool.
    ASSERT_GT(previous.lock()->size(), 1u);

    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("UNITS"));
    EXPECT_TRUE(previous.expired());
    EXPECT_EQ(form.lstLedgerTree.Rows(), 2);
    // The blank grid keeps the previous column count and alignments, and only its texts go.
    ASSERT_EQ(form.lstLedgerTree.Cols(), columns);
    for (int c = 0; c < columns; ++c) {
        EXPECT_EQ(form.lstLedgerTree.ColAlignment(c), alignments[c]) << c;
        for (int r = 0; r < 2; ++r)
            EXPECT_EQ(form.lstLedgerTree.TextMatrix(r, c), QString()) << r << ',' << c;
    }
}

TEST_F(FixtureLoadTest, MissingSheetClearsThePreviousTableAndSaysSo) {
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("LEDGERS"));
    // Two loaded rows plus two blank ones.
    ASSERT_EQ(form.GR1.RowCount(), 4);
    statusLine.changes.clear();

    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("STOCK ITEMS"));
    // A missing sheet is told in a box and in the status line, not reported as an error. The grid
    // is left with no columns and its final blank row.
    EXPECT_EQ(boxes.texts(), QStringList{NotFound("STOCKITEMS")});
    EXPECT_EQ(boxes.titles(), QStringList{NotFoundTitle});
    EXPECT_EQ(messages(), QStringList{QStringLiteral(".........") + NotFound("STOCKITEMS")});
    EXPECT_EQ(form.GR1.ColumnCount(), 0);
    EXPECT_EQ(form.GR1.RowCount(), 1); // the final blank row
    EXPECT_EQ(errors.reportCount(), 0);
}

TEST_F(FixtureLoadTest, TextFileRegisterIsNeverFound) {
    previousTable();
    // A text file never yields SALE REGISTER: the choice is refused with the not-found box and the
    // previous table is cleared.
    pickExcel(QStringLiteral("loadertext/transactions.csv"), QStringLiteral("SALE REGISTER"));
    EXPECT_EQ(boxes.texts(), QStringList{NotFound("SALEREGISTER")});
    EXPECT_EQ(form.GR1.ColumnCount(), 0);
    EXPECT_EQ(form.GR1.RowCount(), 1);
}

TEST_F(FixtureLoadTest, GridsAreFilledWithRedrawOffAndShownAtTheEnd) {
    test::GridEvents work, source;
    form.GR1.SetObserver(&work);
    form.lstLedgerTree.SetObserver(&source);
    pickExcel(QStringLiteral("loader.xls"), QStringLiteral("LEDGERS"));
    // The observers are detached before the asserts so the grids stop referencing the local
    // objects before they go out of scope.
    form.GR1.SetObserver(nullptr);
    form.lstLedgerTree.SetObserver(nullptr);
    // The work grid is reset and its redraw turned off before any column or row is added. Redraw
    // comes back on only after the last row batch is loaded.
    EXPECT_EQ(work.events, (QStringList{"reset", "redraw off", "columns", "rows", "cell", "rows", "cell",
                                        "rows", "redraw on", "rows"}));
    EXPECT_EQ(source.events.first(), QStringLiteral("redraw off"));
    EXPECT_EQ(source.events.last(), QStringLiteral("redraw on"));
    EXPECT_TRUE(form.GR1.Redraw());
    EXPECT_TRUE(form.lstLedgerTree.Redraw());
}

// ---------------------------------------------------------------- listed again

// Writes `bytes` over the file in place and sets its times back, as a copy that keeps times does: only
// the status-change time tells. Waits for the clock the file system reads to move on, so that it does.
void RewriteUnderItsOldTimes(const QString& path, const QByteArray& bytes) {
    const QByteArray name = QFile::encodeName(path);
    // The times are taken before writing so they can be put back afterwards.
    struct stat before {};
    ASSERT_EQ(::stat(name.constData(), &before), 0);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // The access and modification times from before the write are restored.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    struct stat after {};
    // Each utimensat call itself sets the status-change time to now. If the clock has not moved
    // past the old value, the call is retried after 1 ms, up to 1000 times.
    for (int tries = 0; tries < 1000; ++tries) {
        ASSERT_EQ(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        ASSERT_EQ(::stat(name.constData(), &after), 0);
        if (after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec)
            break;
        QThread::msleep(1);
    }
    // The same inode and size show the file was rewritten in place, not replaced. The same
    // modification time shows the restore worked.
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_size, before.st_size);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    // The status-change time is the only sign left that the file changed.
    ASSERT_TRUE(after.st_ctim.tv_sec != before.st_ctim.tv_sec ||
                after.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    // Returns an empty array when the file cannot be opened.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The focus passing through a path box lists the source again and selects the former choice again.
// Rows that hold a post's outcomes stay only when that choice names the table they came from, in the
// same file, unchanged, loaded under the same Options; anything else loads it again.
TEST_F(FixtureLoadTest, ListingTheSameFileAgainKeepsTheOutcomesInTheGrid) {
    // A real SourceOpening whose Click hook runs the loader, so relisting and reselecting
    // TRANSACTIONS either keeps the grid or loads it again.
    SourceOpening opening(form);
    opening.cmbTableName_Click = [this] { loader.cmbTableName_Click(); };
    // This local struct hides quibo::Source inside this test.
    struct Source {
        const char* file;
        int tab;
        // Points at the form's path box for this source, so a change can point it at another path.
        QString* box;
        std::function<void()> validate;
    };
    bool cancel = false;
    const Source sources[] = {
        {"loader.xls", 0, &form.txtFilePath, [&] { opening.txtFilePath_Validate(cancel); }},
        {"loadertext/transactions.csv", 0, &form.txtFilePath, [&] { opening.txtFilePath_Validate(cancel); }},
        {"loader.mdb", 1, &form.txtMdbPath, [&] { opening.txtMdbPath_Validate(cancel); }},
    };
    struct Change {
        const char* name;
        std::function<void(const QString& path, QString& box)> apply;
        bool kept;
        bool textOnly = false; // a workbook or database with bytes after its end is no longer one
        // A cell of the first row as the load that follows shows it, where the change shows there.
        const char* key = nullptr;
        const char* text = nullptr;
    };
    // Only Unchanged may keep the outcome. The other changes are a later modification time, two
    // appended bytes under the old time, the same bytes rewritten, same-size different bytes, a
    // copy at another path, new date or decimal patterns, a refused table in between, and a
    // cleared grid.
    const Change changes[] = {
        {"Unchanged", [](const QString&, QString&) {}, true},
        {"ModifiedSinceTheLoad",
         [](const QString& path, QString&) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(60),
                                          QFileDevice::FileModificationTime));
         },
         false},
        {"GrownButDatedAsBefore",
         [](const QString& path, QString&) {
             // The two bytes are appended under the old modification time, so only the size tells
             // the change.
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::Append));
             const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
             ASSERT_EQ(file.write("\r\n"), 2);
             file.flush();
             ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
         },
         false, true},
        {"RewrittenInPlaceUnderItsOldTimes",
         [](const QString& path, QString&) { RewriteUnderItsOldTimes(path, Bytes(path)); }, false},
        {"OtherBytesOfTheSameSizeUnderItsOldTimes",
         [](const QString& path, QString&) {
             // "First" and "Fresh" have the same length, so the size stays the same and the new
             // narration shows only if the file is read again.
             RewriteUnderItsOldTimes(path, Bytes(path).replace("First", "Fresh"));
         },
         false, true, "NARRATION", "Fresh"},
        {"AnotherPathToTheSameBytes",
         [](const QString& path, QString& box) {
             const QFileInfo info(path);
             QDir(info.path()).mkpath(QStringLiteral("copy"));
             box = info.path() + QStringLiteral("/copy/") + info.fileName();
             ASSERT_TRUE(QFile::copy(path, box));
         },
         false},
        {"AnotherDateFormat",
         [this](const QString&, QString&) { form.DateFormat = QStringLiteral("dd-MM-yyyy"); }, false, false,
         "ID", "Sales-1-08-12-2026-R1"},
        {"OtherDecimalPlaces",
         [this](const QString&, QString&) { form.DecimalPlaces = QStringLiteral("0.00"); }, false, false,
         "DEBIT", "1500.00"},
        {"AfterARefusedTable",
         [this](const QString&, QString&) {
             // The same entry chosen again and not found: the grid is emptied with a box.
             std::vector<ListedSource::Read> reads;
             // A loader whose source lists nothing refuses the current choice and empties the
             // grid. reads lives only as long as this lambda call.
             TableLoader refusing(form, [&](const QString&, const QString&, const QString&) {
                 return std::make_unique<ListedSource>(QStringList(), QStringList(), reads);
             });
             refusing.cmbTableName_Click();
             ASSERT_EQ(form.GR1.ColumnCount(), 0);
         },
         false},
        {"AfterTheGridWasCleared", [this](const QString&, QString&) { form.GR1.Clear(true); }, false},
    };
    for (const Source& source : sources) {
        for (const Change& change : changes) {
            // The byte-level changes run only on the text file, since a workbook or database with
            // bytes after its end is no longer one.
            if (change.textOnly && !QString::fromLatin1(source.file).endsWith(QLatin1String(".csv")))
                continue;
            SCOPED_TRACE(std::string(source.file) + " " + change.name);
            // Reset for each case because two of the changes alter the patterns.
            form.DateFormat = test::DefaultDate;
            form.DecimalPlaces = test::DefaultDecimals;
            // A fresh folder per case, so neither the copy nor the "copy" subfolder carries over
            // to the next case.
            const test::TempFolder copy;
            const QString path = copy.file(QFileInfo(QString::fromLatin1(source.file)).fileName());
            ASSERT_TRUE(QFile::copy(test::SourcesData(QString::fromLatin1(source.file)), path));
            form.tabSourceIndex = source.tab;
            *source.box = path;
            source.validate(); // lists the source
            form.cmbTableName.SelectText(QStringLiteral("TRANSACTIONS"));
            loader.cmbTableName_Click(); // the user's choice loads it
            const int status = form.GR1.ColumnCount();
            ASSERT_GT(status, 1);
            // Writes an outcome into the last column of row 1. Only a load that keeps the grid
            // leaves it there.
            form.GR1.SetCellText(1, status, QStringLiteral("CREATED "));

            change.apply(path, *source.box);
            source.validate();
            EXPECT_EQ(form.cmbTableName.Text(), QStringLiteral("TRANSACTIONS"));
            EXPECT_EQ(form.GR1.ColumnCount(), status);
            // If the column count differs, the cell checks below would read columns that are not
            // there.
            if (form.GR1.ColumnCount() != status) continue; // the rows below are not there to compare
            EXPECT_EQ(form.GR1.CellText(1, status), change.kept ? QStringLiteral("CREATED ") : QString());
            // SrNo 1 shows the first row is still the first record, whether kept or reloaded.
            EXPECT_EQ(form.GR1.CellText(1, 1), QStringLiteral("1"));
            if (change.key) {
                // Where a change shows in a cell, that cell proves the reload used the new bytes
                // or patterns.
                EXPECT_EQ(form.GR1.CellText(1, QString::fromLatin1(change.key)),
                          QString::fromLatin1(change.text));
            }
        }
    }
}

} // namespace
} // namespace quibo
