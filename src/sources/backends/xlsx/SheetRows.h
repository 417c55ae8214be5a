// A worksheet's rows made into a table, and what the row scanner and the XML parser share in reading them.
#pragma once

#include "core/Utf8Text.h"
#include "sources/backends/DateText.h"
#include "sources/backends/SourceFile.h"
#include "sources/backends/SourceTable.h"
#include "sources/backends/xlsx/XlsxPackage.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quibo::xlsx {

// Excel's own limits; a row or cell beyond them marks a damaged sheet.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// The worksheet being read and what its cells refer to.
struct SheetContext {
    const QString& path;
    const std::string& part;
    const std::vector<QString>& sharedStrings;
    const std::vector<char>& dateStyles;
    bool date1904;
};

// The column of a reference: "AB12" gives 27 (from 0); -1 without letters. Past Excel's last
// column it stops counting, at a column past MaxColumns.
inline int ColumnOf(std::string_view ref) {
    int c = 0;
    size_t i = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        c = c * 26 + ((ref[i] | 0x20) - 'a' + 1);
        if (c > MaxColumns) break;
        ++i;
    }
    return i == 0 ? -1 : c - 1;
}

// The column of a cell's reference, letters then the row's digits ("AB12" gives 27, from 0); -1 for
// anything else, which names no cell. Past Excel's last column it stops counting, at a column past
// MaxColumns.
inline int CellColumn(std::string_view ref) {
    const int column = ColumnOf(ref);
    size_t i = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z')))
        ++i;
    if (i == ref.size()) return -1;
    for (; i < ref.size(); ++i)
        if (ref[i] < '0' || ref[i] > '9') return -1;
    return column;
}

// `text` without the XML blanks (space, tab, CR, LF) around it: a number's or a truth value's
// lexical form allows them.
inline std::string_view Unblanked(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// An unsigned number as an attribute holds one (a row's number, a cell's style) in the XML Schema's
// form: decimal digits after an optional '+' ('-' before zero alone), blanks around them allowed; -2
// for blanks alone, -1 for anything else. Past 2^40 it stops counting.
inline qint64 UnsignedOf(std::string_view text) {
    text = Unblanked(text);
    if (text.empty()) return -2;
    size_t i = 0;
    const size_t end = text.size();
    const bool negative = i < end && text[i] == '-';
    if (i < end && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == end) return -1;
    qint64 value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = std::min<qint64>(value * 10 + (text[i] - '0'), qint64(1) << 40);
    }
    return negative && value != 0 ? -1 : value;
}

// Reads the plain decimals a sheet writes ("-12", "1234.5") exactly as std::from_chars would: up to
// 2^53 as a whole number over a power of ten up to 10^22 is one correctly rounded division. Anything
// else (an exponent, more digits, no digits) is left to SchemaDouble.
inline bool PlainDecimal(const char* text, const char* end, double& value, const char*& stop) {
    static constexpr double Powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text;
    const bool negative = p < end && *p == '-';
    p += negative;
    quint64 mantissa = 0;
    int digits = 0;
    int fraction = 0;
    while (p < end && *p >= '0' && *p <= '9' && digits < 19) {
        mantissa = mantissa * 10 + static_cast<quint64>(*p++ - '0');
        ++digits;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9' && digits < 19) {
            mantissa = mantissa * 10 + static_cast<quint64>(*p++ - '0');
            ++digits;
            ++fraction;
        }
    }
    if (digits == 0 || mantissa > (quint64(1) << 53) || fraction > 22) return false;
    if (p < end && ((*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E' || *p == '.')) return false;
    const double magnitude = static_cast<double>(mantissa) / Powers[fraction];
    value = negative ? -magnitude : magnitude;
    stop = p;
    return true;
}

// A number's text in the XML Schema's double form, past PlainDecimal: a sign, digits with at most one
// point, an exponent; or INF, -INF, NaN. A value past a double's range is the infinity it overflows
// to, or the zero it underflows to. False for anything else, which is no number.
[[gnu::noinline]] inline bool SchemaDouble(const char* text, const char* end, double& value) {
    const std::string_view whole(text, static_cast<size_t>(end - text));
    if (whole == "INF" || whole == "-INF" || whole == "NaN") {
        value = whole == "NaN" ? std::numeric_limits<double>::quiet_NaN()
                               : (whole[0] == '-' ? -1.0 : 1.0) * std::numeric_limits<double>::infinity();
        return true;
    }
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    const char* const number = p; // from_chars takes no sign but its own '-'
    // The power of ten of the first digit that is not 0, for a value past a double's range.
    constexpr long None = std::numeric_limits<long>::min();
    long order = None;
    long digits = 0;
    for (; p < end && digit(*p); ++p, ++digits)
        if (order == None && *p != '0') order = digits;
    if (order != None) order = digits - 1 - order;
    if (p < end && *p == '.') {
        ++p;
        for (long place = -1; p < end && digit(*p); ++p, ++digits, --place)
            if (order == None && *p != '0') order = place;
    }
    if (digits == 0) return false;
    long exponent = 0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool down = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) ++p;
        if (p == end || !digit(*p)) return false;
        for (; p < end && digit(*p); ++p)
            exponent = std::min(exponent * 10 + (*p - '0'), 100000000L);
        if (down) exponent = -exponent;
    }
    if (p != end) return false;
    const std::from_chars_result parsed = std::from_chars(number, end, value);
    if (parsed.ec == std::errc::result_out_of_range)
        value = order + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (parsed.ec != std::errc())
        return false;
    if (negative) value = -value;
    return true;
}

