#include "sources/backends/access/AccessCells.h"

#include "core/Utf8Text.h"
#include "sources/backends/ColumnNumbers.h"
#include "sources/backends/SourceFile.h"
#include "vb/Date.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace quibo {

namespace {

constexpr size_t NumericSize = 17;

// Types of Access 2016 and later that the library does not name: Large Number, a signed 64-bit
// integer, and Date/Time Extended, 42 ASCII bytes.
constexpr int LargeNumber = 0x13;
constexpr int ExtendedDate = 0x14;
constexpr size_t ExtendedDateSize = 42;

double DoubleAt(const unsigned char* p) {
    const uint64_t bits = LittleEndian(p, 8);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// A single keeps the digits it was written with: 0.1 stays 0.1, not 0.100000001490116.
double SingleAt(const unsigned char* p) {
    const uint32_t bits = static_cast<uint32_t>(LittleEndian(p, 4));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return SingleValue(f);
}

ColumnKind KindOf(int type) {
    switch (type) {
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
    case LargeNumber:
        return ColumnKind::Number;
    case MDB_DATETIME:
    case ExtendedDate:
        return ColumnKind::Date;
    case MDB_BOOL:
        return ColumnKind::Boolean;
    default:
        return ColumnKind::Text;
    }
}

// A replication ID as Jet gives it: the GUID's five groups of hexadecimal digits in braces, its
// first three fields stored little-endian.
QString ReplicationId(const unsigned char* p) {
    const QString hex =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(p), 16).toHex().toUpper());
    auto field = [&](int from, int bytes) { // a little-endian field, most significant byte first
        QString text;
        for (int b = bytes - 1; b >= 0; --b)
            text += hex.mid((from + b) * 2, 2);
        return text;
    };
    return QLatin1Char('{') + field(0, 4) + QLatin1Char('-') + field(4, 2) + QLatin1Char('-') + field(6, 2) +
           QLatin1Char('-') + hex.mid(16, 4) + QLatin1Char('-') + hex.mid(20, 12) + QLatin1Char('}');
}

// A Decimal as a Decimal renders: every digit, no zeros closing its fraction, no point without
// digits after it, no sign on zero. `words` 32-bit words of its unscaled value, the most significant
// first, each little-endian.
SourceCell DecimalCell(bool negative, const unsigned char* words, int count, int scale) {
    std::vector<quint64> value;
    for (int w = 0; w < count; ++w)
        value.push_back(LittleEndian(words + 4 * w, 4));
    std::string digits; // divided by ten word by word, the most significant first
    while (std::any_of(value.begin(), value.end(), [](quint64 w) { return w != 0; })) {
        quint64 rest = 0;
        for (quint64& w : value) {
            const quint64 part = (rest << 32) | w;
            w = part / 10;
            rest = part % 10;
        }
        digits.insert(digits.begin(), static_cast<char>('0' + rest));
    }
    scale = std::clamp(scale, 0, 40);
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
    if (scale > 0) digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    if (negative) digits.insert(0, 1, '-');
    std::string exact;
    return QString::fromLatin1(DecimalText(digits.data(), digits.size(), exact) ? exact : digits);
}

// A Decimal column's value: a sign byte, then 16 bytes of digits in four words.
SourceCell DecimalAt(const unsigned char* p, int scale) {
    return DecimalCell(p[0] != 0, p + 1, 4, scale);
}

// A calculated Decimal is stored as Windows lays out a DECIMAL: two reserved bytes, its scale, its
// sign, then the high 32 bits of its 96-bit value and the low 64, little-endian.
SourceCell CalculatedDecimal(const unsigned char* p, size_t n) {
    if (n < 16) return {};
    const unsigned char words[12] = {p[4],  p[5],  p[6], p[7], p[12], p[13],
                                     p[14], p[15], p[8], p[9], p[10], p[11]};
    return DecimalCell(p[3] != 0, words, 3, p[2]);
}

// A calculated column's value (Access 2010 and later) stands behind a header of 20 bytes, its length
// in bytes 16 to 19: `p` and `n` are moved onto it. False when the value is shorter than its header.
bool CalculatedValue(const unsigned char*& p, size_t& n) {
    constexpr size_t Header = 20;
    if (n < Header) return false;
    n = std::min<size_t>(LittleEndian(p + 16, 4), n - Header);
    p += Header;
    return true;
}

// `digits` ASCII digits as their number, or -1 when one is not a digit or the number passes `most`;
// told digit by digit, before the number can pass it (19 digits can pass any 64-bit integer).
qint64 Digits(const unsigned char* p, int digits, qint64 most) {
    qint64 value = 0;
    for (int i = 0; i < digits; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        const int digit = p[i] - '0';
        if (value > (most - digit) / 10) return -1;
        value = value * 10 + digit;
    }
    return value;
}

