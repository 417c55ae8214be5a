#pragma once

#include <QString>

namespace quibo::test {

// The data source name under which the ODBC tests reach a copy of
// tests/data/sources/sample.sqlite through the "SQLite3" driver. The driver
// manager is pointed at a private odbcinst.ini and odbc.ini before any test
// runs, so the machine's own ODBC set-up plays no part.
inline const QString OdbcTestDsn = QStringLiteral("QuiboTest");
// The same for a copy of tests/data/sources/loader.sqlite, the table loader's tables.
inline const QString OdbcLoaderDsn = QStringLiteral("QuiboLoaderTest");

// The driver suite's tables (tests/data/sources/odbc) through each driver: a SQLite database made for the
// run, and the PostgreSQL and MariaDB servers of the CTest fixture odbc_servers (odbc-servers).
inline const QString OdbcSqliteDsn = QStringLiteral("QuiboSQLite");
inline const QString OdbcPostgreSqlDsn = QStringLiteral("QuiboPostgreSQL");
inline const QString OdbcMariaDbDsn = QStringLiteral("QuiboMariaDB");
// The same databases through options a user may set: SQLite's driver naming result columns
// "table.column" (LongNames=1), psqlODBC's ANSI driver, MariaDB results in latin1 (CHARSET=latin1).
inline const QString OdbcSqliteLongNamesDsn = QStringLiteral("QuiboSQLiteLongNames");
inline const QString OdbcPostgreSqlAnsiDsn = QStringLiteral("QuiboPostgreSQLAnsi");
inline const QString OdbcMariaDbLatin1Dsn = QStringLiteral("QuiboMariaDBLatin1");
// MariaDB sessions in a narrower character set: utf8 (utf8mb3) by the driver's CHARSET, latin1 by the
// init statement (INITSTMT=SET NAMES latin1), latin1 by both (INITSTMT and CHARSET=latin1).
inline const QString OdbcMariaDbUtf8Dsn = QStringLiteral("QuiboMariaDBUtf8");
inline const QString OdbcMariaDbInitLatin1Dsn = QStringLiteral("QuiboMariaDBInitLatin1");
inline const QString OdbcMariaDbInitLatin1CharsetDsn = QStringLiteral("QuiboMariaDBInitLatin1Charset");
// psqlODBC's ANSI driver where the client encoding is LATIN1.
inline const QString OdbcPostgreSqlAnsiLatin1Dsn = QStringLiteral("QuiboPostgreSQLAnsiLatin1");
// The same servers through the options users set for speed on large results: MariaDB's forward-only
// cursors (FORWARDONLY=1) and results read as the server sends them (NO_CACHE=1), psqlODBC's
// declare/fetch ten rows at a time (UseDeclareFetch=1, Fetch=10).
inline const QString OdbcMariaDbForwardOnlyDsn = QStringLiteral("QuiboMariaDBForwardOnly");
inline const QString OdbcMariaDbNoCacheDsn = QStringLiteral("QuiboMariaDBNoCache");
inline const QString OdbcPostgreSqlDeclareFetchDsn = QStringLiteral("QuiboPostgreSQLDeclareFetch");
// The user and password the servers' data sources take.
inline const QString OdbcServerUser = QStringLiteral("clerk");
inline const QString OdbcServerPassword = QStringLiteral("p;w}d");

// Why the servers' data sources cannot be used in this run ("" when they can).
QString OdbcServersUnavailable();
// From a test's SetUp: skips the test, naming why, where the servers cannot be used; fails it instead
// under CI=true, where they must be.
void SkipWithoutOdbcServers();

// The folder of the test data.
QString SourcesData(const QString& name);

} // namespace quibo::test
