// The .xlsx source: the workbook's sheets, each read as a stream of rows into a table.
#include "sources/backends/xlsx/XlsxSource.h"

#include "sources/backends/DateText.h"
#include "sources/backends/ProviderError.h"
#include "sources/backends/SourceFile.h"
#include "sources/backends/xlsx/RowScanner.h"
#include "sources/backends/xlsx/SheetRows.h"
#include "sources/backends/xlsx/XlsxPackage.h"
#include "sources/backends/xlsx/ZipArchive.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quibo {

namespace xlsx {
namespace {

// A cell's parts as the XML parser gives them (RowsParse), for the one rule of its value; `value` and
// `item` hold its value's and its inline string's text.
CellParts PartsOf(pugi::xml_node c, std::string& value, std::string& item, const SheetContext& context) {
    bool whole = DecodeAttributes(c);
    CellParts cell;
    const auto attribute = [&](const char* name) {
        const pugi::xml_attribute a = c.attribute(name);
        return a ? std::string_view(a.value()) : std::string_view();
    };
    cell.type = attribute("t");
    if (const pugi::xml_node v = Child(c, "v")) {
        cell.hasValue = true;
        whole = whole && AppendElementText(v, value);
        cell.value = value;
    }
    if (const pugi::xml_node is = Child(c, "is")) {
        cell.hasItem = true;
        whole = whole && AppendItemText(is, item);
        cell.item = item;
    }
    if (!whole) RaiseBrokenPart(context.path, context.part, NoCharacterReason());
    cell.style = attribute("s");
    return cell;
}

// Reads the rows of one batch of <row> elements with the XML parser, after the first `rowsRead`, which
// the scanner read; the batch starts `offset` bytes into the part.
void ParseRows(char* xml, size_t size, size_t offset, const SheetContext& context, size_t rowsRead,
               int& lastRow, SheetRows& sheet) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer_inplace(xml, size, RowsParse, pugi::encoding_utf8);
    // A batch of no rows (an empty <sheetData></sheetData>) has no element at all.
    if (!parsed && parsed.status != pugi::status_no_document_element) {
        parsed.offset += static_cast<ptrdiff_t>(offset);
        RaiseBrokenPart(context.path, context.part, XmlError(parsed));
    }
    SheetRows::Cells cells;
    std::string value, item;
    for (pugi::xml_node row : doc.children()) {
        if (!Is(row, "row")) continue;
        if (rowsRead > 0) {
            --rowsRead;
            continue;
        }
        if (!DecodeAttributes(row)) RaiseBrokenPart(context.path, context.part, NoCharacterReason());
        qint64 number = lastRow + 2;
        if (const pugi::xml_attribute ref = row.attribute("r")) {
            number = UnsignedOf(ref.value());
            if (number < 0) RefuseRowNumber(sheet, lastRow, ref.value());
        }
        if (number < 1 || number > MaxRows) sheet.refuseDamaged();
        const int r = static_cast<int>(number - 1);
        lastRow = r;
        int lastColumn = -1;
        cells.clear();
        for (pugi::xml_node c : row.children()) {
            if (!Is(c, "c")) continue;
            value.clear();
            item.clear();
            const CellParts parts = PartsOf(c, value, item, context);
            int column = lastColumn + 1;
            if (const pugi::xml_attribute ref = c.attribute("r")) {
                column = CellColumn(ref.value());
                if (column < 0) RefuseReference(sheet, r, ref.value());
            }
            lastColumn = column;
            if (column >= MaxColumns) sheet.refuseDamaged();
            SourceCell cell = CellValue(parts, context, sheet, r, column);
            if (!IsNull(cell)) cells.emplace_back(column, std::move(cell));
        }
        sheet.add(r, cells);
    }
}

// Reads the rows of one batch of <row> elements; the batch starts `offset` bytes into the part. The
// byte after the batch is the buffer's own (the next bytes or its terminator); it is a NUL while the
// scanner reads, and the only one: a part holds none (XmlPart).
void ReadRows(char* xml, size_t size, size_t offset, const SheetContext& context, int& lastRow,
              SheetRows& sheet) {
    size_t rowsRead = 0;
    const char kept = std::exchange(xml[size], '\0');
    const bool read = ScanRows(xml, context, lastRow, rowsRead, sheet);
    xml[size] = kept;
    if (!read) ParseRows(xml, size, offset, context, rowsRead, lastRow, sheet);
}

// The first `what` at or after `from`, found by its byte at `key` and then checked whole: with a byte
// rows seldom hold (the "D" of "</sheetData>") memchr passes over a part much faster than memmem.
size_t Find(std::string_view text, std::string_view what, size_t key, size_t from) {
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin + from + key;
    while (p < end) {
        p = static_cast<const char*>(std::memchr(p, what[key], static_cast<size_t>(end - p)));
        if (!p) break;
        const char* start = p - key;
        if (static_cast<size_t>(end - start) >= what.size() &&
            std::memcmp(start, what.data(), what.size()) == 0)
            return static_cast<size_t>(start - begin);
        ++p;
    }
    return std::string::npos;
}

// The last `what` at or after `from`, found the same way from the end: the "w" of "</row>", which
// most cells lack, passes memrchr over a long row's bytes.
size_t FindLast(std::string_view text, std::string_view what, size_t key, size_t from) {
    const char* const begin = text.data();
    const char* const first = begin + from + key; // the first place `what`'s key byte may stand
    const char* end = begin + text.size();
    while (end > first) {
        const void* found = memrchr(first, what[key], static_cast<size_t>(end - first));
        if (!found) break;
        const char* const start = static_cast<const char*>(found) - key;
        if (static_cast<size_t>(begin + text.size() - start) >= what.size() &&
            std::memcmp(start, what.data(), what.size()) == 0)
            return static_cast<size_t>(start - begin);
        end = static_cast<const char*>(found);
    }
    return std::string::npos;
}

// The bytes of a part read and not yet scanned, with a NUL after them. It grows without clearing the
// room a read then fills.
class PartBuffer {
public:
    std::string_view view() const { return {m_data.get(), m_size}; }
    char* data() { return m_data.get(); }

