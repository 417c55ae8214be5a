// The posting loop every master poster shares: which rows are posted, to which company, the skip
// test, the marking of each row, progress and yield. Godowns stand for the row-by-row shape and
// ledgers for the grouped one.

#include "masters/MasterRun.h"
#include "masters/MasterFixture.h"
#include "masters/MasterPosters.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quibo {
namespace {

using test::Mehta;
using test::Sharma;

// Loading a sheet without HASNOSTOCK ends the run before any request (see the missing-column
// test), so each godown test that expects posting loads all three columns.
const QStringList GodownFields = {"NAME", "PARENT", "HASNOSTOCK"};

// Adds nothing to MasterFixture. gtest builds a fresh fixture for each test, so the form, server
// store, request list, progress and yield count start over every time.
struct RowByRow : test::MasterFixture {};

// With no data rows, the grid holds only the closing empty row, numbered 1. The checks show that
// it is neither marked nor sent, and that the tab is still reset.
TEST_F(RowByRow, AGridWithOnlyTheEmptyRowPostsAndWritesNothing) {
    Load(GodownFields, {});
    // Setting the skip box to 1 turns on the exists question before each import. It is set here to
    // show that even then an empty grid asks nothing.
    form.chkSkipMst.value = 1;
    // Starting from tab 2 makes the run's switch to tab 1 visible.
    form.tabDataIndex = 2;
    PostGodowns(form, link);
    EXPECT_EQ(form.tabDataIndex, 1); // the first data tab is selected all the same
    EXPECT_EQ(Requests(), QStringList());
    EXPECT_EQ(Status(1), QString());
    EXPECT_EQ(Icon(1), -1);
    EXPECT_EQ(Progress(), QStringList());
    EXPECT_EQ(yield.count, 0);
    EXPECT_EQ(Locations(), QStringList());
}

// Grid rows are numbered from 1 in the order given to Load. The empty NAME is row 2, the blank
// NAME is row 3, and the closing empty row is row 5.
TEST_F(RowByRow, RowsWithoutANameAreNeverAskedAboutAndSaySo) {
    // A NAME of blanks alone names no master either: it is not asked about and not posted.
    Load(GodownFields, {{"Bhiwandi Depot", "Primary", "No"},
                        {"", "Primary", "No"},
                        {"   ", "Primary", "No"},
                        {"Okhla Store", "Primary", "No"}});
    form.chkSkipMst.value = 1;
    PostGodowns(form, link);
    // Each named row's exists question comes just before its own import, and rows are handled in
    // grid order.
    EXPECT_EQ(Requests(),
              QStringList({"exists GODOWNS: Bhiwandi Depot", "GODOWN Bhiwandi Depot -> Sharma Traders",
                           "exists GODOWNS: Okhla Store", "GODOWN Okhla Store -> Sharma Traders"}));
    // A refused row gets the same marking as an error outcome in the Marking cases: colour 255,
    // icon 1 and bold.
    for (int row : {2, 3}) {
        EXPECT_EQ(Status(row), QStringLiteral("ERROR: no NAME")) << row;
        EXPECT_EQ(Colour(row), 255) << row;
        EXPECT_EQ(Icon(row), 1) << row;
        EXPECT_TRUE(Bold(row)) << row;
    }
    // The closing empty row holds nothing to tell of.
    EXPECT_EQ(Status(5), QString());
    EXPECT_EQ(Icon(5), -1);
    // The number after the prefix is the grid row just posted (4), not a count of posted rows,
    // which is 2.
    EXPECT_EQ(Progress(), QStringList({"Processed Godowns: 1", "Processed Godowns: 4"}));
    // The yield hook runs once per posted row. The two nameless rows add nothing.
    EXPECT_EQ(yield.count, 2);
    // The selection ends on the last row handled, 4, not on the closing empty row.
    EXPECT_EQ(form.GR1.SelectedRow(), 4);
}

// A text with a NUL character in it, which a request would cut there.
QString WithNul(const char* before, const char* after) {
    // The NUL is kept as a real character. For example, WithNul("Bad", "Depot") has 3 + 1 + 5 = 9
    // characters.
    return QString::fromLatin1(before) + QChar(u'\0') + QString::fromLatin1(after);
}

TEST_F(RowByRow, ARowWithACellHoldingANulIsNeitherAskedAboutNorSentAndSaysWhy) {
    // The NUL sits in NAME on row 2 and in PARENT on row 3. Every cell is checked, and a refused
    // row gets no exists question either.
    Load(GodownFields, {{"Bhiwandi Depot", "Primary", "No"},
                        {WithNul("Bad", "Depot"), "Primary", "No"},
                        {"Okhla Store", WithNul("Pri", "mary"), "No"}});
    form.chkSkipMst.value = 1;
    PostGodowns(form, link);
    EXPECT_EQ(Requests(),
              QStringList({"exists GODOWNS: Bhiwandi Depot", "GODOWN Bhiwandi Depot -> Sharma Traders"}));
    EXPECT_EQ(Status(2), QStringLiteral("ERROR: column NAME holds a NUL character"));
    EXPECT_EQ(Status(3), QStringLiteral("ERROR: column PARENT holds a NUL character"));
    for (int row : {2, 3})
        EXPECT_TRUE(Colour(row) == 255 && Icon(row) == 1 && Bold(row)) << row;
    // A refusal is only marked on the grid. Unlike a failed exchange, it adds no error report.
    EXPECT_EQ(Locations(), QStringList());
}

TEST_F(RowByRow, EachRowGoesToItsOwnCompany) {
    // The first company cell has blanks on both sides, and the second holds blanks only. The third
    // is the plain name, which shows that the two are told apart.
    Load({"NAME", "COMPANYNAME", "PARENT", "HASNOSTOCK"},
         {{"Bhiwandi Depot", " Mehta Exports ", "Primary", "No"},
          {"Okhla Store", "   ", "Primary", "No"},
          {"Surat Yard", "Mehta Exports", "Primary", "No"}});
    PostGodowns(form, link);
    // The cell goes as it stands, blanks and all; a blank one leaves the company box's choice.
    EXPECT_EQ(Requests(),
              QStringList({"GODOWN Bhiwandi Depot ->  Mehta Exports ", "GODOWN Okhla Store -> Sharma Traders",
                           "GODOWN Surat Yard -> Mehta Exports"}));
    // The row with a blank company cell was stored under the company chosen in the company box.
    EXPECT_TRUE(InStore("GODOWN", "Okhla Store", Sharma));
    EXPECT_TRUE(InStore("GODOWN", "Surat Yard", Mehta));
    // The empty row was the last one read: it names no company.
    EXPECT_EQ(form.CurrentCompany, Sharma);
}

TEST_F(RowByRow, ACompanyColumnThatComesFirstCountsLikeAnyOther) {
    Load({"COMPANYNAME", "NAME", "PARENT", "HASNOSTOCK"}, {{"Mehta Exports", "Surat Yard", "Primary", "No"}});
    // Adds a second empty row after the one Load adds. Still only the one data row is sent.
    form.GR1.AddRow(); // the Excel loader's second closing row
    PostGodowns(form, link);
    EXPECT_EQ(Requests(), QStringList({"GODOWN Surat Yard -> Mehta Exports"}));
}

TEST_F(RowByRow, WithoutACompanyColumnTheCompanyBoxDecides) {
    Load(GodownFields, {{"Surat Yard", "Primary", "No"}});
    // Index 1 of the company box is Mehta Exports, as the expected request shows. The run leaves
    // CurrentCompany at that choice.
    form.cmbCurrentCompanyList.SetListIndex(1);
    PostGodowns(form, link);
    EXPECT_EQ(Requests(), QStringList({"GODOWN Surat Yard -> Mehta Exports"}));
    EXPECT_EQ(form.CurrentCompany, Mehta);
}

TEST_F(RowByRow, WithTheSkipBoxClearNothingIsAsked) {
    // Seed stores the godown on the server first. With the skip box clear, the import still goes
    // out and the server answers ALTERED.
    Seed("GODOWN", "Bhiwandi Depot");
    Load(GodownFields, {{"Bhiwandi Depot", "Primary", "No"}});
    PostGodowns(form, link);
    EXPECT_EQ(Requests(), QStringList({"GODOWN Bhiwandi Depot -> Sharma Traders"}));
    // An ALTERED outcome is marked with colour 0 and icon 0, as in the Marking cases.
    EXPECT_EQ(Status(1), QStringLiteral("ALTERED "));
    EXPECT_EQ(Colour(1), 0);
    EXPECT_EQ(Icon(1), 0);
}

TEST_F(RowByRow, AnExistingMasterIsMarkedSkipedAndNotSent) {
    Seed("GODOWN", "Bhiwandi Depot");
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}, {"Bhiwandi Depot", "Primary", "No"}});
    form.chkSkipMst.value = 1;
    PostGodowns(form, link);
    EXPECT_EQ(Requests(), QStringList({"exists GODOWNS: Okhla Store", "GODOWN Okhla Store -> Sharma Traders",
                                       "exists GODOWNS: Bhiwandi Depot"}));
    EXPECT_EQ(Status(1), QStringLiteral("CREATED "));
    // The status text is checked exactly as the run writes it.
    EXPECT_EQ(Status(2), QStringLiteral("SKIPED"));
    EXPECT_EQ(Colour(2), 0); // black, although the row before was blue
    EXPECT_EQ(Icon(2), 1);
    EXPECT_FALSE(Bold(2));
    // A skipped row still becomes the selected row.
    EXPECT_EQ(form.GR1.SelectedRow(), 2);
    // No progress and no yield for a skipped row.
    EXPECT_EQ(Progress(), QStringList({"Processed Godowns: 1"}));
    EXPECT_EQ(yield.count, 1);
}

