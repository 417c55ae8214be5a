#pragma once

#include <QString>
#include <QStringList>

#include <sql.h>

#include <optional>

namespace quibo::odbc {

// A connection to a data source through the unixODBC driver manager, with what the program reads of its
// driver and engine once, at opening: how texts travel, whether values keep their own types, where bare
// table names are looked for. Owns its handles, which outlive every statement of the source.
class Connection {
public:
    // Connects with the program's connection string, adding UID and PWD where `user` and `password` are
    // not empty. Raises naming the source by `name` ("QuiboSales") that it could not be opened, with the
    // driver's message, or that its session keeps texts in a character set that cannot hold every
    // character, with the setting that holds it; or, naming it as `described` ("ODBC data source
    // 'Books'"), that a SQLite file is missing, that a data source is not defined, or that the driver
    // hands texts out only in a character set the program cannot read exactly.
    Connection(const QString& connection, const QString& user, const QString& password, const QString& name,
               const QString& described);

    SQLHDBC handle() const { return m_handles.dbc; }
    // The database engine, as the driver names it.
    const QString& engine() const { return m_engine; }
    // Texts are fetched as the driver's UTF-8 bytes rather than wide (see NarrowTexts).
    bool narrow() const { return m_narrow; }
    // Statements and names go as UTF-8 through the narrow entry points, which a driver's wide ones (or
    // the driver manager's conversion to them) would mangle.
    bool utf8Calls() const { return m_utf8Calls; }
    // Each value keeps its own type whatever its column declares (SQLite).
    bool storedTypes() const { return m_storedTypes; }
    // The driver misreads a row it reports positioning to (see MisreadsPositionedRows).
    bool misreadsPositions() const { return m_misreadsPositions; }
    // PostgreSQL's search path, the schemas a bare table name is looked for in, in order; none for the
    // other engines, whose tables are all the data source's database holds.
    const std::optional<QStringList>& searchPath() const { return m_searchPath; }

private:
    // Connects the handle with the connection string `text`, as the driver answered.
    SQLRETURN connect(const QString& text);
    // The database engine, as the driver names it.
    QString engineName() const;
    // Settles on a session whose texts the program reads exactly, and reads how they travel; `text` is
    // the connection string as connected, `connection` as the program had it.
    void readTexts(const QString& connection, const QString& text, const QString& described);
    // Raises that the source could not be opened, in the driver's words, where `rc` is a failure.
    void checkOpened(SQLRETURN rc) const;

    // Freed in their own destructor, so that a connection that fails while opening leaves nothing behind.
    struct Handles {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC dbc = SQL_NULL_HDBC;
        bool connected = false;
        Handles() = default;
        Handles(const Handles&) = delete;
        Handles& operator=(const Handles&) = delete;
        ~Handles();
    };
    Handles m_handles;
    QString m_name;
    QString m_engine;
    bool m_narrow = false, m_utf8Calls = false, m_storedTypes = false, m_misreadsPositions = false;
    std::optional<QStringList> m_searchPath;
};

// Raises that the source `described` lists no table, with the driver's `reason` where it gave one.
[[noreturn]] void RaiseNoTable(const QString& described, const QString& reason);

} // namespace quibo::odbc
