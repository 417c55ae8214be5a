#include "sources/backends/odbc/OdbcSource.h"

#include "sources/backends/ConnectionString.h"
#include "sources/backends/odbc/BlockCells.h"
#include "sources/backends/odbc/Connection.h"
#include "sources/backends/odbc/CutValues.h"
#include "sources/backends/odbc/DriverQuirks.h"
#include "sources/backends/odbc/NotFinite.h"
#include "sources/backends/odbc/ResultColumn.h"
#include "sources/backends/odbc/Statement.h"
#include "sources/backends/ProviderError.h"

#include <QSet>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace quibo {

using namespace odbc;

struct OdbcSource::Impl {
    Impl(const QString& connection, const QString& user, const QString& password, const QString& name,
         const QString& source)
        : db(connection, user, password, name, source) {}
    Connection db;
    // The identifier quote of the driver, "" where it has none.
    QString quote;
    // The columns of BlobMarks that follow the table's in the query, and how a BLOB's text reads (SQLite).
    size_t marks = 0;
    BlockCells::Blobs blobs = BlockCells::Blobs::None;
    // The last reading met a BLOB's text it could not tell from a text (Blobs::Unmarked).
    bool unsettled = false;
    // How the last reading finished cut values, and the way tests force.
    CutWay cutWay = CutWay::InPlace;
    std::optional<CutWay> forcedWay;
    // The columns of the last reading's result as described, and the C type and bytes each was bound with.
    QStringList described;
    std::vector<std::pair<SQLSMALLINT, SQLLEN>> bound;
    size_t blockRows = 0, executions = 0;
    // The query of the last reading, without marks, and its columns' names as the table spells them
    // where the driver labels them otherwise (SQLite's); none where it does not.
    QString query;
    QStringList ownNames;
};

OdbcSource::OdbcSource(const QString& connection, const QString& user, const QString& password) {
    // A connection without a data source is named by its database.
    const ConnectionString parts(connection);
    m_name =
        parts.value(parts.has(QStringLiteral("DSN")) ? QStringLiteral("DSN") : QStringLiteral("Database"));
    d = std::make_unique<Impl>(connection, user, password, m_name, describe());
}

size_t OdbcSource::blockRows() const {
    return d->blockRows;
}

bool OdbcSource::narrowTexts() const {
    return d->db.narrow();
}

size_t OdbcSource::executions() const {
    return d->executions;
}

CutWay OdbcSource::cutWay() const {
    return d->cutWay;
}

void OdbcSource::forceCutWay(CutWay way) {
    d->forcedWay = way;
}

OdbcSource::~OdbcSource() = default;

QStringList OdbcSource::list(const QString& type) {
    try {
        return listOnce(type);
    } catch (const vb::RuntimeError& e) {
        // The driver's failure (a lost connection among them), said of the source by its name.
        if (e.number() != vb::err::DatabaseError) throw;
        RaiseProviderError(provider::Odbc, QStringLiteral("the data source \"%1\" could not be opened: %2")
                                               .arg(m_name, e.description().trimmed()));
    }
}

