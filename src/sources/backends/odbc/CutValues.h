#pragma once

#include "sources/backends/odbc/Statement.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quibo::odbc {

// A value its bound buffer cut short: its row in the block, its column, and its place among the
// block's cells.
struct CutCell {
    size_t row, column, at;
};

// The ways a statement finishes the values of a block that its buffers cut short.
enum class CutWay : int {
    InPlace,    // each read where it stands, its row of the block positioned with SQLSetPos
    FetchAgain, // each row holding one fetched again alone, by its number in the result
    RunAgain,   // none: the query runs again, bound to fit them
};

// What the driver granted a statement once it ran: the cursor it keeps (asked for static), what that
// cursor does (its SQL_CA1_* attributes) and what SQLGetData does (SQL_GD_*).
struct CursorGrant {
    bool scrollable = false;
    SQLUINTEGER cursor = 0, getData = 0;
    // The driver reports positioning in a block but reads another row there (see
    // MisreadsPositionedRows).
    bool misreadsPositions = false;

    // Whether SQLGetData reads a row of a block positioned with SQLSetPos.
    bool positionsInBlock() const;
    // Whether a row is fetched again by its number: never on a forward-only cursor, whatever it reports.
    bool fetchesAgain() const;
};

// Asks for a static cursor, before the statement runs; drivers that keep another say so only as a
// warning, so what they grant is read back (ReadGrant).
void AskStaticCursor(const Statement& stmt);
CursorGrant ReadGrant(const Statement& stmt, SQLHDBC dbc, bool misreadsPositions);
// The way a statement of blocks of `rows` takes: the cheapest the grant allows, or the `forced` one.
// A block of one row reads in place whatever is granted, as SQLGetData reads the current row.
CutWay ChooseCutWay(const CursorGrant& grant, SQLULEN rows, std::optional<CutWay> forced);

// Finishes the values of each block that its buffers cut short, one way for the whole statement.
class CutValues {
public:
    enum class Outcome {
        Read,     // each read whole
        Moved,    // each read whole; the cursor left the block, so the next is fetched by its place
        RunAgain, // none read: the query is to run again
    };
    virtual ~CutValues() = default;
    // Reads whole each of `cuts` (in the order of the block's rows) with `read`, once the cursor stands
    // on its row; the block follows `start` rows of the result. The bound buffers may be written over.
    virtual Outcome finish(const Statement& stmt, const std::vector<CutCell>& cuts, SQLULEN start,
                           const std::function<void(const CutCell&)>& read) = 0;
};

// The way `way` for a statement fetching blocks of `rows`.
std::unique_ptr<CutValues> MakeCutValues(CutWay way, SQLULEN rows);

} // namespace quibo::odbc
