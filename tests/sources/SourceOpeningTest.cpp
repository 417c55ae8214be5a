/*
 * Tests SourceOpening, which fills the table-name combo from a workbook, a text file, an .mdb
 * database or an ODBC source. RecordingOpener's lambda replaces the connection opener. It records
 * each connection string, user and password, then either raises a database error or returns a
 * ListedSource holding a fixed list of names. The fixture hooks cmbTableName_Click to record the
 * combo text each time it runs, and seeds GR1 so a test can tell whether a listing cleared the
 * grid. RealSourcesTest drives the default backends against fixture files and the test DSN.
 */
#include "sources/SourceOpening.h"

#include "base/FormFixture.h"
#include "sources/backends/ConnectionString.h"
#include "sources/backends/OdbcTestEnvironment.h"
#include "sources/ImportTypes.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace quibo {
namespace {

// The first entry a successful listing puts in the combo. The tests treat its selection as
// "nothing chosen", and each listing fires one Click with it selected.
const QString Placeholder = QStringLiteral(">>Select Import Type<<");

// A Source that only needs to list: tables() returns the names it was built with, and read()
// returns an empty table because listing never reads rows.
class ListedSource final : public Source {
public:
    explicit ListedSource(QStringList names) : m_names(std::move(names)) {}
    QStringList tables() override { return m_names; }
    SourceTable read(const QString&, const QString&) override { return {}; }
    QString describe() const override { return QStringLiteral("listed source"); }

private:
    QStringList m_names;
};

// Records every connection the form opens; answers with a fixed table list or fails.
struct RecordingOpener {
    struct Call {
        QString connection, user, password;
    };
    // Kept in the order the form opened the connections, so calls[0] belongs to the first listing
    // a test runs.
    std::vector<Call> calls;
    // Copied into each source when it is opened, so changing it affects only later listings. A
    // name such as "Ledgers$" is expected to appear in the combo as "LEDGERS".
    QStringList tables;
    // When set, every open raises; the failure tests expect this error to be reported under the
    // listing's location code.
    bool fail = false;

