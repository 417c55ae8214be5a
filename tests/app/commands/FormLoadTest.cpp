/*
 * Tests what MainCommands::Form_Load does with a start-up argument list: which source tabs it
 * offers, which tables it lists and selects, which server settings it stores, the refresh, the
 * company gate before a post, the report file, and the result's closed, failed and reason fields.
 * The position of an argument gives its meaning: source type, path, import type, company, report
 * file, server address, port, post action, then ODBC user and password. Stubs stand in for the
 * source and for the work around it. A source opener lists fixed tables. A table loader records
 * each import-type selection. A poster for "PostLedgers" records the company it was run under.
 * Tests that loop over cases build a fresh CommandsHarness for each case, so that no selection,
 * count or box carries over from one case to the next.
 */
#include "app/commands/MainCommands.h"

#include "app/commands/AppInfo.h"
#include "app/commands/CommandsFixture.h"
#include "base/Trap.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace quibo {
namespace {

// The table list starts with this entry and, after a listing, also ends with it. It stays selected
// when no listed table matches argument three.
const QString Placeholder = QStringLiteral(">>Select Import Type<<");

// A workbook or database that lists the given tables and nothing else.
class ListingSource final : public Source {
public:
    // The source reports a fixed list of tables. `read` returns an empty SourceTable, so nothing
    // can be loaded from this source.
    explicit ListingSource(QStringList tables) : m_tables(std::move(tables)) {}
    QStringList tables() override { return m_tables; }
    SourceTable read(const QString&, const QString&) override { return SourceTable(); }
    QString describe() const override { return QStringLiteral("listing"); }

private:
    QStringList m_tables;
};

// A source opener that lists `tables` whatever it is asked to open.
ConnectionOpener Listing(const QStringList& tables) {
    // The tables are captured by value, so each open makes a new ListingSource. The connection,
    // user and password are ignored here, and ListTables records them instead.
    return [tables](const QString&, const QString&, const QString&) {
        return std::unique_ptr<Source>(std::make_unique<ListingSource>(tables));
    };
}

// An empty file that passes the directory lookup of the listing.
QString Touch(const test::TempFolder& folder, const QString& name) {
    const QString path = folder.file(name);
    // Opening for writing creates a zero-byte file, and the temporary QFile closes it at the end
    // of the statement. Its contents never matter, because the opener never reads it.
    QFile(path).open(QIODevice::WriteOnly);
    return path;
}

// The three arguments of one open, in call order, so that tests can check the connection string
// and the credentials the start-up built.
struct Opened {
    QString connection;
    QString user;
    QString password;
};

// The start-up with a stub table loader that records every selection of an
// import type, and a stub poster for LEDGERS.
class FormLoadTest : public test::CommandsTest {
protected:
    // The stubs are installed on the fixture's own commands. ListTables installs them again on the
    // commands it makes.
    void SetUp() override { Install(commands.get()); }

    void Install(MainCommands* c) {
        // Each selection is recorded as "caption|table", for example "Excel|LEDGERS", so
        // `loads.last()` is the final selection and its source tab.
        c->tableLoader = [this] {
            loads.append(form.TabSourceCaption() + QLatin1Char('|') + form.cmbTableName.Text());
        };
        // The poster records the company list's text at the moment of the post. When
        // `posterCompany` is set, it overwrites CurrentCompany, as a run whose rows named another
        // company would, so that the check after the post has something to compare.
        c->posters.Register(QStringLiteral("PostLedgers"), [this] {
            posted.append(form.cmbCurrentCompanyList.Text());
            if (posterCompany) form.CurrentCompany = *posterCompany;
        });
    }

    // The commands again, now with a source opener that lists `tables`.
    void ListTables(const QStringList& tables) {
        // These commands replace the fixture's own and have none of their stubs, so Install must
        // run again. The opener records each open and then hands the call to Listing.
        commands = std::make_unique<MainCommands>(
            form, transport, dialogs, [this, tables](const QString& c, const QString& u, const QString& p) {
                opened.push_back({c, u, p});
                return Listing(tables)(c, u, p);
            });
        Install(commands.get());
    }

