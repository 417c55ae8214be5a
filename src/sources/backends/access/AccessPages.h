#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// glib first: mdbtools.h pulls it in inside extern "C" otherwise.
#include <glib.h>

#include <mdbtools.h>

namespace quibo {

// A number of `bytes` bytes (at most 8), stored little-endian as Jet stores every number.
inline uint64_t LittleEndian(const unsigned char* p, int bytes) {
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// A row's offset in its page, below the flags that share its two bytes.
constexpr int RowOffsetMask = 0x1fff;

// What the first page says of a file: whether it is a Jet or ACE database, its version, its page
// size, and whether its pages are encrypted with a password (Access 2007 and later).
struct AccessHeader {
    bool access = false;
    quint32 version = 0;
    qint64 pageSize = 0;
    bool encrypted = false;
};
AccessHeader ReadAccessHeader(const QString& path);

// Refuses the file at `path` as damaged: `owner` names a page past its end (`page`), or a page map that
// cannot be read (`page` below 0).
[[noreturn]] void RaiseDamaged(const QString& path, const QString& owner, qint64 page);

// What a walk over a database's pages found wrong: a page past the end of the file, or bytes that do
// not hold what they claim (a row its page does not hold whole, a chain that loops, a length that
// runs past its part). The walks below stop at the first fault.
struct PageFault {
    qint64 page = 0; // a page named past the end of the file, 0 when none
    bool broken = false;
    explicit operator bool() const { return page != 0 || broken; }
};

// Refuses the file at `path` for `fault`, met reading `what` of `owner` (its design, a memo).
[[noreturn]] void RaiseFault(const QString& path, const QString& owner, const PageFault& fault,
                             const QString& what);

// The pages of rows of a file that hold a live row, by the design each names at byte 4: found in one
// pass over the file the first time a table needs them, and kept for the tables read after it.
struct LivePages {
    bool found = false;
    std::vector<std::pair<quint32, quint64>> pages; // (design page, page of rows), in that order
};

// The pages of an open database, read through libmdb's page reader (which undoes an encoded
// database's page cipher) but walked here, every page number and length checked against the file,
// so that the library is only ever handed what was checked. Reads use the library's second page
// buffer; its first, the row walk's, is left alone.
class AccessPages {
public:
    AccessPages(MdbHandle* mdb, quint64 pages) : m_mdb(mdb), m_pages(pages) {}

    quint64 count() const { return m_pages; }

    // Row `row` of page `page`, whole; empty with the fault set when the file does not hold it.
    QByteArray row(quint64 page, unsigned row, PageFault& fault) const;
    // The row a page-and-row pointer names (the page in its upper three bytes).
    QByteArray pointed(quint32 pageRow, PageFault& fault) const;

    // The bytes of a long value (a memo, an OLE value, a property block) from the 12 bytes a row
    // holds for it: held in the row, on one other page, or in a chain of parts. Every part must be
    // in the file, each once, and together exactly as long as the value says it is.
    QByteArray longValue(const unsigned char* field, size_t size, PageFault& fault) const;

    // A table's definition as the library reads it: its first page whole, then each continuation
    // page after its 8-byte header. Every page of the chain must be a definition page in the file.
    QByteArray definition(quint64 page, PageFault& fault) const;

    // The pages a table's page map names for its rows, in order, into `listed`. Returns the first page
    // the file lacks (the map's own or one it names), -1 when the map cannot be read, 0 when every page
    // is in the file: libmdb ends a table's rows quietly at a missing page. The map is a bitmap in the
    // definition (type 0) or a list of map pages that each hold one (type 1).
    qint64 mapped(const MdbTableDef& def, std::vector<quint64>& listed) const;

    // Every row of the pages a table's map names (`mapped`), none skipped: each row its page's row
    // table holds is read, unless marked deleted, and followed where Access moved it to another page;
    // a row that cannot be read refuses the table (`owner` of the file at `path`), as do live rows
    // outside a map that leaves out pages of the table's rows (`requireMapped`; `live` keeps the pages
    // of live rows found for it). `onRow(stored)` is called with the row cracked into `fields` on the
    // library's page, and `stored`, the row's own count of columns; it returns false when the row lacks
    // what it must hold. The walk reads the library's first page buffer, where its row cracker reads.
    template <typename OnRow>
    void walkRows(const QString& path, const QString& owner, MdbTableDef* def, quint32 tablePage,
                  const std::vector<quint64>& mapped, LivePages& live, MdbField* fields, OnRow&& onRow) const;

private:
    // Where row `row` of the page `p` lies, with the flags of its offset; false when the page's row
    // table does not hold it inside the page. An empty row lies inside.
    bool bounds(const unsigned char* p, unsigned row, size_t& start, size_t& end, unsigned& flags) const;
    // Reads page `page` onto the library's page; refused unless it is a page of rows of the table
    // whose definition starts at `tablePage`.
    void readRowsPage(const QString& path, const QString& owner, quint64 page, quint32 tablePage) const;
    // The library's row cracker, which places a fixed column by its count of fixed columns, not by
    // the column's number: in a row written before a fixed column was added it would place that
    // column past the row's end and give up on the row. The columns whose number the row's own count
    // does not reach are shown to it as absent for this row, so that it reads them Null.
    // `highest`: the highest column number the design lists.
    int crackRow(MdbTableDef* def, size_t start, size_t size, MdbField* fields, int highest) const;
    [[noreturn]] static void brokenRow(const QString& path, const QString& owner, quint64 page, unsigned row);
    // Refuses a table whose design counts more rows than the `held` live ones its mapped pages hold,
    // while a page its map leaves out names it and holds a live row.
    void requireMapped(const QString& path, const QString& owner, const MdbTableDef& def, quint32 tablePage,
                       const std::vector<quint64>& mapped, quint64 held, LivePages& live) const;
    // Every page of rows holding a live row, by the design it names, into `live`: one pass over the file.
    void findLivePages(LivePages& live) const;

    // Page `page` as the library reads it, kept until another is read: a page map's two rows, a
    // memo's parts, often share one. Null when it cannot be read.
    const unsigned char* page(quint64 page) const;

    MdbHandle* m_mdb;
    quint64 m_pages;
    mutable std::vector<unsigned char> m_page;
    mutable qint64 m_held = -1;
};

template <typename OnRow>
void AccessPages::walkRows(const QString& path, const QString& owner, MdbTableDef* def, quint32 tablePage,
                           const std::vector<quint64>& mapped, LivePages& live, MdbField* fields,
                           OnRow&& onRow) const {
    constexpr unsigned Deleted = 0x8000, Moved = 0x4000;
    quint64 held = 0; // the live rows of the mapped pages
    // A row written before columns were added to the design holds fewer than it lists: only the
    // columns a row holds must lie inside it.
    std::vector<int> numbers;
    for (unsigned c = 0; c < def->num_cols; ++c)
        numbers.push_back(static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c))->col_num);
    const int highest = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
    for (const quint64 page : mapped) {
        readRowsPage(path, owner, page, tablePage);
        const auto rows =
            static_cast<unsigned>(LittleEndian(m_mdb->pg_buf + m_mdb->fmt->row_count_offset, 2));
        for (unsigned row = 0; row < rows; ++row) {
            size_t start = 0, end = 0;
            unsigned flags = 0;
            const bool whole = bounds(m_mdb->pg_buf, row, start, end, flags);
            // A deleted row may have no bytes left; a row moved elsewhere is marked deleted where it
            // now stands.
            if (flags & Deleted) continue;
            ++held;
            if (!whole) brokenRow(path, owner, page, row);
            // A row grown too big for its page moved to another and left its page and row there.
            quint64 at = page;
            for (int moves = 0; flags & Moved; ++moves) {
                if (moves == 8 || end - start < 4) brokenRow(path, owner, page, row);
                const unsigned char* pointer = m_mdb->pg_buf + start;
                const unsigned target = pointer[0];
                at = LittleEndian(pointer + 1, 3);
                readRowsPage(path, owner, at, tablePage);
                if (!bounds(m_mdb->pg_buf, target, start, end, flags)) brokenRow(path, owner, page, row);
            }
            // A live row holds at least its count of columns.
            if (start == end) brokenRow(path, owner, page, row);
            // Every column a row holds lies inside the row, and a live row holds a column: Access
            // writes each of the design's columns into it (none of the 71,016 rows of the 273 real
            // files of the corpora counts none), so a count of 0 is a row zeroed, not one of Nulls.
            const int stored = crackRow(def, start, end - start, fields, highest);
            if (stored <= 0) brokenRow(path, owner, page, row);
            for (unsigned c = 0; c < def->num_cols; ++c)
                if (numbers[c] < stored &&
                    (fields[c].siz < 0 ||
                     (fields[c].siz > 0 && static_cast<size_t>(fields[c].start) < start)))
                    brokenRow(path, owner, page, row);
            if (!onRow(stored)) brokenRow(path, owner, page, row);
            if (at != page) readRowsPage(path, owner, page, tablePage);
        }
    }
    requireMapped(path, owner, *def, tablePage, mapped, held, live);
}

