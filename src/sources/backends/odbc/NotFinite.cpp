#include "sources/backends/odbc/NotFinite.h"

#include "sources/backends/odbc/Statement.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace quibo::odbc {

namespace {

// The cells of a table that hold the text `text`, if any does.
std::vector<std::pair<int, int>> CellsReading(const SourceTable& table, std::string_view text) {
    core::TextPool& texts = *table.texts();
    const size_t before = texts.size();
    const auto id = texts.internLatin1(text.data(), text.size());
    if (texts.size() != before) return {}; // no cell reads so
    return table.textCells(id);
}

// SQLite's driver writes a REAL infinity as the text "Inf" or "-Inf", which a TEXT value can also be:
// for each row of `sql`'s result that holds such a text in one of `columns` (names as the table spells
// them), in order, whether the value of each of those columns is a REAL. None when the query fails.
std::optional<std::vector<std::vector<bool>>> RealInfinities(SQLHDBC dbc, const QString& sql,
                                                             const QStringList& columns) {
    QStringList reals, infinities;
    for (QString column : columns) {
        column =
            QLatin1Char('"') + column.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        reals.append(QStringLiteral("typeof(%1) = 'real'").arg(column));
        // As the driver writes it: a BLOB it writes as X'…'.
        infinities.append(
            QStringLiteral("(typeof(%1) in ('real', 'text') and cast(%1 as text) in ('Inf', '-Inf'))")
                .arg(column));
    }
    Statement stmt(dbc);
    const QString query = QStringLiteral("select ") + reals.join(QStringLiteral(", ")) +
                          QStringLiteral(" from (") + sql + QStringLiteral(") where ") +
                          infinities.join(QStringLiteral(" or "));
    if (!SQL_SUCCEEDED(ExecDirect(stmt, query, true))) return std::nullopt;
    std::vector<std::vector<bool>> rows;
    SQLRETURN rc;
    while (SQL_SUCCEEDED(rc = SQLFetch(stmt.get()))) {
        std::vector<bool>& row = rows.emplace_back(size_t(columns.size()), false);
        for (size_t c = 0; c < row.size(); ++c) {
            SQLBIGINT real = 0;
            SQLLEN indicator = 0;
            if (!SQL_SUCCEEDED(
                    SQLGetData(stmt.get(), SQLUSMALLINT(c + 1), SQL_C_SBIGINT, &real, 0, &indicator)))
                return std::nullopt;
            row[c] = indicator != SQL_NULL_DATA && real != 0;
        }
    }
    if (rc != SQL_NO_DATA) return std::nullopt;
    return rows;
}

} // namespace

void ExactNotFinite(SourceTable& table) {
    // An exact decimal that is no number is one of those PostgreSQL's NUMERIC holds beside the numbers.
    const double infinity = std::numeric_limits<double>::infinity();
    const std::pair<std::string_view, double> values[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN()}, {"Infinity", infinity}, {"-Infinity", -infinity}};
    for (const auto& [text, value] : values)
        for (const auto& [r, c] : CellsReading(table, text))
            if (table.columns()[size_t(c)].kind == ColumnKind::Number) table.setCell(r, c, value);
}

void StoredInfinities(SQLHDBC dbc, const QString& sql, SourceTable& table) {
    std::vector<std::tuple<int, int, double>> cells; // row, column, value
    const double infinity = std::numeric_limits<double>::infinity();
    for (const auto& [r, c] : CellsReading(table, "Inf"))
        cells.emplace_back(r, c, infinity);
    for (const auto& [r, c] : CellsReading(table, "-Inf"))
        cells.emplace_back(r, c, -infinity);
    if (cells.empty()) return;
    std::sort(cells.begin(), cells.end());
    std::vector<int> rows, columns;
    for (const auto& [r, c, value] : cells) {
        if (rows.empty() || rows.back() != r) rows.push_back(r);
        columns.push_back(c);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    QStringList names;
    for (const int c : columns)
        names.append(table.columns()[size_t(c)].name);
    // Where the database cannot say, each is taken for the number: refused, never posted as 0.
    const auto reals = RealInfinities(dbc, sql, names);
    const bool known = reals && reals->size() == rows.size();
    for (const auto& [r, c, value] : cells) {
        const size_t k = size_t(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin());
        const size_t j = size_t(std::lower_bound(columns.begin(), columns.end(), c) - columns.begin());
        if (!known || (*reals)[k][j]) table.setCell(r, c, value);
    }
}

} // namespace quibo::odbc