// A number's value element; blanks alone are no value, and blanks around a number are none of it.
// False for a text that is no number.
inline bool NumberCell(std::string_view v, bool isDate, bool date1904, SourceCell& cell) {
    v = Unblanked(v);
    const char* text = v.data();
    const char* end = text + v.size();
    if (text == end) {
        cell = {};
        return true;
    }
    double value = 0;
    const char* stop = nullptr;
    if (PlainDecimal(text, end, value, stop)) {
        if (stop != end) return false; // "1234,5", "12abc": what follows a number's digits is none of it
    } else if (!SchemaDouble(text, end, value)) {
        return false;
    }
    if (isDate) {
        const QDateTime date = DateOfSerial(value, date1904);
        if (date.isValid()) {
            cell = date;
            return true;
        }
    }
    cell = value;
    return true;
}

// A column's letters, "A" for 0, "AA" for 26.
inline QString ColumnLetters(int column) {
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QLatin1Char(static_cast<char>('A' + (c - 1) % 26)));
    return letters;
}

// A worksheet's cells made into a table as SheetBuilder makes them (the same range, header, empty rows
// and column kinds), a row at a time as the part is read: rows that come in order go into the table as
// they end, so a sheet's cells are not held twice, and a cell right of the columns so far adds columns,
// which moves no cell. Rows out of order or a cell left of the columns so far are rare: from there on
// the reading only finds the range, and a second reading sets each cell into a table of that range laid
// out whole. Either way the table is built only for a range within TableColumns and TableCells, and
// costs what that range holds.
class SheetRows {
public:
    // A row's cells as written, none of them Null; a later cell of a column replaces an earlier one.
    using Cells = std::vector<std::pair<int, SourceCell>>;

    // `path` and `sheet` name the sheet when its range is refused.
    SheetRows(QString path, QString sheet) : m_path(std::move(path)), m_sheet(std::move(sheet)) {}

    void add(int row, Cells& cells) {
        if (cells.empty()) return;
        if (m_mode == Mode::Fill) return fill(row, cells);
        int low = cells.front().first;
        int high = low;
        for (const auto& [column, value] : cells) {
            low = std::min(low, column);
            high = std::max(high, column);
        }
        if (m_mode == Mode::Measure) return measure(row, low, high, cells);
        if (m_headerRow < 0) {
            if (high - low + 1 > TableColumns) return measure(row, low, high, cells);
            start(row, low, high, cells);
            return;
        }
        if (row <= m_lastRow || low < m_first) return toMeasure(row, low, high, cells);
        const int wider = std::max(width(), high - m_first + 1);
        if (wider > TableColumns || qint64(row - m_headerRow + 1) * wider > TableCells)
            return toMeasure(row, low, high, cells);
        if (wider > width()) {
            for (int c = width(); c < wider; ++c)
                m_table.addColumn({ColumnNameFromHeader(SourceCell{}, c + 1), ColumnKind::Text});
            m_header.resize(static_cast<size_t>(wider));
            m_kinds.resize(m_header.size(), -1);
        }
        for (; m_lastRow + 1 < row; ++m_lastRow)
            m_table.appendTextRow(nullptr, 0);
        std::vector<SourceCell> values(m_header.size());
        for (auto& [column, value] : cells)
            values[static_cast<size_t>(column - m_first)] = std::move(value);
        for (size_t c = 0; c < values.size(); ++c)
            if (!IsNull(values[c])) seen(c, values[c]);
        m_table.appendRow(std::move(values));
        m_lastRow = row;
    }

