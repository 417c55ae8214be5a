// The zip reader under the .xlsx source: a package's parts over libzip, deflated ones inflated by zlib.
#pragma once

#include "core/Utf8Check.h"
#include "sources/backends/xlsx/XlsxLimits.h"

#include <QString>
#include <QStringDecoder>

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace quibo::xlsx {

// What a file that is no workbook is said not to be.
inline const QString Kind = QStringLiteral("an Excel workbook (.xlsx)");

// A part's name as the error messages give it.
QString PartName(const std::string& part);

// A part of the package, unpacked as it is read. A deflated part (nearly every one) is inflated here
// from its packed bytes, in slices small enough that each is checked against the part's CRC while
// still in cache; any other libzip unpacks. Either way a part that does not unpack whole and true
// is refused as damaged.
class ZipFile {
public:
    // The entry at `index` (-1 for none: the part is missing) of the package, by the name asked for.
    ZipFile(zip_t* zip, zip_int64_t index, const QString& path, const std::string& name,
            const XlsxLimits& limits);
    ZipFile(const ZipFile&) = delete;
    ZipFile& operator=(const ZipFile&) = delete;
    ~ZipFile();

    // The part's size as the package gives it, for the room to read it into; a large size is not
    // trusted that far.
    size_t sizeHint() const { return m_sizeHint; }

    // Reads up to `size` bytes into `out`; 0 at the end of the part.
    size_t read(char* out, size_t size);

    // The package's path and the part's name, for what is said of the part.
    const QString& path() const { return m_path; }
    const std::string& name() const { return m_name; }

private:
    static constexpr size_t PackedChunk = size_t(64) << 10;
    static constexpr zip_uint64_t MaxHint = zip_uint64_t(64) << 20;
    static constexpr size_t Slice = size_t(64) << 10;

    [[noreturn]] void damaged() const;

    // Up to `size` bytes inflated into `out`; -1 when the packed bytes are damaged, end early or
    // unpack to other bytes than the part's size and CRC say.
    qint64 inflated(unsigned char* out, size_t size);

    zip_file_t* m_file = nullptr;
    QString m_path;
    std::string m_name;
    qint64 m_bound = 0;
    qint64 m_inflated = 0;
    size_t m_sizeHint = 0;
    bool m_inflating = false; // inflated here from the packed bytes
    z_stream m_stream{};
    std::unique_ptr<unsigned char[]> m_packed;
    zip_uint64_t m_size = 0; // the part's unpacked size and CRC, as the package gives them
    zip_uint32_t m_crc = 0;
    zip_uint64_t m_sizeSoFar = 0;
    uLong m_crcSoFar = 0;
    bool m_ended = false;
};

// Appends a character as UTF-8.
void AppendUtf8(char32_t code, std::string& out);

// A part of XML text handed out as UTF-8, whatever its writer chose, in one decision that every
// reader of the part then shares: a byte-order mark names the encoding; without one, the first
// bytes tell UTF-16 written without a mark ("<?" as UTF-16 units), and otherwise the declaration
// names it (UTF-8 when it names none). A UTF-16 part (Excel Mobile writes every part so) and one in
// any 8-bit encoding the platform's converters know are converted as they are read. The parser is
// then told the text is UTF-8, so that it never reads the declaration again.
//
// A part is read whole or refused, naming it: when it is empty, when its encoding cannot be told or
// is one no converter knows, when its bytes are not of its encoding (a part declared as UTF-8 that
// holds Windows-1252 bytes, half a UTF-16 unit at its end), and when it holds a NUL character, which
// XML does not allow and at which the parser would stop reading. The readers rely on the last: the
// text handed out holds no NUL byte.
class XmlPart {
public:
    explicit XmlPart(std::unique_ptr<ZipFile> file);
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;
    ~XmlPart();

    size_t sizeHint() const { return m_file->sizeHint(); }

    // Reads up to `size` bytes of UTF-8 into `out`; 0 at the end of the part.
    size_t read(char* out, size_t size);

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE, Converted };
    // What named the encoding, for the refusal of bytes that break it.
    enum class Named { Default, Mark, Declaration };

    void start();
    void readDeclaration();
    size_t readUtf8(char* out, size_t size);
    // Converts the bytes read so far into m_text, keeping a UTF-16 unit or pair, or a sequence of
    // the converter's, not yet whole.
    void convert(bool atEnd);
    void convertUtf16(bool atEnd);
    // Refuses the part unless the bytes given out as UTF-8 are whole: no sequence broken or left
    // open, no NUL.
    void checkUtf8(const char* bytes, size_t size);
    void checkText(size_t from) const;
    [[noreturn]] void refuse(const QString& why) const;
    // `at`: the byte of the part where its encoding breaks; -1 when not known.
    [[noreturn]] void refuseBytes(qint64 at) const;

    std::unique_ptr<ZipFile> m_file;
    bool m_started = false;
    Encoding m_encoding = Encoding::Utf8;
    Named m_named = Named::Default;
    QString m_encodingName = QStringLiteral("UTF-8");
    std::unique_ptr<QStringDecoder> m_decoder;
    core::Utf8Check m_utf8;
    qint64 m_markSize = 0; // the byte-order mark's bytes, before the text
    qint64 m_rawAt = 0;    // the byte of the part that m_raw begins with
    std::string m_raw;     // bytes read and not yet handed out (UTF-8) or converted (the others)
    std::string m_text;    // converted bytes not yet handed out
    size_t m_textAt = 0;
    bool m_ended = false;
};

class ZipArchive {
public:
    // Opens the package; raises when the file is missing, unreadable or no zip.
    ZipArchive(const QString& path, const XlsxLimits& limits);
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive() { zip_discard(m_zip); }

    const QString& path() const { return m_path; }
    bool has(const std::string& name) const { return locate(name) >= 0; }
    // A part of XML text, as XmlPart reads it.
    std::unique_ptr<XmlPart> open(const std::string& name) const {
        return std::make_unique<XmlPart>(
            std::make_unique<ZipFile>(m_zip, locate(name), m_path, name, m_limits));
    }
    // A whole part of XML text, as XmlPart reads it.
    std::string readAll(const std::string& name) const;

private:
    // The entry of a part's name: as written, in any case, or with backslashes for its slashes, as
    // writers on Windows have zipped a package.
    zip_int64_t locate(const std::string& name) const;

    zip_t* m_zip = nullptr;
    // Each entry by its name in lower case with slashes for backslashes.
    std::unordered_map<std::string, zip_int64_t> m_folded;
    QString m_path;
    const XlsxLimits& m_limits;
};

} // namespace quibo::xlsx
