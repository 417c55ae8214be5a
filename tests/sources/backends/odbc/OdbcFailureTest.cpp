// A data source that cannot be opened, or whose connection is lost before its table is read whole, is
// named with the driver's words, on each engine where the run can stage it: a wrong password, an unknown
// database, a server that is not running, a connection ended by the server, a table whose pages are
// damaged. The run that loads it stops there, nothing posted (UnattendedExit pins that for any source).

#include "sources/backends/Connection.h"
#include "sources/backends/OdbcTestEnvironment.h"
#include "vb/RuntimeError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlite3.h>

#include <memory>
#include <ostream>
#include <string>

namespace quibo {
namespace {

// Runs `sql` on a connection of its own to `connection` as the servers' user; with `ids`, each value of
// the first column the query gives is put into "kill connection %1" and run as well (MariaDB's KILL
// takes no query).
void RunOnServer(const QString& connection, const char* sql, bool ids = false) {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    QByteArray text = (connection + QStringLiteral(";UID=clerk;PWD={p;w}}d}")).toUtf8();
    ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS,
                                               nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    EXPECT_TRUE(
        SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql)), SQL_NTS)));
    QList<QByteArray> killed;
    while (ids && SQL_SUCCEEDED(SQLFetch(stmt))) {
        char id[32] = {};
        SQLLEN length = 0;
        SQLGetData(stmt, 1, SQL_C_CHAR, id, sizeof id, &length);
        killed.append(QByteArray("kill connection ") + id);
    }
    EXPECT_EQ(killed.isEmpty(), !ids);
    for (QByteArray& kill : killed) {
        SQLFreeStmt(stmt, SQL_CLOSE);
        EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(kill.data()), SQL_NTS)));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

// The port of a data source, as its odbc.ini gives it.
QString Port(const QString& dsn) {
    char port[16] = {};
    SQLGetPrivateProfileString(dsn.toUtf8().constData(), "Port", "", port, sizeof port, "odbc.ini");
    return QString::fromLatin1(port);
}

// A SQLite file of 3,000 rows whose table pages past the first few are overwritten, its schema whole.
QString DamagedSqlite(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("damaged.sqlite"));
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db,
                 "create table LEDGERS (NAME text); with recursive n(i) as (select 1 union all select i + 1 "
                 "from n where i < 3000) insert into LEDGERS select printf('Ledger %0200d', i) from n;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile file(path);
    if (file.open(QIODevice::ReadWrite)) {
        file.seek(file.size() / 2);
        file.write(QByteArray(4096 * 4, '\xff'));
    }
    return path;
}

struct Failure {
    const char* name;
    bool server;
    // The connection string (`folder` the test's own), the password, and the table to read: none where
    // the source is not to open.
    QString (*connection)(const QTemporaryDir& folder);
    const char* password;
    const char* table;
    // Ends the opened source's connection from the server's side; may be null.
    void (*lose)();
    // The message; "{port}" stands for the data source's port, "{file}" for the folder's database.
    const char* message;
};

QString MariaDb(const QTemporaryDir&) {
    return QStringLiteral("DSN=QuiboMariaDB");
}
QString PostgreSql(const QTemporaryDir&) {
    return QStringLiteral("DSN=QuiboPostgreSQL");
}

