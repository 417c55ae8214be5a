#include "sources/backends/odbc/Connection.h"

#include "sources/backends/ConnectionString.h"
#include "sources/backends/odbc/DriverQuirks.h"
#include "sources/backends/odbc/Statement.h"
#include "sources/backends/ProviderError.h"

#include <QFileInfo>

#include <sqlext.h>

#include <new>

namespace quibo::odbc {

Connection::Handles::~Handles() {
    if (connected) SQLDisconnect(dbc);
    if (dbc) SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    if (env) SQLFreeHandle(SQL_HANDLE_ENV, env);
}

Connection::Connection(const QString& connection, const QString& user, const QString& password,
                       const QString& name, const QString& described)
    : m_name(name) {
    Handles& h = m_handles;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h.env))) throw std::bad_alloc();
    Check(SQLSetEnvAttr(h.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0),
          SQL_HANDLE_ENV, h.env);
    Check(SQLAllocHandle(SQL_HANDLE_DBC, h.env, &h.dbc), SQL_HANDLE_ENV, h.env);

    QString text = connection;
    // SQLite's driver would create a database file for a path that names none.
    const bool sqlite = SqliteDriver(h.env, connection);
    if (sqlite) text += QStringLiteral(";NoCreat=1");
    if (!user.isEmpty()) text += QStringLiteral(";UID=") + OdbcValue(user);
    if (!password.isEmpty()) text += QStringLiteral(";PWD=") + OdbcValue(password);
    const SQLRETURN connected = connect(text);
    // Its database file cannot be opened: the source holds no table, and where there is no such file the
    // user is told so rather than that the driver failed to connect.
    if (sqlite && !SQL_SUCCEEDED(connected)) {
        const QString file = SqliteFile(connection);
        if (!file.isEmpty() && !QFileInfo::exists(file))
            RaiseNoTable(described, QStringLiteral("the file ") + file + QStringLiteral(" does not exist."));
        RaiseNoTable(described, Diagnostics(SQL_HANDLE_DBC, h.dbc));
    }
    // A name the driver manager finds in neither list of data sources.
    if (!SQL_SUCCEEDED(connected) && ConnectionString(connection).has(QStringLiteral("DSN")) &&
        DiagnosticState(SQL_HANDLE_DBC, h.dbc) == QLatin1String("IM002"))
        RaiseProviderError(provider::Odbc,
                           QStringLiteral("The %1 is not defined: data sources are defined in %2.")
                               .arg(described, DataSourceFiles()));
    checkOpened(connected);
    h.connected = true;

    m_engine = engineName();
    readTexts(connection, text, described);
    m_storedTypes = m_engine == QLatin1String("SQLite");
    m_misreadsPositions = MisreadsPositionedRows(m_engine);
    if (m_engine == QLatin1String("PostgreSQL"))
        m_searchPath = QueryTexts(h.dbc, "select unnest(current_schemas(false))", m_narrow);
}

void Connection::readTexts(const QString& connection, const QString& text, const QString& described) {
    Handles& h = m_handles;
    // The session is asked what it hands texts out in once the connection is complete, the data
    // source's init statement and settings run: a set that cannot hold every character has the server
    // write "?" for the others, which no reading could mend. The ANSI psqlODBC driver, which converts
    // nothing, is judged by its own bytes below.
    const bool wide = m_engine != QLatin1String("PostgreSQL") || FetchesWide(h.dbc);
    QString charset = SessionCharset(h.dbc, m_engine);
    if (wide && !CarriesEveryCharacter(charset, m_engine)) {
        const Utf8Asks ask = AskUtf8(m_engine);
        // Opened again, so that the driver converts as the session does; the init statement runs again.
        if (!ask.reopen.isEmpty()) {
            SQLDisconnect(h.dbc);
            h.connected = false;
            checkOpened(connect(text + ask.reopen));
            h.connected = true;
            charset = SessionCharset(h.dbc, m_engine);
        }
        if (!CarriesEveryCharacter(charset, m_engine)) {
            Statement stmt(h.dbc);
            ExecDirect(stmt, ask.statement, false);
            charset = SessionCharset(h.dbc, m_engine);
        }
        if (!CarriesEveryCharacter(charset, m_engine)) {
            const QString setting = CharsetSetting(connection, m_engine);
            RaiseProviderError(
                provider::Odbc,
                QStringLiteral("the data source \"%1\" could not be opened: its session keeps texts in %2, "
                               "which cannot hold every character, even when asked for %3")
                        .arg(m_name, charset, ask.charset) +
                    (setting.isEmpty() ? QStringLiteral(".")
                                       : QStringLiteral("; its setting %1 holds it there.").arg(setting)));
        }
    }
    const TextCalls texts = NarrowTexts(h.dbc, m_engine);
    if (!texts.exact)
        RaiseProviderError(provider::Odbc,
                           QStringLiteral("The %1 hands texts out only in a character set other than UTF-8, "
                                          "which the program cannot read exactly: reach the database through "
                                          "its Unicode driver (for PostgreSQL, \"PostgreSQL Unicode\").")
                               .arg(described));
    m_narrow = texts.narrow;
    m_utf8Calls = texts.utf8Calls;
}

void Connection::checkOpened(SQLRETURN rc) const {
    if (!SQL_SUCCEEDED(rc))
        RaiseProviderError(provider::Odbc,
                           QStringLiteral("the data source \"%1\" could not be opened: %2")
                               .arg(m_name, Diagnostics(SQL_HANDLE_DBC, m_handles.dbc).trimmed()));
}

SQLRETURN Connection::connect(const QString& text) {
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    return SQLDriverConnectW(m_handles.dbc, nullptr, const_cast<SQLWCHAR*>(Wide(text)), SQL_NTS, out, 1024,
                             &outLength, SQL_DRIVER_NOPROMPT);
}

QString Connection::engineName() const {
    SQLWCHAR engineText[64] = {};
    SQLSMALLINT engineLength = 0;
    if (SQL_SUCCEEDED(SQLGetInfoW(m_handles.dbc, SQL_DBMS_NAME, engineText,
                                  sizeof engineText - sizeof(SQLWCHAR), &engineLength)))
        return NameText(engineText, engineLength, 63);
    return {};
}

void RaiseNoTable(const QString& described, const QString& reason) {
    const QString message = QStringLiteral("The ") + described + QStringLiteral(" lists no table");
    RaiseProviderError(provider::Odbc, reason.isEmpty() ? message + QLatin1Char('.')
                                                        : message + QStringLiteral(": ") + reason);
}

} // namespace quibo::odbc