    // Up to `size` more bytes of the part; false at its end.
    bool readMore(XmlPart& file, size_t size) {
        if (m_size + size + 1 > m_capacity) {
            // A buffer grown for a long row is large: realloc moves its pages rather than copying them
            // into fresh ones, which would cost the row's bytes again at every doubling.
            const size_t capacity = std::max(m_size + size + 1, m_capacity * 2);
            char* const grown = static_cast<char*>(std::realloc(m_data.get(), capacity));
            if (!grown) throw std::bad_alloc();
            static_cast<void>(m_data.release());
            m_data.reset(grown);
            m_capacity = capacity;
        }
        const size_t n = file.read(m_data.get() + m_size, size);
        m_size += n;
        m_data.get()[m_size] = '\0';
        return n > 0;
    }

    // Keeps the first `n` bytes alone.
    void truncate(size_t n) {
        m_size = n;
        m_data.get()[m_size] = '\0';
    }

    // Drops the first `n` bytes.
    void erase(size_t n) {
        if (n == 0) return; // a row longer than the bytes read so far: nothing to move
        std::memmove(m_data.get(), m_data.get() + n, m_size - n);
        m_size -= n;
        m_data.get()[m_size] = '\0';
    }

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// Where a search for a text of `length` bytes goes on once more bytes follow the `size` searched: at
// the last few, which may begin it.
size_t ResumeAt(size_t size, size_t length) {
    return size - std::min(size, length - 1);
}

// Where the comments, processing instructions and CDATA sections among the rows stand in the buffer:
// an end tag written inside one is their text, not the end of a row or of the rows. Each starts with
// "<!" or "<?", found by memchr on the '!' and '?' that rows seldom hold, so the search for the rows'
// end keeps its pace; the bytes are read once, as they come. ('<' stands in no attribute's value or
// text of well-formed XML, and markup that is not is the parser's to name.)
class HiddenSpans {
public:
    // The rows' bytes start at `from`.
    explicit HiddenSpans(size_t from) : m_read(from) {}