    // The lambda captures this, so the RecordingOpener must outlive the SourceOpening that holds
    // the lambda. The fixture declares connections before opening to keep that order.
    ConnectionOpener opener() {
        return [this](const QString& connection, const QString& user, const QString& password) {
            calls.push_back({connection, user, password});
            if (fail)
                vb::Raise(vb::err::DatabaseError, QStringLiteral("Could not open."), QStringLiteral("Test"));
            // A fresh ListedSource is built for each call, taking the current value of tables.
            return std::unique_ptr<Source>(std::make_unique<ListedSource>(tables));
        };
    }
};

class SourceOpeningTest : public test::FormTest {
protected:
    // The hook records the combo text at the moment Click runs, so clicks shows both how many
    // Clicks fired and which entry each one selected.
    void SetUp() override {
        opening.cmbTableName_Click = [this] { clicks.append(form.cmbTableName.Text()); };
        seedGrid();
    }
    // A loaded table: one column, one row.
    void seedGrid() {
        // Leaves exactly one column and one row, so gridCleared() becomes true only if a listing
        // empties the grid.
        form.GR1.Clear(true);
        form.GR1.AddColumn(QStringLiteral("NAME"), QStringLiteral("Name"));
        form.GR1.AddRow();
    }
    // Opening the file for writing creates it empty. This is enough because the opener is faked
    // and the listing only checks that the file exists and what its extension is.
    QString touch(const QString& name) {
        QFile file(folder.file(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }
    // The box as a listing left it, "UNITS" chosen.
    void chose(const QStringList& items, const QString& choice) {
        // The combo is cleared first so entries from an earlier loop case cannot linger.
        // SelectText records no Click, as MissingFileChangesNothing shows by expecting clicks to
        // be empty.
        form.cmbTableName.Clear();
        for (const QString& item : items)
            form.cmbTableName.AddItem(item);
        form.cmbTableName.SelectText(choice);
    }
    // Cleared means no columns and no rows. This is stricter than the one blank row that
    // TableLoader leaves behind.
    bool gridCleared() const { return form.GR1.ColumnCount() == 0 && form.GR1.RowCount() == 0; }
    QStringList entries() const { return form.cmbTableName.items(); }

    RecordingOpener connections;
    // Built after connections (member order), so the opener's captured this points at a live
    // object.
    SourceOpening opening{form, connections.opener()};
    QStringList clicks;
};

// ---------------------------------------------------------------- blank and missing paths

TEST_F(SourceOpeningTest, BlankPathEmptiesTheBoxWithoutPlaceholderAndClearsTheGrid) {
    // Each listing is given a blank or whitespace-only path. Unlike a failed listing, a blank path
    // removes even the placeholder and leaves the combo text empty.
    const std::vector<std::pair<const char*, std::function<void()>>> listings = {
        {"Excel", [&] { opening.LoadExcelSheets(QStringLiteral("  ")); }},
        {"Access",
         [&] { opening.LoadAccessTables(QString(), QStringLiteral("admin"), QStringLiteral("pw")); }},
        {"ODBC", [&] { opening.LoadODBCTables(QStringLiteral(" "), QString(), QString()); }},
    };
    // Each iteration restores the combo and adds a column, so every listing must clear them again
    // on its own.
    for (const auto& [name, listing] : listings) {
        SCOPED_TRACE(name);
        chose({Placeholder, QStringLiteral("UNITS")}, QStringLiteral("UNITS"));
        // Adds a column so the grid is not already cleared before the listing runs.
        form.GR1.AddColumn(QStringLiteral("X"), QStringLiteral("X"));
        listing();
        EXPECT_TRUE(entries().isEmpty());
        EXPECT_EQ(form.cmbTableName.Text(), QString());
        EXPECT_TRUE(gridCleared());
    }
    // Checked once after all three listings: a blank path opens no connection and fires no Click.
    EXPECT_TRUE(connections.calls.empty());
    EXPECT_TRUE(clicks.isEmpty());
}

// A missing file leaves the box as it was: the same entry stays selected, so no Click runs.
TEST_F(SourceOpeningTest, MissingFileChangesNothing) {
    // A missing .xlsm is also left alone. The next test refuses an existing .xlsm, so a missing
    // file is caught before the extension is checked.
    chose({Placeholder, QStringLiteral("UNITS")}, QStringLiteral("UNITS"));
    opening.LoadExcelSheets(folder.file(QStringLiteral("gone.xls")));
    opening.LoadExcelSheets(folder.file(QStringLiteral("gone.csv")));
    opening.LoadAccessTables(folder.file(QStringLiteral("gone.mdb")), QString(), QString());
    opening.LoadExcelSheets(folder.file(QStringLiteral("gone.xlsm")));
    EXPECT_EQ(entries(), (QStringList{Placeholder, QStringLiteral("UNITS")}));
    EXPECT_EQ(form.cmbTableName.Text(), QStringLiteral("UNITS"));
    EXPECT_EQ(form.GR1.ColumnCount(), 1);
    EXPECT_TRUE(connections.calls.empty());
    EXPECT_TRUE(clicks.isEmpty());
    // A missing file is passed over silently, with no error report.
    EXPECT_EQ(errors.reportCount(), 0);
}

// A file the Excel tab does not read (a macro-enabled workbook, a document) is refused naming it, as a
// listing whose connection fails is: passed over, it would seem to hold no sheet of any import type.
TEST_F(SourceOpeningTest, AFileOfAnotherExtensionIsRefusedNamingIt) {
    // "Books.xls.bak" shows that only the last suffix counts, so a name containing ".xls" is still
    // refused.
    for (const char* name : {"Books.xlsm", "notes.doc", "Books.xls.bak"}) {
        chose({Placeholder, QStringLiteral("UNITS")}, QStringLiteral("UNITS"));
        // Cleared per name so the size check counts only this listing's box.
        boxes.shown.clear();
        const QString path = touch(QString::fromLatin1(name));
        opening.LoadExcelSheets(path);
        // The combo keeps only the placeholder with nothing selected (ListIndex -1), which is why
        // no Click fires.
        EXPECT_EQ(entries(), QStringList{Placeholder}) << name;
        EXPECT_EQ(form.cmbTableName.ListIndex(), -1) << name;
        ASSERT_EQ(boxes.shown.size(), 1u) << name;
        EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Critical);
        EXPECT_TRUE(boxes.shown[0].text.contains(
            QStringLiteral("The source \"%1\" is not a workbook the program reads: it reads .xls and .xlsx "
                           "workbooks and .csv and .txt text files.")
                .arg(path)))
            << boxes.shown[0].text.toStdString();
        // Reported under F01-0003, the same location code as a workbook listing whose connection
        // fails.
        EXPECT_TRUE(errors.lastReport().contains(QLatin1String("LOCATION CODE: F01-0003()")));
    }
    EXPECT_EQ(form.GR1.ColumnCount(), 1);
    EXPECT_TRUE(connections.calls.empty());
    EXPECT_TRUE(clicks.isEmpty());
}

// ---------------------------------------------------------------- listings

TEST_F(SourceOpeningTest, WorkbookListedThroughItsConnection) {
    // The "$" endings are the sheet names as a workbook connection lists them.
    connections.tables = {QStringLiteral("Ledgers$"), QStringLiteral("Units$")};
    const QString xls = touch(QStringLiteral("Books.xls"));
    const QString xlsx = touch(QStringLiteral("Books.XLSX"));
    // ".xls" and ".XLSX" get different connection strings, so the extension is matched ignoring
    // case.
    opening.LoadExcelSheets(xls);
    opening.LoadExcelSheets(xlsx);
    ASSERT_EQ(connections.calls.size(), 2u);
    EXPECT_EQ(
        connections.calls[0].connection,
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%1;Extended Properties=\"Excel 8.0;HDR=YES;\"")
            .arg(xls));
    EXPECT_EQ(
        connections.calls[1].connection,
        QStringLiteral("Driver={Microsoft Excel Driver (*.xls, *.xlsx, *.xlsm, *.xlsb)};DBQ=%1;").arg(xlsx));
    // Workbook listings never pass a user or password to the opener.
    for (const auto& call : connections.calls) {
        EXPECT_EQ(call.user, QString());
        EXPECT_EQ(call.password, QString());
    }
    // Each name loses its "$", is upper-cased and follows the placeholder in source order. The
    // placeholder is left selected, and each of the two listings fires one Click with it.
    EXPECT_EQ(entries(), (QStringList{Placeholder, QStringLiteral("LEDGERS"), QStringLiteral("UNITS")}));
    EXPECT_EQ(form.cmbTableName.Text(), Placeholder);
    EXPECT_EQ(clicks, (QStringList{Placeholder, Placeholder}));
}

// A text file is listed from its base name, upper-cased, without opening any connection. A leading
// "h_" is dropped ("h_transactions" → TRANSACTIONS). Base names that give no import type, such as
// LEDGERSGST or SHEET1, leave only the placeholder.
TEST_F(SourceOpeningTest, TextFileListsItsBaseNameWithoutAConnection) {
    struct Case {
        const char* file;
        QStringList entries;
    };
    const Case cases[] = {
        {"ledgers.csv", {Placeholder, QStringLiteral("LEDGERS")}},
        {"Stock Items.CSV", {Placeholder, QStringLiteral("STOCK ITEMS")}},
        {"h_transactions.txt", {Placeholder, QStringLiteral("TRANSACTIONS")}},
        {"ledgersgst.txt", {Placeholder}},
        {"sheet1.csv", {Placeholder}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        opening.LoadExcelSheets(touch(QString::fromLatin1(c.file)));
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(form.cmbTableName.Text(), Placeholder);
    }
    EXPECT_TRUE(connections.calls.empty());
}

// Re-listing selects the former choice again (running its Click): exactly for a workbook or text file,
// ignoring case for an Access database, never for an ODBC source.
TEST_F(SourceOpeningTest, RelistingKeepsTheFormerChoice) {
    struct Case {
        const char* name;
        const char* choice;
        std::function<void()> listing;
        QStringList entries; // after the placeholder
        const char* selected;
    };
    const QString xls = touch(QStringLiteral("Books.xls"));
    const QString mdb = touch(QStringLiteral("Books.mdb"));
    const QString txt = touch(QStringLiteral("ledgers.txt"));
    const QStringList both = {QStringLiteral("LEDGERS"), QStringLiteral("UNITS")};
    const Case cases[] = {
        {"WorkbookExactly", "UNITS", [&] { opening.LoadExcelSheets(xls); }, both, "UNITS"},
        {"WorkbookNotInAnotherCase", "units", [&] { opening.LoadExcelSheets(xls); }, both,
         ">>Select Import Type<<"},
        {"TextFile",
         "LEDGERS",
         [&] { opening.LoadExcelSheets(txt); },
         {QStringLiteral("LEDGERS")},
         "LEDGERS"},
        {"AccessIgnoringCase", "units", [&] { opening.LoadAccessTables(mdb, QString(), QString()); }, both,
         "UNITS"},
        {"OdbcNever", "UNITS",
         [&] { opening.LoadODBCTables(QStringLiteral("Accounts"), QString(), QString()); }, both,
         ">>Select Import Type<<"},
    };
    // Set after the cases are built. This is fine because each listing lambda reads tables only
    // when it runs.
    connections.tables = {QStringLiteral("Ledgers$"), QStringLiteral("Units$")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString choice = QString::fromLatin1(c.choice);
        // The former choice is made the only entry besides the placeholder, and it is selected.
        chose({Placeholder, choice}, choice);
        clicks.clear();
        c.listing();
        const QString selected = QString::fromLatin1(c.selected);
        EXPECT_EQ(entries(), QStringList{Placeholder} + c.entries);
        EXPECT_EQ(form.cmbTableName.Text(), selected);
        // The placeholder's Click always comes first, and a second Click follows only when the
        // former choice is found again. For example, "units" against the workbook's "UNITS" fails
        // the exact match, so clicks holds only the placeholder.
        EXPECT_EQ(clicks,
                  selected == Placeholder ? QStringList{Placeholder} : (QStringList{Placeholder, selected}));
    }
}

// The ODBC button reads the DSN, user and password from the form's boxes. It is the only listing
// that passes a user and password through to the opener.
TEST_F(SourceOpeningTest, OdbcButtonConnectsWithUserAndPasswordAndEmptiesTheStatusPanel) {
    connections.tables = {QStringLiteral("Ledgers"), QStringLiteral("Units")};
    form.txtODBCPath = QStringLiteral("Accounts");
    form.txtODBCUser = QStringLiteral("clerk");
    form.txtPass = QStringLiteral("pw");
    // Writes an old message, then drops the recorded changes so only this click's panel changes
    // are compared.
    form.stat(QStringLiteral("old"), QStringLiteral("msg"));
    statusLine.changes.clear();
    opening.cmdODBCPath_Click();
    ASSERT_EQ(connections.calls.size(), 1u);
    EXPECT_EQ(connections.calls[0].connection, QStringLiteral("DSN=Accounts"));
    EXPECT_EQ(connections.calls[0].user, QStringLiteral("clerk"));
    EXPECT_EQ(connections.calls[0].password, QStringLiteral("pw"));
    EXPECT_EQ(entries(), (QStringList{Placeholder, QStringLiteral("LEDGERS"), QStringLiteral("UNITS")}));
    // The panel is emptied, then shows each table as the source spells it (not upper-cased) with a
    // "........." prefix, and is emptied again at the end.
    EXPECT_EQ(statusLine.changes,
              (QStringList{QStringLiteral("msg="), QStringLiteral("msg=.........Ledgers"),
                           QStringLiteral("msg=.........Units"), QStringLiteral("msg=")}));
}

// For a database, the user never reaches the connection or the opener. The password is appended to
// the connection string only when it is non-empty, as the first of the two calls shows.
TEST_F(SourceOpeningTest, AccessPasswordOnlyInTheConnectionString) {
    const QString path = touch(QStringLiteral("Books.mdb"));
    opening.LoadAccessTables(path, QStringLiteral("admin"), QString());
    opening.LoadAccessTables(path, QStringLiteral("admin"), QStringLiteral("Secret#1"));
    ASSERT_EQ(connections.calls.size(), 2u);
    EXPECT_EQ(connections.calls[0].connection,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
    EXPECT_EQ(connections.calls[1].connection,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                  QStringLiteral(";Jet OLEDB:Database Password=Secret#1"));
    for (const auto& call : connections.calls) {
        EXPECT_FALSE(call.connection.contains(QLatin1String("admin")));
        EXPECT_EQ(call.user, QString());
        EXPECT_EQ(call.password, QString());
    }
}

// name becomes the test-name suffix, file decides which listing runs, and location is the code the
// report must carry.
struct FailedListing {
    const char* name;
    const char* file; // "" for ODBC
    const char* location;
};

class FailedConnectionTest : public SourceOpeningTest, public ::testing::WithParamInterface<FailedListing> {};

TEST_P(FailedConnectionTest, LeavesOnlyThePlaceholderAndReportsTheListingsCode) {
    connections.fail = true;
    chose({Placeholder, QStringLiteral("UNITS")}, QStringLiteral("UNITS"));
    const QString file = QString::fromLatin1(GetParam().file);
    // The listing is chosen by the file: an .mdb goes to the database listing, an empty file to
    // ODBC with a fixed DSN, and anything else to the workbook listing.
    if (file.endsWith(QLatin1String(".mdb")))
        opening.LoadAccessTables(touch(file), QString(), QString());
    else if (file.isEmpty())
        opening.LoadODBCTables(QStringLiteral("Accounts"), QString(), QString());
    else
        opening.LoadExcelSheets(touch(file));

    // After a failed open, only the unselected placeholder remains. No Click fires, one report and
    // one critical box appear, and the grid keeps its column because a failed open does not clear
    // it.
    EXPECT_EQ(entries(), QStringList{Placeholder});
    EXPECT_EQ(form.cmbTableName.ListIndex(), -1);
    EXPECT_TRUE(clicks.isEmpty());
    EXPECT_EQ(errors.reportCount(), 1);
    EXPECT_TRUE(errors.lastReport().contains(QStringLiteral("LOCATION CODE: %1()").arg(GetParam().location)))
        << errors.lastReport().toStdString();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MsgIcon::Critical);
    EXPECT_EQ(form.GR1.ColumnCount(), 1);
}

// Expected codes: both workbook kinds F01-0003, the database F01-0005, ODBC F01-0007. The name
// lambda turns each param into a readable test name.
INSTANTIATE_TEST_SUITE_P(Listings, FailedConnectionTest,
                         ::testing::Values(FailedListing{"Xls", "Books.xls", "F01-0003"},
                                           FailedListing{"Xlsx", "Books.xlsx", "F01-0003"},
                                           FailedListing{"Access", "Books.mdb", "F01-0005"},
                                           FailedListing{"Odbc", "", "F01-0007"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- browse buttons

TEST_F(SourceOpeningTest, ExcelBrowseButton) {
    connections.tables = {QStringLiteral("Ledgers$")};
    const QString path = touch(QStringLiteral("Books.xls"));
    // The file dialog answers with this path instead of asking the user.
    files.answerNext(path);
    opening.cmdFilePath_Click();
    ASSERT_EQ(files.asked.size(), 1u);
    // The filter string uses "|" to separate descriptions from patterns. The dialog is asked with
    // an empty title.
    EXPECT_EQ(files.asked[0].filter, QStringLiteral("Microsoft Excel (*.xls)|*.xls| All Files (*.*)|*.*"));
    EXPECT_EQ(files.asked[0].defaultExtension, QStringLiteral(".xls"));
    EXPECT_EQ(files.asked[0].title, QString());
    // The chosen path is written into txtFilePath and then listed. A successful listing leaves the
    // seeded grid column in place.
    EXPECT_EQ(form.txtFilePath, path);
    EXPECT_EQ(entries(), (QStringList{Placeholder, QStringLiteral("LEDGERS")}));
    EXPECT_EQ(form.GR1.ColumnCount(), 1);
}

TEST_F(SourceOpeningTest, AccessBrowseButton) {
    connections.tables = {QStringLiteral("Ledgers")};
    // The database browse takes its user and password from these boxes. Only the password reaches
    // the connection string.
    form.txtMDBUser = QStringLiteral("admin");
    form.txtMDBPass = QStringLiteral("pw");
    const QString path = touch(QStringLiteral("Books.mdb"));
    files.answerNext(path);
    opening.cmdMDBPath_Click();
    ASSERT_EQ(files.asked.size(), 1u);
    EXPECT_EQ(files.asked[0].filter, QStringLiteral("Microsoft Access (*.mdb)|*.mdb| All Files (*.*)|*.*"));
    EXPECT_EQ(files.asked[0].defaultExtension, QStringLiteral(".mdb"));
    EXPECT_EQ(form.txtMdbPath, path);
    ASSERT_EQ(connections.calls.size(), 1u);
    EXPECT_EQ(connections.calls[0].connection,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path +
                  QStringLiteral(";Jet OLEDB:Database Password=pw"));
    EXPECT_EQ(entries(), (QStringList{Placeholder, QStringLiteral("LEDGERS")}));
}

// A cancelled browse (or a dialog answer of blanks, or the ODBC button without a name) leaves only the
// placeholder, selected; only the Excel button also clears the grid.
TEST_F(SourceOpeningTest, BrowseCancelled) {
    enum Button { Excel, Access, Odbc };
    struct Case {
        const char* name;
        Button button;
        // No answer cancels the dialog. The ODBC button opens no dialog, so its case cancels
        // nothing.
        const char* answer; // nullptr: the dialog is cancelled
        bool clearsGrid;
    };
    const Case cases[] = {{"Excel", Excel, nullptr, true},
                          {"ExcelAnswerOfBlanks", Excel, "   ", true},
                          {"Access", Access, nullptr, false},
                          {"OdbcWithoutAName", Odbc, nullptr, false}};
    // A whitespace-only DSN makes the ODBC button behave like a cancelled browse.
    form.txtODBCPath = QStringLiteral("  ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seedGrid();
        chose({Placeholder, QStringLiteral("UNITS")}, QStringLiteral("UNITS"));
        clicks.clear();
        if (c.answer)
            files.answerNext(QString::fromLatin1(c.answer));
        else if (c.button != Odbc)
            files.cancelNext();
        if (c.button == Excel) opening.cmdFilePath_Click();
        if (c.button == Access) opening.cmdMDBPath_Click();
        if (c.button == Odbc) opening.cmdODBCPath_Click();
        EXPECT_EQ(entries(), QStringList{Placeholder});
        EXPECT_EQ(form.cmbTableName.Text(), Placeholder);
        // Each button leaves exactly one Click, with the placeholder. The path boxes stay empty,
        // even for the dialog answer of blanks.
        EXPECT_EQ(clicks, QStringList{Placeholder});
        EXPECT_EQ(gridCleared(), c.clearsGrid);
        EXPECT_EQ(form.txtFilePath, QString());
        EXPECT_EQ(form.txtMdbPath, QString());
    }
    EXPECT_TRUE(connections.calls.empty());
}

// ---------------------------------------------------------------- validate handlers

TEST_F(SourceOpeningTest, FilePathValidate) {
    struct Case {
        const char* name;
        QString text;
        QStringList entries;
        QString selected;
    };
    connections.tables = {QStringLiteral("Ledgers$")};
    // A blank path or a missing workbook (its extension matched in any case) relists to the
    // placeholder alone. A missing text file or a file of another extension leaves the combo
    // untouched. A blank path here keeps the placeholder, unlike LoadExcelSheets with a blank
    // path, which empties the combo.
    const Case cases[] = {
        {"Blank", QStringLiteral(" "), {Placeholder}, Placeholder},
        {"MissingWorkbook", folder.file(QStringLiteral("gone.xls")), {Placeholder}, Placeholder},
        {"MissingWorkbookAnyCase", folder.file(QStringLiteral("gone.Xls")), {Placeholder}, Placeholder},
        {"MissingTextFile",
         folder.file(QStringLiteral("gone.csv")),
         {Placeholder, QStringLiteral("UNITS")},
         QStringLiteral("UNITS")},
        {"OtherExtension",
         folder.file(QStringLiteral("gone.doc")),
         {Placeholder, QStringLiteral("UNITS")},
         QStringLiteral("UNITS")},
        {"Workbook",
         touch(QStringLiteral("Books.xls")),
         {Placeholder, QStringLiteral("LEDGERS")},
         Placeholder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chose({Placeholder, QStringLiteral("UNITS")}, QStringLiteral("UNITS"));
        form.txtFilePath = c.text;
        bool cancel = false;
        opening.txtFilePath_Validate(cancel);
        // Validation never cancels the focus change, and it never rewrites the path box.
        EXPECT_FALSE(cancel);
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(form.cmbTableName.Text(), c.selected);
        EXPECT_EQ(form.txtFilePath, c.text);
    }
}

TEST_F(SourceOpeningTest, MdbPathValidate) {
    struct Case {
        const char* name;
        QString text;
        QStringList entries;
        QString selected;
    };
    connections.tables = {QStringLiteral("Units")};
    // Only a missing ".MDB" resets the combo to the placeholder. A missing file of another
    // extension, such as ".accdb", leaves the former choice in place.
    const Case cases[] = {
        {"Blank", QString(), {Placeholder}, Placeholder},
        {"MissingDatabase", folder.file(QStringLiteral("gone.MDB")), {Placeholder}, Placeholder},
        {"MissingOtherExtension",
         folder.file(QStringLiteral("gone.accdb")),
         {Placeholder, QStringLiteral("LEDGERS")},
         QStringLiteral("LEDGERS")},
        {"Database", touch(QStringLiteral("Books.mdb")), {Placeholder, QStringLiteral("UNITS")}, Placeholder},
    };
    form.txtMDBUser = QStringLiteral("admin");
    form.txtMDBPass = QStringLiteral("pw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chose({Placeholder, QStringLiteral("LEDGERS")}, QStringLiteral("LEDGERS"));
        form.txtMdbPath = c.text;
        bool cancel = false;
        opening.txtMdbPath_Validate(cancel);
        EXPECT_FALSE(cancel);
        EXPECT_EQ(entries(), c.entries);
        EXPECT_EQ(form.cmbTableName.Text(), c.selected);
    }
    // Only the existing database opened a connection, and it took its password from txtMDBPass.
    ASSERT_EQ(connections.calls.size(), 1u);
    EXPECT_TRUE(connections.calls[0].connection.endsWith(QLatin1String(";Jet OLEDB:Database Password=pw")));
}

// ---------------------------------------------------------------- through the real backends

class RealSourcesTest : public test::FormTest {
protected:
    // Built without an opener, so the listings go through the real backends.
    SourceOpening opening{form};
    QStringList expected{Placeholder, QStringLiteral("LEDGERS"), QStringLiteral("TRANSACTIONS")};
};

TEST_F(RealSourcesTest, ListsEachFixture) {
    opening.LoadExcelSheets(test::SourcesData(QStringLiteral("sample.xls")));
    EXPECT_EQ(form.cmbTableName.items(), expected);
    opening.LoadExcelSheets(test::SourcesData(QStringLiteral("sample.xlsx")));
    EXPECT_EQ(form.cmbTableName.items(), expected);
    opening.LoadAccessTables(test::SourcesData(QStringLiteral("sample.mdb")), QString(),
                             QStringLiteral("any"));
    EXPECT_EQ(form.cmbTableName.items(), expected);
    // The DSN comes from OdbcTestEnvironment.h, and the data behind it must list the same two
    // tables as the file fixtures.
    opening.LoadODBCTables(test::OdbcTestDsn, QString(), QString());
    EXPECT_EQ(form.cmbTableName.items(), expected);
    opening.LoadExcelSheets(test::SourcesData(QStringLiteral("text/transactions.txt")));
    EXPECT_EQ(form.cmbTableName.items(), (QStringList{Placeholder, QStringLiteral("TRANSACTIONS")}));
    // None of the fixture listings may raise a report.
    EXPECT_EQ(errors.reportCount(), 0);
}

TEST_F(RealSourcesTest, FileInAnotherFormatIsReportedUnderTheListingsCode) {
    const QString fake = folder.file(QStringLiteral("fake.xls"));
    // A CSV copied under an .xls name passes the extension check, so the workbook backend is the
    // one that rejects it. The report still carries the listing code F01-0003.
    QFile::copy(test::SourcesData(QStringLiteral("text/ledgers.csv")), fake);
    opening.LoadExcelSheets(fake);
    EXPECT_EQ(form.cmbTableName.items(), QStringList{Placeholder});
    EXPECT_TRUE(errors.lastReport().contains(QLatin1String("is not an Excel workbook (.xls).")));
    EXPECT_TRUE(errors.lastReport().contains(QLatin1String("LOCATION CODE: F01-0003()")));

    // An undefined DSN is reported under the ODBC listing code, with a message naming the source.
    opening.LoadODBCTables(QStringLiteral("NoSuchSource"), QString(), QString());
    EXPECT_EQ(form.cmbTableName.items(), QStringList{Placeholder});
    EXPECT_TRUE(errors.lastReport().contains(
        QLatin1String("The ODBC data source 'NoSuchSource' is not defined: data sources are defined in ")));
    EXPECT_TRUE(errors.lastReport().contains(QLatin1String("LOCATION CODE: F01-0007()")));
}

} // namespace
} // namespace quibo