TEST_F(RowByRow, NoReplyIsAFailureNotTheColourOfTheRowBefore) {
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}, {"Surat Yard", "Primary", "No"}});
    // The hook gets the running yield count. Stopping the server after the first posted row leaves
    // the second import without a reply.
    yield.hook = [&](int count) {
        if (count == 1) server.stop();
    };
    PostGodowns(form, link);
    // Row 1 keeps the 16711680 of a CREATED outcome. The failure on row 2 is set on its own and is
    // not carried over.
    EXPECT_EQ(Colour(1), 16711680);
    EXPECT_EQ(Status(2), QStringLiteral("ERROR: no reply from the Tally server; the record may be stored, "
                                        "check it there before posting it again"));
    EXPECT_EQ(Colour(2), 255);
    EXPECT_EQ(Icon(2), 1);
    EXPECT_TRUE(Bold(2));
    // The failed exchange was reported by the link; the run went on to its end.
    EXPECT_EQ(Locations(), QStringList({"C02-0001"}));
    EXPECT_EQ(Progress(), QStringList({"Processed Godowns: 1", "Processed Godowns: 2"}));
}

TEST_F(RowByRow, AnImportTheServerDropsUnansweredGoesOutOnceAndFailsItsRow) {
    // The second import goes on the connection the questions kept alive; the server reads it through,
    // then drops the connection without a word. It may have stored the master: sent again, it would be
    // stored twice while the row read CREATED.
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}, {"Surat Yard", "Primary", "No"}});
    form.chkSkipMst.value = 1;
    // The Close fault lands on the fourth request, which is Surat Yard's import once each row is
    // asked about first.
    server.setFaults({sim::FaultKind::Close, 4});
    PostGodowns(form, link);
    // The dropped import appears once in the request list, so it was not retried on a new
    // connection.
    EXPECT_EQ(Requests(), QStringList({"exists GODOWNS: Okhla Store", "GODOWN Okhla Store -> Sharma Traders",
                                       "exists GODOWNS: Surat Yard", "GODOWN Surat Yard -> Sharma Traders"}));
    EXPECT_EQ(Status(1), QStringLiteral("CREATED "));
    EXPECT_EQ(Status(2), QStringLiteral("ERROR: no reply from the Tally server; the record may be stored, "
                                        "check it there before posting it again"));
    EXPECT_EQ(Locations(), QStringList({"C02-0001"}));
    // The error report begins with the lost-connection text followed by CR LF.
    EXPECT_TRUE(errors.lastReport().startsWith(QStringLiteral(
        "The connection was lost before the server answered; the request was not sent again \r\n")))
        << errors.lastReport().toStdString();
}

