// The parts of an .xlsx package read whole with pugixml: relationships, date styles, shared strings.
#include "sources/backends/xlsx/XlsxPackage.h"

#include "core/Utf8Text.h"
#include "sources/backends/DateText.h"
#include "sources/backends/SourceFile.h"
#include "sources/backends/xlsx/RowScanner.h"
#include "sources/backends/xlsx/SheetRows.h"
#include "sources/backends/xlsx/ZipArchive.h"

#include <algorithm>

namespace quibo::xlsx {

namespace {

// Keeps the trailing slash, so a file name can be appended directly. "xl/workbook.xml" gives
// "xl/", and a part with no folder gives an empty string, which is the package root.
std::string DirectoryOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A target is relative to the folder of the part that names it, or absolute from the package root;
// a writer on Windows may have separated its folders by backslashes.
std::string ResolveTarget(const std::string& fromPart, std::string target) {
    std::replace(target.begin(), target.end(), '\\', '/');
    // A leading slash means the target is absolute, so only the slash is dropped. Otherwise the
    // target joins the folder of the naming part: "worksheets/sheet1.xml" named from
    // "xl/workbook.xml" becomes "xl/worksheets/sheet1.xml".
    const std::string joined =
        !target.empty() && target[0] == '/' ? target.substr(1) : DirectoryOf(fromPart) + target;
    std::vector<std::string> segments;
    size_t start = 0;
    // The `<=` takes the last segment after the final slash, or the whole text when there is no
    // slash. The loop ends once `start` passes the end. Empty segments from "//" or a trailing
    // slash are skipped, and a ".." at the root is dropped rather than leaving the package.
    while (start <= joined.size()) {
        size_t end = joined.find('/', start);
        if (end == std::string::npos) end = joined.size();
        const std::string segment = joined.substr(start, end - start);
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    // Rejoins the kept segments without a leading slash: "xl/drawings/../media/a.png" becomes
    // "xl/media/a.png".
    std::string path;
    for (const std::string& s : segments)
        path += (path.empty() ? "" : "/") + s;
    return path;
}

} // namespace

// For the package root "" both the name and the folder are empty, which gives "_rels/.rels";
// XlsxSource reads the root's relationships this way.
std::string RelationshipsOf(const std::string& part) {
    const size_t slash = part.rfind('/');
    const std::string name = slash == std::string::npos ? part : part.substr(slash + 1);
    return DirectoryOf(part) + "_rels/" + name + ".rels";
}

[[noreturn]] void RaiseBrokenPart(const QString& path, const std::string& part, const QString& why) {
    sourcefile::RaiseBroken(path, QStringLiteral("has a broken part \"%1\": %2.").arg(PartName(part), why));
}

QString XmlError(const pugi::xml_parse_result& parsed) {
    return QStringLiteral("%1 at byte %2").arg(QString::fromLatin1(parsed.description())).arg(parsed.offset);
}

// Only a prefixed attribute counts, since an unprefixed "id" has no colon. The first one whose
// local name is "id" wins, and the empty text for none lets callers test `*id`.
const char* RelationshipId(const pugi::xml_node& node) {
    for (pugi::xml_attribute a : node.attributes()) {
        const char* colon = std::strchr(a.name(), ':');
        if (colon && std::strcmp(colon + 1, "id") == 0) return a.value();
    }
    return "";
}

// `xml` must outlive `doc`, because the parser writes into its bytes and the nodes point there. On
// failure the document is reset before the raise, so nothing points into `xml` afterwards.
void Parse(pugi::xml_document& doc, std::string& xml, const ZipArchive& zip, const std::string& part) {
    xml = zip.readAll(part);
    const pugi::xml_parse_result parsed = doc.load_buffer_inplace(
        xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        doc.reset();
        RaiseBrokenPart(zip.path(), part, XmlError(parsed));
    }
}

std::map<std::string, Relationship> ReadRelationships(const ZipArchive& zip, const std::string& part,
                                                      bool required) {
    std::map<std::string, Relationship> rels;
    const std::string relsPart = RelationshipsOf(part);
    // An optional relationships part that is absent yields an empty map. A required one falls
    // through, and Parse's read reports it.
    if (!required && !zip.has(relsPart)) return rels; // else opening it names it as missing
    pugi::xml_document doc;
    std::string xml;
    Parse(doc, xml, zip, relsPart);
    // Only "Relationship" children are read. When two share an Id, the later one overwrites the
    // earlier.
    for (pugi::xml_node r : doc.document_element().children())
        if (Is(r, "Relationship"))
            rels[r.attribute("Id").value()] = {r.attribute("Type").value(),
                                               ResolveTarget(part, r.attribute("Target").value())};
    return rels;
}

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

QString DecodeText(std::string_view utf8) {
    QString text = core::Utf8Text(utf8.data(), utf8.size());
    // Text with no "_x" is returned unchanged, without the copy below.
    if (utf8.find("_x") == std::string_view::npos) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape needs seven characters, with the closing '_' at i + 6. "_x0041_" becomes 'A'.
        // If the four characters are not hex, the '_' is copied as it stands and the scan goes on
        // at the next character.
        if (text[i] == QLatin1Char('_') && i + 6 < text.size() && text[i + 1] == QLatin1Char('x') &&
            text[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            const uint code = QStringView(text).mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out.append(QChar(static_cast<char16_t>(code)));
                i += 6;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

// CDATA is appended unchanged, and character data goes through AppendXmlText because RowsParse
// left its references unexpanded. Comments and other node kinds add nothing.
bool AppendElementText(const pugi::xml_node& element, std::string& out) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_pcdata && !AppendXmlText(child.value(), out))
            return false;
    }
    return true;
}

bool DecodeAttributes(pugi::xml_node element) {
    for (pugi::xml_attribute a : element.attributes()) {
        // Only values holding '&' can hold a reference, so the rest are left alone.
        if (!std::strchr(a.value(), '&')) continue;
        std::string value;
        if (!AppendXmlText(a.value(), value)) return false;
        a.set_value(value.c_str());
    }
    return true;
}

// Only direct <t> children and the <t>s inside <r> runs are read, in document order. Other
// children add nothing.
bool AppendItemText(const pugi::xml_node& item, std::string& out) {
    for (pugi::xml_node child : item.children()) {
        if (Is(child, "t")) {
            if (!AppendElementText(child, out)) return false;
        } else if (Is(child, "r")) {
            for (pugi::xml_node t : child.children())
                if (Is(t, "t") && !AppendElementText(t, out)) return false;
        }
    }
    return true;
}

QString NoCharacterReason() {
    return QStringLiteral("it holds a character reference to no character");
}

// Returns one entry per <xf> of cellXfs, in order, so a cell's "s" index selects its entry. An
// empty part name or an absent part gives an empty vector.
std::vector<char> ReadDateStyles(const ZipArchive& zip, const std::string& part) {
    std::vector<char> dates;
    if (part.empty() || !zip.has(part)) return dates;
    pugi::xml_document doc;
    std::string xml;
    Parse(doc, xml, zip, part);
    const pugi::xml_node root = doc.document_element();
    // A number format is named by a number, read whole: its leading digits could name another format
    // and make a date of an amount, or the reverse. Absent or blank, it is General's 0.
    const auto formatId = [&](const pugi::xml_node& node) {
        const char* text = node.attribute("numFmtId").value();
        const qint64 id = UnsignedOf(text);
        // Only -1 is refused; any other negative result is clamped to format 0 below.
        if (id == -1)
            RaiseBrokenPart(zip.path(), part,
                            QStringLiteral("it names the number format \"%1\", which is not a number")
                                .arg(QString::fromUtf8(text)));
        return std::max<qint64>(id, 0);
    };
    // A custom format is looked up before the built-in check, so it overrides a built-in with the
    // same id. Among duplicate numFmt ids, the last one wins.
    std::map<qint64, bool> custom;
    for (pugi::xml_node f : Child(root, "numFmts").children())
        if (Is(f, "numFmt"))
            custom[formatId(f)] = IsDateFormatCode(QString::fromUtf8(f.attribute("formatCode").value()));
    for (pugi::xml_node xf : Child(root, "cellXfs").children()) {
        if (!Is(xf, "xf")) continue;
        const qint64 id = formatId(xf);
        const auto it = custom.find(id);
        // An id above 0xFFFF that names no custom format is never a date, which keeps the `int`
        // cast in range.
        dates.push_back(it != custom.end() ? it->second : id <= 0xFFFF && IsBuiltInDateFormat(int(id)));
    }
    return dates;
}

// Parses `xml` in place with RowsParse, as sheets are, so the text is decoded by AppendXmlText and
// `xml` is modified.
std::vector<QString> ParsedSharedStrings(std::string& xml, const ZipArchive& zip, const std::string& part) {
    std::vector<QString> strings;
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer_inplace(xml.data(), xml.size(), RowsParse, pugi::encoding_utf8);
    if (!parsed) {
        doc.reset();
        RaiseBrokenPart(zip.path(), part, XmlError(parsed));
    }
    std::string text;
    // Each string item pushes exactly one entry, even an empty one, so a cell's shared-string
    // index matches its position. `text` is reused across items.
    for (pugi::xml_node si : doc.document_element().children()) {
        if (!IsStringItem(LocalName(si.name()))) continue;
        text.clear();
        if (!AppendItemText(si, text)) RaiseBrokenPart(zip.path(), part, NoCharacterReason());
        strings.push_back(DecodeText(text));
    }
    return strings;
}

} // namespace quibo::xlsx
