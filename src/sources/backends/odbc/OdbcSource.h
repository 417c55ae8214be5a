#pragma once

#include "sources/backends/Source.h"

#include <sqltypes.h> // SQLLEN

#include <memory>
#include <optional>
#include <vector>

namespace quibo {

namespace odbc {
enum class CutWay : int;
class Statement;
struct ResultColumn;
} // namespace odbc

// A named ODBC data source reached through the unixODBC driver manager (odbc::Connection). Tables are
// listed then views, each name once, of the connection's own database (on PostgreSQL, of the schemas on
// its search path, which a bare name reads); names in queries are quoted with the driver's own
// identifier quote, so "Order By" is the database's own ordering. A table is read in three steps: its
// columns bound (odbc::ResultColumn), rows fetched a block at a time into the bound buffers, long texts
// too, each buffer widened as the data needs (odbc::BlockCells), and the values a buffer cut short
// finished as the cursor the driver granted allows (odbc::CutValues). Texts are fetched wide, or as
// UTF-8 where the driver's own bytes are UTF-8 and faster (SQLite; MariaDB, on a session asked for
// utf8mb4 where needed; PostgreSQL under a UTF-8 locale, or through its ANSI driver with a UTF-8 client
// encoding). Exact decimals keep every digit (as text), single-precision values read as a Single shows
// them, an unsigned BIGINT its digits, numbers that are not finite as those numbers (odbc::ExactNotFinite,
// odbc::StoredInfinities).
class OdbcSource final : public Source {
public:
    // `connection` is the program's "DSN=..." string; user and password are
    // passed as UID and PWD when not empty. Raises with the driver's message.
    OdbcSource(const QString& connection, const QString& user, const QString& password);
    ~OdbcSource() override;

    QStringList tables() override;
    QStringList views() override;
    SourceTable read(const QString& table, const QString& orderBy = {}) override;
    QString describe() const override;

    // The rows of each block the last read fetched: more than one unless a value too long for any
    // buffer made its column be read piece by piece, or the query ran again a row at a time.
    size_t blockRows() const;
    // How many times the last read ran its query: once; once more where a block's buffers cut a value
    // short that the statement's cursor can neither read where it stands nor fetch again, bound to fit
    // the longest values, or a row at a time where those cannot be asked for (and a row at a time once
    // more should a value still outgrow its fit); on SQLite once more where a BLOB's text is met, for
    // the columns that mark the BLOBs.
    size_t executions() const;
    // How the last read finished the values its buffers cut short.
    odbc::CutWay cutWay() const;
    // For tests: the reads that follow finish cut values in `way`, whatever the driver grants (in place
    // a row at a time where it cannot position in a block).
    void forceCutWay(odbc::CutWay way);
    // Whether texts are fetched as the driver's UTF-8 bytes rather than wide.
    bool narrowTexts() const;

private:
    // The tables or views (`type`) listed; raises naming the source where the driver fails.
    QStringList list(const QString& type);
    QStringList listOnce(const QString& type);
    // Gives the columns of the table being read (followed by `marks` columns of BLOB marks) the names
    // the table spells them with, where the driver labels them otherwise.
    void ownNames(std::vector<SourceColumn>& columns, size_t marks) const;
    // The table as its rows read, numbers that are not finite still as the driver hands them out.
    SourceTable readRows(const QString& table, const QString& orderBy);
    // The names of the columns `select` gives, as the database spells them.
    QStringList columnNames(const QString& select);
    // One reading of `sql`, a row at a time where `oneRow`; none when the query is to run again: a bound
    // column's value was cut short that the statement's cursor cannot read again, or a BLOB's text was
    // met that only the marks can settle. `widths` holds by column the bytes a cell is
    // bound with (0 as the column's description asks, -1 read with SQLGetData), and is widened for each
    // column cut.
    std::optional<SourceTable> readOnce(const QString& sql, std::vector<SQLLEN>& widths, bool oneRow);
    // The table a result fills, its columns as described and bound by `widths`, the marks of BLOBs
    // after them (see BlobMarks).
    SourceTable describeResult(const odbc::Statement& stmt, const std::vector<SQLLEN>& widths,
                               std::vector<odbc::ResultColumn>& columns);
    // Widens `widths` to fit the longest value of each column of `sql` that the database reports;
    // false where it cannot be asked.
    bool fitLongest(const QString& sql, std::vector<SQLLEN>& widths);
    QString quoted(const QString& name) const;

    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_name;
};

} // namespace quibo
