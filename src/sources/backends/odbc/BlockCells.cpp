/*
 * Turns each fetched block of ODBC rows into cells. `read` keeps the rows the driver returned and
 * walks every column through `readColumn`. Texts are gathered there and interned in the pool in
 * one batch per block, and the ids are then written back to their cells. Cells sit at a kept row's
 * index times the width plus the column. Values cut short by their bound buffer go to `m_cut`, and
 * their columns' widths are widened. Texts that look like BLOBs become Null according to the
 * `Blobs` mode.
 */
#include "sources/backends/odbc/BlockCells.h"

#include "core/Utf8Text.h"
#include "sources/backends/ColumnNumbers.h"
#include "sources/backends/odbc/DriverQuirks.h"
#include "sources/backends/ProviderError.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace quibo::odbc {

BlockCells::BlockCells(const std::vector<ResultColumn>& columns, size_t width, SQLULEN rows, bool narrow,
                       Blobs blobs, core::TextPool& pool)
    : m_columns(columns), m_width(width), m_narrow(narrow), m_blobs(blobs), m_pool(pool),
      m_repeated(width, narrow) {
    // Every per-cell array is sized once for a full block, so a later block never reallocates
    // them; `m_kept` is the exception and holds row numbers only.
    const size_t places = rows * m_width;
    m_kept.reserve(rows);
    m_ids.resize(places);
    m_found.resize(places);
    m_cells.resize(places);
    if (narrow)
        m_bytes.resize(places);
    else
        m_views.resize(places);
    m_lookedAt.resize(places);
}

void BlockCells::read(const Statement& stmt, SQLULEN fetched, const std::vector<SQLUSMALLINT>& status,
                      std::vector<SQLLEN>& widths) {
    m_kept.clear();
    // Rows the driver marks as missing are dropped. Any row in error fails the whole block, since
    // its cells cannot be trusted.
    for (size_t r = 0; r < fetched; ++r) {
        if (status[r] == SQL_ROW_NOROW) continue;
        if (status[r] == SQL_ROW_ERROR)
            RaiseProviderError(provider::Odbc, Diagnostics(SQL_HANDLE_STMT, stmt.get()));
        m_kept.push_back(r);
    }
    m_looked = 0;
    m_cut.clear();
    m_repeated.startBlock();
    // Every column cut short is widened, each for its longest value.
    for (size_t c = 0; c < m_width; ++c) {
        // `unit` is 1 for byte counts and the width of a wide character for wide text, so `Wider`
        // can turn a length in bytes into one in characters.
        SQLLEN longest = 0, unit = 1;
        if (!readColumn(stmt, c, longest, unit)) widths[c] = Wider(m_columns[c].width, longest, unit);
    }
    if (m_narrow)
        m_pool.internUtf8(m_bytes.data(), m_looked, m_found.data());
    else
        m_pool.intern(m_views.data(), m_looked, m_found.data());
    // Each looked-up text was queued with its cell's place in `m_lookedAt`, so the batch results
    // from the pool map back in queue order.
    for (size_t k = 0; k < m_looked; ++k)
        m_ids[m_lookedAt[k]] = m_found[k];
    m_repeated.resolve(m_ids);
    // Listed column by column; read row by row, each row positioned or fetched once.
    std::sort(m_cut.begin(), m_cut.end(), [](const CutCell& a, const CutCell& b) {
        return std::tie(a.row, a.at) < std::tie(b.row, b.at);
    });
}

