// The format-driven vouchers: which rows make one voucher built from a format, its company, what
// each request holds, the outcome on its rows; and how GetFieldValue reads a format's tag.

#include "tally/HttpTransport.h"
#include "tally/TallyLink.h"
#include "tally/XmlDocument.h"
#include "vouchers/PostingFixture.h"
#include "vouchers/VoucherFormats.h"
#include "vouchers/VoucherPosters.h"

#include <QFile>

namespace quibo {
namespace {

using test::Mehta;
using test::Sharma;

// Answers each request with the next scripted reply (CREATED when none is left) and keeps the bodies.
struct ScriptedTransport final : HttpTransport {
    // Each body is stored before a reply is chosen, so `bodies` keeps the order of sending even
    // when a scripted reply reports a failure.
    HttpReply post(const QString&, const QByteArray& body, const QStringList&) override {
        bodies.push_back(body);
        QByteArray reply = "<RESPONSE><CREATED>1</CREATED><ERRORS>0</ERRORS></RESPONSE>";
        // Scripted replies are used once each, front first; once the deque is empty every request
        // gets the CREATED, zero-errors default above.
        if (!replies.empty()) {
            reply = replies.front();
            replies.pop_front();
        }
        // Every exchange counts as a successful 200 text/xml reply and only the body varies, so an
        // empty scripted reply tests an empty answer rather than a failed connection.
        return HttpReply{true, 200, reply, QStringLiteral("text/xml"), {}, 0};
    }
    // Requests made through getWithBody are recorded in the same `bodies` list and take the next
    // scripted reply, just as posts do.
    HttpReply getWithBody(const QString& url, const QByteArray& body) override { return post(url, body, {}); }
    std::vector<QByteArray> bodies;
    std::deque<QByteArray> replies;
};

const QString Gst = QStringLiteral("TRANSACTIONSGST");
// All three fixed tags stored in the constructor hold "Payment", so every row of this format
// yields the same key and its rows form one voucher.
const QString Own = QStringLiteral("SHARMA'S PAYMENTS"); // a user's format: its key from fixed tags

struct FormatVouchers : test::PostingFixture {
    ScriptedTransport transport;
    TallyLink link{settings, errors, transport};

