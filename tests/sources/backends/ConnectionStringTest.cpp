/*
 * Checks building, reading back and opening connection strings for several data sources. Builder
 * output is parsed back with ConnectionString to show that special characters survive. Each string
 * is then opened through OpenConnection, and the test compares either the connection's describe()
 * text or the error it raises. Error cases check the reported source, the wording and a nonzero
 * error number.
 */
#include "sources/backends/ConnectionString.h"

#include "sources/backends/Connection.h"
#include "sources/backends/OdbcTestEnvironment.h"
#include "sources/backends/ProviderError.h"
#include "support/TestServices.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quibo {
namespace {

using test::SourcesData;

// A ";" in a path would cut the string short; such values are quoted and read back whole.
TEST(ConnectionStrings, ValuesThatWouldBreakTheStringAreQuoted) {
    // The path holds a ";", a space and double quotes, so it must be quoted, with each inner quote
    // doubled.
    const QString path = QStringLiteral("/data/a;b \"x\".xls");
    const QString excel = ExcelConnectionString(path);
    EXPECT_EQ(excel,
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"/data/a;b \"\"x\"\".xls\";"
                             "Extended Properties=\"Excel 8.0;HDR=YES;\""));
    // Parsing the built string undoes the quoting, and the lowercase key finds "Data Source".
    EXPECT_EQ(ConnectionString(excel).value(QStringLiteral("data source")), path);

    // A plain path stays unquoted, but the password is quoted because its trailing space would
    // otherwise be trimmed away, as the DSN case in ReadBack shows.
    EXPECT_EQ(AccessConnectionString(QStringLiteral("/data/Books.mdb"), QStringLiteral("s3cret ")),
              QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/data/Books.mdb;"
                             "Jet OLEDB:Database Password=\"s3cret \""));

    // Braces are the quoting form here: a "}" inside the value is doubled, so "/data/{odd};dir"
    // becomes "{/data/{odd}};dir}".
    const QString folder = QStringLiteral("/data/{odd};dir");
    const QString text = TextConnectionString(folder);
    EXPECT_EQ(text,
              QStringLiteral("Driver={Microsoft Text Driver (*.txt; *.csv)};Dbq={/data/{odd}};dir};\""));
    EXPECT_EQ(ConnectionString(text).value(QStringLiteral("DBQ")), folder);
}

TEST(ConnectionStrings, ReadBack) {
    const ConnectionString cs(ExcelConnectionString(QStringLiteral("/data/Quibo.xls")));
    // Key lookup ignores case, and a value quoted with double quotes comes back with its inner ";"
    // kept.
    EXPECT_EQ(cs.value(QStringLiteral("PROVIDER")), QStringLiteral("Microsoft.Jet.OLEDB.4.0"));
    EXPECT_EQ(cs.value(QStringLiteral("Extended Properties")), QStringLiteral("Excel 8.0;HDR=YES;"));
    // An absent key makes has() false and value() an empty QString, not an error.
    EXPECT_FALSE(cs.has(QStringLiteral("DSN")));
    EXPECT_EQ(cs.value(QStringLiteral("DSN")), QString());

    // Spaces around keys and values are trimmed, the first "DSN" wins over the later duplicate,
    // and "}}" inside braces reads as one "}".
    const ConnectionString dsn(QStringLiteral(" DSN = Accounts ;DSN=Other;PWD={a;b}}c}"));
    EXPECT_EQ(dsn.value(QStringLiteral("dsn")), QStringLiteral("Accounts"));
    EXPECT_EQ(dsn.value(QStringLiteral("PWD")), QStringLiteral("a;b}c"));
}

// The name labels the test instance; describe is the exact text the opened connection must report.
struct OpenCase {
    const char* name;
    QString connection;
    QString describe;
};

class OpenConnectionTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(OpenConnectionTest, OpensTheBackendTheStringNames) {
    // The two trailing arguments are passed as empty QStrings, so only the string itself picks the
    // backend.
    EXPECT_EQ(OpenConnection(GetParam().connection, QString(), QString())->describe(), GetParam().describe);
}