TEST_F(RowByRow, AnEmptyReplyFailsItsRowAndIsInTheErrorLog) {
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}, {"Surat Yard", "Primary", "No"}});
    // With the skip box clear, the second request is Surat Yard's import, so that row fails and
    // row 1 stays CREATED.
    server.setFaults({sim::FaultKind::Empty, 2});
    PostGodowns(form, link);
    EXPECT_EQ(Status(1), QStringLiteral("CREATED "));
    EXPECT_EQ(Status(2), QStringLiteral("ERROR: no reply from the Tally server; the record may be stored, "
                                        "check it there before posting it again"));
    // The error log is written to the fixture's folder, so each test reads only its own entries.
    QFile log(folder.file(QStringLiteral("Quibo20Errors.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray entry = log.readAll();
    EXPECT_TRUE(entry.startsWith("The Tally server sent an empty reply (HTTP status 200) \r\n"))
        << entry.data();
    // The location line appears exactly once in the entry for the one failed exchange.
    EXPECT_EQ(entry.count("=> LOCATION CODE: C02-0001() \r\n"), 1);
}

TEST_F(RowByRow, WithTheServerDownTheSkipTestLetsTheMasterBePostedAndFail) {
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}});
    form.chkSkipMst.value = 1;
    // The server is stopped before the run. The exists question gets no reply, which does not
    // count as the master existing, so the import is tried too and fails.
    server.stop();
    PostGodowns(form, link);
    EXPECT_EQ(Status(1), QStringLiteral("ERROR: no reply from the Tally server; the record may be stored, "
                                        "check it there before posting it again"));
    EXPECT_EQ(Locations(), QStringList({"C02-0001", "C02-0001"})); // the question, then the post
}

