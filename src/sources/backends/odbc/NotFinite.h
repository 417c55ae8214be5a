#pragma once

#include "sources/backends/SourceTable.h"

#include <QString>

#include <sql.h>

namespace quibo::odbc {

// Numbers that are not finite, which drivers hand out as texts, read as those numbers: what no amount
// can be is then told apart from a text that spells it.

// The cells of a SQLite table read by `sql` that are REAL infinities, which its driver writes as the
// texts "Inf" and "-Inf" a TEXT value can also be, as the database tells them apart. Where it cannot,
// each such text is taken for the number: refused, never posted as 0.
void StoredInfinities(SQLHDBC dbc, const QString& sql, SourceTable& table);
// The exact decimals of a number column that are not finite (PostgreSQL's NUMERIC holds NaN and the
// infinities beside the numbers).
void ExactNotFinite(SourceTable& table);

} // namespace quibo::odbc