    // Each call touches the same "book.xls", so repeated calls return one path and an existing
    // file is simply reopened.
    QString Workbook() { return Touch(folder, QStringLiteral("book.xls")); }

    FormLoadResult Load(const QStringList& args) { return commands->Form_Load(CommandArgs(args)); }

    QStringList loads;
    QStringList posted;
    std::optional<QString> posterCompany;
    std::vector<Opened> opened;
};

// With no arguments, all three sources are offered, Excel is selected, the refresh runs, and the
// gate refuses to post because argument 8 is missing.
TEST_F(FormLoadTest, WithoutArgumentsAllThreeSourcesAreOfferedAndNothingIsPosted) {
    StartServer();
    const FormLoadResult result = Load({});

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Quibo \\d+\\.\\d+\\.\\d+$"))
                    .match(commands->state.caption)
                    .hasMatch())
        << commands->state.caption.toStdString();
    EXPECT_EQ(form.tabSourceCaptions,
              QStringList({QStringLiteral("Excel"), QStringLiteral("Access"), QStringLiteral("ODBC")}));
    EXPECT_EQ(commands->state.tabSourceIcons, QList<int>({5, 6, 7}));
    EXPECT_EQ(form.TabSourceCaption(), QStringLiteral("Excel"));
    EXPECT_EQ(commands->state.frSourceVisible, (std::array<bool, 3>{true, false, false}));
    // The source tab is expected to be exactly 500 taller than the Excel frame it shows.
    EXPECT_EQ(commands->state.layout.TabSource.Height, commands->state.layout.frSource[0].Height + 500);
    EXPECT_TRUE(commands->state.lstLedgerTreeVisible);
    EXPECT_FALSE(commands->state.lstItemTreeVisible);
    EXPECT_FALSE(commands->state.lstTransactionsVisible);

    EXPECT_EQ(form.cmbTableName.items(), QStringList({Placeholder}));
    EXPECT_EQ(form.cmbTableName.Text(), Placeholder);
    EXPECT_EQ(loads,
              QStringList({QStringLiteral("Excel|") + Placeholder})); // selected from code: the Click runs

