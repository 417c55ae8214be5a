/*
 * Tests of the form model, run through the FormTest fixture. Each test fills the working grid with
 * loadWork or the source grid with loadSource, or writes status panels, then checks the model's
 * answers against what the fixture's fakes recorded: status-line changes, shown boxes and the last
 * error report. Data rows count from 1, and row 0 of the source grid holds the field names. Bad
 * input, such as an unknown panel or a row past the end, is expected to file a report with a
 * location code and give a fallback answer.
 */
#include "base/FormModel.h"

#include "base/FormFixture.h"

#include <iterator>

namespace quibo {
namespace {

using test::FormTest;

// stat puts nine dots before the text in the named panel, so "Wait..." becomes ".........Wait...",
// 9 + 7 = 16 characters; an empty text leaves the panel empty with no dots.
TEST_F(FormTest, StatShowsNineFullStopsBeforeTheText) {
    form.stat(QStringLiteral("Wait..."), QStringLiteral("stat"));
    EXPECT_EQ(form.SB.panel(QStringLiteral("stat")), QStringLiteral(".........Wait..."));
    form.stat(QStringLiteral("Reading Records => 3/10"), QStringLiteral("msg"));
    EXPECT_EQ(form.SB.panel(QStringLiteral("msg")), QStringLiteral(".........Reading Records => 3/10"));
    form.stat(QString(), QStringLiteral("msg"));
    EXPECT_EQ(form.SB.panel(QStringLiteral("msg")), QString());
    // Every stat call is logged as "key=value" in call order, and the clearing call is logged too.
    EXPECT_EQ(statusLine.changes,
              QStringList({QStringLiteral("stat=.........Wait..."),
                           QStringLiteral("msg=.........Reading Records => 3/10"), QStringLiteral("msg=")}));
    EXPECT_TRUE(boxes.shown.empty());
}

// "Progress" is not one of StatusBar::Keys, so that call only files a report; the loop checks that
// every known panel other than msg stayed empty.
TEST_F(FormTest, StatWithAnUnknownPanelReportsAndChangesNothing) {
    form.stat(QStringLiteral("x"), QStringLiteral("msg"));
    form.stat(QStringLiteral("y"), QStringLiteral("Progress"));
    EXPECT_EQ(form.SB.panel(QStringLiteral("msg")), QStringLiteral(".........x"));
    for (const QString& key : StatusBar::Keys) {
        if (key != QStringLiteral("msg")) {
            EXPECT_EQ(form.SB.panel(key), QString()) << key.toStdString();
        }
    }
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The report ends with location code F01-0040, an empty pair of parentheses, a space and CR
    // LF.
    EXPECT_TRUE(errors.lastReport().endsWith(QStringLiteral("=> LOCATION CODE: F01-0040() \r\n")));
}

// Cells of spaces count as blank, but a lone tab does not (row 5 is not empty); a value only in
// PROCESSSTATUS also makes a row non-empty (row 3).
TEST_F(FormTest, IsEmptyRowLooksAtEveryColumnOfTheWorkingGrid) {
    loadWork({QStringLiteral("NAME"), QStringLiteral("PARENT"), QStringLiteral("PROCESSSTATUS")},
             {{QString(), QString(), QString()},
              {QStringLiteral("   "), QStringLiteral(" "), QString()},
              {QString(), QString(), QStringLiteral("CREATED ")},
              {QStringLiteral("Cash"), QString(), QString()},
              {QStringLiteral("\t"), QString(), QString()}});
    const bool expected[] = {true, true, false, false, false};
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(form.IsEmptyRow(row), expected[row - 1]) << row;
    EXPECT_TRUE(boxes.shown.empty());
}

// A record goes out only if every cell is text XML 1.0 can carry; the outcome names the first column that
// holds a character it cannot, U+0000 by its name, any other by its code.
TEST_F(FormTest, CharacterRefusalNamesTheFirstColumnHoldingACharacterXmlCannotCarry) {
    // The whole literal, NUL characters included.
    const auto text = [](const auto& units) {
        // The length is the array size minus the closing terminator, so embedded NUL units stay in
        // the text instead of cutting it short.
        return QString(reinterpret_cast<const QChar*>(units), qsizetype(std::size(units) - 1));
    };
    const QString cannot = QStringLiteral("ERROR: column %1 holds U+%2, a character XML cannot carry");
    struct Case {
        // status fills the PROCESSSTATUS column and defaults to empty.
        QString name, parent, refusal, status = {};
    };
    // The first three cases pass: tab, LF and CR, then DEL, NEL, U+FFFD and private use, then
    // whole surrogate pairs above U+FFFF. Every other refused unit is named by four upper-case hex
    // digits, and with two bad units only the first one, 0008, is named.
    const Case cases[] = {
        {QStringLiteral("Cash"), text(u"tab\t, line feed\n, return\r"), QString()},
        {QStringLiteral("Cash"), text(u"DEL\u007F NEL\u0085 \uFFFD \uE000 \uFFFD"), QString()},
        {QStringLiteral("Cash"), text(u"past U+FFFF: \U0001F600\U0010FFFD"), QString()},
        {QStringLiteral("Cash"), text(u"Nul\u0000Name"),
         QStringLiteral("ERROR: column PARENT holds a NUL character")},
        {QStringLiteral("Cash"), text(u"\u0001"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("0001"))},
        {QStringLiteral("Cash"), text(u"DOS end\u001A"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("001A"))},
        {QStringLiteral("Cash"), text(u"\u0008\u001F"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("0008"))},
        {QStringLiteral("Cash"), text(u"\uFFFE"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("FFFE"))},
        {QStringLiteral("Cash"), text(u"a\uFFFF"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("FFFF"))},
        // Half of a surrogate pair is no character at all.
        {QStringLiteral("Cash"), text(u"\xD83D"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("D83D"))},
        {QStringLiteral("Cash"), text(u"\xD83Dx"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("D83D"))},
        {QStringLiteral("Cash"), text(u"x\xDE00"),
         cannot.arg(QStringLiteral("PARENT"), QStringLiteral("DE00"))},
        // An earlier post's outcome is not sent.
        {QStringLiteral("Cash"), QStringLiteral("Bank"), QString(), text(u"ERROR: \u0004 Any")},
        // The first column that holds one is named.
        {text(u"\u001A"), text(u"\u0000"), cannot.arg(QStringLiteral("NAME"), QStringLiteral("001A"))},
    };
    // Cases become rows in array order, so case i is tested as row i + 1.
    QList<QStringList> rows;
    for (const Case& c : cases)
        rows.append({c.name, c.parent, c.status});
    loadWork({QStringLiteral("NAME"), QStringLiteral("PARENT"), QStringLiteral("PROCESSSTATUS")}, rows);
    for (int row = 1; row <= int(std::size(cases)); ++row)
        EXPECT_EQ(form.CharacterRefusal(row), cases[row - 1].refusal) << row;
}

// Row 7 of a one-row grid is out of range, so the answer is "empty" and a report with F01-0046 is
// filed.
TEST_F(FormTest, IsEmptyRowOfARowThatDoesNotExistReportsAndSaysEmpty) {
    loadWork({QStringLiteral("NAME")}, {{QStringLiteral("x")}});
    EXPECT_TRUE(form.IsEmptyRow(7));
    EXPECT_TRUE(errors.lastReport().contains(QStringLiteral("F01-0046()")));
}

// IsEmptyRowEx reads the source grid. Row 0, the field names, is not empty; row 9 is past the end,
// counts as empty and files F01-0046A.
TEST_F(FormTest, IsEmptyRowExLooksAtTheSourceGrid) {
    loadSource({QStringLiteral("Name"), QStringLiteral("Parent")},
               {{QStringLiteral("  "), QString()}, {QString(), QStringLiteral("Sundry Debtors")}});
    EXPECT_TRUE(form.IsEmptyRowEx(1));
    EXPECT_FALSE(form.IsEmptyRowEx(2));
    EXPECT_FALSE(form.IsEmptyRowEx(0)); // the field names
    EXPECT_TRUE(form.IsEmptyRowEx(9));
    EXPECT_TRUE(errors.lastReport().contains(QStringLiteral("F01-0046A()")));
}

// Answers must follow edits made through lstLedgerTree.SetTextMatrix, and a reload must not reuse
// answers that were kept for the old table's texts.
TEST_F(FormTest, IsEmptyRowExFollowsChangedCellsAndANewlyBoundTable) {
    const QString x = QStringLiteral("x"), spaces = QStringLiteral("  ");
    loadSource({QStringLiteral("A"), QStringLiteral("B")}, {{x, QString()}, {spaces, QString()}});
    EXPECT_FALSE(form.IsEmptyRowEx(1));
    EXPECT_TRUE(form.IsEmptyRowEx(2));
    // The arguments are row, column, text: row 2 gains "x" and row 1 loses it, so the two rows
    // swap emptiness.
    form.lstLedgerTree.SetTextMatrix(2, 1, x);
    form.lstLedgerTree.SetTextMatrix(1, 0, spaces);
    EXPECT_TRUE(form.IsEmptyRowEx(1));
    EXPECT_FALSE(form.IsEmptyRowEx(2));
    // A new table's texts are numbered afresh: "  " now has the number "x" had.
    loadSource({QStringLiteral("A")}, {{spaces}, {x}});
    EXPECT_TRUE(form.IsEmptyRowEx(1));
    EXPECT_FALSE(form.IsEmptyRowEx(2));
}

// HeaderExists matches display headers without regard to case but otherwise exactly. The key
// "PROCESSSTATUS", a leading space and the empty string all miss.
TEST_F(FormTest, HeaderExistsComparesHeadersNotKeys) {
    form.GR1.AddColumn(QStringLiteral("AMOUNT"), QStringLiteral("Amount"));
    form.GR1.AddColumn(QStringLiteral("PROCESSSTATUS"), QStringLiteral("Process Status"));
    const struct {
        const char* name;
        bool exists;
    } cases[] = {{"process status", true}, {"PROCESS STATUS", true}, {"PROCESSSTATUS", false},
                 {"amount", true},         {" amount", false},       {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(form.HeaderExists(QString::fromLatin1(c.name)), c.exists) << c.name;
}

// Empty text is valid, and QChar(8) is backspace; space, underscore, %, tab and é are each
// refused.
TEST_F(FormTest, ValidHeaderAllowsLettersDigitsParenthesesHyphensPointsAndBackspace) {
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("Sales(18%)"), false},
        {QStringLiteral("Sales(18)"), true},
        {QStringLiteral("Output-CGST.9"), true},
        {QStringLiteral("Output CGST"), false},
        {QStringLiteral("Output_CGST"), false},
        {QStringLiteral("Dr") + QChar(8), true},
        {QStringLiteral("Café"), false},
        {QStringLiteral("A\tB"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(form.ValidHeader(c.text), c.valid) << c.text.toStdString();
    EXPECT_TRUE(boxes.shown.empty());
}

// When the source grid has its own ID column, the key is that row's ID value.
TEST_F(FormTest, VoucherKeyUsesTheSourcesOwnIdColumn) {
    loadSource({QStringLiteral("ID"), QStringLiteral("VchType")},
               {{QStringLiteral("7"), QStringLiteral("Sales")}});
    loadWork({QStringLiteral("ID"), QStringLiteral("VCHTYPE"), QStringLiteral("PROCESSSTATUS")},
             {{QStringLiteral("7"), QStringLiteral("Sales"), QString()}});
    EXPECT_EQ(form.VoucherKey(1), QStringLiteral("7"));
}

// The ID column exists only in the working grid, so the key is built from VchType, VchNo and
// VchDate joined by hyphens, without the working grid's "-R1".
TEST_F(FormTest, VoucherKeyIgnoresAnIdColumnThatOnlyTheWorkingGridHas) {
    loadSource({QStringLiteral("VchType"), QStringLiteral("VchNo"), QStringLiteral("VchDate")},
               {{QStringLiteral("Sales"), QStringLiteral("12"), QStringLiteral("08-Dec-2026")}});
    loadWork(
        {QStringLiteral("VCHTYPE"), QStringLiteral("VCHNO"), QStringLiteral("VCHDATE"), QStringLiteral("ID")},
        {{QStringLiteral("Sales"), QStringLiteral("12"), QStringLiteral("08-Dec-2026"),
          QStringLiteral("Sales-12-08-Dec-2026-R1")}});
    EXPECT_EQ(form.VoucherKey(1), QStringLiteral("Sales-12-08-Dec-2026"));
}

// BeginCommand returns a guard that converts to true when it took the run. The form stays busy
// until that guard leaves its scope.
TEST_F(FormTest, RunGuardRefusesASecondCommandUntilTheFirstEnds) {
    {
        auto post = form.BeginCommand(QStringLiteral("Post"));
        ASSERT_TRUE(post);
        EXPECT_TRUE(form.IsBusy());
        EXPECT_EQ(form.RunningCommand(), QStringLiteral("Post"));
        auto refresh = form.BeginCommand(QStringLiteral("Refresh"));
        // A refused command does not replace the name of the one running.
        EXPECT_FALSE(refresh);
        EXPECT_EQ(form.RunningCommand(), QStringLiteral("Post"));
    }
    EXPECT_FALSE(form.IsBusy());
    EXPECT_TRUE(form.BeginCommand(QStringLiteral("Refresh")));
}

// SayRefused writes over the stat panel while a command runs. When the guard ends, the earlier
// banner comes back unless stat was written during the command; then the newer text stays.
TEST_F(FormTest, ARefusalShowsUntilTheRunningCommandEndsUnlessItWasWrittenOver) {
    const QString stat = QStringLiteral("stat");
    form.stat(QStringLiteral("Banner"), stat);
    {
        auto post = form.BeginCommand(QStringLiteral("Post"));
        form.SayRefused(QStringLiteral("Close refused."));
        form.SayRefused(QStringLiteral("Post refused."));
        // A later refusal replaces an earlier one.
        EXPECT_EQ(form.SB.panel(stat), QStringLiteral(".........Post refused."));
    }
    EXPECT_EQ(form.SB.panel(stat), QStringLiteral(".........Banner"));
    {
        auto refresh = form.BeginCommand(QStringLiteral("Refresh"));
        form.SayRefused(QStringLiteral("Close refused."));
        form.stat(QStringLiteral("New banner"), stat);
    }
    EXPECT_EQ(form.SB.panel(stat), QStringLiteral(".........New banner"));
}

// Entry 0 is the placeholder. Text is empty while nothing is selected, an index past the list
// leaves ListIndex at -1, and SelectText matches case-sensitively.
TEST_F(FormTest, ComboTextIsTheSelectedEntry) {
    ComboBox& combo = form.cmbTableName;
    combo.AddItem(QStringLiteral(">>Select Import Type<<"));
    combo.AddItem(QStringLiteral("LEDGERS"));
    EXPECT_EQ(combo.Text(), QString());
    combo.SetListIndex(1);
    EXPECT_EQ(combo.Text(), QStringLiteral("LEDGERS"));
    combo.SetListIndex(5);
    EXPECT_EQ(combo.ListIndex(), -1);
    EXPECT_TRUE(combo.SelectText(QStringLiteral(">>Select Import Type<<")));
    EXPECT_FALSE(combo.SelectText(QStringLiteral("ledgers")));
    combo.Clear();
    EXPECT_EQ(combo.ListCount(), 0);
}

} // namespace
} // namespace quibo