    // A row or a column past the sheet's own (Excel's) bounds: the sheet is damaged, and a record there
    // would be lost.
    [[noreturn]] void refuseDamaged() const {
        sourcefile::RaiseBroken(
            m_path, QStringLiteral("is damaged: its sheet \"%1\" could not be read.").arg(name()));
    }

    // A cell whose value its type does not allow: the sheet is damaged, and the cell would be posted as
    // something else or not at all. `what` says what the cell holds.
    [[noreturn]] void refuseCell(int row, int column, const QString& what) const {
        sourcefile::RaiseBroken(m_path,
                                QStringLiteral("is damaged: cell %1%2 of \"%3\" %4.")
                                    .arg(ColumnLetters(column), QString::number(row + 1), name(), what));
    }

    // A row whose number is no number, after the row `lastRow` (from 0; -1 for the first).
    [[noreturn]] void refuseRowNumber(int lastRow, const QString& number) const {
        const QString row = lastRow < 0 ? QStringLiteral("the first row")
                                        : QStringLiteral("the row after row %1").arg(lastRow + 1);
        sourcefile::RaiseBroken(m_path,
                                QStringLiteral("is damaged: %1 of \"%2\" has the number \"%3\", which is "
                                               "not a row number.")
                                    .arg(row, name(), number));
    }

    // A cell of the row `row` (from 0) whose reference names no cell.
    [[noreturn]] void refuseReference(int row, const QString& reference) const {
        sourcefile::RaiseBroken(m_path,
                                QStringLiteral("is damaged: a cell of row %1 of \"%2\" has the reference "
                                               "\"%3\", which is not a cell reference.")
                                    .arg(QString::number(row + 1), name(), reference));
    }

    // Whether the sheet must be read once more, its range now known.
    bool needsSecondReading() const { return m_mode == Mode::Measure; }

    // Before the second reading: refuses a range past the limits, naming the sheet and its range;
    // else lays out the table of the range, every cell Null but the header's.
    void startSecondReading() {
        const int columns = m_last - m_first + 1;
        const qint64 rows = qint64(m_lastRow) - m_headerRow + 1;
        if (columns > TableColumns || rows * columns > TableCells) {
            const QString range = ColumnLetters(m_first) + QString::number(m_headerRow + 1) +
                                  QLatin1Char(':') + ColumnLetters(m_last) + QString::number(m_lastRow + 1);
            sourcefile::RaiseBroken(
                m_path, QStringLiteral("cannot be loaded: its sheet \"%1\" spans %2, %3 by %4 columns; a "
                                       "sheet may span at most %5 columns, as the grid adds one of its own, "
                                       "and %6 cells.")
                            .arg(m_sheet, range,
                                 rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows),
                                 QString::number(columns), QString::number(TableColumns),
                                 QString::number(TableCells)));
        }
        m_header.assign(static_cast<size_t>(columns), SourceCell{});
        for (auto& [column, value] : m_headerCells)
            m_header[static_cast<size_t>(column - m_first)] = std::move(value);
        Cells().swap(m_headerCells);
        layOut();
        for (int r = m_headerRow + 1; r <= m_lastRow; ++r)
            m_table.appendTextRow(nullptr, 0);
        m_mode = Mode::Fill;
    }

    SourceTable finish() {
        if (m_headerRow < 0) return SourceTable({SourceColumn{QStringLiteral("F1"), ColumnKind::Text}});
        if (m_replaced) {
            // A cell written twice may have left its first value's kind behind: the kinds anew.
            m_kinds.assign(m_header.size(), -1);
            for (int r = 0; r < m_table.recordCount(); ++r)
                for (size_t c = 0; c < m_kinds.size(); ++c)
                    if (const SourceCell value = m_table.cell(r, static_cast<int>(c)); !IsNull(value))
                        seen(c, value);
        }
        for (size_t c = 0; c < m_kinds.size(); ++c)
            if (m_kinds[c] >= 0)
                m_table.setColumnKind(static_cast<int>(c), static_cast<ColumnKind>(m_kinds[c]));
        return std::move(m_table);
    }

