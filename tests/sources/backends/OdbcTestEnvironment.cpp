/*
 * Builds a private ODBC set-up in a temporary folder once, before any test runs: copies of two
 * sample SQLite databases, one SQLite database made from a script, and odbcinst.ini and odbc.ini
 * naming them under the test DSNs. When the servers' fixture folder has its own ini files, they
 * are appended. Otherwise the reason they are missing is kept in Unavailable, which
 * OdbcServersUnavailable returns and SkipWithoutOdbcServers acts on. The environment is registered
 * with gtest during static initialisation, so its SetUp precedes every test.
 */
#include "sources/backends/OdbcTestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>

#include <dlfcn.h>

namespace quibo::test {

// Plain concatenation onto the compiled-in data path; whether the file exists is not checked.
QString SourcesData(const QString& name) {
    return QStringLiteral(QUIBO_TEST_DATA "/sources/") + name;
}

namespace {

// Empty means the server DSNs can be used; only SetUp writes it, so it is meaningful only once the
// environment has set up.
QString Unavailable;

// An unreadable file gives an empty array, which makeSqlite reports as a failure and SetUp appends
// as nothing.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class OdbcEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QString database = copy(QStringLiteral("sample.sqlite"));
        const QString loaderDatabase = copy(QStringLiteral("loader.sqlite"));
        const QString driverDatabase = m_dir.filePath(QStringLiteral("drivers.sqlite"));
        makeSqlite(driverDatabase, SourcesData(QStringLiteral("odbc/sqlite.sql")));
        // All DSN sections below name this driver entry; the long-names DSN points at the same
        // made database as OdbcSqliteDsn.
        QByteArray drivers = "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n\n";
        QByteArray sources =
            QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\n\n[%3]\nDriver=SQLite3\n"
                           "Database=%4\n\n[%5]\nDriver=SQLite3\nDatabase=%6\n\n")
                .arg(OdbcTestDsn, database, OdbcLoaderDsn, loaderDatabase, OdbcSqliteDsn, driverDatabase)
                .toUtf8() +
            QStringLiteral("[%1]\nDriver=SQLite3\nDatabase=%2\nLongNames=1\n\n")
                .arg(OdbcSqliteLongNamesDsn, driverDatabase)
                .toUtf8();
        // The servers' fixture folder: its data sources join ours, or it says why there are none.
        const QString servers = QStringLiteral(QUIBO_BINARY_DIR "/odbc-servers");
        // A written reason wins even when an odbc.ini is also present.
        if (QFile::exists(servers + QStringLiteral("/unavailable"))) {
            Unavailable = QString::fromUtf8(ReadAll(servers + QStringLiteral("/unavailable")).trimmed());
        } else if (!QFile::exists(servers + QStringLiteral("/odbc.ini"))) {
            Unavailable = QStringLiteral("the database servers are not running: CTest starts them as the "
                                         "fixture odbc_servers (tests/sources/backends/odbc-servers)");
        } else {
            // Appended after our own sections, so the servers' DSN names must not repeat ours.
            drivers += ReadAll(servers + QStringLiteral("/odbcinst.ini"));
            sources += ReadAll(servers + QStringLiteral("/odbc.ini"));
        }
        // Written before the environment variables are set, so the files are complete before the
        // driver manager first reads them.
        write(QStringLiteral("odbcinst.ini"), drivers);
        write(QStringLiteral("odbc.ini"), sources);
        // The driver manager loads its set-up library for every connection and unloads it again;
        // what that library still holds then looks leaked to the leak checker. Keep it loaded.
        dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
        // Before the first ODBC call: the driver manager reads these once.
        setenv("ODBCSYSINI", QFile::encodeName(m_dir.path()).constData(), 1);
        setenv("ODBCINI", QFile::encodeName(m_dir.filePath(QStringLiteral("odbc.ini"))).constData(), 1);
    }

private:
    // Sets the copy to owner read and write, so the driver can open it for writing even when the
    // data file is read-only. A failed copy is recorded but the path is still returned.
    QString copy(const QString& name) {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(QFile::copy(SourcesData(name), path));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // A failing ASSERT here returns early, so an empty script leaves no database behind. The error
    // text is printed before it is freed.
    static void makeSqlite(const QString& path, const QString& script) {
        const QByteArray sql = ReadAll(script);
        ASSERT_FALSE(sql.isEmpty()) << script.toStdString();
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
        EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // The file is flushed and closed when it goes out of scope.
    void write(const QString& name, const QByteArray& text) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Lives as long as the registered environment, so the databases and ini files stay in place
    // while ODBC reads them throughout the run.
    QTemporaryDir m_dir;
};

// gtest takes ownership of the environment; the pointer is kept only so the registration runs at
// static initialisation.
[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new OdbcEnvironment);

} // namespace

QString OdbcServersUnavailable() {
    return Unavailable;
}

// Only the exact value CI=true turns the skip into a failure; any other value, or none, skips.
void SkipWithoutOdbcServers() {
    if (Unavailable.isEmpty()) return;
    const char* ci = std::getenv("CI");
    if (ci && std::strcmp(ci, "true") == 0) FAIL() << "no database servers: " << Unavailable.toStdString();
    GTEST_SKIP() << "no database servers: " << Unavailable.toStdString();
}

} // namespace quibo::test