// --- The marking of one posted row.

struct MarkCase {
    // Used as the test-name suffix by the lambda at the end of the instantiation.
    const char* name;
    // The reply text handed to MarkPosted.
    const char* outcome;
    // The status text the row must show afterwards.
    const char* status;
    // The colour expected on the row, compared as a number.
    int32_t colour;
    // The expected icon. A value of -1 means no icon.
    int icon;
    // False means the request never went out, which gets its own status text.
    bool sent = true;
};

struct Marking : test::MasterFixture, ::testing::WithParamInterface<MarkCase> {};

TEST_P(Marking, OutcomeDecidesStatusColourAndIcon) {
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}, {"Surat Yard", "Primary", "No"}});
    // Built directly with the table name and the progress prefix, so rows can be marked without
    // posting anything.
    MasterRun run(form, link, {QStringLiteral("GODOWNS"), QStringLiteral("Processed Godowns: ")});
    // The row before was an error: nothing of it may carry over.
    run.MarkPosted(1, {QStringLiteral("ERRORS "), true});
    run.MarkPosted(2, {QString::fromUtf8(GetParam().outcome), GetParam().sent});
    EXPECT_EQ(Status(2), QString::fromUtf8(GetParam().status));
    EXPECT_EQ(Colour(2), GetParam().colour);
    EXPECT_EQ(Icon(2), GetParam().icon);
    // Every outcome in the list leaves the row bold, whatever its colour.
    EXPECT_TRUE(Bold(2));
    EXPECT_EQ(Colour(1), 255);
}