    // Reads the bytes added since the last call.
    void read(std::string_view text) {
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        size_t i = m_read;
        for (;;) {
            if (!m_end.empty()) { // inside a span: up to its end
                const size_t at = text.find(m_end, i);
                if (at == std::string_view::npos) {
                    m_read = std::max(i, ResumeAt(text.size(), m_end.size()));
                    return;
                }
                i = m_spans.back().second = at + m_end.size();
                m_end = {};
            }
            const char* bang = static_cast<const char*>(std::memchr(begin + i, '!', text.size() - i));
            const char* question = static_cast<const char*>(std::memchr(begin + i, '?', text.size() - i));
            for (;;) {
                const char* const mark = !bang ? question : !question ? bang : std::min(bang, question);
                if (!mark) {
                    m_read = text.size();
                    return;
                }
                const size_t at = static_cast<size_t>(mark - begin);
                if (at > 0 && mark[-1] == '<') {
                    const std::string_view head = text.substr(at - 1);
                    const auto opens = [&](std::string_view what) {
                        return head.substr(0, what.size()) ==
                               what.substr(0, std::min(what.size(), head.size()));
                    };
                    const bool comment = *mark == '!' && opens("<!--");
                    const bool cdata = *mark == '!' && opens("<![CDATA[");
                    const std::string_view opener = *mark == '?' ? "<?" : comment ? "<!--" : "<![CDATA[";
                    if (head.size() < opener.size() && (*mark == '?' || comment || cdata)) {
                        m_read = at; // its opening is not yet whole
                        return;
                    }
                    if (*mark == '?' || comment || cdata) {
                        m_end = *mark == '?' ? "?>" : comment ? "-->" : "]]>";
                        m_spans.emplace_back(at - 1, std::string_view::npos);
                        i = at - 1 + opener.size();
                        break;
                    }
                }
                const char** const next = mark == bang ? &bang : &question;
                *next = static_cast<const char*>(
                    std::memchr(mark + 1, *mark, static_cast<size_t>(end - mark - 1)));
            }
        }
    }

    // The start of the span `at` lies in, or npos.
    size_t holding(size_t at) const {
        for (const auto& [from, to] : m_spans)
            if (from < at && at < to) return from;
        return std::string_view::npos;
    }

    // The buffer dropped its first `n` bytes, which end no span inside.
    void erase(size_t n) {
        std::erase_if(m_spans, [&](const auto& span) { return span.first < n; });
        shift(0, n);
    }

