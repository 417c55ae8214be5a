#pragma once

#include <QString>

#include <cstdint>

namespace quibo {

// How a posted record's row shows its outcome, for masters and vouchers alike: BGR colours as the
// grid takes them, indexes into the grid's image list, and the outcome texts the program writes
// itself when the server's words are not to be had.
namespace marks {
constexpr int32_t Red = 255;
constexpr int32_t Blue = 16711680;
constexpr int32_t Black = 0;
constexpr int ErrorIcon = 1;
constexpr int DoneIcon = 0;
inline const QString Skipped = QStringLiteral("SKIPED");
// The exchange failed after the request went out: the server may have read and stored it before the
// answer was cut or lost, so a user who simply posts again may store it twice.
inline const QString NoReply = QStringLiteral("ERROR: no reply from the Tally server; the record may be "
                                              "stored, check it there before posting it again");
inline const QString NotSent = QStringLiteral("ERROR: not sent, see the error log");
inline const QString NoName = QStringLiteral("ERROR: no NAME");
inline const QString EmptyId = QStringLiteral("ERROR: empty ID");
// A record with a cell holding a character XML cannot carry, refused before anything of it is sent:
// U+0000 by its name, any other by its code.
inline QString HoldsUnsendable(const QString& column, char16_t unit) {
    if (unit == 0)
        return QStringLiteral("ERROR: column ") + column + QStringLiteral(" holds a NUL character");
    return QStringLiteral("ERROR: column %1 holds U+%2, a character XML cannot carry")
        .arg(column, QStringLiteral("%1").arg(unsigned(unit), 4, 16, QLatin1Char('0')).toUpper());
}
// A voucher a writer failed to stage: nothing of it was sent. With the failing writer's location code.
inline QString NotStaged(const QString& location) {
    return QStringLiteral("ERROR: voucher not staged (") + location + QLatin1Char(')');
}
} // namespace marks

} // namespace quibo