// An ERRORS anywhere makes the row an error even after CREATED, and lowercase "created" still
// counts as created. A reply of blanks and line breaks counts as no reply, while text that no test
// recognises leaves colour 0 and no icon.
INSTANTIATE_TEST_SUITE_P(
    MasterRun, Marking,
    ::testing::Values(MarkCase{"Created", "CREATED ", "CREATED ", 16711680, 0},
                      MarkCase{"CreatedInAnyCase", "created", "created", 16711680, 0},
                      MarkCase{"Errors", "ERRORS Ledger 'X' does not exist! - ",
                               "ERRORS Ledger 'X' does not exist! - ", 255, 1},
                      MarkCase{"CreatedWithAnErrorIsAnError", "CREATED ERRORS ", "CREATED ERRORS ", 255, 1},
                      MarkCase{"Altered", "ALTERED ", "ALTERED ", 0, 0},
                      MarkCase{"Combined", "COMBINED ", "COMBINED ", 0, 0},
                      MarkCase{"NoReply", "",
                               "ERROR: no reply from the Tally server; the record may be stored, check it "
                               "there before posting it again",
                               255, 1},
                      MarkCase{"ABlankReply", "  \r\n ",
                               "ERROR: no reply from the Tally server; the record may be stored, check it "
                               "there before posting it again",
                               255, 1},
                      MarkCase{"NotSent", "", "ERROR: not sent, see the error log", 255, 1, false},
                      MarkCase{"AnAnswerNoTestKnowsIsBlackWithoutIcon",
                               "Unknown Request, cannot be processed", "Unknown Request, cannot be processed",
                               0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RowByRow, ANewOutcomeLeavesNoIconOfAnEarlierMark) {
    Load(GodownFields, {{"Okhla Store", "Primary", "No"}});
    MasterRun run(form, link, {QStringLiteral("GODOWNS"), QStringLiteral("Processed Godowns: ")});
    // MarkSkipped sets icon 1, as in the skip test above.
    run.MarkSkipped(1);
    // The reply text here is recognised by no test, so the outcome sets no icon of its own.
    run.MarkPosted(1, {QStringLiteral("Unknown"), true});
    EXPECT_EQ(Icon(1), -1); // a new outcome leaves no icon of the old one
}

TEST_F(RowByRow, AMissingRequiredColumnEndsTheRunBeforeAnythingIsSent) {
    // HASNOSTOCK is left out while the skip box is on, so any question asked would show up in
    // Requests.
    Load({"NAME", "PARENT"}, {{"Okhla Store", "Primary"}});
    form.chkSkipMst.value = 1;
    form.tabDataIndex = 2;
    PostGodowns(form, link);
    EXPECT_EQ(form.tabDataIndex, 1); // selected before the check, as at the start of every run
    EXPECT_EQ(Requests(), QStringList());
    // The missing column is reported once, with its own location code.
    EXPECT_EQ(Locations(), QStringList({"F01-0019"}));
    EXPECT_NE(errors.lastReport().indexOf(QLatin1String("HASNOSTOCK")), -1)
        << errors.lastReport().toStdString();
    // No row is marked, because the run ended before reading any.
    EXPECT_EQ(Status(1), QString());
}

// --- Grouped shape.

const QStringList LedgerFields = {
    "NAME", "PARENT", "OPENINGBILLDATE", "OPENINGNAME", "OPENINGCREDITPERIOD", "OPENINGBALANCE"};

// Rows sharing a NAME make up one master, and only the master's last row gets the status.
struct Grouped : test::MasterFixture {};

// A difference in case or a trailing blank makes a separate master, so all three names are sent.
TEST_F(Grouped, NamesAreComparedExactly) {
    Load(LedgerFields, {{"Gupta Agencies", "Sundry Debtors", "", "", "", ""},
                        {"GUPTA AGENCIES", "Sundry Debtors", "", "", "", ""},
                        {"GUPTA AGENCIES ", "Sundry Debtors", "", "", "", ""}});
    PostLedgers(form, link);
    EXPECT_EQ(Requests(), QStringList({"LEDGER Gupta Agencies -> Sharma Traders",
                                       "LEDGER GUPTA AGENCIES -> Sharma Traders",
                                       "LEDGER GUPTA AGENCIES  -> Sharma Traders"}));
}

TEST_F(Grouped, AMasterNamed00IsPostedLikeAnyOther) {
    // The second row carries bill details for the same master. There is one request for both rows,
    // and the status goes on row 2.
    Load(LedgerFields, {{"00", "Sundry Debtors", "", "", "", ""}, {"00", "", "1-Apr-2024", "A", "30", "5"}});
    PostLedgers(form, link);
    EXPECT_EQ(Requests(), QStringList({"LEDGER 00 -> Sharma Traders"}));
    EXPECT_EQ(Status(2), QStringLiteral("CREATED "));
    EXPECT_TRUE(InStore("LEDGER", "00"));
}

TEST_F(Grouped, RowsWithoutANameBeforeTheFirstNamedRowAddNothingAndSaySo) {
    Load(LedgerFields, {{"", "Sundry Debtors", "1-Apr-2024", "Stray", "30", "999"},
                        {"   ", "", "1-Apr-2024", "Stray 2", "30", "999"},
                        {"Gupta Agencies", "Sundry Debtors", "", "", "", ""}});
    form.chkSkipMst.value = 1;
    PostLedgers(form, link);
    EXPECT_EQ(Requests(),
              QStringList({"exists LEDGER: Gupta Agencies", "LEDGER Gupta Agencies -> Sharma Traders"}));
    // The first request's message leaves out the nameless rows' bill details, so they joined no
    // master.
    EXPECT_EQ(Message(0).indexOf(QLatin1String("Stray")), -1) << Message(0).toStdString();
    EXPECT_EQ(Status(1), QStringLiteral("ERROR: no NAME"));
    EXPECT_EQ(Status(2), QStringLiteral("ERROR: no NAME"));
}

TEST_F(Grouped, AnEmptyRowInsideTheDataEndsTheMasterAndNeverStartsOne) {
    Load(LedgerFields, {{"Gupta Agencies", "Sundry Debtors", "", "", "", ""},
                        {"", "", "", "", "", ""},
                        {"", "", "1-Apr-2024", "Orphan", "30", "50"},
                        {"Verma & Co", "Sundry Creditors", "", "", "", ""}});
    form.chkSkipMst.value = 1;
    PostLedgers(form, link);
    // No exists query for the empty name, and the orphan bill joins no ledger.
    EXPECT_EQ(Requests(),
              QStringList({"exists LEDGER: Gupta Agencies", "LEDGER Gupta Agencies -> Sharma Traders",
                           "exists LEDGER: Verma & Co", "LEDGER Verma & Co -> Sharma Traders"}));
    // The orphan bill after the empty row is not in Verma & Co's message either.
    EXPECT_EQ(Message(1).indexOf(QLatin1String("Orphan")), -1);
    EXPECT_EQ(Status(1), QStringLiteral("CREATED "));
    // The empty row inside the data only closes Gupta Agencies and is never marked.
    EXPECT_EQ(Status(2), QString());
    EXPECT_EQ(Status(3), QStringLiteral("ERROR: no NAME")); // the empty row left it in no master
    EXPECT_EQ(Status(4), QStringLiteral("CREATED "));
    EXPECT_EQ(Status(5), QString()); // the closing empty row is never marked
}

TEST_F(Grouped, AMasterWithACellHoldingANulOnAnyRowIsNotSentAndItsLastRowSaysWhy) {
    Load(LedgerFields, {{"Gupta Agencies", "Sundry Debtors", "", "", "", ""},
                        {"Gupta Agencies", "", "1-Apr-2024", WithNul("A", ""), "30", "5"},
                        {"Verma & Co", "Sundry Creditors", "", "", "", ""},
                        {WithNul("Bad", "Name"), "Sundry Creditors", "", "", "", ""}});
    form.chkSkipMst.value = 1;
    PostLedgers(form, link);
    // The refused names are never asked about.
    EXPECT_EQ(Requests(), QStringList({"exists LEDGER: Gupta Agencies", "exists LEDGER: Verma & Co",
                                       "LEDGER Verma & Co -> Sharma Traders"}));
    // Gupta Agencies was asked about but not sent. Its NUL on row 2, the master's last row, is
    // reported there, while row 1 stays blank. Row 5 is the closing empty row.
    const QString statuses[] = {"", "ERROR: column OPENINGNAME holds a NUL character", "CREATED ",
                                "ERROR: column NAME holds a NUL character", ""};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Status(row), statuses[row - 1]) << row;
    // The refused master's row is marked with colour 255, as a row-by-row refusal is.
    EXPECT_EQ(Colour(4), 255);
}

TEST_F(Grouped, EachMasterGoesToTheCompanyOfItsLastRow) {
    Load({"NAME", "COMPANYNAME", "PARENT", "PAYMENTFAVOURING", "BANKNAME", "ACCOUNTNUMBER", "IFSCCODE",
          "TRANSACTIONNAME", "CHEQUECROSSCOMMENT", "SETASDEFAULT", "DEFAULTTRANSACTIONTYPE"},
         {{"HDFC Current A/c", "", "Bank Accounts", "", "", "", "", "", "", "", ""},
          {"", "Mehta Exports", "", "", "", "", "", "", "", "", ""},
          {"ICICI Current A/c", "Mehta Exports", "Bank Accounts", "", "", "", "", "", "", "", ""}});
    // The HDFC master spans rows 1 and 2, so it takes row 2's company, Mehta Exports.
    PostLedgers(form, link);
    // The last ledger ends on the empty row, which names no company: it goes to its own row's company.
    EXPECT_EQ(Requests(), QStringList({"LEDGER HDFC Current A/c -> Mehta Exports",
                                       "LEDGER ICICI Current A/c -> Mehta Exports"}));
    // After the closing empty row, the run falls back to the company box's choice.
    EXPECT_EQ(form.CurrentCompany, Sharma);
}

} // namespace
} // namespace quibo
