// What the debit/credit-note, cost-centre and service-tax/TDS posters stage for their rows, the
// vouchers they refuse, what they send, and the cost-centre poster's check of the ledgers.

#include "vouchers/PostingFixture.h"
#include "vouchers/VoucherPosters.h"

#include "staging/StagingWriters.h"
#include "tally/HttpTransport.h"
#include "tally/TallyLink.h"

#include <QRegularExpression>

#include <vector>

#include <gtest/gtest.h>

namespace quibo {
namespace {

// Lacks the objects named in `missing` (as the requests carry them), answers nothing when `mute`,
// creates whatever it is sent to import, and keeps those requests.
struct Server final : HttpTransport {
    // A body holding `<ID TYPE="Name">` is a question about that object: its name is added to
    // `asked` and the answer says whether it is missing. Any other body is an import, which is
    // kept and answered CREATED.
    HttpReply post(const QString&, const QByteArray& body, const QStringList& = {}) override {
        // The regular expression is built once for all calls, and only the first such ID in a body
        // is captured.
        static const QRegularExpression object(QStringLiteral("<ID TYPE=\"Name\">([^<]*)</ID>"));
        const QRegularExpressionMatch match = object.match(QString::fromUtf8(body));
        if (match.hasMatch()) asked << match.captured(1);
        if (!match.hasMatch()) imports.push_back(body);
        // Names are matched as they appear in the request, XML-escaped, so a missing "Cash & Bank"
        // must be listed as "Cash &amp; Bank". ERRORMSG stands for a missing object, an empty
        // COLLECTION for one that exists.
        const QByteArray answer = !match.hasMatch() ? "<RESPONSE><CREATED>1</CREATED></RESPONSE>"
                                  : missing.contains(match.captured(1))
                                      ? "<DATA><ERRORMSG>No</ERRORMSG></DATA>"
                                      : "<DATA><COLLECTION/></DATA>";
        // `mute` empties every answer, for questions and imports alike, while the exchange itself
        // still succeeds with status 200.
        return HttpReply{true, 200, mute ? QByteArray() : answer, {}, {}, 0};
    }
    HttpReply getWithBody(const QString& url, const QByteArray& body) override { return post(url, body); }
    QStringList missing;
    bool mute = false;
    QStringList asked;
    std::vector<QByteArray> imports;
};

// Every list starts with VCHTYPE, VCHNO and VCHDATE, which `Row` fills. The other lists extend
// `Plain`: bill columns for notes; cost, line narration, bank and reference-date columns for cost
// transactions; tax, TDS, bill and cost columns for tax transactions.
const QStringList Plain = {"VCHTYPE", "VCHNO", "VCHDATE", "REFNO", "LEDGER", "DEBIT", "CREDIT", "NARRATION"};
const QStringList Notes = Plain + QStringList{"ADJMETHOD", "ADJNAME", "ADJDATE", "ADJAMOUNT"};
const QStringList Costs = Notes + QStringList{"COSTCATEGORY", "COSTCENTRE", "COSTAMOUNT",     "LINENARRATION",
                                              "BankAmount",   "bankname",   "InstrumentType", "REFDATE"};
const QStringList Taxes =
    Plain + QStringList{"ASSESSABLEAMT", "SERVICETAX",   "CESS",          "SECCESS",   "SERVICETAXLEDGER",
                        "TDSLEDGER",     "TDSRATE",      "ISSPECIALRATE", "ADJNAME",   "ADJMETHOD",
                        "ADJAMOUNT",     "COSTCATEGORY", "COSTCENTRE",    "COSTAMOUNT"};
// Renaming ADJAMOUNT to "Y" removes that column while keeping every other column at its position.
const QStringList NoAdjAmount =
    QStringList(Taxes).replaceInStrings(QStringLiteral("ADJAMOUNT"), QStringLiteral("Y"));

// A row of the voucher J/1/d with the cells given as "COLUMN=value|...", the others blank.
QStringList Row(const QStringList& fields, const char* cells) {
    QStringList row(fields.size());
    row[0] = QStringLiteral("J");
    row[1] = QStringLiteral("1");
    row[2] = QStringLiteral("d");
    for (const QString& cell : QString::fromLatin1(cells).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        row[fields.indexOf(cell.section(QLatin1Char('='), 0, 0))] = cell.section(QLatin1Char('='), 1);
    return row;
}
QStringList N(const char* cells) {
    return Row(Notes, cells);
}
QStringList C(const char* cells) {
    return Row(Costs, cells);
}
QStringList T(const char* cells) {
    return Row(Taxes, cells);
}

// Each ledger line is joined to its bill allocations and ordered by line id. The two-row note case
// expects one allocation row per line even without bill columns.
const QString NoteLines = QStringLiteral(
    "Select l.LdEID, LedgerName_, IsDeemedPositive_, IsPartyLedger_, l.Amount_, BiAID, Name_, BillType_, "
    "BillCreditPeriod_, b.Amount_ from LedgerEntry l join BillAllocation b on b.FK_LdEID = l.LdEID order by "
    "1");
// The expected rows in the cases below are these queries' columns joined with '|'.
const QString CostLines = QStringLiteral(
    "Select LdEID, LedgerName_, Amount_, IsDeemedPositive_, IsPartyLedger_, Narration_ from LedgerEntry");
const QString Centres =
    QStringLiteral("Select FK_VchID, FK_LdEID, CAID, Category_, Name_, Amount_ from CategoryAllocations");
const QString Bills = QStringLiteral("Select FK_LdEID, BiAID, Name_, BillType_, Amount_ from BillAllocation");
const QString TaxLines = QStringLiteral("Select LdEID, LedgerName_, Amount_, IsDeemedPositive_, "
                                        "IsPartyLedger_, TDSPartyName_ from AllLedgerEntry");
const QString TaxBills = QStringLiteral(
    "Select FK_LdEID, TBiAID, Name_, BillType_, IsInputAvail_, TDSTaxRate_, TDSSurcharge_, "
    "TDSAddlSurcharge_, "
    "STSecondaryCessRate_, Amount_, SurchargeAmount_, AddlSurchargeAmount_, STSecondaryCessAmount_, "
    "AssessableAmount_, ExpenseAmount_ from TaxBillAllocation");
const QString TdsBills = QStringLiteral(
    "Select FK_LdEID, BiAID, Name_, BillType_, Amount_, TDSDeducteeSectionNumber_, TDSLedgerNC_, "
    "TDSDeducteeIsSpecialRate_, TDSDeducteeSpecialRate_, ServiceTaxLedger_ from BillAllocation");

// A service bill with a TDS ledger too, a TDS bill, a line without tax.
const QList<QStringList> TaxRows = {
    T("LEDGER=Contractor|DEBIT=1000|ASSESSABLEAMT=1000|SERVICETAX=120|CESS=2.4|SECCESS=-1.2|SERVICETAXLEDGER="
      "Service Tax|TDSLEDGER=TDS|ADJNAME=B-1|ADJMETHOD=New Ref|ADJAMOUNT=1122.4"),
    T("LEDGER=TDS 194C|CREDIT=20|TDSLEDGER=TDS 194C|TDSRATE=1|ISSPECIALRATE=Yes|SERVICETAXLEDGER=Service "
      "Tax|ADJNAME=T-1|ADJAMOUNT=20"),
    T("LEDGER=Cash|CREDIT=1,102.40|ASSESSABLEAMT= ")};

// One parameterised case: the poster's kind, the grid's columns and rows, a query over the staging
// tables, and the rows it must return.
struct StagingCase {
    const char* name;
    VoucherKind (*kind)(const VoucherRun&);
    QStringList fields;
    QList<QStringList> rows;
    QString query;
    // Example from the note cases: line A, with both DEBIT 12.5 and CREDIT 30, stages -12.5 as
    // deemed positive and its bill of 250 as -250.000; under the debit line D, a bill of -250 is
    // staged as 250.000.
    QStringList staged;
};

// clang-format off
const StagingCase StagingCases[] = {
    {"NoteHeaderFromTheFirstRow", CrDrNoteKind, Plain,
     {Row(Plain, "VCHTYPE=Credit Note|REFNO=R-1|LEDGER=A|NARRATION=First"),
      Row(Plain, "VCHTYPE=Credit Note|REFNO=R-2|LEDGER=B|NARRATION=Second")},
     QStringLiteral(
         "Select Date_, EffectiveDate_, GUID_, VoucherTypeName_, VoucherNumber_, PartyLedgerName_, "
         "BasicBuyerName_, Reference_, RefDate_, Narration_, HasCashFlow_, IsInvoice_, Audited_, "
         "PersistedView_ from Voucher"),
     {"d|d|Credit Note-1-d|Credit Note|1|A|A|R-1||First|Yes|No|No|Accounting Voucher View"}},
    {"TheTwoRowNoteWithoutBillColumns", CrDrNoteKind, Plain,
     {Row(Plain, "LEDGER=A|DEBIT=100"), Row(Plain, "LEDGER=B|CREDIT=100")},
     NoteLines,
     {"1|A|Yes|Yes|-100|1||||-0.000", "2|B|No|No|100.000|1||||0.000"}},
    {"ADebitWinsAndNoteBillsTakeTheLinesSign", CrDrNoteKind, Notes,
     {N("LEDGER=A|DEBIT=12.5|CREDIT=30|ADJMETHOD=Agst Ref|ADJNAME=N-1|ADJDATE=30 Days|ADJAMOUNT=250"),
      N("LEDGER=B|CREDIT=250|ADJNAME=N-2|ADJAMOUNT=250"), N("LEDGER=C|ADJAMOUNT=x"),
      N("LEDGER=D|DEBIT=1|ADJAMOUNT=-250")},
     NoteLines,
     {"1|A|Yes|Yes|-12.5|1|N-1|Agst Ref|30 Days|-250.000", "2|B|No|No|250.000|1|N-2|||250.000",
      "3|C|No|No|0.000|1||||0.000", "4|D|Yes|No|-1|1||||250.000"}},
    {"LedgerRowsAreCostLinesWithTheirNarration", CostTransactionKind, Costs,
     {C("LEDGER=Rent|DEBIT=500|LINENARRATION=April"), C("LINENARRATION=x"),
      C("LEDGER=Cash|CREDIT=500|LINENARRATION= ")},
     CostLines,
     {"1|Rent|-500|Yes|Yes|April", "2|Cash|500.000|No|No|"}},
    {"CentresUnderOneLineTakeItsSign", CostTransactionKind, Costs,
     {C("LEDGER=Rent|DEBIT=100|COSTCATEGORY=Branches|COSTCENTRE=A|COSTAMOUNT=40"),
      C("COSTCATEGORY= |COSTCENTRE=B|COSTAMOUNT=-60"), C("COSTCENTRE=C"),
      C("LEDGER=Cash|CREDIT=100|COSTCENTRE=D|COSTAMOUNT=100"), C("COSTCENTRE= |COSTAMOUNT=5")},
     Centres,
     {"1|1|1|Branches|A|-40.000", "1|1|2|Primary Cost Category|B|60.000",
      "1|1|3|Primary Cost Category|C|-0.000", "1|2|1|Primary Cost Category|D|100.000"}},
    {"CostBillsNeedANameAndDefaultToNewRef", CostTransactionKind, Costs,
     {C("LEDGER=Rent|DEBIT=100|ADJAMOUNT=70"), C("ADJNAME=B-1|ADJAMOUNT=-250"),
      C("LEDGER=Cash|CREDIT=100|ADJNAME=B-2|ADJMETHOD=Agst Ref|ADJAMOUNT=250")},
     Bills,
     {"1|1|B-1|New Ref|250.000", "2|2|B-2|Agst Ref|250.000"}},
    {"ABankAllocationNeedsANonZeroAmount", CostTransactionKind, Costs,
     {C("LEDGER=Bank|CREDIT=50|BankAmount=50|bankname=SBI|InstrumentType=Cheque"),
      C("BankAmount=0|bankname=SBI"), C("bankname=SBI"),
      C("LEDGER=Cash|DEBIT=50|BankAmount=1,200.00|bankname=HDFC")},
     QStringLiteral("Select FK_LdEID, BaAID, Date_, Amount_, BankName_, TransactionType_ "
                    "from BankAllocation"),
     {"1|1|d|50|SBI|Cheque", "2|2|d|1,200.00|HDFC|"}},
    {"OnlySalesAndPurchaseAsWrittenAreInvoices", CostTransactionKind, Costs,
     {C("VCHTYPE=Sales|LEDGER=A|REFDATE=r"), C("VCHTYPE=Purchase|LEDGER=A"), C("VCHTYPE=sales|LEDGER=A"),
      C("VCHTYPE=PURCHASE|LEDGER=A")},
     QStringLiteral("Select IsInvoice_, RefDate_ from Voucher order by VchID"),
     {"Yes|r", "Yes|", "No|", "No|"}},
    {"TaxLinesCountUpAndAZeroRowHasNone", STTDSTransactionKind, Plain,
     {Row(Plain, "LEDGER=A|DEBIT=100"), Row(Plain, "LEDGER=B|CREDIT=100"), Row(Plain, "LEDGER=C|CREDIT=0"),
      Row(Plain, "LEDGER=D|DEBIT=-7.5")},
     TaxLines,
     {"1|A|-100|Yes|Yes|", "2|B|100.000|No|No|", "4|D|7.5|Yes|No|"}},
    {"ATaxBillWinsOverATdsBill", STTDSTransactionKind, Taxes, TaxRows, TaxBills,
     {"1|1|B-1|New Ref|No|12|2||1|-1122.400|-120.000|-2.400|1.200|-1000.000|"}},
    {"TdsBillsTakeTheSignOfTheirLine", STTDSTransactionKind, Taxes,
     {TaxRows[0], TaxRows[1], T("LEDGER=Fees|DEBIT=5|TDSLEDGER=TDS 194J|ISSPECIALRATE=yes")}, TdsBills,
     {"2|1|T-1||20.000|197|TDS 194C|Yes|1.000|Service Tax", "3|1|||-0.000||TDS 194J|yes|0.000|"}},
    {"TheTaxLedgerNamesTheTaxedLine", STTDSTransactionKind, Taxes, TaxRows, TaxLines,
     {"1|Contractor|-1000|Yes|Yes|Service Tax", "2|TDS 194C|20.000|No|No|", "3|Cash|1102.400|No|No|"}},
    {"WithoutAdjAmountTaxAndTdsBillsHaveNoAmount", STTDSTransactionKind, NoAdjAmount,
     {T("LEDGER=A|DEBIT=5|ASSESSABLEAMT=5"), T("LEDGER=B|CREDIT=5|TDSLEDGER=TDS")},
     QStringLiteral("Select Amount_ from TaxBillAllocation union all Select Amount_ from BillAllocation"),
     {"", ""}},
    {"WithoutTheirColumnsOtherTaxAndCostAmountsAreEmptyNotASign", STTDSTransactionKind,
     Plain + QStringList{"ASSESSABLEAMT", "COSTCENTRE"},
     {Row(Plain + QStringList{"ASSESSABLEAMT", "COSTCENTRE"}, "LEDGER=A|DEBIT=5|ASSESSABLEAMT=5|COSTCENTRE=X")},
     QStringLiteral("Select SurchargeAmount_ || '|' || AddlSurchargeAmount_ || '|' || STSecondaryCessAmount_ "
                    "from TaxBillAllocation union all Select Amount_ from CategoryAllocations"),
     {"||", ""}},
    {"CostAllocationsCountPerVoucher", STTDSTransactionKind, Taxes,
     {T("LEDGER=A|DEBIT=100|COSTCENTRE=X|COSTAMOUNT=60|COSTCATEGORY=Jobs"), T("COSTCENTRE=Y|COSTAMOUNT=-40"),
      T("LEDGER=B|VCHNO=2|CREDIT=100|COSTCENTRE=Z|COSTAMOUNT=100")},
     Centres,
     {"1|1|1|Jobs|X|-60.000", "1|1|2|Primary Cost Category|Y|40.000",
      "2|1|1|Primary Cost Category|Z|100.000"}},
};
// clang-format on

struct Posters : test::PostingFixture {
    Server server;
    TallyLink link{settings, errors, server};
    // `sent` is cleared first so each check sees only this run's output; the VoucherRun works over
    // the fixture's form and staging database with the chosen kind.
    void Stage(VoucherKind (*kind)(const VoucherRun&)) {
        sent.clear();
        VoucherRun run(form, db);
        run.Run(kind(run), Recorder());
    }
};
struct Staging : Posters, ::testing::WithParamInterface<StagingCase> {};

// A case passes only if the run sent something and the query returns exactly the expected rows in
// order.
TEST_P(Staging, StagesWhatTheRowsSay) {
    const StagingCase& c = GetParam();
    Load(c.fields, c.rows);
    Stage(c.kind);
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_EQ(Staged(c.query), c.staged);
}

// Each case's `name` becomes the test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(NotesCostTax, Staging, ::testing::ValuesIn(StagingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Each refused case puts its status on row 2, the voucher's last row, and sends nothing. "before"
// covers allocations ahead of any ledger row, "carries" covers amounts or tax data on a row
// without LEDGER, and "zero" covers allocations under a ledger row that stages no line.
TEST_F(Posters, ARowThatWouldLoseWhatItCarriesFailsItsVoucher) {
    const QString before = QStringLiteral("ERROR: an allocation row comes before the first ledger line");
    const QString carries = QStringLiteral("ERROR: a row without LEDGER carries an amount or a bill");
    const QString zero =
        QStringLiteral("ERROR: a bill or cost allocation belongs to a ledger row with a zero amount");
    const struct {
        VoucherKind (*kind)(const VoucherRun&);
        QStringList fields;
        QList<QStringList> rows;
        QString status;
    } cases[] = {
        {CostTransactionKind, Costs, {C("COSTCENTRE=A"), C("LEDGER=A|DEBIT=5")}, before},
        {CostTransactionKind, Costs, {C("ADJNAME=B-1"), C("LEDGER=A|DEBIT=5")}, before},
        {CostTransactionKind, Costs, {C("BankAmount=10"), C("LEDGER=A|DEBIT=5")}, before},
        {STTDSTransactionKind, Taxes, {T("COSTCENTRE=X"), T("LEDGER=A|DEBIT=5")}, before},
        {STTDSTransactionKind, Taxes, {T("LEDGER=A|DEBIT=5"), T("DEBIT=5")}, carries},
        {STTDSTransactionKind, Taxes, {T("LEDGER=A|DEBIT=5"), T("ASSESSABLEAMT=5")}, carries},
        {STTDSTransactionKind, Taxes, {T("LEDGER=A|DEBIT=5"), T("TDSLEDGER=TDS")}, carries},
        // A zero amount stages no ledger line, so nothing would carry them.
        {STTDSTransactionKind, Taxes, {T("LEDGER=A|DEBIT=5"), T("LEDGER=Z|CREDIT=-5|TDSLEDGER=TDS")}, zero},
        {STTDSTransactionKind, Taxes, {T("LEDGER=A|DEBIT=5"), T("LEDGER=Z|ASSESSABLEAMT=5")}, zero},
        {STTDSTransactionKind, Taxes, {T("LEDGER=A|DEBIT=5"), T("LEDGER=Z|COSTCENTRE=X")}, zero},
        {STTDSTransactionKind, Taxes, {T("LEDGER=Z"), T("COSTCENTRE=X")}, zero},
    };
    // The grid is reloaded for each case, so no status or staged data is carried from one case
    // into the next.
    for (const auto& c : cases) {
        Load(c.fields, c.rows);
        Stage(c.kind);
        EXPECT_EQ(Status(2), c.status);
        EXPECT_TRUE(sent.isEmpty());
    }
}

TEST_F(Posters, EachSendsItsVoucherWithItsAllocations) {
    // Each entry names a poster, its columns, its rows and the golden file its request body is
    // compared with.
    ExpectGoldenRuns({
        {PostCrDrNotes,
         Notes,
         {N("VCHTYPE=Credit Note|LEDGER=Gupta & Sons|DEBIT=100|ADJMETHOD=Agst "
            "Ref|ADJNAME=INV-9|ADJAMOUNT=100|NARRATION=Rate difference|REFNO=R-1"),
          N("VCHTYPE=Credit Note|LEDGER=Sales|CREDIT=100")},
         "crdrnote.xml"},
        {PostCostTransaction,
         Costs,
         {C("LEDGER=Office Rent|DEBIT=1000|COSTCATEGORY=Branches|COSTCENTRE=Mumbai|COSTAMOUNT=600"),
          C("COSTCENTRE=Pune|COSTAMOUNT=400"),
          C("LEDGER=HDFC Bank|CREDIT=1000|BankAmount=1000|InstrumentType=Cheque")},
         "costtransaction.xml"},
        {PostSTTDSTransaction, Taxes, TaxRows, "sttdstransaction.xml"},
    });
}

struct LedgerCheck : Posters {
    // With chkChkMst on, the poster asks the server about the voucher's ledgers before importing.
    // The middle row C("") has no ledger, and before each post all three rows get an old status,
    // icon, colour and bold font, to show which marks the post replaces.
    void Post(bool silent) {
        form.chkChkMst.value = 1;
        form.SilentMode = silent;
        boxes.shown.clear();
        Load(Costs, {C("LEDGER=Cash & Bank|DEBIT=5"), C(""), C("LEDGER=Rent|CREDIT=5")});
        // What an earlier post left on the rows.
        const int status = form.GR1.ColumnIndex(QStringLiteral("PROCESSSTATUS"));
        for (int row = 1; row <= 3; ++row) {
            form.GR1.SetCellText(row, status, QStringLiteral("old"));
            form.GR1.SetCellIcon(row, 1, 0);
            form.GR1.SetRowColor(row, 255);
            form.GR1.SetCellFont(row, status, GridFont{true});
        }
        PostCostTransaction(form, link);
    }
};

TEST_F(LedgerCheck, AMissingLedgerStopsThePostBeforeAnythingIsEmptied) {
    // Voucher 9 is staged before the post; the check on Voucher at the end proves that a missing
    // ledger stops the post before the staging tables are emptied.
    ASSERT_TRUE(SaveVoucher(errors, db, test::Sharma, {}, QStringLiteral("9")));
    server.missing = {QStringLiteral("Cash &amp; Bank")};
    // Unattended too: the box is the run's word on why nothing was posted.
    for (const bool silent : {false, true}) {
        Post(silent);
        EXPECT_EQ(Status(1),
                  QStringLiteral("ERRORS Ledger 'Cash &amp; Bank' does not exist!Ledger 'Cash &amp; "
                                 "Bank' does not exist! - "));
        // The empty middle row is never written, so it keeps the old status, icon 0 and red
        // colour, while rows 1 and 3 lose every earlier mark.
        EXPECT_EQ(Status(2), QStringLiteral("old"));
        EXPECT_EQ(Status(3), QString());
        // The rows it writes keep no mark of the earlier post; the row it leaves keeps them all.
        for (const int row : {1, 3}) {
            EXPECT_EQ(Icon(row), -1) << row;
            EXPECT_TRUE(Unmarked(row)) << row;
        }
        EXPECT_EQ(Icon(2), 0);
        EXPECT_TRUE(Red(2));
        // The same message box is expected in silent mode as well, because it is the run's only
        // report of why nothing was posted.
        EXPECT_EQ(boxes.texts(), QStringList({"Some of the Masters are missing. "})) << silent;
    }
    // Each of the two posts asks about both ledgers in row order; since no import is sent,
    // `imports` stays empty and no progress is written.
    EXPECT_EQ(server.asked, QStringList({"Cash &amp; Bank", "Rent", "Cash &amp; Bank", "Rent"}));
    EXPECT_TRUE(server.imports.empty());
    EXPECT_EQ(Staged(QStringLiteral("Select VchID from Voucher")), QStringList({"9"}));
    EXPECT_TRUE(Progress().isEmpty());
}

TEST_F(LedgerCheck, NoAnswerCountsAsPresent) {
    // With every answer empty, the ledger questions count as found, so the import is still sent
    // once; its own empty reply is recorded at C02-0001 and reported on row 3, the voucher's last
    // row.
    server.mute = true;
    Post(false);
    EXPECT_EQ(server.imports.size(), 1u);
    // The questions' silence goes unreported; the import's is a failed exchange, reported.
    EXPECT_EQ(Locations(), QStringList({"C02-0001"}));
    EXPECT_EQ(Status(3), QStringLiteral("ERROR: no reply from the Tally server; the record may be stored, "
                                        "check it there before posting it again"));
}

} // namespace
} // namespace quibo
