// What the backends say of a source they cannot read: the file and what is wrong, in the program's
// own words. Opening fails for a file that is not there or not of its kind; reading fails for a
// broken part, an open quote or text it cannot decode.

#include "sources/backends/Connection.h"
#include "sources/backends/ConnectionString.h"
#include "sources/backends/OdbcTestEnvironment.h"
#include "sources/backends/xls/XlsSource.h"
#include "sources/backends/xlsx/XlsxSource.h"
#include "support/TestServices.h"
#include "vb/RuntimeError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <unistd.h>

namespace quibo {
namespace {

using test::SourcesData;

QString Broken(const char* name) {
    return SourcesData(QStringLiteral("broken/") + QString::fromLatin1(name));
}

// The description of what `body` raised; "" when it raised nothing.
template <class Body> std::string Raised(Body&& body) {
    try {
        body();
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.info().source, QStringLiteral("Quibo"));
        return e.description().toStdString();
    }
    return {};
}

std::string Opening(const QString& connection) {
    return Raised([&] { OpenConnection(connection, QString(), QString()); });
}

struct OpenCase {
    const char* name;
    QString connection;
    QString description;
};

class OpeningFails : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpeningFails, NamesTheFileAndWhatIsWrong) {
    EXPECT_EQ(Opening(GetParam().connection), GetParam().description.toStdString());
}

const QString Text = SourcesData(QStringLiteral("text/ledgers.csv"));
const QString Folder = SourcesData(QStringLiteral("text"));

