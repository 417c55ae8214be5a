// The zip reader under the .xlsx source: a package's parts over libzip, deflated ones inflated by zlib.
#include "sources/backends/xlsx/ZipArchive.h"

#include "sources/backends/SourceFile.h"

#include <QFile>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quibo::xlsx {

QString PartName(const std::string& part) {
    return QString::fromStdString(part);
}

ZipFile::ZipFile(zip_t* zip, zip_int64_t index, const QString& path, const std::string& name,
                 const XlsxLimits& limits)
    : m_path(path), m_name(name) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index >= 0) zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat);
    constexpr zip_uint64_t Known =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    m_inflating = (stat.valid & Known) == Known && stat.comp_method == ZIP_CM_DEFLATE &&
                  stat.encryption_method == ZIP_EM_NONE;
    if (index >= 0)
        m_file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), m_inflating ? ZIP_FL_COMPRESSED : 0);
    if (!m_file)
        sourcefile::RaiseBroken(m_path, QStringLiteral("lacks its part \"%1\".").arg(PartName(name)));
    if (m_inflating) {
        if (inflateInit2(&m_stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
        m_packed = std::make_unique_for_overwrite<unsigned char[]>(PackedChunk);
        m_size = stat.size;
        m_crc = stat.crc;
    }
    if (stat.valid & ZIP_STAT_SIZE)
        m_sizeHint = static_cast<size_t>(std::min<zip_uint64_t>(stat.size, MaxHint));
    const zip_uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    // A small part may inflate much, up to the floor; past it, only so many times its packed size.
    m_bound = std::min(limits.maxPartSize,
                       std::max(limits.ratioFloor, static_cast<qint64>(packed) * limits.maxRatio));
}

ZipFile::~ZipFile() {
    if (m_inflating) inflateEnd(&m_stream);
    zip_fclose(m_file);
}

size_t ZipFile::read(char* out, size_t size) {
    const qint64 n =
        m_inflating ? inflated(reinterpret_cast<unsigned char*>(out), size) : zip_fread(m_file, out, size);
    if (n < 0) damaged();
    m_inflated += n;
    if (m_inflated > m_bound)
        sourcefile::RaiseBroken(m_path,
                                QStringLiteral("has a part \"%1\" that unpacks to more than %2 bytes; "
                                               "it is refused.")
                                    .arg(PartName(m_name))
                                    .arg(m_bound));
    return static_cast<size_t>(n);
}

void ZipFile::damaged() const {
    sourcefile::RaiseBroken(
        m_path, QStringLiteral("has a damaged part \"%1\": it cannot be unpacked.").arg(PartName(m_name)));
}

qint64 ZipFile::inflated(unsigned char* out, size_t size) {
    size_t produced = 0;
    while (!m_ended && produced < size) {
        if (m_stream.avail_in == 0) {
            const zip_int64_t n = zip_fread(m_file, m_packed.get(), PackedChunk);
            if (n <= 0) return -1;
            m_stream.next_in = m_packed.get();
            m_stream.avail_in = static_cast<uInt>(n);
        }
        unsigned char* slice = out + produced;
        m_stream.next_out = slice;
        m_stream.avail_out = static_cast<uInt>(std::min(Slice, size - produced));
        const int status = inflate(&m_stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) return -1;
        const size_t n = static_cast<size_t>(m_stream.next_out - slice);
        m_crcSoFar = crc32_z(m_crcSoFar, slice, n);
        m_sizeSoFar += n;
        produced += n;
        if (status == Z_STREAM_END) {
            m_ended = true;
            if (m_crcSoFar != m_crc || m_sizeSoFar != m_size) return -1;
        }
    }
    return static_cast<qint64>(produced);
}

void AppendUtf8(char32_t code, std::string& out) {
    auto put = [&](char32_t byte) { out.push_back(static_cast<char>(byte)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The declaration at the start of `text`, up to and over its "?>"; empty without one (a processing
// instruction such as "<?xml-stylesheet" is none).
std::string_view Declaration(std::string_view text) {
    if (text.substr(0, 5) != "<?xml" || text.size() < 6 || !IsBlank(text[5])) return {};
    const size_t end = text.find("?>");
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 2);
}

// The encoding a declaration names, read by its grammar (pseudo-attributes name="value" or
// name='value'); empty when it names none, or there is none.
std::string_view EncodingName(std::string_view declaration) {
    if (declaration.empty()) return {};
    size_t i = 5;
    for (;;) {
        while (i < declaration.size() && IsBlank(declaration[i]))
            ++i;
        const size_t name = i;
        while (i < declaration.size() && declaration[i] != '=' && !IsBlank(declaration[i]) &&
               declaration[i] != '?')
            ++i;
        const std::string_view attribute = declaration.substr(name, i - name);
        while (i < declaration.size() && IsBlank(declaration[i]))
            ++i;
        if (attribute.empty() || i >= declaration.size() || declaration[i] != '=') return {};
        ++i;
        while (i < declaration.size() && IsBlank(declaration[i]))
            ++i;
        if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return {};
        const size_t close = declaration.find(declaration[i], i + 1);
        if (close == std::string_view::npos) return {};
        if (attribute == "encoding") return declaration.substr(i + 1, close - i - 1);
        i = close + 1;
    }
}

// Whether a converter reads the ASCII bytes of a declaration as themselves: a declaration is written
// in its part's encoding, so one naming UTF-16 or EBCDIC in 8-bit bytes names another's.
bool ReadsAscii(const QString& encoding, std::string_view declaration) {
    QStringDecoder decoder(encoding.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const QByteArrayView bytes(declaration.data(), static_cast<qsizetype>(declaration.size()));
    return QString(decoder(bytes)) == QLatin1StringView(bytes.data(), bytes.size());
}

} // namespace

XmlPart::XmlPart(std::unique_ptr<ZipFile> file) : m_file(std::move(file)) {}

XmlPart::~XmlPart() = default;

void XmlPart::refuse(const QString& why) const {
    sourcefile::RaiseBroken(
        m_file->path(), QStringLiteral("has a broken part \"%1\": %2.").arg(PartName(m_file->name()), why));
}

void XmlPart::refuseBytes(qint64 at) const {
    const QString named = m_named == Named::Mark          ? QStringLiteral("its byte-order mark names")
                          : m_named == Named::Declaration ? QStringLiteral("its declaration names")
                                                          : QStringLiteral("of XML that names none");
    refuse(QStringLiteral("its bytes are not %1, the encoding %2%3")
               .arg(m_encodingName, named, at >= 0 ? QStringLiteral(" (byte %1)").arg(at) : QString()));
}

size_t XmlPart::read(char* out, size_t size) {
    if (!m_started) start();
    if (m_encoding == Encoding::Utf8) return readUtf8(out, size);
    while (m_textAt == m_text.size() && !m_ended) {
        m_text.clear();
        m_textAt = 0;
        char chunk[1 << 15];
        const size_t n = m_file->read(chunk, sizeof chunk);
        m_raw.append(chunk, n);
        m_ended = n == 0;
        convert(m_ended);
    }
    const size_t n = std::min(size, m_text.size() - m_textAt);
    std::memcpy(out, m_text.data() + m_textAt, n);
    m_textAt += n;
    return n;
}

size_t XmlPart::readUtf8(char* out, size_t size) {
    if (!m_raw.empty()) { // the first bytes, read and checked to tell the encoding
        const size_t n = std::min(size, m_raw.size());
        std::memcpy(out, m_raw.data(), n);
        m_raw.erase(0, n);
        return n;
    }
    const size_t n = m_file->read(out, size);
    if (n == 0 && m_utf8.open()) refuseBytes(m_markSize + m_utf8.faultAt());
    checkUtf8(out, n);
    return n;
}

void XmlPart::checkUtf8(const char* bytes, size_t size) {
    if (std::memchr(bytes, 0, size)) refuse(QStringLiteral("it holds a NUL character"));
    if (!m_utf8.scan(bytes, bytes + size)) refuseBytes(m_markSize + m_utf8.faultAt());
}

void XmlPart::checkText(size_t from) const {
    if (std::memchr(m_text.data() + from, 0, m_text.size() - from))
        refuse(QStringLiteral("it holds a NUL character"));
}

// The encoding, from the first bytes: a byte-order mark, UTF-16 or UTF-32 units of "<?", or the
// declaration of an 8-bit text. NUL bytes there that fall as none of these tell UTF-16 or UTF-32
// without a mark or a declaration, which XML does not allow: its encoding cannot be told.
void XmlPart::start() {
    m_started = true;
    char head[4];
    size_t got = 0;
    while (got < sizeof head)
        if (const size_t n = m_file->read(head + got, sizeof head - got))
            got += n;
        else
            break;
    if (got == 0) refuse(QStringLiteral("it is empty"));
    m_raw.assign(head, got);
    const auto starts = [&](std::string_view bytes) { return m_raw.compare(0, bytes.size(), bytes) == 0; };
    using namespace std::string_view_literals;
    struct Mark {
        std::string_view bytes;
        Encoding encoding;
        const char* name;
        bool marked;
    };
    static constexpr Mark Marks[] = {
        {"\xEF\xBB\xBF"sv, Encoding::Utf8, "UTF-8", true},
        {"\xFF\xFE\0\0"sv, Encoding::Converted, "UTF-32LE", true},
        {"\0\0\xFE\xFF"sv, Encoding::Converted, "UTF-32BE", true},
        {"\xFF\xFE"sv, Encoding::Utf16LE, "UTF-16LE", true},
        {"\xFE\xFF"sv, Encoding::Utf16BE, "UTF-16BE", true},
        {"<\0\0\0"sv, Encoding::Converted, "UTF-32LE", false},
        {"\0\0\0<"sv, Encoding::Converted, "UTF-32BE", false},
        {"<\0?\0"sv, Encoding::Utf16LE, "UTF-16LE", false},
        {"\0<\0?"sv, Encoding::Utf16BE, "UTF-16BE", false},
    };
    for (const Mark& mark : Marks) {
        if (!starts(mark.bytes)) continue;
        m_encoding = mark.encoding;
        m_encodingName = QString::fromLatin1(mark.name);
        m_named = mark.marked ? Named::Mark : Named::Declaration;
        if (mark.marked) {
            m_markSize = static_cast<qint64>(mark.bytes.size());
            m_raw.erase(0, mark.bytes.size());
        }
        break;
    }
    if (m_named == Named::Default) {
        if (std::memchr(m_raw.data(), 0, m_raw.size()))
            refuse(QStringLiteral("its encoding cannot be told: it begins with NUL bytes, and has neither a "
                                  "byte-order mark nor a declaration"));
        readDeclaration();
    }
    m_rawAt = m_markSize;
    if (m_encoding == Encoding::Converted)
        m_decoder = std::make_unique<QStringDecoder>(m_encodingName.toLatin1().constData(),
                                                     QStringConverter::Flag::ConvertInitialBom);
    if (m_encoding == Encoding::Utf8) {
        checkUtf8(m_raw.data(), m_raw.size());
        return;
    }
    m_text.clear();
    convert(m_ended);
}

// The declaration of an 8-bit text, whole within its first bytes, names its encoding: UTF-8, or one
// that a converter knows (never the machine's own), or the part is refused naming it.
void XmlPart::readDeclaration() {
    if (m_raw.compare(0, 4, "<?xm") != 0) return; // no declaration: UTF-8
    char chunk[1 << 12];
    const size_t n = m_file->read(chunk, sizeof chunk);
    m_raw.append(chunk, n);
    m_ended = n == 0;
    const std::string_view declaration = Declaration(m_raw);
    const std::string_view name = EncodingName(declaration);
    if (name.empty()) return;
    m_named = Named::Declaration;
    const QString declared = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    const std::optional<QStringConverter::Encoding> builtIn =
        QStringConverter::encodingForName(declared.toLatin1().constData());
    const bool known = builtIn ? *builtIn != QStringConverter::System
                               : QStringDecoder(declared.toLatin1().constData()).isValid();
    if (!known) refuse(QStringLiteral("it declares the encoding \"%1\", which cannot be read").arg(declared));
    if (builtIn == QStringConverter::Utf8) return;
    if (!ReadsAscii(declared, declaration)) { // UTF-16 named in 8-bit bytes: the bytes' own, UTF-8
        m_named = Named::Default;
        return;
    }
    m_encoding = Encoding::Converted;
    m_encodingName = declared;
}

void XmlPart::convert(bool atEnd) {
    const size_t from = m_text.size();
    if (m_encoding != Encoding::Converted) {
        convertUtf16(atEnd);
    } else {
        const QString text = (*m_decoder)(QByteArrayView(m_raw.data(), static_cast<qsizetype>(m_raw.size())));
        // The UTF-32 converter lets a code past U+10FFFF or of a surrogate through as surrogates alone.
        if (m_decoder->hasError() || !QStringView(text).isValidUtf16()) refuseBytes(-1);
        m_rawAt += static_cast<qint64>(m_raw.size());
        m_raw.clear();
        const QByteArray utf8 = text.toUtf8();
        m_text.append(utf8.constData(), static_cast<size_t>(utf8.size()));
        // A sequence still open at the end breaks the text: a line feed written in the encoding
        // then reads as something else.
        if (atEnd) {
            QStringEncoder encoder(m_encodingName.toLatin1().constData());
            const QByteArray lineFeed = encoder(QStringLiteral("\n"));
            if (QString((*m_decoder)(lineFeed)) != QStringLiteral("\n")) refuseBytes(-1);
        }
    }
    checkText(from);
}

void XmlPart::convertUtf16(bool atEnd) {
    const bool little = m_encoding == Encoding::Utf16LE;
    const auto unit = [&](size_t at) {
        const auto lo = static_cast<unsigned char>(m_raw[at + (little ? 0 : 1)]);
        const auto hi = static_cast<unsigned char>(m_raw[at + (little ? 1 : 0)]);
        return static_cast<char16_t>(lo | hi << 8);
    };
    size_t at = 0;
    for (; at + 2 <= m_raw.size(); at += 2) {
        const char16_t u = unit(at);
        if (u >= 0xD800 && u < 0xDC00) {
            if (at + 4 > m_raw.size() && !atEnd) break; // its pair comes with the next bytes
            const char16_t low = at + 4 <= m_raw.size() ? unit(at + 2) : 0;
            if (low < 0xDC00 || low >= 0xE000) refuseBytes(m_rawAt + static_cast<qint64>(at));
            AppendUtf8(0x10000 + ((char32_t(u) - 0xD800) << 10) + (low - 0xDC00), m_text);
            at += 2;
            continue;
        }
        if (u >= 0xDC00 && u < 0xE000) refuseBytes(m_rawAt + static_cast<qint64>(at)); // a low one alone
        AppendUtf8(u, m_text);
    }
    m_raw.erase(0, at);
    m_rawAt += static_cast<qint64>(at);
    if (atEnd && !m_raw.empty()) refuseBytes(m_rawAt); // half a unit: the part ends inside a character
}

namespace {

const QByteArray LocalHeader = QByteArrayLiteral("PK\x03\x04");

// A zip is its parts, each after its header, then its directory's entries and the record that ends
// it. A file whose parts and entries, walked by the sizes their headers give, run to its end or past
// it before that record is cut short. Parts whose sizes follow their data cannot be walked.
bool CutShort(QFile& file) {
    const auto u16 = [](const QByteArray& b, int at) {
        return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
    };
    const auto u32 = [&](const QByteArray& b, int at) {
        return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
    };
    const QByteArray directoryEntry = QByteArrayLiteral("PK\x01\x02");
    qint64 at = 0;
    bool inDirectory = false;
    for (;;) {
        if (at >= file.size()) return true;
        if (!file.seek(at)) return false;
        const QByteArray header = file.read(46);
        if (header.size() < 4) return true;
        inDirectory = inDirectory || header.startsWith(directoryEntry);
        if (inDirectory) { // the directory's entries, up to the record that ends it
            if (!header.startsWith(directoryEntry)) return false;
            if (header.size() < 46) return true;
            at += 46 + qint64(u16(header, 28)) + u16(header, 30) + u16(header, 32);
            continue;
        }
        if (!header.startsWith(LocalHeader)) return false;
        if (header.size() < 30) return true;
        const quint32 packed = u32(header, 18);
        if ((u16(header, 6) & 0x08) || packed == 0xFFFFFFFF) return false;
        at += 30 + qint64(u16(header, 26)) + u16(header, 28) + packed;
    }
}

// A part's name as the package's names are told apart: in lower case, with slashes for backslashes.
std::string Folded(std::string name) {
    for (char& c : name)
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c == '\\' ? '/' : c;
    return name;
}

} // namespace

ZipArchive::ZipArchive(const QString& path, const XlsxLimits& limits) : m_path(path), m_limits(limits) {
    sourcefile::RequireReadableFile(path);
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!m_zip) {
        QFile file(path);
        const bool zip = file.open(QIODevice::ReadOnly) && file.read(4) == LocalHeader;
        if (!zip) sourcefile::RaiseNotOfKind(path, Kind);
        if (error == ZIP_ER_NOZIP && CutShort(file))
            sourcefile::RaiseBroken(
                path, QStringLiteral("is damaged: it is cut short at %1 bytes.").arg(file.size()));
        sourcefile::RaiseBroken(path, QStringLiteral("is damaged: its zip directory could not be read."));
    }
    // A part is found by its name, and a package's names are one whatever their case and whichever
    // slash separates their folders: with two entries of one name, which of them a reader takes is
    // anyone's guess.
    const zip_int64_t entries = zip_get_num_entries(m_zip, 0);
    m_folded.reserve(static_cast<size_t>(std::max<zip_int64_t>(entries, 0)));
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), 0);
        if (!name) continue;
        if (m_folded.emplace(Folded(name), i).second) continue;
        const std::string twice(name);
        zip_discard(std::exchange(m_zip, nullptr));
        sourcefile::RaiseBroken(
            path, QStringLiteral("has two entries of its part \"%1\"; it cannot be told which to read.")
                      .arg(PartName(twice)));
    }
}

zip_int64_t ZipArchive::locate(const std::string& name) const {
    zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    if (index < 0) index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_NOCASE);
    if (index >= 0) return index;
    const auto found = m_folded.find(Folded(name));
    return found == m_folded.end() ? -1 : found->second;
}

std::string ZipArchive::readAll(const std::string& name) const {
    const std::unique_ptr<XmlPart> file = open(name);
    // Read into room for the whole part at once: growing a string by slices copied it over and over.
    std::string data(std::max(file->sizeHint(), size_t(1) << 12) + 1, '\0');
    size_t size = 0;
    while (const size_t n = file->read(data.data() + size, data.size() - size)) {
        size += n;
        if (size == data.size()) data.resize(2 * data.size());
    }
    data.resize(size);
    return data;
}

} // namespace quibo::xlsx