    EXPECT_EQ(Requests(), 4u); // the refresh ran
    EXPECT_EQ(form.CurrentCompany, QStringLiteral("Acme Traders"));
    EXPECT_EQ(form.cmbCurrentCompanyList.Text(), QStringLiteral("Acme Traders"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(result.closed);
    EXPECT_FALSE(commands->state.unloaded);
    EXPECT_EQ(result.reason, QStringLiteral("argument 8 is not POST or POSTSILENT, so nothing was posted"));
    EXPECT_FALSE(form.SilentMode);
    EXPECT_FALSE(form.IsBusy());
}

// A real sample workbook is listed and LEDGERS is selected. "Nobody Ltd" is not among the server's
// companies, so CurrentCompany stays the first one, and the gate stops the run before the report
// file is made or the poster runs.
TEST_F(FormLoadTest, AnXlsRunListsLoadsRefreshesAndStopsAtTheGate) {
    StartServer({"Acme Traders", "Beta Ltd"});
    const QString workbook = QStringLiteral(QUIBO_TEST_DATA "/sources/sample.xls");
    const QString report = folder.file(QStringLiteral("report.txt"));
    const FormLoadResult result = Load({"xls", workbook, "ledgers", "Nobody Ltd", report, "", "", "POST"});

    EXPECT_EQ(form.tabSourceCaptions, QStringList({QStringLiteral("Excel")}));
    EXPECT_EQ(commands->state.tabSourceIcons, QList<int>({5}));
    EXPECT_EQ(form.txtFilePath, workbook);
    // The placeholder, at least the two tables checked below, and the trailing placeholder.
    ASSERT_GE(form.cmbTableName.ListCount(), 3);
    EXPECT_EQ(form.cmbTableName.List(0), Placeholder);
    EXPECT_TRUE(form.cmbTableName.items().contains(QStringLiteral("LEDGERS")));
    EXPECT_TRUE(form.cmbTableName.items().contains(QStringLiteral("TRANSACTIONS")));
    EXPECT_EQ(form.cmbTableName.items().last(), Placeholder); // added after the listing
    EXPECT_EQ(form.cmbTableName.Text(), QStringLiteral("LEDGERS"));
    ASSERT_FALSE(loads.isEmpty());
    EXPECT_EQ(loads.last(), QStringLiteral("Excel|LEDGERS"));

    EXPECT_EQ(form.cmbCurrentCompanyList.items(),
              QStringList({QStringLiteral("Acme Traders"), QStringLiteral("Beta Ltd")}));
    EXPECT_EQ(form.CurrentCompany, QStringLiteral("Acme Traders"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(QFile::exists(report));
    EXPECT_FALSE(result.closed);
    EXPECT_TRUE(
        result.reason.startsWith(QStringLiteral("argument 4 \"Nobody Ltd\" is not the current company")))
        << result.reason.toStdString();
}

// Each case lists "Ledgers$", "StockItems$" and "Stock Groups$", which appear as LEDGERS, STOCK
// ITEMS and STOCK GROUPS. "stockitems", "Stock Items", " stock  items " and "'STOCK ITEMS'" all
// select STOCK ITEMS. "STOCK ITEM" matches no entry and leaves the placeholder selected.
TEST_F(FormLoadTest, ArgumentThreeMatchesAnEntryWithoutBlanksInAnyCase) {
    const std::pair<const char*, QString> cases[] = {
        {"stockitems", QStringLiteral("STOCK ITEMS")},     {"Stock Items", QStringLiteral("STOCK ITEMS")},
        {" stock  items ", QStringLiteral("STOCK ITEMS")}, {"'STOCK ITEMS'", QStringLiteral("STOCK ITEMS")},
        {"stock groups", QStringLiteral("STOCK GROUPS")},  {"STOCK ITEM", Placeholder},
    };
    for (const auto& [argument, selected] : cases) {
        test::CommandsHarness h;
        QStringList hLoads;
        h.commands =
            std::make_unique<MainCommands>(h.form, h.transport, h.dialogs,
                                           Listing({QStringLiteral("Ledgers$"), QStringLiteral("StockItems$"),
                                                    QStringLiteral("Stock Groups$")}));
        // This harness has no fixture Install, so it records only the table text, not the caption.
        h.commands->tableLoader = [&] { hLoads.append(h.form.cmbTableName.Text()); };
        h.commands->Form_Load(
            CommandArgs({"XLS", Touch(h.folder, "book.xls"), QString::fromLatin1(argument)}));
        EXPECT_EQ(h.form.cmbTableName.Text(), selected) << argument;
        EXPECT_EQ(hLoads.last(), selected) << argument;
        EXPECT_EQ(h.form.cmbTableName.items(),
                  QStringList({Placeholder, QStringLiteral("LEDGERS"), QStringLiteral("STOCK ITEMS"),
                               QStringLiteral("STOCK GROUPS"), Placeholder}))
            << argument;
        // The harness never started a server, so no settings are stored and the refresh shows the
        // options dialog once for each case.
        EXPECT_EQ(h.dialogs.optionsShown, 1) << argument; // nothing stored: the refresh opens the dialog
    }
}

// The company list is matched without regard to case, so "beta LTD" selects "Beta Ltd". The gate,
// though, compares argument four exactly, so nothing is posted and the run stays open.
TEST_F(FormLoadTest, ArgumentFourInAnotherCaseSelectsTheEntryButDoesNotPost) {
    StartServer({"Acme Traders", "Beta Ltd"});
    ListTables({QStringLiteral("Ledgers$")});
    const FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "beta LTD", "", "", "", "POST"});
    EXPECT_EQ(form.cmbCurrentCompanyList.Text(), QStringLiteral("Beta Ltd"));
    EXPECT_EQ(form.CurrentCompany, QStringLiteral("Beta Ltd"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(result.closed);
    EXPECT_EQ(
        result.reason,
        QStringLiteral("argument 4 \"beta LTD\" is not the current company \"Beta Ltd\" (compared exactly)"));
}

// When argument four matches the listed name exactly, the post runs once under that company. The
// run then closes without failure, and POSTSILENT shows no message box.
TEST_F(FormLoadTest, ArgumentFourAsListedPostsToThatCompanyAndCloses) {
    StartServer({"Acme Traders", "Beta Ltd"});
    ListTables({QStringLiteral("Ledgers$")});
    // The grid gets one row, "Cash", with a blank status, so the run has something to post and
    // report.
    loadWork({QStringLiteral("NAME"), QStringLiteral("PROCESSSTATUS")},
             {{QStringLiteral("Cash"), QString()}});
    const FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "Beta Ltd", "", "", "", "POSTSILENT"});
    EXPECT_EQ(posted, QStringList({QStringLiteral("Beta Ltd")}));
    EXPECT_TRUE(result.closed);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(commands->state.unloaded);
    EXPECT_TRUE(boxes.shown.empty());
}

// Only "POST" and "POSTSILENT", in any case, post. A trailing blank, an empty action or "POSTED"
// post nothing, leave the run open and show no box. mnuSaveR is expected to be set only when a
// post ran.
TEST_F(FormLoadTest, ThePostActionInAnyCase) {
    struct Case {
        const char* action;
        bool posts;
        bool silent;
        size_t boxes; // the confirmation and the completion box unless silent
    };
    const Case cases[] = {
        {"POST", true, false, 2},      {"Post", true, false, 2},   {"postsilent", true, true, 0},
        {"PostSilent", true, true, 0}, {"POST ", false, false, 0}, {"", false, false, 0},
        {"POSTED", false, false, 0},
    };
    for (const Case& c : cases) {
        test::CommandsHarness h;
        h.StartServer();
        QStringList hPosted;
        h.commands = std::make_unique<MainCommands>(h.form, h.transport, h.dialogs,
                                                    Listing({QStringLiteral("Ledgers$")}));
        h.commands->posters.Register(QStringLiteral("PostLedgers"),
                                     [&] { hPosted.append(QStringLiteral("x")); });
        // Argument four is empty here, so no company comparison holds back a post.
        const FormLoadResult result = h.commands->Form_Load(CommandArgs(
            {"XLS", Touch(h.folder, "book.xls"), "LEDGERS", "", "", "", "", QString::fromLatin1(c.action)}));
        EXPECT_EQ(hPosted.size(), c.posts ? 1 : 0) << c.action;
        EXPECT_EQ(result.closed, c.posts) << c.action;
        EXPECT_EQ(h.form.SilentMode, c.silent) << c.action;
        EXPECT_EQ(h.boxes.shown.size(), c.boxes) << c.action;
        EXPECT_EQ(h.form.menus.mnuSaveR, c.posts) << c.action;
    }
}

// A report path without a post action makes no file, because the gate stops before the report is
// made.
TEST_F(FormLoadTest, ArgumentFiveWithoutAPostWritesNoReport) {
    StartServer();
    const QString report = folder.file(QStringLiteral("report.txt"));
    Load({"", "", "", "", report});
    EXPECT_FALSE(QFile::exists(report));
}

// Arguments six and seven are written to ServerAddress and PortNo before the refresh. The refresh
// then reaches the test server without the options dialog, and its first company becomes current.
TEST_F(FormLoadTest, ArgumentsSixAndSevenAreStoredBeforeTheRefreshUsesThem) {
    StartServer();
    // The stored settings are cleared so that only the arguments can supply the server address and
    // port.
    settings.set(QStringLiteral("ServerAddress"), QString());
    settings.set(QStringLiteral("PortNo"), QString());
    Load({"", "", "", "", "", "127.0.0.1", QString::number(port)});
    EXPECT_EQ(settings.get(QStringLiteral("ServerAddress")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(settings.get(QStringLiteral("PortNo")), QString::number(port));
    EXPECT_EQ(dialogs.optionsShown, 0);
    EXPECT_EQ(form.CurrentCompany, QStringLiteral("Acme Traders"));
    EXPECT_EQ(Requests(), 4u);
}

// Empty address and port arguments leave PortNo as StartServer stored it.
TEST_F(FormLoadTest, EmptyArgumentsSixAndSevenLeaveTheSettings) {
    StartServer();
    Load({"", "", "", "", "", "", ""});
    EXPECT_EQ(settings.get(QStringLiteral("PortNo")), QString::number(port));
}

// The poster changes CurrentCompany to "Other Co", so after the post it no longer equals argument
// four. The report is still written, the run stays open with a reason naming both companies, and
// silent mode is not turned off.
TEST_F(FormLoadTest, AfterThePostTheCompanyIsComparedAgainBeforeClosing) {
    StartServer();
    ListTables({QStringLiteral("Ledgers$")});
    loadWork({QStringLiteral("NAME"), QStringLiteral("PROCESSSTATUS")},
             {{QStringLiteral("Cash"), QStringLiteral("CREATED ")}});
    posterCompany = QStringLiteral("Other Co"); // the rows named another company in COMPANYNAME
    const QString report = folder.file(QStringLiteral("report.txt"));
    const FormLoadResult result =
        Load({"XLS", Workbook(), "LEDGERS", "Acme Traders", report, "", "", "POSTSILENT"});
    EXPECT_EQ(posted.size(), 1);
    EXPECT_TRUE(QFile::exists(report)); // the report is written before the comparison
    EXPECT_FALSE(result.closed);
    EXPECT_FALSE(commands->state.unloaded);
    EXPECT_EQ(result.reason,
              QStringLiteral(
                  "the company of the last row posted, \"Other Co\", is not argument 4 \"Acme Traders\""));
    EXPECT_TRUE(form.SilentMode); // stays for the rest of the program's life
}

// With argument four empty, the run closes even though the rows moved the company to "Other Co".
TEST_F(FormLoadTest, WithoutArgumentFourTheRunClosesWhateverCompanyTheRowsNamed) {
    StartServer();
    ListTables({QStringLiteral("Ledgers$")});
    loadWork({QStringLiteral("NAME"), QStringLiteral("PROCESSSTATUS")},
             {{QStringLiteral("Cash"), QStringLiteral("CREATED ")}, {QString(), QString()}});
    posterCompany = QStringLiteral("Other Co");
    const QString report = folder.file(QStringLiteral("report.txt"));
    const FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "", report, "", "", "POST"});
    EXPECT_TRUE(result.closed);
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.reason, QString());
    EXPECT_TRUE(commands->state.unloaded);
    QFile file(report);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each row is NAME padded to 75 characters, then its status, then CRLF. "Cash" (4 characters)
    // plus 71 blanks makes 75, and the empty row gives 75 blanks and an empty status.
    EXPECT_EQ(file.readAll(),
              QByteArray("Cash") + QByteArray(71, ' ') + "CREATED \r\n" + QByteArray(75, ' ') + "\r\n");
}

// Argument three is empty, so the placeholder stays selected and the post stops at its own check,
// showing its box even in silent mode. The run still closes, but as a failure.
TEST_F(FormLoadTest, AClosedRunWhosePostStoppedAtACheckIsAFailure) {
    StartServer();
    ListTables({QStringLiteral("Ledgers$")});
    const FormLoadResult result = Load({"XLS", Workbook(), "", "", "", "", "", "POSTSILENT"});
    EXPECT_EQ(form.cmbTableName.Text(), Placeholder);
    ASSERT_EQ(boxes.shown.size(), 1u); // shown in silent mode too
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Select a Import Type."));
    EXPECT_TRUE(result.closed);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.reason, QStringLiteral("the post stopped: no import type is selected"));
}