    // Format 1 is the GST format; format 3 is `Own`, whose type, number and date come from fixed
    // tags rather than columns, and whose ledger lines sit under LEDGER.
    FormatVouchers() {
        test::StoreGstFormat(db, 1);
        test::StoreFormat(db, Own, 3);
        // Because VOUCHERNUMBER is fixed to "Payment", the request summary for this format reads S
        // + "Payment: ...", as FixedKeyTagsMakeOneVoucherSentAtTheClosingRow expects.
        for (const char* tag : {"VOUCHERTYPENAME", "VOUCHERNUMBER", "DATE"})
            test::StoreTag(db, 3, 1, 1, QStringLiteral("VOUCHER"), QString::fromLatin1(tag), "N", {},
                           QStringLiteral("Payment"));
        test::StoreLedgerLines(db, 3, QStringLiteral("LEDGER"));
        // A stale company from an earlier run: the company case expects it in no request, and
        // CountsTheVouchersSent expects it replaced by Sharma once posting ends.
        form.CurrentCompany = QStringLiteral("Left by an earlier run");
    }
    // The format becomes the only, selected table-name item; `Gst` goes through PostTransactionGST
    // and any other format through PostCustomFormat.
    void Post(const QString& format) {
        form.cmbTableName.Clear();
        form.cmbTableName.AddItem(format);
        form.cmbTableName.SetListIndex(0);
        (format == Gst ? PostTransactionGST : PostCustomFormat)(form, link);
    }
    // Each request in short: "company/voucher number: ledger, ledger".
    QStringList Requests() const {
        QStringList out;
        for (const QByteArray& body : transport.bodies) {
            XmlDocument doc;
            doc.loadXml(QString::fromUtf8(body));
            QStringList ledgers;
            // Every LEDGERNAME element is collected in document order, giving one name per ledger
            // line of the voucher.
            for (XmlNode name : doc.elementsByName(QStringLiteral("LEDGERNAME")))
                ledgers << TextContent(name);
            // Returns the text of the first element with that name, or an empty string when the
            // body has none, so each body still yields exactly one summary line.
            const auto text = [&](const char* name) {
                const XmlNode node = doc.firstElement(QString::fromLatin1(name));
                return node ? TextContent(node) : QString();
            };
            // For example, voucher 1 to Sharma with ledgers A and B gives Sharma + "/1: A, B",
            // which is the form the LoopCase expectations use.
            out << text("SVCURRENTCOMPANY") + QLatin1Char('/') + text("VOUCHERNUMBER") +
                       QStringLiteral(": ") + ledgers.join(QStringLiteral(", "));
        }
        return out;
    }
    QStringList Statuses() const {
        QStringList out;
        // Runs from 1 through RowCount inclusive, so the closing empty row is read too and its
        // status comes last.
        for (int row = 1; row <= form.GR1.RowCount(); ++row)
            out << Status(row);
        return out;
    }
};

// In `Keyed` the vouchers are told apart by type, number and date; `ById` adds an ID column that
// groups rows on its own; `WithCompany` adds a per-row company.
const QStringList Keyed = {"VCHTYPE", "VCHNO", "VCHDATE", "LEDGER", "AMOUNT"};
const QStringList ById = {"ID", "VCHTYPE", "VCHNO", "VCHDATE", "LEDGER", "AMOUNT"};
const QStringList WithCompany = {"VCHTYPE", "VCHNO", "VCHDATE", "LEDGER", "AMOUNT", "COMPANYNAME"};
const QStringList Blank5 = {"", "", "", "", ""};
const QString S = Sharma + QLatin1Char('/');
// `Done` is the status that the default CREATED reply leaves on the row that sends a voucher.
const QString Done = QStringLiteral("CREATED ");
// A ledger name with a NUL character after "B"; `NulLedger` is the status each row of a voucher
// containing it must get.
const QString NulIn = QStringLiteral("B") + QChar(u'\0');
const QString NulLedger = QStringLiteral("ERROR: column LEDGER holds a NUL character");

struct LoopCase {
    const char* name;
    QString format;
    QStringList fields;
    QList<QStringList> rows;
    QStringList requests;
    // Holds one entry per grid row, the loaded rows first and then the closing empty row.
    QStringList statuses; // every grid row's, the closing empty row's last
};

// Worked traces: in TwoVouchersOfThreeRows `Done` lands on the third row of each voucher, the one
// that sends it. In the ID case, rows with ID "A" form one voucher even though their numbers and
// dates differ, and the request takes the first row's number 1. A blank ID gets "ERROR: empty ID"
// and sends nothing. In the NUL case, voucher 1 is refused on the row holding the NUL, the earlier
// row of that voucher stays empty, and voucher 3 still goes out.
const LoopCase LoopCases[] = {
    {"AGridOfOnlyTheEmptyRowSendsNothing", Gst, Keyed, {}, {}, {""}},
    {"TwoVouchersOfThreeRows",
     Gst,
     Keyed,
     {{"Sales", "1", "d", "A", "-3"},
      {"Sales", "1", "d", "B", "1"},
      {"Sales", "1", "d", "C", "2"},
      {"Sales", "2", "d", "D", "-1"},
      {"Sales", "2", "d", "E", "1"},
      {"Sales", "2", "d", "F", "0"}},
     {S + "1: A, B, C", S + "2: D, E, F"},
     {"", "", Done, "", "", Done, ""}},
    {"SeparatedRunsOfOneKeyAreTwoVouchers",
     Gst,
     Keyed,
     {{"Sales", "1", "d", "A", "1"}, {"Sales", "2", "d", "B", "1"}, {"Sales", "1", "d", "C", "1"}},
     {S + "1: A", S + "2: B", S + "1: C"},
     {Done, Done, Done, ""}},
    {"TheIdGroupsAndABlankIdBelongsToNoVoucher",
     Gst,
     ById,
     {{"A", "Sales", "1", "d", "A", "1"},
      {"A", "Sales", "9", "e", "B", "1"},
      {" ", "Sales", "1", "d", "C", "1"},
      {"B", "Sales", "2", "d", "D", "1"}},
     {S + "1: A, B", S + "2: D"},
     {"", Done, "ERROR: empty ID", Done, ""}},
    {"EmptyRowsStartNoVoucherAndEachVoucherGoesOnce",
     Gst,
     Keyed,
     {Blank5, {"Sales", "1", "d", "A", "1"}, Blank5, {"Sales", "2", "d", "B", "1"}},
     {S + "1: A", S + "2: B"},
     {"", Done, "", Done, ""}},
    {"FixedKeyTagsMakeOneVoucherSentAtTheClosingRow",
     Own,
     {"LEDGER", "AMOUNT"},
     {{"Rent", "1"}, {"Cash", "-1"}},
     {S + "Payment: Rent, Cash"},
     {"", Done, ""}},
    {"EachVoucherGoesToTheCompanyOfItsFirstRowNeverToAStaleOne",
     Gst,
     WithCompany,
     {{"Sales", "1", "d", "A", "1", Mehta},
      {"Sales", "1", "d", "B", "1", ""},
      {"Sales", "2", "d", "C", "1", "  "}},
     {Mehta + "/1: A, B", S + "2: C"},
     {"", Done, Done, ""}},
    // A NUL character refuses the voucher it is in, on whichever of its rows.
    {"ACellHoldingANulRefusesItsVoucherBeforeItIsBuilt",
     Gst,
     Keyed,
     {{"Sales", "1", "d", "A", "-1"},
      {"Sales", "1", "d", NulIn, "1"},
      {"Sales", "2", "d", NulIn, "0"},
      {"Sales", "3", "d", "D", "0"}},
     {S + "3: D"},
     {"", NulLedger, NulLedger, Done, ""}},
};

class Loop : public FormatVouchers, public ::testing::WithParamInterface<LoopCase> {};

// The run must also leave no recorded error location, which checks that refused vouchers are
// reported only on their rows.
TEST_P(Loop, SendsEachVoucherOnceFromItsRows) {
    const LoopCase& c = GetParam();
    Load(c.fields, c.rows);
    Post(c.format);
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_EQ(Statuses(), c.statuses);
    EXPECT_EQ(Progress().last(), QStringLiteral("Finished Posing of Data."));
    EXPECT_EQ(Locations(), QStringList());
}

// Each case's `name` becomes the test name, so names must be unique and valid as identifiers.
INSTANTIATE_TEST_SUITE_P(FormatVouchers, Loop, ::testing::ValuesIn(LoopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Load is called with false here instead of its default; the one voucher, still open when the rows
// end, must still go out exactly once.
TEST_F(FormatVouchers, AVoucherStillOpenAfterTheLastRowIsSent) {
    Load(Keyed, {{"Sales", "1", "d", "A", "1"}}, false);
    Post(Gst);
    EXPECT_EQ(Requests(), QStringList({S + "1: A"}));
}

// The expected progress is an opening empty line, one "Processed Document: n" per voucher sent,
// then the closing line. Three yields are one per grid row, counting the closing row. The
// selection ends on row 2, and the company ends as Sharma.
TEST_F(FormatVouchers, CountsTheVouchersSentAndYieldsOncePerRow) {
    Load(Keyed, {{"Sales", "1", "d", "A", "1"}, {"Sales", "2", "d", "B", "1"}});
    Post(Gst);
    EXPECT_EQ(Progress(), QStringList({"", "Processed Document: 1", "Processed Document: 2",
                                       "Finished Posing of Data."}));
    EXPECT_EQ(yield.count, 3);
    EXPECT_EQ(form.GR1.SelectedRow(), 2);
    EXPECT_EQ(form.CurrentCompany, Sharma);
}

// Both rows share ID S-1, so they form one voucher; the golden file checks that the header takes
// only the first row's type, number, date and Mehta, while each row adds its own ledger group.
TEST_F(FormatVouchers, TheRequestCarriesTheFirstRowsCompanyAttributesAndHeaderAndAGroupPerRow) {
    Load(ById + QStringList{"COMPANYNAME"},
         {{"S-1", "Sales", "S/101", "1-Apr-2024", "Gupta & Sons", "-1180", Mehta},
          {"S-1", "Purchase", "S/999", "2-Apr-2024", "Sales 18%", "1180", ""}});
    Post(Gst);
    ASSERT_EQ(transport.bodies.size(), 1u);
    QFile golden(QStringLiteral(QUIBO_VOUCHERS_GOLDEN "/gst-voucher.xml"));
    // With QUIBO_UPDATE_GOLDEN=1 the run's body overwrites the golden file instead of being
    // compared; toStdString makes a mismatch print as text.
    if (qEnvironmentVariable("QUIBO_UPDATE_GOLDEN") == QLatin1String("1")) {
        ASSERT_TRUE(golden.open(QIODevice::WriteOnly));
        golden.write(transport.bodies[0]);
    } else {
        ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
        EXPECT_EQ(transport.bodies[0].toStdString(), golden.readAll().toStdString());
    }
}

TEST_F(FormatVouchers, EachOutcomeMarksItsVoucherRedOnlyByAnIdAndASecondPostClearsIt) {
    struct Mark {
        QByteArray reply;
        QString status;
        int icon;
    };
    // Each mark gives a reply, the status expected on its voucher's second row, and the icon. A
    // reply with ERRORS and a LINEERROR gives "ERRORS <text> - ", plain text is shown as it is
    // with icon 0, CREATED with a LINEERROR still gets icon 1, and an empty reply gives the
    // no-reply error.
    const Mark marks[] = {
        {"<RESPONSE><ERRORS>1</ERRORS><LINEERROR>Ledger 'X' does not exist!</LINEERROR></RESPONSE>",
         "ERRORS Ledger 'X' does not exist! - ", 1},
        {"created", "created", 0},
        {"<RESPONSE><CREATED>1</CREATED><LINEERROR>ERROR in line</LINEERROR></RESPONSE>",
         "CREATED ERROR in line - ", 1},
        {"",
         "ERROR: no reply from the Tally server; the record may be stored, check it there before posting it "
         "again",
         1},
    };
    // Replies are queued one per voucher, so voucher n receives marks[n].reply; the whole pass
    // runs once without and once with an ID column.
    for (const bool byId : {false, true}) {
        SCOPED_TRACE(byId ? "ID" : "no ID");
        QList<QStringList> rows;
        for (const Mark& mark : marks) {
            transport.replies.push_back(mark.reply);
            // `n` is the row count before appending (0, 2, 4, 6), so each voucher gets a distinct
            // number and, with IDs, a distinct ID.
            const QString n = QString::number(rows.size());
            const QStringList id = byId ? QStringList{n} : QStringList{};
            rows << id + QStringList{"Sales", n, "d", "A", "1"}
                 << id + QStringList{"Sales", n, "d", "B", "-1"};
        }
        Load(byId ? ById : Keyed, rows);
        Post(Gst);
        // Voucher n fills grid rows 2n+1 and 2n+2, and its status and icon sit on the second of
        // them.
        for (int n = 0; n < int(std::size(marks)); ++n) {
            EXPECT_EQ(Status(2 * n + 2), marks[n].status) << n;
            EXPECT_EQ(Icon(2 * n + 2), marks[n].icon) << n;
            const bool red = byId && marks[n].icon == 1; // every row of a failed voucher, by its ID
            for (const int row : {2 * n + 1, 2 * n + 2})
                EXPECT_TRUE(red ? Red(row) && Bold(row) : Unmarked(row)) << row;
        }
    }
    // No scripted replies are left, so every voucher now gets CREATED. Odd rows expect no status,
    // even rows `Done`, and all earlier red marks must be gone; the loop stops before the closing
    // row.
    Post(Gst); // every voucher goes through now
    for (int row = 1; row < form.GR1.RowCount(); ++row) {
        EXPECT_EQ(Status(row), row % 2 ? QString() : Done) << row;
        EXPECT_TRUE(Unmarked(row)) << row;
    }
}

TEST_F(FormatVouchers, AnImportTypeWithoutItsFormatEndsTheRunBeforeSending) {
    // Renaming format 1 leaves the GST import type with no matching format; the run must stop at
    // location F01-0023 with nothing sent and no row status written.
    db.execute(QStringLiteral("UPDATE QuiboMst_ SET TName = 'TRANSACTIONS GST' WHERE TNo = 1"));
    Load(Keyed, {{"Sales", "1", "d", "A", "1"}});
    Post(Gst);
    EXPECT_EQ(transport.bodies.size(), 0u);
    EXPECT_EQ(Locations(), QStringList({"F01-0023"}));
    EXPECT_EQ(Statuses(), QStringList({"", ""}));
}

TEST_F(FormatVouchers, GetFieldValueGivesTheFormatsValueForTheRow) {
    const auto tag = [&](const char* group, const char* name, const char* field,
                         std::optional<QString> fixed = {}) {
        test::StoreTag(db, 4, 1, 1, QString::fromUtf8(group), QString::fromUtf8(name), "N",
                       QString::fromUtf8(field), fixed);
    };
    // A fixed empty value overrides the AMOUNT field, so NARRATION reads as empty; a tag that was
    // never stored, such as VCHTYPE, also reads as empty.
    tag("VOUCHER", "NARRATION", "AMOUNT", QStringLiteral(""));
    // "{#3}" is expected to read the third column, which in `Keyed` is VCHDATE, giving
    // "1-Apr-2024".
    tag("VOUCHER", "DATE", "{#3}");
    tag("VOUCHER", "REFERENCE", "ledger");
    // The apostrophes in the group and tag names must still find the tag, which maps VCHNO to
    // "S/1"; "ledger" in lower case above is expected to find the LEDGER column's "Cash".
    tag("Party's", "O'Brien", "VCHNO");
    Load(Keyed, {{"Sales", "S/1", "1-Apr-2024", "Cash", "5"}});
    const auto value = [&](const char* group, const char* name) {
        return GetFieldValue(db, form.GR1, QString::fromUtf8(group), QString::fromUtf8(name), 4, 1);
    };
    EXPECT_EQ(value("VOUCHER", "VCHTYPE"), QString());
    EXPECT_EQ(value("VOUCHER", "NARRATION"), QString());
    EXPECT_EQ(value("VOUCHER", "DATE"), QStringLiteral("1-Apr-2024"));
    EXPECT_EQ(value("VOUCHER", "REFERENCE"), QStringLiteral("Cash"));
    EXPECT_EQ(value("Party's", "O'Brien"), QStringLiteral("S/1"));
}

} // namespace
} // namespace quibo