    // The bytes from `from` on moved `n` back: DropBlanks drops bytes only before the first span it
    // meets.
    void shift(size_t from, size_t n) {
        for (auto& [begin, end] : m_spans) {
            if (begin < from) continue;
            begin -= n;
            if (end != std::string_view::npos) end -= n;
        }
        if (m_read >= from) m_read -= std::min(m_read - from, n);
    }

private:
    std::vector<std::pair<size_t, size_t>> m_spans; // [begin, end) in the buffer; end npos while open
    size_t m_read;                                  // where reading goes on
    std::string_view m_end;                         // what ends the open span; empty outside one
};

// Where an end tag whose "</" and name stand at `at` ends: past its ">", after blanks. NotAnEnd when
// the name goes on or markup follows; NotYet when the bytes end first.
constexpr size_t NotAnEnd = std::string_view::npos;
constexpr size_t NotYet = std::string_view::npos - 1;

size_t EndTagClose(std::string_view text, size_t at, size_t nameSize) {
    size_t i = at + nameSize;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
        ++i;
    if (i == text.size()) return NotYet;
    return text[i] == '>' ? i + 1 : NotAnEnd;
}

// What DropBlanks needs of a tag: whether it opens a cell with a reference, and whether that cell
// is blank (self-closing, without a type: a typed one, empty as well, is left where it stands).
struct CellTag {
    int column = -1; // of its reference; -1 for another tag, or a cell without a reference
    bool blank = false;
};

CellTag ReadCellTag(std::string_view tag, std::string_view cellName) {
    CellTag cell;
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    if (tag.substr(0, cellName.size()) != cellName || tag.size() <= cellName.size() + 1) return cell;
    size_t i = cellName.size();
    if (!space(tag[i]) && tag[i] != '/' && tag[i] != '>') return cell; // another element
    bool typed = false;
    int column = -1;
    for (;;) {
        while (i < tag.size() && space(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>') break;
        const size_t name = i;
        while (i < tag.size() && tag[i] != '=' && !space(tag[i]) && tag[i] != '/' && tag[i] != '>')
            ++i;
        const std::string_view attribute = tag.substr(name, i - name);
        while (i < tag.size() && space(tag[i]))
            ++i;
        if (i + 1 >= tag.size() || tag[i] != '=') return cell;
        ++i;
        while (i < tag.size() && space(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return cell;
        const size_t close = tag.find(tag[i], i + 1);
        if (close == std::string_view::npos) return cell;
        if (attribute == "r") column = ColumnOf(tag.substr(i + 1, close - i - 1));
        if (attribute == "t") typed = true;
        i = close + 1;
    }
    cell.column = column;
    cell.blank = column >= 0 && !typed && tag.size() >= 2 && tag[tag.size() - 2] == '/';
    return cell;
}

// A row's blank cells (`<c r="B2" s="1"/>`, as Excel writes a styled empty cell) hold nothing, yet a
// row is read whole once it ends: a long row of them would be held in memory to its end. Drops from
// `text[from, end)` each blank inside the sheet whose next element, past white space, is a cell with
// a reference of its own (whose place then does not hang on the blank's), and returns the end of the
// bytes kept. `resume` is where the next call goes on: at a tag not yet whole or a blank not yet
// judged; npos when a comment or CDATA section stands in the row, whose bytes are left alone.
size_t DropBlanks(char* text, size_t from, size_t end, std::string_view cellName, size_t& resume) {
    size_t p = from, q = from;
    size_t held = std::string::npos, heldSize = 0; // a blank not yet judged, where it stands
    auto move = [&](size_t at, size_t size) {
        std::memmove(text + q, text + at, size);
        q += size;
    };
    auto keepHeld = [&] {
        if (held != std::string::npos) move(held, heldSize);
        held = std::string::npos;
    };
    resume = std::string::npos;
    bool whole = true;
    for (;;) {
        const char* lt = static_cast<const char*>(std::memchr(text + p, '<', end - p));
        if (!lt || lt + 1 >= text + end) break;
        const size_t l = static_cast<size_t>(lt - text);
        if (lt[1] == '!' || lt[1] == '?') {
            whole = false;
            break;
        }
        const char* gt = static_cast<const char*>(std::memchr(lt, '>', end - l));
        if (!gt) break;
        const size_t g = static_cast<size_t>(gt - text);
        const CellTag tag = ReadCellTag(std::string_view(lt, g + 1 - l), cellName);
        const bool between = std::all_of(
            text + p, text + l, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        const bool drop = held != std::string::npos && tag.column >= 0 && between;
        if (drop)
            held = std::string::npos; // with the white space after it
        else {
            keepHeld();
            move(p, l - p);
        }
        if (tag.blank && tag.column < MaxColumns) {
            held = l;
            heldSize = g + 1 - l;
        } else {
            move(l, g + 1 - l);
        }
        p = g + 1;
    }
    if (whole) resume = q;
    keepHeld();
    move(p, end - p);
    return q;
}

// Finds the start tag of <sheetData> in a part's first bytes, read as markup: a comment, a processing
// instruction, a CDATA section, a declaration or an attribute's value that holds the word is passed
// over whole. It goes on where it stopped as more bytes come, so a long head is read once.
class SheetDataTag {
public:
    // Whether the tag is whole within `text`: then `open` is its "<", `close` its ">".
    bool find(std::string_view text) {
        for (;;) {
            if (m_end.empty()) { // between markups: text up to the next
                const size_t lt = text.find('<', m_token);
                if (lt == std::string_view::npos) {
                    m_token = text.size();
                    return false;
                }
                m_token = lt;
                if (!kind(text)) return false;
            }
            if (m_end != ">") { // a comment, instruction or CDATA section: up to its end
                const size_t at = text.find(m_end, m_scanned);
                if (at == std::string_view::npos) {
                    m_scanned = std::max(m_scanned, text.size() - std::min(text.size(), m_end.size() - 1));
                    return false;
                }
                next(at + m_end.size());
                continue;
            }
            // A tag or a declaration: up to its ">" outside quotes (and brackets, in a declaration).
            size_t i = m_scanned;
            for (; i < text.size(); ++i) {
                const char c = text[i];
                if (m_quote) {
                    if (c == m_quote) m_quote = 0;
                } else if (c == '"' || c == '\'') {
                    m_quote = c;
                } else if (c == '[' && m_declaration) {
                    ++m_brackets;
                } else if (c == ']' && m_declaration && m_brackets > 0) {
                    --m_brackets;
                } else if (c == '>' && m_brackets == 0) {
                    break;
                }
            }
            m_scanned = i;
            if (i == text.size()) return false;
            const size_t tag = m_token;
            const bool element = !m_declaration && text[tag + 1] != '/';
            next(i + 1);
            if (!element) continue;
            size_t nameEnd = tag + 1;
            while (nameEnd < i && !std::strchr(" \t\r\n/>", text[nameEnd]))
                ++nameEnd;
            const std::string name(text.substr(tag + 1, nameEnd - tag - 1));
            if (std::strcmp(LocalName(name.c_str()), "sheetData") == 0) {
                open = tag;
                close = i;
                return true;
            }
        }
    }

    size_t open = 0;
    size_t close = 0;

private:
    // What ends the markup at m_token; false while its first bytes do not tell.
    bool kind(std::string_view text) {
        const std::string_view head = text.substr(m_token);
        const auto starts = [&](std::string_view what) {
            return head.substr(0, what.size()) == what.substr(0, std::min(what.size(), head.size()));
        };
        if (head.size() < 2) return false;
        std::string_view end = ">";
        if (head[1] == '?') {
            end = "?>";
        } else if (head[1] == '!' && starts("<!--")) {
            if (head.size() < 4) return false;
            end = "-->";
        } else if (head[1] == '!' && starts("<![CDATA[")) {
            if (head.size() < 9) return false;
            end = "]]>";
        }
        m_declaration = head[1] == '!' && end == ">";
        m_end = end;
        m_scanned = m_token + 2;
        return true;
    }

    void next(size_t at) {
        m_token = at;
        m_end = {};
        m_quote = 0;
        m_brackets = 0;
    }

    size_t m_token = 0;     // where the markup being read starts, or the text after the last
    size_t m_scanned = 0;   // how far the markup was read
    std::string_view m_end; // what ends it; empty between markups
    char m_quote = 0;
    int m_brackets = 0;
    bool m_declaration = false;
};

// The markup of a sheet part outside its rows (`outside`: the bytes before <sheetData> and after its
// end, `tailAt` the part's byte where the latter start) is XML too, read whole: rows there would be
// lost, so a second sheetData or a row beside it, and anything beside the root element, refuse the part.
void CheckOutsideRows(std::string outside, size_t headSize, size_t tailAt, const SheetContext& context) {
    std::string fragment = outside;
    pugi::xml_document doc;
    pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(outside.data(), outside.size(), RowsParse, pugi::encoding_utf8);
    if (!parsed) {
        if (static_cast<size_t>(parsed.offset) >= headSize)
            parsed.offset += static_cast<ptrdiff_t>(tailAt - headSize);
        RaiseBrokenPart(context.path, context.part, XmlError(parsed));
    }
    // Text beside the root element, which the parser passes over unless it reads a fragment; a comment
    // (left out of the tree) ends the text that ends the part, which the parser would drop too.
    fragment += "<!---->";
    pugi::xml_document top;
    static_cast<void>(top.load_buffer_inplace(
        fragment.data(), fragment.size(), pugi::parse_default | pugi::parse_fragment, pugi::encoding_utf8));
    bool root = false;
    for (pugi::xml_node node : top.children()) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            RaiseBrokenPart(context.path, context.part,
                            QStringLiteral("it holds text outside its root element"));
        if (node.type() != pugi::node_element) continue;
        if (root)
            RaiseBrokenPart(context.path, context.part,
                            QStringLiteral("it holds the element \"%1\" after its root element ends")
                                .arg(QString::fromUtf8(node.name())));
        root = true;
    }
    // Rows belong to the root's sheetData alone; a drawing's anchor names its row by an element "row"
    // of its own, deeper down.
    for (pugi::xml_node child : doc.document_element().children()) {
        if (Is(child, "sheetData"))
            RaiseBrokenPart(context.path, context.part, QStringLiteral("it holds a second \"sheetData\""));
        if (Is(child, "row"))
            RaiseBrokenPart(context.path, context.part,
                            QStringLiteral("it holds a \"row\" outside its \"sheetData\""));
    }
}

// Streams a worksheet part: its rows are parsed a batch at a time as the part is inflated, so memory
// holds the cells and one batch of XML. Each search goes over the bytes added since the last, so
// that a long head or a long row costs what it holds. The markup before and after the rows is read
// whole too, and kept until the part ends.
void ReadSheet(const ZipArchive& zip, const SheetContext& context, SheetRows& sheet) {
    // A batch small enough that its bytes are still in cache when the scanner reads them.
    constexpr size_t Chunk = 1 << 17;
    const std::unique_ptr<XmlPart> file = zip.open(context.part);
    PartBuffer buffer;
    size_t erased = 0; // bytes of the part before the buffer's first
    bool more = true;
    auto readMore = [&] { return more = more && buffer.readMore(*file, Chunk); };
    auto truncated = [&] {
        RaiseBrokenPart(zip.path(), context.part, QStringLiteral("it ends before its rows do"));
    };

    SheetDataTag tag;
    while (!tag.find(buffer.view()))
        if (!readMore())
            return CheckOutsideRows(std::string(buffer.view()), buffer.view().size(), 0, context);
    const size_t open = tag.open;
    const size_t close = tag.close;
    std::string outside(buffer.view().substr(0, open));
    const size_t headSize = outside.size();
    const std::string_view name = buffer.view().substr(open + 1, close - open - 1);
    const std::string_view qualified = name.substr(0, name.find_first_of(" \t\r\n/"));
    const std::string prefix(qualified.substr(0, qualified.size() - std::string_view("sheetData").size()));
    // The rest of the part after the rows, up to its end.
    auto readTail = [&](size_t from) {
        const size_t tailAt = erased + from;
        outside.append(buffer.view().substr(from));
        char rest[1 << 14];
        while (const size_t n = file->read(rest, sizeof rest))
            outside.append(rest, n);
        CheckOutsideRows(std::move(outside), headSize, tailAt, context);
    };
    if (buffer.view()[close - 1] == '/') return readTail(close + 1); // <sheetData/>

    // The end tags of the rows and of a row, found by their names; each is then checked whole, and
    // passed over where a comment, instruction or CDATA section holds it.
    const std::string endOfData = "</" + prefix + "sheetData";
    const std::string endOfRow = "</" + prefix + "row";
    size_t pos = close + 1;
    HiddenSpans spans(pos);
    size_t searched = pos;     // the end of the rows is not before this
    size_t rowsSearched = pos; // nor the end of a row not yet read
    int lastRow = -1;
    // A row not yet ended is rid of its blanks past this, once it is long (DropBlanks).
    constexpr size_t LongRow = size_t(1) << 20;
    const std::string cellName = "<" + prefix + "c";
    size_t blanksFrom = 0;
    for (;;) {
        const std::string_view view = buffer.view();
        spans.read(view);
        size_t dataPending = ResumeAt(view.size(), endOfData.size());
        for (size_t from = searched;;) {
            const size_t end = Find(view, endOfData, endOfData.rfind('D'), from);
            if (end == std::string::npos) break;
            const size_t after =
                spans.holding(end) == std::string::npos ? EndTagClose(view, end, endOfData.size()) : NotAnEnd;
            if (after == NotYet) dataPending = std::min(dataPending, end);
            if (after == NotYet || after == NotAnEnd) {
                from = end + 1;
                continue;
            }
            ReadRows(buffer.data() + pos, end - pos, erased + pos, context, lastRow, sheet);
            return readTail(after);
        }
        size_t rowPending = ResumeAt(view.size(), endOfRow.size());
        for (size_t limit = view.size();;) {
            const size_t lastEnd =
                FindLast(view.substr(0, limit), endOfRow, endOfRow.rfind('w'), rowsSearched);
            if (lastEnd == std::string::npos) break;
            if (const size_t span = spans.holding(lastEnd); span != std::string::npos) {
                limit = span;
                continue;
            }
            const size_t batchEnd = EndTagClose(view, lastEnd, endOfRow.size());
            if (batchEnd == NotYet) rowPending = std::min(rowPending, lastEnd);
            if (batchEnd == NotYet || batchEnd == NotAnEnd) {
                limit = lastEnd;
                continue;
            }
            ReadRows(buffer.data() + pos, batchEnd - pos, erased + pos, context, lastRow, sheet);
            pos = batchEnd;
            break;
        }
        buffer.erase(pos);
        spans.erase(pos);
        erased += pos;
        if (pos > 0) blanksFrom = 0; // a fresh row
        dataPending -= std::min(dataPending, pos);
        rowPending -= std::min(rowPending, pos);
        pos = 0;
        if (blanksFrom != std::string::npos && buffer.view().size() - blanksFrom > LongRow) {
            const size_t from = blanksFrom;
            const size_t kept = DropBlanks(buffer.data(), from, buffer.view().size(), cellName, blanksFrom);
            spans.shift(from, buffer.view().size() - kept);
            // Nothing pending stands among the blanks dropped: a blank is a whole tag.
            const size_t dropped = buffer.view().size() - kept;
            if (dataPending >= from) dataPending -= std::min(dataPending - from, dropped);
            if (rowPending >= from) rowPending -= std::min(rowPending - from, dropped);
            buffer.truncate(kept);
        }
        searched = dataPending;
        rowsSearched = rowPending;
        if (!readMore()) truncated();
    }
}

// The shared strings, read as the sheet's rows are: by the scanner, or by the XML parser where the
// scanner gives up.
std::vector<QString> ReadSharedStrings(const ZipArchive& zip, const std::string& part,
                                       const SheetContext& context) {
    if (part.empty() || !zip.has(part)) return {};
    std::string xml = zip.readAll(part); // no NUL but its terminator (XmlPart)
    // Room for as many strings as there are tags, at most: a list grown by doubling copied itself
    // into fresh memory over and over, and room never used is never touched.
    std::vector<QString> strings;
    strings.reserve(static_cast<size_t>(std::count(xml.begin(), xml.end(), '<')));
    if (ScanSharedStrings(xml.data(), context, strings)) return strings;
    return ParsedSharedStrings(xml, zip, part);
}

} // namespace
} // namespace xlsx

XlsxSource::XlsxSource(QString path, XlsxLimits limits) : m_path(std::move(path)), m_limits(limits) {
    const xlsx::ZipArchive zip(m_path, m_limits);

    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : xlsx::ReadRelationships(zip, ""))
        if (xlsx::EndsWith(rel.type, "/officeDocument")) workbookPart = rel.target;
    // A zip without a workbook is some other package.
    if (!zip.has(workbookPart)) sourcefile::RaiseNotOfKind(m_path, xlsx::Kind);

    // The workbook's sheets are found through its relationships: without them a sheet would be lost.
    const auto rels = xlsx::ReadRelationships(zip, workbookPart, true);
    for (const auto& [id, rel] : rels) {
        if (xlsx::EndsWith(rel.type, "/sharedStrings")) m_sharedStringsPart = rel.target;
        if (xlsx::EndsWith(rel.type, "/styles")) m_stylesPart = rel.target;
    }

    pugi::xml_document doc;
    std::string xml;
    xlsx::Parse(doc, xml, zip, workbookPart);
    const pugi::xml_node workbook = doc.document_element();
    const std::string date1904 = xlsx::Child(workbook, "workbookPr").attribute("date1904").value();
    m_date1904 = date1904 == "1" || date1904 == "true";
    for (pugi::xml_node s : xlsx::Child(workbook, "sheets").children()) {
        if (!xlsx::Is(s, "sheet")) continue;
        const QString name = QString::fromUtf8(s.attribute("name").value());
        const char* const id = xlsx::RelationshipId(s);
        // A sheet Excel lists without keeping it in the package (an Excel 4 macro sheet, a module or
        // dialog sheet) has an empty id: it holds no cells.
        if (!*id) continue;
        const auto rel = rels.find(id);
        if (rel == rels.end())
            xlsx::RaiseBrokenPart(m_path, xlsx::RelationshipsOf(workbookPart),
                                  QStringLiteral("it holds no relationship \"%1\" for the sheet \"%2\"")
                                      .arg(QString::fromUtf8(id), name));
        // Chart sheets and dialog sheets hold no table.
        if (!xlsx::EndsWith(rel->second.type, "/worksheet")) continue;
        m_sheetNames.append(name + QLatin1Char('$'));
        m_sheetParts.push_back(rel->second.target);
    }
}

QStringList XlsxSource::tables() {
    return SortedByName(m_sheetNames);
}

SourceTable XlsxSource::read(const QString& table, const QString& orderBy) {
    const qsizetype index = FindTable(m_sheetNames, table);
    if (index < 0) RaiseTableNotFound(provider::Odbc, table);

    const xlsx::ZipArchive zip(m_path, m_limits);
    const std::string& part = m_sheetParts[static_cast<size_t>(index)];
    const std::vector<QString> noStrings;
    const std::vector<char> noStyles;
    const std::vector<QString> strings = xlsx::ReadSharedStrings(
        zip, m_sharedStringsPart, xlsx::SheetContext{m_path, part, noStrings, noStyles, m_date1904});
    const std::vector<char> dateStyles = xlsx::ReadDateStyles(zip, m_stylesPart);
    const xlsx::SheetContext context{m_path, part, strings, dateStyles, m_date1904};
    xlsx::SheetRows sheet(m_path, m_sheetNames[index]);
    xlsx::ReadSheet(zip, context, sheet);
    if (sheet.needsSecondReading()) {
        // The rows did not come in order: the first reading found the range, the second fills it.
        sheet.startSecondReading();
        xlsx::ReadSheet(zip, context, sheet);
    }
    SourceTable result = sheet.finish();
    if (!orderBy.isEmpty()) result.orderBy(orderBy, provider::Odbc);
    return result;
}

QString XlsxSource::describe() const {
    return QStringLiteral("Excel workbook '%1'").arg(m_path);
}

} // namespace quibo