// The poster raises four trapped errors. The first two are record failures and do not fail the
// run. Of the rest, the first, F01-0016, gives the reason, with its "\r\n" turned into a blank,
// and the later F01-0017 is not named.
TEST_F(FormLoadTest, AnErrorReportedOnTheWayFailsTheClosedRunWithTheFirstError) {
    StartServer();
    ListTables({QStringLiteral("Ledgers$")});
    loadWork({QStringLiteral("NAME"), QStringLiteral("PROCESSSTATUS")},
             {{QStringLiteral("Cash"), QString()}});
    commands->posters.Register(QStringLiteral("PostLedgers"), [this] {
        // A record's own failures (its exchange, its staging) are its outcome, not the run's.
        Trap(errors, "C02-0001", [] { vb::Raise(5, QStringLiteral("no reply")); });
        Trap(errors, "C01--0011", [] { vb::Raise(5, QStringLiteral("not staged")); });
        Trap(errors, "F01-0016", [] { vb::Raise(5, QStringLiteral("Invalid column key:\r\nNAME")); });
        Trap(errors, "F01-0017", [] { vb::Raise(5, QStringLiteral("a later error")); });
    });
    const QString report = folder.file(QStringLiteral("report.txt"));
    const FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "", report, "", "", "POSTSILENT"});
    EXPECT_TRUE(QFile::exists(report)); // the rows' outcomes are still reported
    EXPECT_TRUE(result.closed);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.reason,
              QStringLiteral("the run stopped at an error (F01-0016): Invalid column key: NAME"));
}

