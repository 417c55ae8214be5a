#pragma once

#include "sources/backends/odbc/ResultColumn.h"
#include "sources/backends/odbc/Statement.h"
#include "sources/backends/SourceCell.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace quibo::odbc {

// What the program knows of particular drivers and the databases behind them.

// The cell of a value SQLite hands out as text, in a column bound as such (`stored`): its whole numbers
// and reals as the texts SQLite writes for them ("-12", "12.75", "1.0e-07") read as those numbers (a
// Boolean column's as True or False). False for any other text, which is the cell as it stands.
bool StoredCell(std::string_view text, Fetch fetch, SourceCell& cell);
// Whether a text is what SQLite's driver writes for a BLOB ("X'0A1B'"), which a text can be too.
bool BlobText(std::string_view text);
// Columns that mark, for each row of a SQLite result, which of its `columns` (names, quoted) hold a
// BLOB: one whole number for each BlobMarkBits of them, bit k for the k-th; "" for none, else
// ", mark, mark...", to follow the "select *" of the query.
constexpr qsizetype BlobMarkBits = 60;
QString BlobMarks(const QStringList& columns);
// Whether a column's type, as the database names it, is an exact decimal.
bool IsDecimalTypeName(const Statement& stmt, SQLUSMALLINT c);
// Whether a column holds whole numbers without a sign (MariaDB's BIGINT UNSIGNED).
bool IsUnsigned(const Statement& stmt, SQLUSMALLINT c);
// A connection string value as ODBC takes it: in braces, "}" doubled, when it
// holds a character that would end or confuse it.
QString OdbcValue(const QString& value);
// How texts travel on a connection: fetched as the driver's UTF-8 bytes rather than wide (`narrow`),
// statements and names passed as UTF-8 through the narrow entry points (`utf8Calls`); neither where
// the driver can hand texts out only in another character set (`exact` false).
struct TextCalls {
    bool narrow = false;
    bool utf8Calls = false;
    bool exact = true;
};
// Texts are best fetched as the driver's own bytes where those are UTF-8: SQLite's are the UTF-8 it
// stores, and MariaDB's on the utf8mb4 session the connection settles on, as are PostgreSQL's where
// its driver hands them out unconverted; the wide fetch is slower (MariaDB's several times) and
// MariaDB's counts some texts short. A driver that refuses the wide fetch (psqlODBC's ANSI one) is
// read narrow, and spoken to in UTF-8, where its bytes are UTF-8 both ways.
TextCalls NarrowTexts(SQLHDBC dbc, const QString& engine);
// Whether the driver hands a text out wide: psqlODBC's ANSI driver refuses to (07006). A driver that
// cannot run the probe is taken at its word, as one that does.
bool FetchesWide(SQLHDBC dbc);
// The character set a session hands texts out and takes statements in, as it reports it itself once
// the connection is complete (after the data source's init statement and settings ran): MariaDB's
// results and client sets ("latin1", or "utf8mb4/latin1" where they differ), PostgreSQL's client
// encoding; "unknown" where the session does not say, "" for an engine that converts nothing
// (SQLite's texts are UTF-8 as stored).
QString SessionCharset(SQLHDBC dbc, const QString& engine);
// Whether that character set carries every character the database can hold: MariaDB's utf8mb4, not
// utf8mb3 (its "utf8"), which the server writes 4-byte characters as "?" in; PostgreSQL's UTF8.
bool CarriesEveryCharacter(const QString& charset, const QString& engine);
// How a session is asked for such a set (`charset`): what a connection string adds to open it again
// (MariaDB's driver then converts as the session does), and the statement that sets it on the open
// connection (over what the data source's init statement set).
struct Utf8Asks {
    QString charset;
    QString reopen;
    QString statement;
};
Utf8Asks AskUtf8(const QString& engine);
// The data source's setting that can hold its session in another character set, as the user wrote it
// ("INITSTMT=SET NAMES latin1", "CHARSET=latin1", "ConnSettings=..."), from the connection string or
// the data source's odbc.ini; "" where it has none.
QString CharsetSetting(const QString& connection, const QString& engine);
// The database file a SQLite connection names, itself or through its data source's settings; "" when
// it names none.
QString SqliteFile(const QString& connection);
// Whether the driver reports SQLSetPos positioning in a block (SQL_CA1_POS_POSITION, SQL_GD_BLOCK) and
// yet reads another row there: MariaDB's Connector/ODBC on its forward-only cursor (its static one
// does not report it). No capability tells this.
bool MisreadsPositionedRows(const QString& engine);
// The bytes of the longest value of each column of `sql`'s result, the columns named as the query
// spells them (quoted), as the driver hands the values out (UTF-8 where `narrow`, else UTF-16); none
// where the engine cannot be asked (one but SQLite and MariaDB) or the query fails.
std::optional<std::vector<SQLLEN>> LongestValues(SQLHDBC dbc, const QString& engine, const QString& sql,
                                                 const QStringList& columns, bool narrow);
// The names of a SQLite table's (or view's) columns, as "select *" gives them and the table spells them:
// its driver names a result's columns "table.column" under its option LongNames. None where the
// database cannot say.
std::optional<QStringList> SqliteColumns(SQLHDBC dbc, const QString& table);
// The files the driver manager reads data sources from, the user's and the system's, as
// "~/.odbc.ini and /etc/odbc.ini" (wherever ODBCINI and ODBCSYSINI put them).
QString DataSourceFiles();
// Whether the connection reaches its database through SQLite's driver, named by the connection
// itself or by its data source, as the name of the driver's set-up or its library.
bool SqliteDriver(SQLHENV env, const QString& connection);

} // namespace quibo::odbc
