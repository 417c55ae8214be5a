#pragma once

#include "sources/backends/access/AccessPages.h"
#include "sources/backends/Source.h"

#include <QString>

#include <map>
#include <vector>

namespace quibo {

// The cells of an Access table: each column type's bytes made the value the grid shows, and the
// values Access stores that hold no value of their type refused, naming the column.

// A stored text decoded whole, every character kept (a pair of UTF-16 surrogates too, and U+0000).
QString StoredText(MdbHandle* mdb, const unsigned char* bytes, size_t size);

// The bytes of one field of the row the walk stands on, or nullptr when the field is Null or does not
// lie in its page.
const unsigned char* FieldBytes(const unsigned char* page, size_t pageSize, const MdbField& field);

// The width a number, a date or a replication ID takes; 0 for the kinds read otherwise.
size_t FixedWidth(int type);

// The cells of a table's rows, each read from a copy of the page its row stands on as the cracker
// found its fields.
class RowCells {
public:
    RowCells(MdbHandle* mdb, const AccessPages& checked, const QString& path, const QString& owner)
        : m_mdb(mdb), m_checked(checked), m_path(path), m_owner(owner),
          m_pageSize(static_cast<size_t>(mdb->fmt->pg_size)), m_page(m_pageSize) {}

    // The table's columns, each with the calculated flag and stored size its definition gives it; a
    // calculated column's values are stored in its result type, which its declared type need not be.
    std::vector<SourceColumn> columns(const MdbTableDef& def, const std::vector<DefinedColumn>& defined,
                                      const std::map<QString, int>& resultTypes);

    // Keeps the page the library stands on: reading a memo moves it to other pages.
    void keepPage(const unsigned char* page);

    // The row's cells from its fields; `stored` is the row's own count of columns.
    std::vector<SourceCell> row(const MdbField* fields, int stored) const;

private:
    void cell(size_t c, const MdbField& f, int stored, SourceCell& cell) const;
    [[noreturn]] void unreadable(size_t c) const;

    MdbHandle* const m_mdb;
    const AccessPages& m_checked;
    const QString& m_path;
    const QString& m_owner;
    const size_t m_pageSize;
    std::vector<unsigned char> m_page;
    std::vector<const MdbColumn*> m_design;
    std::vector<DefinedColumn> m_extra; // each column's calculated flag and stored size, by its place
    std::vector<int> m_types;           // each column's type, a calculated one's result type
    std::vector<size_t> m_widths;       // each number's, date's or replication ID's bytes, 0 for others
};

} // namespace quibo