// The stub loader loads no table, yet the poster still runs once. The closed run is a failure that
// names the import type.
TEST_F(FormLoadTest, AClosedRunThatLoadedNoTableIsAFailure) {
    StartServer();
    ListTables({QStringLiteral("Ledgers$")}); // listed, but the stub loader loads nothing
    const FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "", "", "", "", "POSTSILENT"});
    EXPECT_EQ(posted.size(), 1);
    EXPECT_TRUE(result.closed);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.reason,
              QStringLiteral("no table of import type \"LEDGERS\" was loaded from the source"));
}

// The report file is made before the post, so a run whose outcomes could not be kept posts nothing;
// one that can no longer be written at the end tells how many records the server was sent.
TEST_F(FormLoadTest, AReportThatCannotBeWrittenFailsTheClosedRun) {
    // The report folder does not exist, so the file cannot be created. The poster never runs, the
    // only requests are the refresh's, no error is reported, and the reason carries the system's
    // text.
    StartServer();
    ListTables({QStringLiteral("Ledgers$")});
    loadWork({QStringLiteral("NAME"), QStringLiteral("PROCESSSTATUS")},
             {{QStringLiteral("Cash"), QString()}});
    const QString missing = folder.file(QStringLiteral("missing folder/report.txt"));
    FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "", missing, "", "", "POSTSILENT"});
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(Requests(), 4u); // the refresh alone
    EXPECT_TRUE(result.closed);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.reason,
              QStringLiteral("the report file \"%1\" cannot be created (No such file or directory), so "
                             "nothing was posted")
                  .arg(missing));
    EXPECT_EQ(errors.reportCount(), 0);

    // Made before the post, gone by its end (a folder now stands in its place).
    const QString report = folder.file(QStringLiteral("report.txt"));
    // For each count, the poster sends that many requests, then removes the report and makes a
    // folder of the same name. The final write therefore fails, and the reason tells how many
    // records were sent, "1 record was" or "2 records were".
    for (const int records : {1, 2}) {
        commands->posters.Register(QStringLiteral("PostLedgers"), [&, records] {
            for (int i = 0; i < records; ++i) {
                QString request = QStringLiteral("<ENVELOPE><HEADER><TALLYREQUEST>Import Data</TALLYREQUEST>"
                                                 "</HEADER><BODY/></ENVELOPE>");
                commands->tally().PostToTally(request);
            }
            QFile::remove(report);
            QDir(folder.path()).mkdir(QStringLiteral("report.txt"));
        });
        result = Load({"XLS", Workbook(), "LEDGERS", "", report, "", "", "POSTSILENT"});
        EXPECT_TRUE(result.closed);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.reason,
                  QStringLiteral("the report file \"%1\" could not be written; %2 sent to the Tally server")
                      .arg(report,
                           records == 1 ? QStringLiteral("1 record was") : QStringLiteral("2 records were")));
        // The failed write is reported under location F01-0045.
        EXPECT_TRUE(errors.lastReport().contains(QStringLiteral("F01-0045()")));
        // The folder is removed so that the next case can create the report file again.
        QDir(report).removeRecursively();
    }
}