// A Date/Time Extended value: 19 digits of days since 1 January 0001, ':', 12 digits of seconds into
// the day and 7 of ten-millionths, then ":7" and a 0 byte. Read to the second, rounded as every date is;
// invalid when the bytes hold no date of the years 1 to 9999: Access writes no day past 31 December
// 9999 (3,652,058 days on), no second past the day's 86,399th.
QDateTime ExtendedDateAt(const unsigned char* p) {
    constexpr qint64 LastDay = 3652058, LastSecond = 86399, LastFraction = 9999999;
    const qint64 days = Digits(p, 19, LastDay), seconds = Digits(p + 20, 12, LastSecond),
                 fraction = Digits(p + 32, 7, LastFraction);
    if (days < 0 || seconds < 0 || fraction < 0 || p[19] != ':' || p[39] != ':' || p[40] != '7' || p[41] != 0)
        return {};
    const QDate date = QDate(1, 1, 1).addDays(days);
    const bool last = days == LastDay && seconds == LastSecond; // no later second to round to
    return QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(seconds + (fraction >= 5000000 && !last ? 1 : 0));
}

// A number, a date or a replication ID from its bytes, set in place (a cell made and moved costs a
// visit of its kinds per cell); false when the bytes hold no value of the type.
bool SetFixed(SourceCell& cell, int type, const unsigned char* p) {
    switch (type) {
    case MDB_BYTE:
        cell = static_cast<double>(p[0]);
        break;
    case MDB_INT:
        cell = static_cast<double>(static_cast<int16_t>(LittleEndian(p, 2)));
        break;
    case MDB_LONGINT:
        cell = static_cast<double>(static_cast<int32_t>(LittleEndian(p, 4)));
        break;
    case MDB_MONEY:
        cell = static_cast<double>(static_cast<int64_t>(LittleEndian(p, 8))) / 10000.0;
        break;
    case MDB_FLOAT:
        cell = SingleAt(p);
        break;
    case MDB_DOUBLE:
        cell = DoubleAt(p);
        break;
    case MDB_DATETIME:
        if (const QDateTime date = vb::FromOADate(DoubleAt(p)); date.isValid()) cell = date;
        break;
    case MDB_REPID:
        cell = ReplicationId(p);
        break;
    case LargeNumber:
        cell = static_cast<qint64>(LittleEndian(p, 8));
        break;
    case ExtendedDate:
        if (const QDateTime date = ExtendedDateAt(p); date.isValid())
            cell = date;
        else
            return false;
        break;
    default:
        break;
    }
    return true;
}

} // namespace

// A stored text decoded whole, every character kept (a pair of UTF-16 surrogates too, and U+0000).
// Jet 4 stores UTF-16, or compresses it: after 0xFF 0xFE, runs of characters of one byte each
// (U+0001 to U+00FF) and runs of two bytes each, each run ending at a 0 byte. Jet 3 stores the
// database's code page, decoded with the converter the library opened for it.
QString StoredText(MdbHandle* mdb, const unsigned char* bytes, size_t size) {
    if (mdb->f->jet_version == MDB_VER_JET3) {
        std::string text(4 * size, '\0');
        auto* in = reinterpret_cast<char*>(const_cast<unsigned char*>(bytes));
        char* out = text.data();
        size_t inLeft = size, outLeft = text.size();
        iconv(mdb->iconv_in, nullptr, nullptr, nullptr, nullptr);
        while (inLeft > 0 && iconv(mdb->iconv_in, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
            if (errno != EILSEQ && errno != EINVAL) break;
            ++in; // a byte the code page lacks reads as U+FFFD, the character that stands for one
            --inLeft;
            if (outLeft >= 3) {
                for (const char byte : {'\xEF', '\xBF', '\xBD'})
                    *out++ = byte;
                outLeft -= 3;
            }
        }
        return core::Utf8Text(text.data(), static_cast<size_t>(out - text.data()));
    }
    QString text;
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        text.reserve(static_cast<qsizetype>(size));
        bool compressed = true;
        for (size_t at = 2; at < size;) {
            if (bytes[at] == 0) {
                compressed = !compressed;
                ++at;
            } else if (compressed) {
                text.append(QChar(bytes[at++]));
            } else if (at + 1 < size) {
                text.append(QChar(static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8)));
                at += 2;
            } else {
                break;
            }
        }
        return text;
    }
    text.resize(static_cast<qsizetype>(size / 2));
    QChar* out = text.data();
    for (size_t i = 0; i < size / 2; ++i)
        out[i] = QChar(static_cast<char16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
    return text;
}

// The bytes of one field of the row the walk stands on, or nullptr when the field is Null or does not
// lie in its page.
const unsigned char* FieldBytes(const unsigned char* page, size_t pageSize, const MdbField& field) {
    if (field.is_null || field.start < 0 || field.siz < 0 ||
        static_cast<size_t>(field.start) + static_cast<size_t>(field.siz) > pageSize)
        return nullptr;
    return page + field.start;
}