INSTANTIATE_TEST_SUITE_P(
    ProgramStrings, OpenConnectionTest,
    ::testing::Values(
        OpenCase{"JetExcel", ExcelConnectionString(SourcesData(QStringLiteral("sample.xls"))),
                 QStringLiteral("Excel workbook '%1'").arg(SourcesData(QStringLiteral("sample.xls")))},
        OpenCase{"ExcelDriverXlsx", XlsxConnectionString(SourcesData(QStringLiteral("sample.xlsx"))),
                 QStringLiteral("Excel workbook '%1'").arg(SourcesData(QStringLiteral("sample.xlsx")))},
        OpenCase{"ExcelDriverXls", XlsxConnectionString(SourcesData(QStringLiteral("sample.xls"))),
                 QStringLiteral("Excel workbook '%1'").arg(SourcesData(QStringLiteral("sample.xls")))},
        OpenCase{"TextDriver", TextConnectionString(SourcesData(QStringLiteral("text"))),
                 QStringLiteral("text files in '%1'").arg(SourcesData(QStringLiteral("text")))},
        OpenCase{"JetAccess", AccessConnectionString(SourcesData(QStringLiteral("sample.mdb")), QString()),
                 QStringLiteral("Access database '%1'").arg(SourcesData(QStringLiteral("sample.mdb")))},
        OpenCase{"JetAccessWithPassword",
                 AccessConnectionString(SourcesData(QStringLiteral("sample.mdb")), QStringLiteral("any")),
                 QStringLiteral("Access database '%1'").arg(SourcesData(QStringLiteral("sample.mdb")))},
        OpenCase{"Dsn", OdbcConnectionString(test::OdbcTestDsn),
                 QStringLiteral("ODBC data source 'QuiboTest'")}),
    [](const auto& info) { return std::string(info.param.name); });

// source and description are compared with the error that opening raises; description may contain
// a "{files}" placeholder.
struct FailCase {
    const char* name;
    QString connection;
    QString source;
    QString description;
};

// The source files' own errors.
const QString Own = QStringLiteral("Quibo");

class OpenFailureTest : public ::testing::TestWithParam<FailCase> {};

TEST_P(OpenFailureTest, RaisesWithTheProvidersWording) {
    try {
        OpenConnection(GetParam().connection, QString(), QString());
        // Reached only if opening did not throw, which counts as a failure.
        FAIL() << "opened";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.info().source, GetParam().source);
        // Rebuilds the expected list of odbc.ini locations from the ODBCINI and ODBCSYSINI
        // environment variables, e.g. "/u/.odbc.ini and /etc/odbc.ini" if those hold
        // "/u/.odbc.ini" and "/etc".
        const QString files = QFile::decodeName(qgetenv("ODBCINI")) + QStringLiteral(" and ") +
                              QFile::decodeName(qgetenv("ODBCSYSINI")) + QStringLiteral("/odbc.ini");
        EXPECT_EQ(e.description(), QString(GetParam().description).replace(QStringLiteral("{files}"), files));
        // Any nonzero number passes; only the source and wording are pinned.
        EXPECT_NE(e.number(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OpenFailureTest,
    ::testing::Values(
        FailCase{"MissingWorkbook", ExcelConnectionString(QStringLiteral("/nonexistent/a.xls")), Own,
                 QStringLiteral("The source \"/nonexistent/a.xls\" does not exist.")},
        FailCase{"TextIsNoWorkbook", ExcelConnectionString(SourcesData(QStringLiteral("text/ledgers.csv"))),
                 Own,
                 QStringLiteral("The source \"%1\" is not an Excel workbook (.xls).")
                     .arg(SourcesData(QStringLiteral("text/ledgers.csv")))},
        FailCase{"XlsxIsNoXlsWorkbook", ExcelConnectionString(SourcesData(QStringLiteral("sample.xlsx"))),
                 Own,
                 QStringLiteral("The source \"%1\" is not an Excel workbook (.xls).")
                     .arg(SourcesData(QStringLiteral("sample.xlsx")))},
        FailCase{"TextIsNoXlsx", XlsxConnectionString(SourcesData(QStringLiteral("text/ledgers.csv"))), Own,
                 QStringLiteral("The source \"%1\" is not an Excel workbook (.xlsx).")
                     .arg(SourcesData(QStringLiteral("text/ledgers.csv")))},
        FailCase{"WorkbookIsNoDatabase",
                 AccessConnectionString(SourcesData(QStringLiteral("sample.xls")), QString()), Own,
                 QStringLiteral("The source \"%1\" is not an Access database (.mdb or .accdb).")
                     .arg(SourcesData(QStringLiteral("sample.xls")))},
        FailCase{"MissingDatabase", AccessConnectionString(QStringLiteral("/nonexistent/b.mdb"), QString()),
                 Own, QStringLiteral("The source \"/nonexistent/b.mdb\" does not exist.")},
        // {files}: the user's and the system's odbc.ini, where the test environment put them.
        FailCase{
            "UnknownDsn", OdbcConnectionString(QStringLiteral("NoSuchSource")), provider::Odbc,
            QStringLiteral("The ODBC data source 'NoSuchSource' is not defined: data sources are defined in "
                           "{files}.")},
        FailCase{"OtherProvider", QStringLiteral("Provider=SQLOLEDB;Data Source=server"),
                 QStringLiteral("ADODB.Connection"),
                 QStringLiteral("Provider cannot be found. It may not be properly installed.")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quibo