// Without StartServer there are no server settings, so the refresh shows the options dialog once,
// no company becomes current, and the gate refuses the post.
TEST_F(FormLoadTest, NoCurrentCompanyStopsAtTheGate) {
    // No server settings: the refresh opens the dialog and no company becomes current.
    ListTables({QStringLiteral("Ledgers$")});
    const FormLoadResult result = Load({"XLS", Workbook(), "LEDGERS", "", "", "", "", "POST"});
    EXPECT_EQ(dialogs.optionsShown, 1);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_FALSE(result.closed);
    EXPECT_EQ(result.reason, QStringLiteral("no company is current after the refresh"));
}

// For ODBC, argument nine replaces the user. Argument ten is blank ("  "), so the password box
// keeps "kept". Both reach the opener together with the connection "DSN=" plus the path.
TEST_F(FormLoadTest, AnOdbcSourceTakesUserAndPasswordWhenNotBlank) {
    ListTables({QStringLiteral("LEDGERS")});
    form.txtPass = QStringLiteral("kept");
    Load({"Odbc", "Books DSN", "ledgers", "", "", "", "", "", "clerk", "  "});
    EXPECT_EQ(form.tabSourceCaptions, QStringList({QStringLiteral("ODBC")}));
    EXPECT_EQ(commands->state.tabSourceIcons, QList<int>({7}));
    EXPECT_EQ(commands->state.frSourceVisible, (std::array<bool, 3>{false, false, true}));
    EXPECT_EQ(form.txtODBCPath, QStringLiteral("Books DSN"));
    EXPECT_EQ(form.txtODBCUser, QStringLiteral("clerk"));
    EXPECT_EQ(form.txtPass, QStringLiteral("kept"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].connection, QStringLiteral("DSN=Books DSN"));
    EXPECT_EQ(opened[0].user, QStringLiteral("clerk"));
    EXPECT_EQ(opened[0].password, QStringLiteral("kept"));
    EXPECT_EQ(form.cmbTableName.Text(), QStringLiteral("LEDGERS"));
    EXPECT_EQ(loads.last(), QStringLiteral("ODBC|LEDGERS"));
}