// The width a number, a date or a replication ID takes; 0 for the kinds read otherwise.
size_t FixedWidth(int type) {
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
    case LargeNumber:
        return 8;
    case MDB_REPID:
        return 16;
    case ExtendedDate:
        return ExtendedDateSize;
    default:
        return 0;
    }
}

std::vector<SourceColumn> RowCells::columns(const MdbTableDef& def, const std::vector<DefinedColumn>& defined,
                                            const std::map<QString, int>& resultTypes) {
    std::map<int, DefinedColumn> byRowNumber;
    for (const DefinedColumn& column : defined)
        byRowNumber[column.rowNumber] = column;
    std::vector<SourceColumn> columns;
    for (unsigned int c = 0; c < def.num_cols; ++c) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def.columns, c));
        const QString name = QString::fromUtf8(col->name);
        const DefinedColumn& extra = byRowNumber[col->row_col_num];
        int type = col->col_type;
        if (const auto result = resultTypes.find(name); extra.calculated && result != resultTypes.end())
            type = result->second;
        columns.push_back({name, KindOf(type)});
        m_design.push_back(col);
        m_extra.push_back(extra);
        m_types.push_back(type);
        m_widths.push_back(FixedWidth(type));
    }
    return columns;
}

void RowCells::keepPage(const unsigned char* page) {
    std::memcpy(m_page.data(), page, m_pageSize);
}

std::vector<SourceCell> RowCells::row(const MdbField* fields, int stored) const {
    std::vector<SourceCell> row(m_design.size());
    for (size_t c = 0; c < m_design.size(); ++c)
        cell(c, fields[c], stored, row[c]);
    return row;
}

void RowCells::cell(size_t c, const MdbField& f, int stored, SourceCell& cell) const {
    const int type = m_types[c];
    const bool calculated = m_extra[c].calculated;
    // A column added to the design after the row was written is not in the row: a Yes/No reads
    // No there, as Access reads it, anything else Null.
    if (m_design[c]->col_num >= stored) {
        if (type == MDB_BOOL && !calculated) cell = false;
        return;
    }
    if (type == MDB_BOOL && !calculated) {
        cell = !f.is_null; // a Yes/No value lives in the null mask
        return;
    }
    if (!calculated && m_widths[c] != 0) { // the common case: a number or a date in the row
        if (const unsigned char* p = FieldBytes(m_page.data(), m_pageSize, f);
            p && static_cast<size_t>(f.siz) >= m_widths[c] && !SetFixed(cell, type, p))
            unreadable(c);
        return;
    }
    // A calculated value of a fixed size is stored in the column's own size; the library gives a
    // calculated Yes/No none.
    MdbField field = f;
    if (calculated && m_design[c]->is_fixed) field.siz = m_extra[c].size;
    const unsigned char* p = FieldBytes(m_page.data(), m_pageSize, field);
    if (!p) return;
    auto n = static_cast<size_t>(field.siz);
    QByteArray value; // a long value, read whole and checked
    if (type == MDB_MEMO && n > 0) {
        PageFault fault;
        value = m_checked.longValue(p, n, fault);
        if (fault) RaiseFault(m_path, m_owner, fault, QStringLiteral("memo"));
        p = reinterpret_cast<const unsigned char*>(value.constData());
        n = static_cast<size_t>(value.size());
    }
    if (calculated && !CalculatedValue(p, n)) return;
    if (m_widths[c] != 0) {
        if (n >= m_widths[c] && !SetFixed(cell, type, p)) unreadable(c);
        return;
    }
    switch (type) {
    case MDB_BOOL: // a calculated Yes/No, stored as a byte
        cell = n > 0 && p[0] != 0;
        break;
    case MDB_NUMERIC:
        if (calculated)
            cell = CalculatedDecimal(p, n);
        else if (n >= NumericSize)
            cell = DecimalAt(p, m_design[c]->col_prec); // libmdb names the scale so
        break;
    case MDB_MEMO: // read whole from its pages above
    case MDB_TEXT:
        cell = StoredText(m_mdb, p, n);
        break;
    default:
        // Binary, OLE, attachment and multi-value data has no text, nor has a type only Access
        // knows (0x0D, 0x11, and others Access writes, as jackcess's unsupportedFieldsTest).
        break;
    }
}

void RowCells::unreadable(size_t c) const {
    sourcefile::RaiseBroken(m_path, QStringLiteral("has %1 whose column \"%2\" holds a value that "
                                                   "cannot be read; it is damaged.")
                                        .arg(m_owner, QString::fromUtf8(m_design[c]->name)));
}

} // namespace quibo
