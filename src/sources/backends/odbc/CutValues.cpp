/*
 * Decides how a statement reads whole the values its bound buffers cut short, and carries it out
 * block by block. AskStaticCursor goes before the statement runs and ReadGrant after, to see what
 * cursor the driver actually kept. ChooseCutWay prefers reading in place, then fetching rows
 * again, then running the query again. MakeCutValues builds the matching CutValues, whose finish
 * either reads each cut through the caller's `read` or reports that the query must run again.
 */
#include "sources/backends/odbc/CutValues.h"

namespace quibo::odbc {

bool CursorGrant::positionsInBlock() const {
    // All three must hold: the cursor can position, SQLGetData works within a block, and the
    // engine is not known to read the wrong row there.
    return (cursor & SQL_CA1_POS_POSITION) && (getData & SQL_GD_BLOCK) && !misreadsPositions;
}

bool CursorGrant::fetchesAgain() const {
    // A forward-only cursor is refused even if its attributes claim SQL_CA1_ABSOLUTE.
    return scrollable && (cursor & SQL_CA1_ABSOLUTE);
}

void AskStaticCursor(const Statement& stmt) {
    // A refusal leaves the cursor the driver has, which ReadGrant reads.
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_CURSOR_STATIC)),
                   0);
}

CursorGrant ReadGrant(const Statement& stmt, SQLHDBC dbc, bool misreadsPositions) {
    CursorGrant grant;
    grant.misreadsPositions = misreadsPositions;
    SQLULEN type = SQL_CURSOR_FORWARD_ONLY;
    // A type that cannot be read is treated as forward-only, the most limited cursor.
    if (!SQL_SUCCEEDED(SQLGetStmtAttr(stmt.get(), SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr)))
        type = SQL_CURSOR_FORWARD_ONLY;
    // The SQLGetInfo item must match the cursor type; a type not listed keeps the forward-only
    // attributes.
    SQLUSMALLINT attributes = SQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1;
    if (type == SQL_CURSOR_STATIC) attributes = SQL_STATIC_CURSOR_ATTRIBUTES1;
    if (type == SQL_CURSOR_KEYSET_DRIVEN) attributes = SQL_KEYSET_CURSOR_ATTRIBUTES1;
    if (type == SQL_CURSOR_DYNAMIC) attributes = SQL_DYNAMIC_CURSOR_ATTRIBUTES1;
    grant.scrollable = type != SQL_CURSOR_FORWARD_ONLY;
    // Bitmasks of 32 bits; a driver that answers neither grants nothing.
    if (!SQL_SUCCEEDED(SQLGetInfoW(dbc, attributes, &grant.cursor, sizeof grant.cursor, nullptr)))
        grant.cursor = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfoW(dbc, SQL_GETDATA_EXTENSIONS, &grant.getData, sizeof grant.getData, nullptr)))
        grant.getData = 0;
    return grant;
}

CutWay ChooseCutWay(const CursorGrant& grant, SQLULEN rows, std::optional<CutWay> forced) {
    // A single-row block ignores `forced`, since SQLGetData already reads the current row.
    if (rows == 1) return CutWay::InPlace;
    if (forced) return *forced;
    if (grant.positionsInBlock()) return CutWay::InPlace;
    if (grant.fetchesAgain()) return CutWay::FetchAgain;
    return CutWay::RunAgain;
}

namespace {

class ReadInPlace final : public CutValues {
public:
    explicit ReadInPlace(SQLULEN rows) : m_block(rows > 1) {}
    Outcome finish(const Statement& stmt, const std::vector<CutCell>& cuts, SQLULEN,
                   const std::function<void(const CutCell&)>& read) override {
        // The row of a block of one is the current row already.
        size_t positioned = SIZE_MAX;
        // Cuts come in row order, so each row is positioned only once; SQLSetPos counts rows from
        // 1.
        for (const CutCell& cut : cuts) {
            if (m_block && cut.row != positioned) {
                stmt.check(
                    SQLSetPos(stmt.get(), SQLSETPOSIROW(cut.row + 1), SQL_POSITION, SQL_LOCK_NO_CHANGE));
                positioned = cut.row;
            }
            read(cut);
        }
        return Outcome::Read;
    }

private:
    const bool m_block;
};

class FetchRowsAgain final : public CutValues {
public:
    explicit FetchRowsAgain(SQLULEN rows) : m_rows(rows) {}
    Outcome finish(const Statement& stmt, const std::vector<CutCell>& cuts, SQLULEN start,
                   const std::function<void(const CutCell&)>& read) override {
        // Each row once, alone: it lands in the buffers' first row, whose own cells are done with.
        setRows(stmt, 1);
        size_t fetched = SIZE_MAX;
        for (const CutCell& cut : cuts) {
            if (cut.row != fetched) {
                // Absolute rows count from 1: after 200 rows, block row 3 is result row 204.
                stmt.check(SQLFetchScroll(stmt.get(), SQL_FETCH_ABSOLUTE, SQLLEN(start + cut.row + 1)));
                fetched = cut.row;
            }
            read(cut);
        }
        // For the next block, fetched by its place.
        setRows(stmt, m_rows);
        return Outcome::Moved;
    }

private:
    static void setRows(const Statement& stmt, SQLULEN rows) {
        stmt.check(
            SQLSetStmtAttr(stmt.get(), SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0));
    }
    const SQLULEN m_rows;
};

class RunQueryAgain final : public CutValues {
public:
    Outcome finish(const Statement&, const std::vector<CutCell>&, SQLULEN,
                   const std::function<void(const CutCell&)>&) override {
        return Outcome::RunAgain;
    }
};

} // namespace

std::unique_ptr<CutValues> MakeCutValues(CutWay way, SQLULEN rows) {
    switch (way) {
    case CutWay::InPlace:
        return std::make_unique<ReadInPlace>(rows);
    case CutWay::FetchAgain:
        return std::make_unique<FetchRowsAgain>(rows);
    case CutWay::RunAgain:
        break;
    }
    // RunAgain, and any value not handled above, runs the query again.
    return std::make_unique<RunQueryAgain>();
}

} // namespace quibo::odbc