// For Access, arguments nine and ten are ignored. The password comes from txtMDBPass and is
// appended to the connection string the opener receives.
TEST_F(FormLoadTest, AnAccessSourceUsesTheBoxesAsTheyStand) {
    ListTables({QStringLiteral("LEDGERS")});
    const QString database = Touch(folder, QStringLiteral("books.mdb"));
    form.txtMDBPass = QStringLiteral("secret");
    Load({"MDB", database, "LEDGERS", "", "", "", "", "", "ignored user", "ignored password"});
    EXPECT_EQ(form.tabSourceCaptions, QStringList({QStringLiteral("Access")}));
    EXPECT_EQ(commands->state.tabSourceIcons, QList<int>({6}));
    EXPECT_EQ(form.txtMdbPath, database);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].connection.endsWith(QStringLiteral(";Jet OLEDB:Database Password=secret")))
        << opened[0].connection.toStdString();
    EXPECT_EQ(loads.last(), QStringLiteral("Access|LEDGERS"));
}

// With an empty path, the opener is never called, and the table list holds only the placeholder,
// which stays selected.
TEST_F(FormLoadTest, AnEmptyPathKeepsTheNumberingAndListsNothing) {
    ListTables({QStringLiteral("Ledgers$")});
    Load({"XLS", "", "LEDGERS"});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(form.cmbTableName.items(), QStringList({Placeholder}));
    EXPECT_EQ(form.cmbTableName.Text(), Placeholder);
}

// The table loader raises error 91 during start-up. It is reported under F01-0029, the refresh is
// skipped (no requests), the run stays open, and the form is no longer busy.
TEST_F(FormLoadTest, AnErrorInTheStartUpIsReportedAndTheRestIsSkipped) {
    StartServer();
    commands->tableLoader = [] {
        vb::Raise(91, QStringLiteral("Object variable or With block variable not set"));
    };
    const FormLoadResult result = Load({});
    EXPECT_TRUE(errors.lastReport().contains(QStringLiteral("=> LOCATION CODE: F01-0029() ")));
    EXPECT_EQ(Requests(), 0u); // no refresh
    EXPECT_FALSE(result.closed);
    EXPECT_EQ(result.reason, QStringLiteral("the start-up stopped at a run-time error (F01-0029)"));
    EXPECT_FALSE(form.IsBusy());
}

} // namespace
} // namespace quibo