private:
    // Rows in order into the table; the range alone; the cells into the table of a known range.
    enum class Mode { InOrder, Measure, Fill };

    int width() const { return static_cast<int>(m_header.size()); }

    // The sheet's name as its workbook gives it, without the '$' of its table name.
    QString name() const { return m_sheet.endsWith(QLatin1Char('$')) ? m_sheet.chopped(1) : m_sheet; }

    void seen(size_t column, const SourceCell& value) {
        const int kind = static_cast<int>(CellKind(value));
        int& kindSoFar = m_kinds[column];
        kindSoFar = kindSoFar == -1 ? kind : (kindSoFar == kind ? kindSoFar : -2);
    }

    // The table of columns named by m_header, without rows.
    void layOut() {
        std::vector<SourceColumn> columns;
        columns.reserve(m_header.size());
        for (size_t c = 0; c < m_header.size(); ++c)
            columns.push_back({ColumnNameFromHeader(m_header[c], static_cast<int>(c) + 1), ColumnKind::Text});
        m_table = SourceTable(std::move(columns));
        m_kinds.assign(m_header.size(), -1);
    }

    // The first row with a value names the columns.
    void start(int row, int low, int high, Cells& cells) {
        m_headerRow = m_lastRow = row;
        m_first = low;
        m_header.assign(static_cast<size_t>(high - low + 1), SourceCell{});
        for (auto& [column, value] : cells)
            m_header[static_cast<size_t>(column - low)] = std::move(value);
        layOut();
    }

    // From the rows in order to the range alone: the table goes, the header's cells stay.
    void toMeasure(int row, int low, int high, Cells& cells) {
        m_last = m_first + width() - 1;
        for (int c = 0; c < width(); ++c)
            if (!IsNull(m_header[static_cast<size_t>(c)]))
                m_headerCells.emplace_back(m_first + c, std::move(m_header[static_cast<size_t>(c)]));
        std::vector<SourceCell>().swap(m_header);
        m_table = SourceTable();
        measure(row, low, high, cells);
    }

    void measure(int row, int low, int high, Cells& cells) {
        m_mode = Mode::Measure;
        if (m_headerRow < 0 || row < m_headerRow) {
            if (m_headerRow < 0) {
                m_first = low;
                m_last = high;
                m_lastRow = row;
            }
            m_headerRow = row;
            m_headerCells.clear();
        }
        if (row == m_headerRow)
            for (auto& cell : cells)
                m_headerCells.push_back(std::move(cell));
        m_lastRow = std::max(m_lastRow, row);
        m_first = std::min(m_first, low);
        m_last = std::max(m_last, high);
    }

    void fill(int row, Cells& cells) {
        // The header row was kept whole by the first reading.
        if (row <= m_headerRow || row > m_lastRow) return;
        for (auto& [column, value] : cells) {
            if (column < m_first || column > m_last) continue;
            const size_t c = static_cast<size_t>(column - m_first);
            seen(c, value);
            if (!m_table.setCell(row - m_headerRow - 1, static_cast<int>(c), std::move(value)))
                m_replaced = true;
        }
    }

    QString m_path;
    QString m_sheet;
    Mode m_mode = Mode::InOrder;
    SourceTable m_table;
    std::vector<SourceCell> m_header; // the first row with a value, from column m_first
    std::vector<int> m_kinds;         // each column's kind so far; -1: no value yet, -2: mixed
    Cells m_headerCells;              // while the range is found: the cells of its first row so far
    int m_headerRow = -1;
    int m_lastRow = -1; // the last row in the table, or of the range
    int m_first = 0;
    int m_last = 0; // the range's last column, once the rows stopped coming in order
    bool m_replaced = false;
};

// A cell as written, whichever reader took it apart: its type (t; empty when absent), its value
// element's text and its inline string's text, each as the XML parser gives it, and its style (s).
// An absent type or style is a view without data, told apart from an empty one.
struct CellParts {
    std::string_view type;
    bool hasValue = false;
    std::string_view value;
    bool hasItem = false;
    std::string_view item;
    std::string_view style;
};

// Compares a name or value with a literal; inlined, where std::string_view's == calls memcmp.
template <size_t N> bool Equals(std::string_view text, const char (&literal)[N]) {
    if (text.size() != N - 1) return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (text[i] != literal[i]) return false;
    return true;
}

// A shared string's place in the table: decimal digits, blanks around them allowed; -1 for blanks
// alone, which are no value; -2 for anything else, which names no string.
inline long long StringIndex(std::string_view text) {
    text = Unblanked(text);
    if (text.empty()) return -1;
    size_t i = 0;
    const size_t end = text.size();
    if (end - i > 18) return -2;
    long long index = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return -2;
        index = index * 10 + (text[i] - '0');
    }
    return index;
}

// The refusals of CellValue, out of its way.
[[noreturn, gnu::cold, gnu::noinline]] inline void RefuseType(const SheetRows& sheet, int row, int column,
                                                              std::string_view type) {
    sheet.refuseCell(row, column,
                     QStringLiteral("has the type \"%1\", which is not a cell type")
                         .arg(core::Utf8Text(type.data(), type.size())));
}

