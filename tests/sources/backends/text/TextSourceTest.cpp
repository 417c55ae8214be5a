// How far a text file's table may reach: as far as an .xlsx sheet's, refused past it naming the file.

#include "sources/backends/text/TextSource.h"
#include "support/TestServices.h"
#include "vb/RuntimeError.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quibo {
namespace {

// A row of `cells` cells "1".
QByteArray Row(int cells) {
    return QByteArray("1,").repeated(cells - 1) + "1\n";
}

TEST(TextSource, RefusesATablePastTheGridsBoundsNamingTheFile) {
    struct Case {
        QByteArray text;
        const char* refusal; // after the file's name; empty when the file reads
    };
    // 4,097 rows of 16,383 columns pass 67,108,864 cells by 12,287; the long row comes last, as a table
    // is refused before it is built.
    const std::vector<Case> cases = {
        {"A\n" + Row(16383) + Row(1), ""},
        {Row(16384), "its first row spans more than 16383 columns"},
        {"A\n" + Row(2) + Row(16390), "its first 3 rows span more than 16383 columns"},
        {"A\n" + Row(1).repeated(4095) + Row(16383), "its first 4097 rows span 16383 columns"}};
    for (const Case& c : cases) {
        test::TempFolder folder;
        folder.write(QStringLiteral("wide.csv"), c.text);
        QString refusal;
        try {
            EXPECT_EQ(TextSource(folder.path()).read(QStringLiteral("wide.csv")).fieldCount(), 16383);
        } catch (const vb::RuntimeError& e) {
            refusal = e.description();
        }
        EXPECT_EQ(refusal.toStdString(),
                  *c.refusal
                      ? QStringLiteral("The source \"%1\" cannot be loaded: %2; a text file may span at most "
                                       "16383 columns, as the grid adds one of its own, and 67108864 cells.")
                            .arg(folder.file(QStringLiteral("wide.csv")), QString::fromLatin1(c.refusal))
                            .toStdString()
                      : std::string());
    }
}

// Only a file's first character is its byte-order mark: a U+FEFF after it is a character of its
// cell, at a cell's start too (duckdb's data/csv/encodings/all_utf16.csv holds a cell of it alone),
// in UTF-8 and in UTF-16, marked or not.
TEST(TextSource, KeepsAnFeffAfterTheFilesFirstCharacter) {
    const QString feff = QString(QChar(0xFEFF));
    const auto utf16 = [](const QString& text) { // marked
        QByteArray bytes("\xFF\xFE");
        for (const QChar c : text)
            bytes += char(c.unicode() & 0xFF), bytes += char(c.unicode() >> 8);
        return bytes;
    };
    const QString text = feff + "Name,Code\n" + feff + ",1\n\"" + feff + "a\"," + feff + "\n";
    const std::vector<std::pair<const char*, QByteArray>> files = {
        {"Utf8Marked", text.toUtf8()}, {"Utf8", text.mid(1).toUtf8()}, {"Utf16", utf16(text.mid(1))}};
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        folder.write(QStringLiteral("feff.csv"), bytes);
        const SourceTable table = TextSource(folder.path()).read(QStringLiteral("feff.csv"));
        EXPECT_EQ(table.columnNames(), QStringList({"Name", "Code"}));
        ASSERT_EQ(table.recordCount(), 2);
        EXPECT_EQ(table.rowTexts(0), QStringList({feff, "1"}));
        EXPECT_EQ(table.rowTexts(1), QStringList({feff + "a", feff}));
    }
    // Right after a UTF-16 mark, a U+FEFF is the first character of the text, not a second mark.
    test::TempFolder folder;
    folder.write(QStringLiteral("feff.csv"), utf16(feff + "Name,Code\n1,2\n"));
    EXPECT_EQ(TextSource(folder.path()).read(QStringLiteral("feff.csv")).columnNames(),
              QStringList({feff + "Name", "Code"}));
}

// A Ctrl-Z that ends a file is the end-of-file mark DOS programs wrote, not a record or a character
// of the last one; anywhere else it is a character of its cell.
TEST(TextSource, ACtrlZEndingTheFileIsNoText) {
    const auto utf16 = [](const QByteArray& text) { // marked
        QByteArray bytes("\xFF\xFE");
        for (const char c : text)
            bytes += c, bytes += '\0';
        return bytes;
    };
    const std::vector<std::pair<QByteArray, QStringList>> files = {
        {"Name\r\nCash\r\nBank\r\n\x1A", {"Cash", "Bank"}},
        {"Name\r\nCash\r\nBank\x1A", {"Cash", "Bank"}},
        {"Name\nCash\n\"Bank\"\x1A", {"Cash", "Bank"}},
        {utf16("Name\r\nCash\r\nBank\r\n\x1A"), {"Cash", "Bank"}},
        {"Name\r\nCash\x1A\r\nBank\r\n", {"Cash\x1A", "Bank"}},
        {"Name\r\nCash\r\nBank\r\n\x1A\x1A", {"Cash", "Bank", "\x1A"}}};
    for (const auto& [bytes, names] : files) {
        test::TempFolder folder;
        folder.write(QStringLiteral("ledgers.txt"), bytes);
        const SourceTable table = TextSource(folder.path()).read(QStringLiteral("ledgers.txt"));
        QStringList read;
        for (int r = 0; r < table.recordCount(); ++r)
            read.append(table.text(r, 0));
        EXPECT_EQ(read, names) << bytes.toStdString();
    }
}

// A file whose name begins with a dot (duckdb's data/csv/glob/crawl/hidden/.hidden_file.csv) is
// listed and read like any other.
TEST(TextSource, ReadsAFileWhoseNameBeginsWithADot) {
    test::TempFolder folder;
    folder.write(QStringLiteral(".dot.csv"), "A\n1\n");
    TextSource source(folder.path());
    EXPECT_EQ(source.tables(), QStringList{QStringLiteral(".dot.csv")});
    EXPECT_EQ(source.read(QStringLiteral(".dot.csv")).rowTexts(0), QStringList{QStringLiteral("1")});
}

} // namespace
} // namespace quibo