// The parts of a table's definition this reader needs beyond the library's reading, each checked to
// lie inside it.
struct DefinedColumn {
    int number = 0;    // the column's own number, which its index entries and null-mask bit use
    int rowNumber = 0; // the column's number in the rows, deleted columns counted
    int size = 0;
    bool calculated = false;
};

// The columns a definition lists, or false when the definition does not hold its columns and their
// names whole (the library would read past it), when two of its columns share a number or a place
// among the variable-length values, or when a column's number is not below the rows' count of
// columns: Access numbers each column once, below that count; a shared number reads one column's
// values for another's. `facts`, when given, receives what else the definition says.
struct DesignFacts {
    // The columns (by number) of each index the definition keeps unique, where it holds them whole.
    std::vector<std::vector<int>> uniqueKeys;
    // The columns deleted from the design that keep their place in the rows until the file is
    // compacted: the rows' count of columns beyond the columns listed.
    int retired = 0;
};
bool DefinitionColumns(const MdbHandle* mdb, const QByteArray& definition,
                       std::vector<DefinedColumn>& columns, DesignFacts* facts = nullptr);

// What a table's properties say of it: the objects they describe, by their names as stored, and the
// type each calculated column's values are stored in (its ResultType property), by the column's name
// (Jet 4 and later). They may describe columns the design no longer lists: Access keeps a deleted
// column's properties.
struct TableProperties {
    std::vector<QByteArray> objects; // the names of the objects described (the table, "", its columns)
    std::map<QString, int> resultTypes;
};

// True when `block` is a property block ("MR2" or "KKD") whose parts and entries each lie inside it;
// `properties`, when given, receives what it says.
bool PropertiesHold(const QByteArray& block, TableProperties* properties = nullptr);

} // namespace quibo