// A text of any length, named by its start.
inline QString Shown(std::string_view value) {
    constexpr qsizetype Length = 40;
    QString text = core::Utf8Text(value.data(), value.size());
    if (text.size() > Length) text = text.left(Length) + QChar(0x2026);
    return text;
}

[[noreturn, gnu::cold, gnu::noinline]] inline void RefuseNumber(const SheetRows& sheet, int row, int column,
                                                                std::string_view value) {
    sheet.refuseCell(row, column, QStringLiteral("holds \"%1\", which is not a number").arg(Shown(value)));
}

[[noreturn, gnu::cold, gnu::noinline]] inline void RefuseBoolean(const SheetRows& sheet, int row, int column,
                                                                 std::string_view value) {
    sheet.refuseCell(
        row, column,
        QStringLiteral("holds \"%1\", which is not a truth value (0, 1, true or false)").arg(Shown(value)));
}

[[noreturn, gnu::cold, gnu::noinline]] inline void RefuseStyle(const SheetRows& sheet, int row, int column,
                                                               std::string_view style) {
    sheet.refuseCell(row, column,
                     QStringLiteral("has the style \"%1\", which is not a style number").arg(Shown(style)));
}

// The refusals of a row's number and a cell's reference, for both readers.
[[noreturn, gnu::cold, gnu::noinline]] inline void RefuseRowNumber(const SheetRows& sheet, int lastRow,
                                                                   std::string_view number) {
    sheet.refuseRowNumber(lastRow, Shown(number));
}

[[noreturn, gnu::cold, gnu::noinline]] inline void RefuseReference(const SheetRows& sheet, int row,
                                                                   std::string_view reference) {
    sheet.refuseReference(row, Shown(reference));
}

// A truth value in the XML Schema's form, blanks around it collapsed; blanks alone are no value.
inline SourceCell BooleanCell(std::string_view v, const SheetRows& sheet, int row, int column) {
    const std::string_view text = Unblanked(v);
    if (text.empty()) return {};
    if (Equals(text, "1") || Equals(text, "true")) return true;
    if (Equals(text, "0") || Equals(text, "false")) return false;
    RefuseBoolean(sheet, row, column, v);
}

// The one rule of a cell's value, for the row scanner and the XML parser alike. An empty value
// element, or none, is an empty cell whatever the type, as is an error value. A shared string
// that is not a place within the table refuses the sheet: its text would be lost; so do a type the
// format does not define and a number's value that is no number, naming the cell (`row` and `column`
// from 0), which would be posted empty or as a part of its text.
inline SourceCell CellValue(const CellParts& cell, const SheetContext& context, const SheetRows& sheet,
                            int row, int column) {
    const std::string_view type = cell.type;
    const std::string_view v = cell.value;
    // A style is a place in the styles' table whatever the cell holds; an empty one names none, as an
    // absent one (calamine's empty_s_attribute.xlsx holds s="" in every cell).
    qint64 style = 0;
    if (cell.style.data()) {
        style = UnsignedOf(cell.style);
        if (style == -2) style = 0;
        if (style < 0) RefuseStyle(sheet, row, column, cell.style);
    }
    if (Equals(type, "s")) {
        if (!cell.hasValue) return {};
        const long long i = StringIndex(v);
        if (i == -1) return {};
        if (i < 0 || static_cast<size_t>(i) >= context.sharedStrings.size()) sheet.refuseDamaged();
        return context.sharedStrings[static_cast<size_t>(i)];
    }
    if (Equals(type, "inlineStr")) return cell.hasItem ? DecodeText(cell.item) : SourceCell{};
    // An empty t="" is no type at all, unlike an absent one.
    const bool number = (type.empty() && !type.data()) || Equals(type, "n");
    if (!number && !Equals(type, "str") && !Equals(type, "b") && !Equals(type, "d") && !Equals(type, "e"))
        RefuseType(sheet, row, column, type);
    if (!cell.hasValue || v.empty() || Equals(type, "e")) return {};
    if (Equals(type, "str")) return DecodeText(v);
    if (Equals(type, "b")) return BooleanCell(v, sheet, row, column);
    if (Equals(type, "d")) {
        const QString text = core::Utf8Text(v.data(), v.size());
        const QDateTime date = ParseDateText(text, SecondFraction::Rounded);
        if (!date.isValid()) return text;
        return date;
    }
    const bool isDate = static_cast<quint64>(style) < context.dateStyles.size() &&
                        context.dateStyles[static_cast<size_t>(style)];
    SourceCell value;
    if (!NumberCell(v, isDate, context.date1904, value)) RefuseNumber(sheet, row, column, v);
    return value;
}

} // namespace quibo::xlsx