QStringList OdbcSource::listOnce(const QString& type) {
    // The data source's own database: with no catalog named, MariaDB's driver lists the tables of
    // every database the user may see.
    SQLWCHAR catalogText[256] = {};
    SQLINTEGER catalogLength = 0;
    QString catalog;
    if (SQL_SUCCEEDED(SQLGetConnectAttrW(d->db.handle(), SQL_ATTR_CURRENT_CATALOG, catalogText,
                                         SQLINTEGER(sizeof catalogText - sizeof(SQLWCHAR)),
                                         &catalogLength)) &&
        catalogLength > 0)
        catalog =
            FromWide(catalogText, WideLength(catalogText, catalogLength / qsizetype(sizeof(SQLWCHAR)), 255));
    Statement stmt(d->db.handle());
    stmt.check(SQLTablesW(stmt.get(), catalog.isEmpty() ? nullptr : const_cast<SQLWCHAR*>(Wide(catalog)),
                          catalog.isEmpty() ? 0 : SQL_NTS, nullptr, 0, nullptr, 0,
                          const_cast<SQLWCHAR*>(Wide(type)), SQL_NTS));
    // A bare name reads the table of the first schema on PostgreSQL's search path that holds it: the
    // names of those schemas are listed, in that order, and no other, which the program could not read.
    std::vector<std::pair<qsizetype, QString>> names;
    while (true) {
        const SQLRETURN rc = SQLFetch(stmt.get());
        if (rc == SQL_NO_DATA) break;
        stmt.check(rc);
        qsizetype schema = 0;
        if (d->db.searchPath()) {
            schema = d->db.searchPath()->indexOf(TextData(stmt, 2, d->db.narrow()).value_or(QString()));
            if (schema < 0) continue;
        }
        if (const auto name = TextData(stmt, 3, d->db.narrow())) names.emplace_back(schema, *name);
    }
    std::stable_sort(names.begin(), names.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList listed;
    for (auto& [schema, name] : names)
        listed.append(std::move(name));
    return listed;
}

QStringList OdbcSource::tables() {
    // A name that two schemas of the database hold is one table to the program.
    QStringList names = list(QStringLiteral("TABLE")) + views();
    names.removeDuplicates();
    if (names.isEmpty()) {
        // SQLite's driver lists a file that is not a database, or a damaged one, as empty: reading its
        // schema says which.
        QString reason;
        if (d->db.storedTypes()) {
            Statement probe(d->db.handle());
            if (!SQL_SUCCEEDED(ExecDirect(probe, QStringLiteral("select count(*) from sqlite_master"), true)))
                reason = Diagnostics(SQL_HANDLE_STMT, probe.get());
        }
        RaiseNoTable(describe(), reason);
    }
    return names;
}

QStringList OdbcSource::views() {
    QStringList names = list(QStringLiteral("VIEW"));
    names.removeDuplicates();
    return names;
}

QString OdbcSource::quoted(const QString& name) const {
    if (d->quote.isEmpty()) return name;
    QString inner = name;
    inner.replace(d->quote, d->quote + d->quote);
    return d->quote + inner + d->quote;
}

SourceTable OdbcSource::read(const QString& table, const QString& orderBy) {
    try {
        SourceTable rows = readRows(table, orderBy);
        if (d->db.storedTypes())
            StoredInfinities(d->db.handle(), d->query, rows);
        else
            ExactNotFinite(rows);
        return rows;
    } catch (const vb::RuntimeError& e) {
        // Every failure of the driver (a connection lost mid-load among them) ends the load; an order
        // column the table lacks is the loader's to tell.
        if (e.number() != vb::err::DatabaseError) throw;
        RaiseProviderError(provider::Odbc,
                           QStringLiteral("the data source \"%1\" could not be read to the end "
                                          "of its table \"%2\", so the load was not finished: %3")
                               .arg(m_name, table, e.description().trimmed()));
    }
}

SourceTable OdbcSource::readRows(const QString& table, const QString& orderBy) {
    SQLWCHAR quoteChars[8] = {};
    SQLSMALLINT quoteLength = 0;
    d->quote.clear();
    if (SQL_SUCCEEDED(SQLGetInfoW(d->db.handle(), SQL_IDENTIFIER_QUOTE_CHAR, quoteChars, sizeof quoteChars,
                                  &quoteLength)))
        d->quote = NameText(quoteChars, quoteLength, 7).trimmed();
    const QString from = QStringLiteral(" from ") + quoted(table);
    d->ownNames.clear();
    if (d->db.storedTypes()) d->ownNames = SqliteColumns(d->db.handle(), table).value_or(QStringList());
    // The columns as the table spells them, where they are needed.
    QStringList names;
    if (!orderBy.isEmpty() || d->db.storedTypes()) names = columnNames(QStringLiteral("select *") + from);
    QString order;
    if (!orderBy.isEmpty()) {
        // The order column as the table spells it: a quoted name is matched with regard to case by
        // servers that fold unquoted names (PostgreSQL's srno is not "SrNo"). Some engines (SQLite
        // among them) would also take an unknown quoted name for a text constant and order by nothing.
        qsizetype at = names.indexOf(orderBy);
        for (qsizetype i = 0; at < 0 && i < names.size(); ++i)
            if (names[i].compare(orderBy, Qt::CaseInsensitive) == 0) at = i;
        if (at < 0) RaiseColumnNotFound(provider::Odbc, orderBy);
        order = QStringLiteral(" Order By ") + quoted(names[at]);
    }
    // SQLite's driver writes a BLOB as the text X'…' that a text can also be: where one is met, the query
    // runs again with columns after the table's that say, for each row, which of its cells are BLOBs.
    // Names a view repeats cannot be told apart, and a text of that form then stands, but in a column
    // read as stored.
    QString marks;
    if (d->db.storedTypes() && QSet<QString>(names.begin(), names.end()).size() == names.size()) {
        QStringList columns;
        for (const QString& name : names)
            columns.append(quoted(name));
        marks = BlobMarks(columns);
    }
    d->marks = 0;
    d->blobs = !d->db.storedTypes() ? BlockCells::Blobs::None
               : marks.isEmpty()    ? BlockCells::Blobs::AsStored
                                    : BlockCells::Blobs::Unmarked;
    QString sql = QStringLiteral("select *") + from + order;
    d->query = sql;
    // A value that outgrows its buffer is finished as the statement's cursor allows (CutValues), and its
    // column bound wider for the blocks that follow. Where the cursor can do nothing, the query runs
    // once more, its columns bound to fit the longest values the database reports, or else a row at a
    // time, where any value reads in place.
    std::vector<SQLLEN> widths;
    d->executions = 0;
    bool fitted = false, oneRow = false;
    while (true) {
        if (auto result = readOnce(sql, widths, oneRow)) return std::move(*result);
        if (d->blobs == BlockCells::Blobs::Unmarked && d->unsettled) {
            sql = QStringLiteral("select *") + marks + from + order;
            d->marks = size_t((names.size() + BlobMarkBits - 1) / BlobMarkBits);
            d->blobs = BlockCells::Blobs::Marked;
        } else {
            oneRow = fitted || !fitLongest(sql, widths);
            fitted = true;
        }
    }
}

bool OdbcSource::fitLongest(const QString& sql, std::vector<SQLLEN>& widths) {
    QStringList quotedNames;
    for (const QString& name : d->described)
        quotedNames.append(quoted(name));
    const auto longest = LongestValues(d->db.handle(), d->db.engine(), sql, quotedNames, d->db.narrow());
    if (!longest) return false;
    const SQLLEN unit = d->db.narrow() ? 1 : SQLLEN(sizeof(SQLWCHAR));
    for (size_t c = 0; c < widths.size() && c < longest->size(); ++c) {
        const auto [cType, width] = d->bound[c];
        if ((cType == SQL_C_CHAR || cType == SQL_C_WCHAR) && widths[c] >= 0 && (*longest)[c] + unit > width) {
            const SQLLEN fit = Wider(width, (*longest)[c], unit);
            widths[c] = fit < 0 ? fit : std::max(widths[c], fit);
        }
    }
    return true;
}

SourceTable OdbcSource::describeResult(const Statement& stmt, const std::vector<SQLLEN>& widths,
                                       std::vector<ResultColumn>& columns) {
    std::vector<SourceColumn> names;
    DescribeColumns(stmt, widths, d->db.narrow(), d->db.storedTypes(), d->db.utf8Calls(), names, columns);
    ownNames(names, d->marks);
    // The table's columns, then the marks of its BLOBs, each a whole number.
    const size_t width = columns.size() - std::min(d->marks, columns.size());
    for (size_t c = width; c < columns.size(); ++c) {
        columns[c].fetch = Fetch::Integer;
        columns[c].stored = false;
        columns[c].cType = SQL_C_SBIGINT;
        columns[c].width = SQLLEN(sizeof(SQLBIGINT));
    }
    names.resize(width);
    d->described.clear();
    d->bound.clear();
    for (size_t c = 0; c < width; ++c) {
        d->described.append(names[c].name);
        d->bound.emplace_back(columns[c].cType, columns[c].width);
    }
    SourceTable result(std::move(names));
    for (size_t c = 0; c < width; ++c)
        if (columns[c].fetch == Fetch::Single && !columns[c].stored) result.setSingles(int(c));
    return result;
}

std::optional<SourceTable> OdbcSource::readOnce(const QString& sql, std::vector<SQLLEN>& widths,
                                                bool oneRow) {
    Statement stmt(d->db.handle());
    ++d->executions;
    AskStaticCursor(stmt);
    stmt.check(ExecDirect(stmt, sql, d->db.utf8Calls()));
    // Read back once the statement ran: a driver may keep another cursor with no more than a warning.
    const CursorGrant grant = ReadGrant(stmt, d->db.handle(), d->db.misreadsPositions());
    SQLSMALLINT count = 0;
    stmt.check(SQLNumResultCols(stmt.get(), &count));
    widths.resize(size_t(count), 0);
    std::vector<ResultColumn> columns(static_cast<size_t>(count));
    SourceTable result = describeResult(stmt, widths, columns);
    if (d->forcedWay == CutWay::InPlace && !grant.positionsInBlock()) oneRow = true;
    const SQLULEN rows = ChooseBlockRows(stmt, grant.getData, columns, oneRow);
    d->blockRows = rows;
    d->cutWay = ChooseCutWay(grant, rows, d->forcedWay);
    const std::unique_ptr<CutValues> cutValues = MakeCutValues(d->cutWay, rows);
    SQLULEN fetched = 0;
    std::vector<SQLUSMALLINT> status(rows, SQL_ROW_SUCCESS);
    stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0));
    stmt.check(SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_STATUS_PTR, status.data(), 0));
    BindColumns(stmt, rows, columns);

    BlockCells block(columns, size_t(result.fieldCount()), rows, d->db.narrow(), d->blobs, *result.texts());
    const auto readWhole = [&](const CutCell& cut) { block.readWhole(stmt, cut); };
    // The rows of the result before the block; where the cursor left the block to finish its cut
    // values, the next is fetched by its place.
    SQLULEN start = 0;
    bool moved = false;
    while (true) {
        const SQLRETURN rc =
            moved ? SQLFetchScroll(stmt.get(), SQL_FETCH_ABSOLUTE, SQLLEN(start + 1)) : SQLFetch(stmt.get());
        if (rc == SQL_NO_DATA) break;
        stmt.check(rc);
        const SQLULEN inBlock = fetched;
        block.read(stmt, fetched, status, widths);
        const auto outcome = block.cuts().empty() ? CutValues::Outcome::Read
                                                  : cutValues->finish(stmt, block.cuts(), start, readWhole);
        d->unsettled = block.unsettled();
        if (outcome == CutValues::Outcome::RunAgain || d->unsettled) return std::nullopt;
        moved = outcome == CutValues::Outcome::Moved;
        start += inBlock;
        block.appendTo(result);
        BindWider(stmt, rows, widths, columns);
    }
    return result;
}

QStringList OdbcSource::columnNames(const QString& select) {
    Statement probe(d->db.handle());
    probe.check(ExecDirect(probe, select + QStringLiteral(" where 1=0"), d->db.utf8Calls()));
    SQLSMALLINT count = 0;
    probe.check(SQLNumResultCols(probe.get(), &count));
    std::vector<ResultColumn> columns(static_cast<size_t>(count));
    std::vector<SourceColumn> described;
    DescribeColumns(probe, std::vector<SQLLEN>(size_t(count), -1), d->db.narrow(), d->db.storedTypes(),
                    d->db.utf8Calls(), described, columns);
    ownNames(described, 0);
    QStringList names;
    for (const SourceColumn& column : described)
        names.append(column.name);
    return names;
}

void OdbcSource::ownNames(std::vector<SourceColumn>& columns, size_t marks) const {
    if (size_t(d->ownNames.size()) + marks != columns.size()) return;
    for (qsizetype c = 0; c < d->ownNames.size(); ++c)
        columns[size_t(c)].name = d->ownNames[c];
}

QString OdbcSource::describe() const {
    return QStringLiteral("ODBC data source '%1'").arg(m_name);
}

} // namespace quibo