bool BlockCells::readColumn(const Statement& stmt, size_t c, SQLLEN& longest, SQLLEN& unit) {
    const ResultColumn& column = m_columns[c];
    m_repeated.startColumn(c);
    // An unbound column has no buffer to read from. Its values are read one row at a time, in row
    // order, so it is never cut.
    if (column.cType == 0) { // a block of one row, its columns read in order
        for (size_t k = 0; k < m_kept.size(); ++k)
            readWhole(stmt, {m_kept[k], c, k * m_width + c});
        return true;
    }
    bool whole = true;
    size_t r = 0, at = 0;
    const auto cut = [&](SQLLEN indicator) {
        whole = false;
        // A driver that reports `SQL_NO_TOTAL` gives no length. That marker is kept only while no
        // real length has been seen, so that a known length takes precedence.
        if (indicator != SQL_NO_TOTAL)
            longest = std::max(longest, indicator);
        else if (longest == 0)
            longest = SQL_NO_TOTAL;
        // A BLOB its row's marks name needs no reading.
        if (m_blobs == Blobs::Marked && markedBlob(r, c))
            m_cells[at] = SourceCell();
        else
            m_cut.push_back({r, c, at});
    };
    for (size_t k = 0; k < m_kept.size(); ++k) {
        r = m_kept[k];
        at = k * m_width + c;
        const SQLLEN indicator = column.indicators[r];
        // A cell starts as NullText so that a cell holding no text carries no stale id from a
        // previous block.
        m_ids[at] = SourceTable::NullText;
        if (indicator == SQL_NULL_DATA) {
            m_cells[at] = SourceCell();
            continue;
        }
        const char* data = column.data.data() + r * size_t(column.width);
        // At least three characters, starting with 'X' and shorter than the buffer: the whole
        // value is present and can be tested as a BLOB literal.
        if (m_blobs != Blobs::None && column.cType == SQL_C_CHAR && indicator >= 3 &&
            indicator < column.width && data[0] == 'X' &&
            BlobText(std::string_view(data, size_t(indicator))) && isBlob(r, c)) {
            m_cells[at] = SourceCell();
            continue;
        }
        if (column.stored) {
            if (indicator == SQL_NO_TOTAL || indicator >= column.width) {
                cut(indicator);
                continue;
            }
            const std::string_view text(data, size_t(indicator));
            if (!StoredCell(text, column.fetch, m_cells[at])) lookUp(text, at);
        } else if (column.fetch == Fetch::Text) {
            unit = m_narrow ? 1 : SQLLEN(sizeof(SQLWCHAR));
            const auto text = BoundText(data, indicator, column.width, m_narrow);
            if (!text) {
                cut(indicator);
                continue;
            }
            if (!m_repeated.repeats(c, uint32_t(at), *text, m_ids[at])) lookUp(*text, at);
        } else if (column.fetch == Fetch::Decimal) {
            if (indicator == SQL_NO_TOTAL || indicator >= column.width) {
                cut(indicator);
                continue;
            }
            decimal(data, size_t(indicator), at);
        } else if (!BoundCell(column, r, m_cells[at])) {
            unit = column.cType == SQL_C_CHAR ? 1 : SQLLEN(sizeof(SQLWCHAR));
            cut(indicator);
        }
    }
    m_repeated.endColumn(c);
    return whole;
}

void BlockCells::readWhole(const Statement& stmt, const CutCell& cut) {
    const ResultColumn& column = m_columns[cut.column];
    m_ids[cut.at] = SourceTable::NullText;
    if (m_blobs == Blobs::Marked && markedBlob(cut.row, cut.column)) {
        m_cells[cut.at] = SourceCell();
        return;
    }
    m_cells[cut.at] = UnboundCell(stmt, SQLUSMALLINT(cut.column + 1), column.fetch, column.stored, m_narrow);
    dropBlob(cut.row, cut.column, m_cells[cut.at]);
}

bool BlockCells::isBlob(size_t r, size_t c) {
    switch (m_blobs) {
    case Blobs::None:
        return false;
    case Blobs::Unmarked:
        // Without marks, a BLOB cannot be told apart from text. The block is flagged as unsettled
        // instead of being nulled.
        m_unsettled = true;
        return false;
    case Blobs::Marked:
        return markedBlob(r, c);
    case Blobs::AsStored:
        return m_columns[c].stored;
    }
    return false;
}

bool BlockCells::markedBlob(size_t r, size_t c) const {
    // Mark columns follow the `m_width` data columns, each holding `BlobMarkBits` columns' flags.
    // Column c's flag is bit c % BlobMarkBits of mark column m_width + c / BlobMarkBits.
    const ResultColumn& marks = m_columns[m_width + c / size_t(BlobMarkBits)];
    if (marks.cType == 0 || marks.indicators[r] == SQL_NULL_DATA) return false;
    SQLBIGINT bits = 0;
    std::memcpy(&bits, marks.data.data() + r * size_t(marks.width), sizeof bits);
    return (bits >> (c % size_t(BlobMarkBits))) & 1;
}

void BlockCells::dropBlob(size_t r, size_t c, SourceCell& cell) {
    const QString* text = std::get_if<QString>(&cell);
    // Marked BLOBs were already nulled before reading. Only a whole text starting with X' is
    // tested further.
    if (m_blobs == Blobs::None || m_blobs == Blobs::Marked || !text || !text->startsWith(QLatin1String("X'")))
        return;
    const QByteArray bytes = text->toLatin1();
    if (BlobText(std::string_view(bytes.constData(), size_t(bytes.size()))) && isBlob(r, c))
        cell = SourceCell();
}

void BlockCells::decimal(const char* data, size_t size, size_t at) {
    double number = 0;
    // Plain numbers become doubles. A text that is not a decimal is kept as it stands. An exact
    // decimal that a double can show becomes a number, and any other is interned as text.
    if (PlainDecimalNumber(data, size, number))
        m_cells[at] = number;
    else if (!DecimalText(data, size, m_exact))
        m_cells[at] = core::Utf8Text(data, size);
    else if (ShownAsDouble(m_exact))
        m_cells[at] = NumberOf(m_exact);
    else
        m_ids[at] = m_pool.internLatin1(m_exact.data(), m_exact.size());
}

} // namespace quibo::odbc