const Failure Failures[] = {
    {"MariaDBWrongPassword", true, MariaDb, "wrong", nullptr, nullptr,
     "the data source \"QuiboMariaDB\" could not be opened: [ma-3.1.15]Access denied for user "
     "'clerk'@'127.0.0.1' (using password: YES)"},
    {"MariaDBUnknownDatabase", true,
     [](const QTemporaryDir&) { return QStringLiteral("DSN=QuiboMariaDB;Database=nosuch"); }, "p;w}d",
     nullptr, nullptr,
     "the data source \"QuiboMariaDB\" could not be opened: [ma-3.1.15]Access denied for user "
     "'clerk'@'127.0.0.1' to database 'nosuch'"},
    {"MariaDBNotRunning", true,
     [](const QTemporaryDir&) { return QStringLiteral("DSN=QuiboMariaDB;Port=1"); }, "p;w}d", nullptr,
     nullptr,
     "the data source \"QuiboMariaDB\" could not be opened: [ma-3.1.15]Can't connect to server on "
     "'127.0.0.1' (115)"},
    // The database "other" is this row's alone, so that its connection is the one ended.
    {"MariaDBConnectionLost", true,
     [](const QTemporaryDir&) { return QStringLiteral("DSN=QuiboMariaDB;Database=other"); }, "p;w}d", "Texts",
     [] {
         RunOnServer(QStringLiteral("DSN=QuiboMariaDB"),
                     "select id from information_schema.processlist where db = 'other' and id <> "
                     "connection_id()",
                     true);
     },
     "the data source \"QuiboMariaDB\" could not be read to the end of its table \"Texts\", so the load was "
     "not finished: "},
    {"PostgreSQLWrongPassword", true, PostgreSql, "wrong", nullptr, nullptr,
     "the data source \"QuiboPostgreSQL\" could not be opened: connection to server at \"127.0.0.1\", port "
     "{port} failed: FATAL:  password authentication failed for user \"clerk\""},
    {"PostgreSQLUnknownDatabase", true,
     [](const QTemporaryDir&) { return QStringLiteral("DSN=QuiboPostgreSQL;Database=nosuch"); }, "p;w}d",
     nullptr, nullptr,
     "the data source \"QuiboPostgreSQL\" could not be opened: connection to server at \"127.0.0.1\", port "
     "{port} failed: FATAL:  database \"nosuch\" does not exist"},
    {"PostgreSQLNotRunning", true,
     [](const QTemporaryDir&) { return QStringLiteral("DSN=QuiboPostgreSQL;Port=1"); }, "p;w}d", nullptr,
     nullptr,
     "the data source \"QuiboPostgreSQL\" could not be opened: connection to server at \"127.0.0.1\", port 1 "
     "failed: Connection refused\n\tIs the server running on that host and accepting TCP/IP connections?"},
    {"PostgreSQLConnectionLost", true,
     [](const QTemporaryDir&) {
         return QStringLiteral("DSN=QuiboPostgreSQL;ConnSettings={set application_name to 'quibo-lost'}");
     },
     "p;w}d", "texts",
     [] {
         RunOnServer(QStringLiteral("DSN=QuiboPostgreSQL"),
                     "select pg_terminate_backend(pid) from pg_stat_activity where application_name = "
                     "'quibo-lost'");
     },
     "the data source \"QuiboPostgreSQL\" could not be read to the end of its table \"texts\", so the load "
     "was not finished: "},
    {"SQLiteDamagedPages", false,
     [](const QTemporaryDir& folder) {
         return QStringLiteral("Driver=SQLite3;Database=") + DamagedSqlite(folder);
     },
     "", "LEDGERS", nullptr,
     "the data source \"{file}\" could not be read to the end of its table \"LEDGERS\", so the load was not "
     "finished: [SQLite]database disk image is malformed (11)"},
};

void PrintTo(const Failure& failure, std::ostream* os) {
    *os << failure.name;
}

class OdbcFailure : public ::testing::TestWithParam<Failure> {
protected:
    void SetUp() override {
        if (GetParam().server) test::SkipWithoutOdbcServers();
    }
};

TEST_P(OdbcFailure, NamesTheDataSource) {
    const Failure& failure = GetParam();
    QTemporaryDir folder;
    const QString connection = failure.connection(folder);
    QString expected = QString::fromUtf8(failure.message);
    expected.replace(QStringLiteral("{port}"), Port(connection.section(QLatin1Char(';'), 0, 0).mid(4)));
    expected.replace(QStringLiteral("{file}"), folder.filePath(QStringLiteral("damaged.sqlite")));
    try {
        const auto source = OpenConnection(connection, failure.server ? test::OdbcServerUser : QString(),
                                           QString::fromUtf8(failure.password));
        ASSERT_TRUE(failure.table) << "opened";
        if (failure.lose) failure.lose();
        source->read(QString::fromLatin1(failure.table));
        FAIL() << "read whole";
    } catch (const vb::RuntimeError& e) {
        // A lost connection is told in words that differ from one moment to the next: those after the
        // source's name are the driver's.
        if (expected.endsWith(QStringLiteral(": ")))
            EXPECT_TRUE(e.description().startsWith(expected) && e.description().size() > expected.size())
                << e.description().toStdString();
        else
            EXPECT_EQ(e.description().toStdString(), expected.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcFailure, ::testing::ValuesIn(Failures),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace quibo