INSTANTIATE_TEST_SUITE_P(
    Sources, OpeningFails,
    ::testing::Values(
        OpenCase{"MissingXlsx", XlsxConnectionString(QStringLiteral("/nonexistent/a.xlsx")),
                 QStringLiteral("The source \"/nonexistent/a.xlsx\" does not exist.")},
        OpenCase{"FolderAsXlsx", XlsxConnectionString(Folder),
                 QStringLiteral("The source \"%1\" is a folder, not a file.").arg(Folder)},
        OpenCase{"FolderAsMdb", AccessConnectionString(Folder, QString()),
                 QStringLiteral("The source \"%1\" is a folder, not a file.").arg(Folder)},
        OpenCase{"BrokenWorkbookPart", XlsxConnectionString(Broken("broken-workbook.xlsx")),
                 QStringLiteral("The source \"%1\" has a broken part \"xl/workbook.xml\": Start-end tags "
                                "mismatch at byte 17.")
                     .arg(Broken("broken-workbook.xlsx"))},
        // Found by fuzzing: the library's walk of the catalog's rows crashed on it (its page map
        // names a row of the header page that is not there). Padded to whole pages. Its design gives
        // two of its columns one place among the variable-length values, which is refused first.
        OpenCase{"AccessCatalogWithoutItsPageMap",
                 AccessConnectionString(Broken("catalog-without-page-map.mdb"), QString()),
                 QStringLiteral("The source \"%1\" has a catalog whose design cannot be read; it is damaged.")
                     .arg(Broken("catalog-without-page-map.mdb"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpeningFails, AFileThatCannotBeReadSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    test::TempFolder folder;
    const QString path = folder.file(QStringLiteral("locked.xlsx"));
    QFile::copy(Broken("missing-sheet.xlsx"), path);
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    EXPECT_EQ(Opening(XlsxConnectionString(path)),
              QStringLiteral("The source \"%1\" cannot be read: Permission denied.").arg(path).toStdString());
}

std::string ReadingSheet(const char* file, XlsxLimits limits = {}) {
    return Raised([&] { XlsxSource(Broken(file), limits).read(QStringLiteral("UNITS$")); });
}

TEST(ReadingFails, AWorkbookPartMissingOrBrokenIsNamed) {
    EXPECT_EQ(ReadingSheet("missing-sheet.xlsx"),
              QStringLiteral("The source \"%1\" lacks its part \"xl/worksheets/sheet1.xml\".")
                  .arg(Broken("missing-sheet.xlsx"))
                  .toStdString());
    EXPECT_EQ(
        ReadingSheet("broken-sheet.xlsx"),
        QStringLiteral("The source \"%1\" has a broken part \"xl/worksheets/sheet1.xml\": it ends before "
                       "its rows do.")
            .arg(Broken("broken-sheet.xlsx"))
            .toStdString());
}

TEST(ReadingFails, APartThatUnpacksPastItsBoundIsRefused) {
    // 2 MiB from about 4 KiB: past 200 times its packed size once over the (here small) floor.
    EXPECT_EQ(ReadingSheet("inflating.xlsx", XlsxLimits{qint64(1) << 30, qint64(1) << 20, 200}),
              QStringLiteral("The source \"%1\" has a part \"xl/worksheets/sheet1.xml\" that unpacks to more "
                             "than 1048576 bytes; it is refused.")
                  .arg(Broken("inflating.xlsx"))
                  .toStdString());
    EXPECT_EQ(ReadingSheet("inflating.xlsx", XlsxLimits{qint64(1) << 20, qint64(64) << 20, 200}),
              QStringLiteral("The source \"%1\" has a part \"xl/worksheets/sheet1.xml\" that unpacks to more "
                             "than 1048576 bytes; it is refused.")
                  .arg(Broken("inflating.xlsx"))
                  .toStdString());
    // Within the default bounds it reads.
    EXPECT_EQ(ReadingSheet("inflating.xlsx"), "");
}

TEST(ReadingFails, ADamagedAccessTableIsReadWithinItsRowBuffer) {
    // Found by fuzzing: a damaged row made the reader index past its field buffer (the sanitizer
    // build of the suite tells). Each table reads or is refused; the run goes on.
    const QString path = Broken("damaged-row.mdb");
    const std::unique_ptr<Source> source =
        OpenConnection(AccessConnectionString(path, QString()), QString(), QString());
    QStringList outcomes;
    for (const QString& table : source->tables()) {
        try {
            outcomes.append(table + QStringLiteral(": ") +
                            QString::number(source->read(table).recordCount()));
        } catch (const vb::RuntimeError& e) {
            outcomes.append(table + QStringLiteral(": ") + QString::number(e.number()));
        }
    }
    // The table whose design cannot be read, and the one with a row that cannot be, are refused as
    // damaged (the provider's error).
    EXPECT_EQ(outcomes.join(QLatin1Char('|')).toStdString(),
              "EMPTY: 0|LEDGERS: -2147467259|Transactions: -2147467259");
}

TEST(ReadingFails, AWorkbookWithADamagedSheetRecordIsRefusedNamingTheSheet) {
    // Found by fuzzing (it crashed the library the reader was once held against): the workbook
    // opens, and reading its sheets stops at the damaged one.
    const QString path = Broken("damaged-sheet-record.xls");
    EXPECT_EQ(Raised([&] {
                  const std::unique_ptr<Source> source =
                      OpenConnection(ExcelConnectionString(path), QString(), QString());
                  for (const QString& table : source->tables())
                      source->read(table);
              }),
              QStringLiteral("The source \"%1\" is damaged: its sheet \"Ledgers\" could not be read.")
                  .arg(path)
                  .toStdString());
}

class TextSourceFile : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes) {
        QFile file(folder.file(QStringLiteral("units.csv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    SourceTable Read() {
        return OpenConnection(TextConnectionString(folder.path()), QString(), QString())
            ->read(QStringLiteral("units.csv"));
    }
    std::string Reading() {
        return Raised([&] { Read(); });
    }
    test::TempFolder folder;
};

TEST_F(TextSourceFile, AQuoteNeverClosedRefusesTheLoadAndTellsItsLine) {
    const QString path = Write("NAME,PARENT\r\n\"Cash\",Primary\r\nBank,\"Current \"\"A\"\"\r\nassets\r\n"
                               "Petty 5\" pipe,Primary\r\nLoans,\"Liabilities\r\nRent,Expenses\r\n");
    EXPECT_EQ(
        Reading(),
        QStringLiteral("The source \"%1\" has a quote opened at line 6 that is never closed; nothing of "
                       "it is loaded.")
            .arg(path)
            .toStdString());
}

TEST_F(TextSourceFile, AQuoteNeverClosedFarIntoALargeFileTellsItsLine) {
    QByteArray text("NAME,PARENT\n");
    for (int r = 0; r < 30000; ++r)
        text += "\"Ledger \"\"" + QByteArray::number(r) + "\"\"\",Primary\r\n";
    const QString path = Write(text + "Loans,\"Liabilities\nRent,Expenses\n");
    EXPECT_EQ(
        Reading(),
        QStringLiteral("The source \"%1\" has a quote opened at line 30002 that is never closed; nothing "
                       "of it is loaded.")
            .arg(path)
            .toStdString());
}

TEST_F(TextSourceFile, Utf16IsReadWithAByteOrderMarkAndRefusedWithout) {
    const QString text = QStringLiteral("NAME,SYMBOL\r\nNumbers,Nos\r\n");
    QByteArray little("\xFF\xFE");
    for (const QChar c : text)
        little.append(char(c.unicode() & 0xFF)).append('\0');
    Write(little);
    const SourceTable table = Read();
    EXPECT_EQ(table.columnNames(), (QStringList{QStringLiteral("NAME"), QStringLiteral("SYMBOL")}));
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.rowTexts(0), (QStringList{QStringLiteral("Numbers"), QStringLiteral("Nos")}));

    const QString path = Write(little.mid(2));
    EXPECT_EQ(Reading(),
              QStringLiteral("The source \"%1\" is text in UTF-16 without a byte-order mark; save it as "
                             "UTF-8, or as UTF-16 with a byte-order mark.")
                  .arg(path)
                  .toStdString());
}

// Little-endian UTF-16 of `text`, with its byte-order mark.
QByteArray Utf16(const QString& text) {
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// The bytes of a literal, NULs among them.
template <size_t N> QByteArray Bytes(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

struct RefusedText {
    const char* name;
    QByteArray bytes;
    const char* what; // what the error says after the file's name
};

void PrintTo(const RefusedText& text, std::ostream* out) {
    *out << text.name;
}

class ATextFileRefused : public TextSourceFile, public ::testing::WithParamInterface<RefusedText> {};

TEST_P(ATextFileRefused, SaysWhyNamingTheFile) {
    const QString path = Write(GetParam().bytes);
    EXPECT_EQ(
        Reading(),
        (QStringLiteral("The source \"%1\" ").arg(path) + QString::fromUtf8(GetParam().what)).toStdString());
}

const char* const NotUtf8At2 = "is marked as UTF-8 text, but line 2 is not UTF-8; nothing of it is loaded.";
const char* const NotUtf16At3 =
    "is marked as UTF-16 text, but line 3 is not UTF-16; nothing of it is loaded.";
const char* const NotText = "is not a text file.";
const char* const NulAt2 = "is not a text file: line 2 holds a NUL character.";
const char* const Utf32 = "is text in UTF-32, which the program does not read; save it as UTF-8 or UTF-16.";

INSTANTIATE_TEST_SUITE_P(
    TextSourceFile, ATextFileRefused,
    ::testing::Values(
        // Never a replacement character for what the mark says and the bytes break.
        RefusedText{"Utf8MarkAndAWindows1252Byte", Bytes("\xEF\xBB\xBFNAME\r\nCaf\xE9\r\nBank\r\n"),
                    NotUtf8At2},
        RefusedText{"Utf8MarkAndASequenceCutOff", Bytes("\xEF\xBB\xBFNAME\nCaf\xC3"), NotUtf8At2},
        RefusedText{"Utf16MarkAndALoneSurrogate",
                    Utf16(QStringLiteral("NAME\r\nCash\r\nBank ")) + Bytes("\x00\xD8x\x00"), NotUtf16At3},
        RefusedText{"Utf16MarkAndAByteLeftOver", Utf16(QStringLiteral("NAME\nCash\nBank")) + Bytes("A"),
                    NotUtf16At3},
        RefusedText{"Utf16BigEndianAndALoneLowSurrogate",
                    Bytes("\xFE\xFF\x00"
                          "N\x00\n\x00"
                          "C\x00\r\x00\n\xDC\x00"),
                    NotUtf16At3},
        // UTF-32 is told by its mark, never read as UTF-16 holding NULs.
        RefusedText{"Utf32LittleEndianMark", Bytes("\xFF\xFE\x00\x00N\x00\x00\x00\n\x00\x00\x00"), Utf32},
        RefusedText{"Utf32BigEndianMark", Bytes("\x00\x00\xFE\xFF\x00\x00\x00N\x00\x00\x00\n"), Utf32},
        // Files that are not text, whatever their names say.
        RefusedText{"ZipPackage", Bytes("PK\x03\x04\x14\x00\x06\x00"), NotText},
        RefusedText{"Gzip", Bytes("\x1F\x8B\x08\x00\x00\x00\x00\x00"), NotText},
        RefusedText{"CompoundFile", Bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00"), NotText},
        // A NUL is never read into a cell, which it would cut where the cell is sent.
        RefusedText{"NulsNotAsInUtf16", Bytes("NAME,CODE\r\nCash,\x00\x00\x01\x02\r\n"), NulAt2},
        RefusedText{"OneNulInAsciiText", Bytes("NAME\r\nBad\x00Name\r\nCash\r\n"), NulAt2},
        RefusedText{"NulAfterAUtf8Mark", Bytes("\xEF\xBB\xBFNAME\nCaf\xC3\xA9\x00\n"), NulAt2},
        RefusedText{"Utf16MarkAndANulCharacter", Utf16(QStringLiteral("NAME\r\nBad") + QChar(u'\0')),
                    NulAt2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TextSourceFile, ANulFarIntoALargeFileTellsItsLine) {
    QByteArray text("NAME,PARENT\n");
    for (int r = 0; r < 30000; ++r)
        text += "Ledger " + QByteArray::number(r) + ",Primary\r\n";
    const QString path = Write(text + "Bad" + QByteArray(1, '\0') + "Name,Primary\n");
    EXPECT_EQ(Reading(),
              QStringLiteral("The source \"%1\" is not a text file: line 30002 holds a NUL character.")
                  .arg(path)
                  .toStdString());
}

TEST_F(TextSourceFile, AByteThatBreaksTheMarkFarIntoALargeFileTellsItsLine) {
    QByteArray text("\xEF\xBB\xBFNAME,PARENT\n");
    for (int r = 0; r < 30000; ++r)
        text += "Ledger \xE2\x82\xAC" + QByteArray::number(r) + ",Primary\r\n";
    const QString path = Write(text + "Caf\xE9,Primary\n");
    EXPECT_EQ(Reading(),
              QStringLiteral("The source \"%1\" is marked as UTF-8 text, but line 30002 is not UTF-8; "
                             "nothing of it is loaded.")
                  .arg(path)
                  .toStdString());
}

} // namespace
} // namespace quibo
