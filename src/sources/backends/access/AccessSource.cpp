#include "sources/backends/access/AccessSource.h"

#include "sources/backends/access/AccessCells.h"
#include "sources/backends/access/AccessPages.h"
#include "sources/backends/ProviderError.h"
#include "sources/backends/SourceFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

namespace quibo {

namespace {

QString TableOwner(const QString& table) {
    return QStringLiteral("a table \"%1\"").arg(table);
}

using TableDef = std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)>;

[[noreturn]] void RaiseRepeatedKey(const QString& path, const QString& owner) {
    sourcefile::RaiseBroken(
        path,
        QStringLiteral("has %1 with two rows of one key its design keeps unique; it is damaged.").arg(owner));
}

// Keys of any length: their bytes end to end in one buffer, each after its length, and each key's
// hash beside where it starts; whether one repeats is told once all are in, by sorting the hashes.
// A set of byte arrays costs an allocation a row, a hash table a cache miss a row: each half again
// the reading of a table keyed by a text.
class ByteKeys {
public:
    void reserve(size_t keys) { m_keys.reserve(keys); }

    void insert(const unsigned char* key, size_t size) {
        m_keys.push_back({qHashBits(key, size, 0), m_bytes.size()});
        m_bytes.push_back(static_cast<unsigned char>(size & 0xFF));
        m_bytes.push_back(static_cast<unsigned char>(size >> 8));
        m_bytes.insert(m_bytes.end(), key, key + size);
    }

    // False when two of the keys are one.
    bool distinct() {
        std::sort(m_keys.begin(), m_keys.end());
        for (size_t k = 1; k < m_keys.size(); ++k)
            for (size_t before = k; before-- > 0 && m_keys[before].hash == m_keys[k].hash;)
                if (same(m_keys[before].at, m_keys[k].at)) return false;
        return true;
    }

private:
    struct Key {
        size_t hash;
        size_t at; // where its length and bytes start in m_bytes
        bool operator<(const Key& other) const { return hash < other.hash; }
    };

    bool same(size_t one, size_t other) const {
        const size_t size = LittleEndian(m_bytes.data() + one, 2);
        return size == LittleEndian(m_bytes.data() + other, 2) &&
               std::memcmp(m_bytes.data() + one + 2, m_bytes.data() + other + 2, size) == 0;
    }

    std::vector<unsigned char> m_bytes;
    std::vector<Key> m_keys;
};

// The keys of a table's unique indexes met so far. Access keeps each unique: a key met twice, byte for
// byte, is a row read twice, as when a page of rows was copied over another page of its table.
// A key with a Null in it is not held (Access lets those repeat); a Yes/No column, never Null, is held
// by its value, which lives in the row's null mask, not in its bytes.
class UniqueKeys {
public:
    // `pages`: how many pages of rows the table's map names, which bound the room made for its keys:
    // the design's count is only a hint, and damage may make it any number.
    UniqueKeys(const MdbTableDef& def, const std::vector<std::vector<int>>& keys, size_t pages) {
        const size_t rowsBound = 64 * pages;
        for (const std::vector<int>& key : keys) {
            Key held;
            for (const int number : key)
                for (unsigned c = 0; c < def.num_cols; ++c)
                    if (const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def.columns, c));
                        col->col_num == number) {
                        held.columns.push_back({c, number});
                        held.yesNo.push_back(col->col_type == MDB_BOOL);
                        held.widths.push_back(col->col_type == MDB_BOOL ? 1 : FixedWidth(col->col_type));
                    }
            if (held.columns.size() != key.size()) continue;
            // A key of numbers or dates of 8 bytes in all (a Long Integer ID, the common key) is held
            // as one number: a set of texts costs a third of the whole reading of such a table.
            size_t bytes = 0;
            for (const size_t width : held.widths)
                bytes = width == 0 ? 9 : bytes + width;
            held.small = bytes <= 8;
            if (held.small)
                held.seenSmall.reserve(std::min<size_t>(def.num_rows, 1 << 16));
            else
                held.seen.reserve(std::min<size_t>(def.num_rows, rowsBound));
            m_keys.push_back(std::move(held));
        }
    }

    // False when the row's key of 8 bytes or fewer repeats one of a row before; the others are told by
    // `distinct`, once every row is in.
    bool insert(const unsigned char* page, size_t pageSize, const MdbField* fields, int stored) {
        for (Key& key : m_keys) {
            if (key.small) {
                if (const int held = insertSmall(key, page, pageSize, fields, stored); held >= 0) {
                    if (held == 0) return false;
                    continue;
                }
            }
            std::vector<unsigned char>& bytes = key.bytes;
            bytes.clear();
            bool null = false;
            for (size_t k = 0; k < key.columns.size(); ++k) {
                const auto& [place, number] = key.columns[k];
                const MdbField& f = fields[place];
                if (key.yesNo[k]) {
                    bytes.push_back(YesNo(f, number, stored));
                    continue;
                }
                const unsigned char* p = FieldBytes(page, pageSize, f);
                if (!p || number >= stored) { // a column added since the row was written is Null in it
                    null = true;
                    break;
                }
                const auto size = static_cast<quint16>(f.siz); // each value after its length
                bytes.push_back(static_cast<unsigned char>(size & 0xFF));
                bytes.push_back(static_cast<unsigned char>(size >> 8));
                bytes.insert(bytes.end(), p, p + f.siz);
            }
            if (!null) key.seen.insert(bytes.data(), bytes.size());
        }
        return true;
    }

    // False when two rows' keys held as bytes are one.
    bool distinct() {
        for (Key& key : m_keys)
            if (!key.seen.distinct()) return false;
        return true;
    }

private:
    struct Key {
        std::vector<std::pair<unsigned, int>> columns; // each column's place in the design, its number
        std::vector<size_t> widths;                    // each column's fixed width, 0 for a text
        std::vector<bool> yesNo;                       // each column's being a Yes/No
        bool small = false;                            // the key fits 8 bytes
        ByteKeys seen;
        std::vector<unsigned char> bytes; // the row's key, built here
        std::unordered_set<quint64> seenSmall;
    };

    // A key that fits 8 bytes, held as one number: 1 when new, 0 when met before, -1 when Null or when
    // a field is not of its column's width (held as bytes then).
    static int insertSmall(Key& key, const unsigned char* page, size_t pageSize, const MdbField* fields,
                           int stored) {
        quint64 value = 0;
        for (size_t k = 0; k < key.columns.size(); ++k) {
            const auto& [place, number] = key.columns[k];
            const MdbField& f = fields[place];
            const unsigned char* p = FieldBytes(page, pageSize, f);
            if (!key.yesNo[k] && (!p || number >= stored || static_cast<size_t>(f.siz) != key.widths[k]))
                return -1;
            const quint64 part =
                key.yesNo[k] ? YesNo(f, number, stored) : LittleEndian(p, static_cast<int>(key.widths[k]));
            value = k == 0 ? part : (value << (8 * key.widths[k])) | part; // 8 bytes in all at most
        }
        return key.seenSmall.insert(value).second ? 1 : 0;
    }

    // A Yes/No's value: 1 for Yes, set in the null mask; No where the row predates the column.
    static unsigned char YesNo(const MdbField& f, int number, int stored) {
        return number < stored && !f.is_null ? 1 : 0;
    }

    std::vector<Key> m_keys;
};

} // namespace

struct AccessSource::Impl {
    // A user table as the catalog lists it; the entry stays where it is, the library keeps a pointer
    // to it in each table definition read from it.
    struct Table {
        QString name;
        MdbCatalogEntry entry{};
        TableProperties properties;
    };
    MdbHandle* mdb = nullptr;
    quint64 pages = 0; // whole pages the file holds
    std::vector<std::unique_ptr<Table>> tables;
    LivePages live; // the pages of live rows, found once for every table that needs them
    ~Impl() {
        if (mdb) mdb_close(mdb);
    }

    QStringList names() const {
        QStringList list;
        for (const auto& table : tables)
            list.append(table->name);
        return list;
    }

    // A table's definition and columns read by the library once every page and row the library
    // will read for them is checked: the definition's pages, its two page maps, the pages its
    // rows stand on. `owner` names the table in a refusal.
    TableDef open(const QString& path, MdbCatalogEntry* entry, const QString& owner,
                  std::vector<DefinedColumn>& defined, std::vector<quint64>& mapped,
                  DesignFacts* facts = nullptr) const {
        const AccessPages checked(mdb, pages);
        PageFault fault;
        const QByteArray definition = checked.definition(entry->table_pg, fault);
        if (fault || !DefinitionColumns(mdb, definition, defined, facts))
            RaiseFault(path, owner, fault, QStringLiteral("design"));
        qsizetype mapSize = 0;
        for (const int at : {int(mdb->fmt->tab_usage_map_offset), int(mdb->fmt->tab_free_map_offset)}) {
            PageFault mapFault;
            const QByteArray map =
                checked.pointed(static_cast<quint32>(LittleEndian(
                                    reinterpret_cast<const unsigned char*>(definition.constData()) + at, 4)),
                                mapFault);
            if (mapFault) RaiseDamaged(path, owner, mapFault.page ? mapFault.page : -1);
            if (at == mdb->fmt->tab_usage_map_offset) mapSize = map.size();
        }
        // A design holds its columns whole (checked above); the library reads them again.
        TableDef def(mdb_read_table(entry), mdb_free_tabledef);
        if (!def || !mdb_read_columns(def.get()))
            sourcefile::RaiseBroken(
                path, QStringLiteral("has %1 whose design cannot be read; it is damaged.").arg(owner));
        // The row cracker fills one field per column into a buffer of MDB_MAX_COLS: a damaged table
        // claiming more would overrun it, and a damaged row may claim more fields than that.
        if (def->num_cols > MDB_MAX_COLS)
            sourcefile::RaiseBroken(path, QStringLiteral("has %1 with %2 columns, more than a database "
                                                         "can hold; it is damaged.")
                                              .arg(owner)
                                              .arg(def->num_cols));
        // The rows are found through the page map: a table without one would crash the library's walk,
        // and a map of another length than its row is a page the library could not read (it keeps
        // its last page then, and finds no rows in it).
        if (!def->usage_map || def->map_sz == 0)
            sourcefile::RaiseBroken(path,
                                    QStringLiteral("has %1 without its page map; it is damaged.").arg(owner));
        if (def->map_sz != static_cast<size_t>(mapSize)) RaiseDamaged(path, owner, -1);
        if (const qint64 page = checked.mapped(*def, mapped)) RaiseDamaged(path, owner, page);
        return def;
    }

    // Refuses a table whose properties describe more columns its design lacks than the design has
    // deleted: Access keeps a deleted column's properties, and its place in the rows, until the file is
    // compacted; a design read for another table's (two designs swapped, the catalog naming another's)
    // lacks the columns the properties describe without having deleted any.
    void requireColumns(const QString& path, const QString& owner, const MdbTableDef& def,
                        const TableProperties& properties, const QString& table, int retired) const {
        QSet<QString> columns{QString(), table.toCaseFolded()};
        for (unsigned int c = 0; c < def.num_cols; ++c)
            columns.insert(QString::fromUtf8(static_cast<MdbColumn*>(g_ptr_array_index(def.columns, c))->name)
                               .toCaseFolded());
        int lacking = 0;
        for (const QByteArray& object : properties.objects) {
            const QString name = StoredText(mdb, reinterpret_cast<const unsigned char*>(object.constData()),
                                            static_cast<size_t>(object.size()));
            if (!columns.contains(name.toCaseFolded()) && ++lacking > retired)
                sourcefile::RaiseBroken(path,
                                        QStringLiteral("has %1 whose design lacks its column \"%2\"; it "
                                                       "is damaged.")
                                            .arg(owner, name));
        }
    }

    // The catalog's columns this reader uses, by their places in its design; -1 for one it lacks.
    struct CatalogColumns {
        int id = -1, name = -1, type = -1, flags = -1, properties = -1;
    };

    // The catalog's rows walked as any table's, read here: the library's own catalog reader parses
    // every object's properties unchecked, and a damaged property value makes it loop for ever.
    void readCatalog(const QString& path) {
        const QString owner = QStringLiteral("a catalog");
        MdbCatalogEntry catalog{};
        catalog.mdb = mdb;
        catalog.object_type = MDB_TABLE;
        catalog.table_pg = 2;
        std::strcpy(catalog.object_name, "MSysObjects");
        std::vector<DefinedColumn> defined;
        std::vector<quint64> mapped;
        DesignFacts facts;
        const TableDef def = open(path, &catalog, owner, defined, mapped, &facts);
        CatalogColumns at;
        for (unsigned int c = 0; c < def->num_cols; ++c) {
            const QByteArray column(static_cast<MdbColumn*>(g_ptr_array_index(def->columns, c))->name);
            int* place = column == "Id"       ? &at.id
                         : column == "Name"   ? &at.name
                         : column == "Type"   ? &at.type
                         : column == "Flags"  ? &at.flags
                         : column == "LvProp" ? &at.properties
                                              : nullptr;
            if (place) *place = static_cast<int>(c);
        }
        // Every catalog numbers, names and types its objects.
        if (at.id < 0 || at.name < 0 || at.type < 0)
            sourcefile::RaiseBroken(path,
                                    QStringLiteral("has a catalog that cannot be read; it is damaged."));

        const AccessPages checked(mdb, pages);
        MdbField fields[MDB_MAX_COLS] = {};
        UniqueKeys keys(*def, facts.uniqueKeys, mapped.size());
        quint64 objects = 0;
        checked.walkRows(path, owner, def.get(), catalog.table_pg, mapped, live, fields, [&](int stored) {
            ++objects;
            // A page of the catalog copied over another lists its objects twice, or the other's never.
            if (!keys.insert(mdb->pg_buf, static_cast<size_t>(mdb->fmt->pg_size), fields, stored))
                RaiseRepeatedKey(path, owner);
            return listObject(path, checked, at, fields);
        });
        if (!keys.distinct()) RaiseRepeatedKey(path, owner);
        // Every catalog lists itself and the tables Access keeps for itself: one listing nothing lost
        // its pages (its page map damaged), and would show a database without tables.
        if (objects == 0)
            sourcefile::RaiseBroken(path,
                                    QStringLiteral("has a catalog that cannot be read; it is damaged."));
    }

    // Lists the object of the catalog row cracked into `fields` when it is a user table; false when the
    // row lacks what every object has.
    bool listObject(const QString& path, const AccessPages& checked, const CatalogColumns& at,
                    const MdbField* fields) {
        const unsigned char* page = mdb->pg_buf;
        const auto pageSize = static_cast<size_t>(mdb->fmt->pg_size);
        const unsigned char* idBytes = FieldBytes(page, pageSize, fields[at.id]);
        const unsigned char* typeBytes = FieldBytes(page, pageSize, fields[at.type]);
        const unsigned char* nameBytes = FieldBytes(page, pageSize, fields[at.name]);
        // Every object has its number, its kind and its name: a row without them is damage.
        if (!idBytes || fields[at.id].siz < 4 || !typeBytes || fields[at.type].siz < 2 || !nameBytes)
            return false;
        if (static_cast<int16_t>(LittleEndian(typeBytes, 2)) != MDB_TABLE) return true;
        const unsigned char* flagBytes =
            at.flags < 0 ? nullptr : FieldBytes(page, pageSize, fields[at.flags]);
        auto table = std::make_unique<Table>();
        table->name = StoredText(mdb, nameBytes, static_cast<size_t>(fields[at.name].siz));
        MdbCatalogEntry& entry = table->entry;
        entry.mdb = mdb;
        entry.object_type = MDB_TABLE;
        entry.table_pg = LittleEndian(idBytes, 4) & 0x00FFFFFF;
        entry.flags =
            flagBytes && fields[at.flags].siz >= 4 ? static_cast<int>(LittleEndian(flagBytes, 4)) : 0;
        const QByteArray utf8 = table->name.toUtf8().left(MDB_MAX_OBJ_NAME);
        std::memcpy(entry.object_name, utf8.constData(), static_cast<size_t>(utf8.size()));
        // The tables Access keeps for itself: flagged as system tables, or named "MSys..." where
        // the flag is missing (MSysCompactError, which compacting leaves behind).
        if (mdb_is_system_table(&entry) || table->name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive))
            return true;
        const QString tableOwner = TableOwner(table->name);
        if (at.properties >= 0)
            if (const unsigned char* held = FieldBytes(page, pageSize, fields[at.properties]);
                held && fields[at.properties].siz > 0) {
                PageFault fault;
                const QByteArray block =
                    checked.longValue(held, static_cast<size_t>(fields[at.properties].siz), fault);
                if (fault || !PropertiesHold(block, &table->properties))
                    RaiseFault(path, tableOwner, fault, QStringLiteral("properties"));
            }
        if (entry.table_pg >= pages) RaiseDamaged(path, tableOwner, static_cast<qint64>(entry.table_pg));
        tables.push_back(std::move(table));
        return true;
    }
};

AccessSource::AccessSource(QString path) : m_path(std::move(path)), d(std::make_unique<Impl>()) {
    sourcefile::RequireReadableFile(m_path);
    const AccessHeader header = ReadAccessHeader(m_path);
    if (!header.access)
        sourcefile::RaiseNotOfKind(m_path, QStringLiteral("an Access database (.mdb or .accdb)"));
    if (header.encrypted)
        sourcefile::RaiseBroken(m_path, QStringLiteral("is protected by a password; it cannot be read."));
    // Jet reads and writes its files in whole pages.
    const qint64 bytes = QFileInfo(m_path).size();
    if (bytes % header.pageSize != 0)
        sourcefile::RaiseBroken(m_path, QStringLiteral("is %1 bytes long, not a whole number of its %2-byte "
                                                       "pages; it is damaged.")
                                            .arg(bytes)
                                            .arg(header.pageSize));
    d->pages = static_cast<quint64>(bytes / header.pageSize);
    // The header, the first page map and the catalog's design come first.
    constexpr quint64 CatalogPage = 2;
    if (d->pages <= CatalogPage) RaiseDamaged(m_path, QStringLiteral("a catalog"), CatalogPage);
    // The first page names the format and its page size, which the library reads as the header does.
    d->mdb = mdb_open(QFile::encodeName(m_path).constData(), MDB_NOFLAGS);
    if (!d->mdb || d->mdb->fmt->pg_size != header.pageSize)
        sourcefile::RaiseBroken(m_path, QStringLiteral("has a header that cannot be read; it is damaged."));
    d->readCatalog(m_path);
}

AccessSource::~AccessSource() = default;

QStringList AccessSource::tables() {
    return SortedByName(d->names());
}

SourceTable AccessSource::read(const QString& table, const QString& orderBy) {
    MdbHandle* mdb = d->mdb;
    const qsizetype index = FindTable(d->names(), table);
    if (index < 0) RaiseTableNotFound(provider::Jet, table);
    const QString owner = TableOwner(table);
    std::vector<DefinedColumn> defined;
    std::vector<quint64> mapped;
    DesignFacts facts;
    MdbCatalogEntry* entry = &d->tables[static_cast<size_t>(index)]->entry;
    const TableDef def = d->open(m_path, entry, owner, defined, mapped, &facts);
    const AccessPages checked(mdb, d->pages);
    const TableProperties& properties = d->tables[static_cast<size_t>(index)]->properties;
    d->requireColumns(m_path, owner, *def, properties, table, facts.retired);
    UniqueKeys keys(*def, facts.uniqueKeys, mapped.size());
    RowCells cells(mdb, checked, m_path, owner);
    SourceTable result(cells.columns(*def, defined, properties.resultTypes));

    MdbField fields[MDB_MAX_COLS] = {};
    // The cracker fills the fields of the table's columns only. The rest hold a value of the first
    // column, taken from the page's header, so that a reading which strays past the table's columns
    // (to the row's own count, say) shows in that column rather than passing unseen.
    std::fill(fields + def->num_cols, fields + MDB_MAX_COLS, MdbField{nullptr, 4, 0, 0, 1, 0, 0});
    // The cracker fills one field for each of the table's columns, in their order, and returns the
    // row's own count of columns, which holds the columns deleted from the design until the database
    // is compacted: the table's columns are what is read. The cells are read from the fields again:
    // the library's bound values cannot tell Null from "".
    checked.walkRows(
        m_path, owner, def.get(), static_cast<quint32>(entry->table_pg), mapped, d->live, fields,
        [&](int stored) {
            if (!keys.insert(mdb->pg_buf, static_cast<size_t>(mdb->fmt->pg_size), fields, stored))
                RaiseRepeatedKey(m_path, owner);
            cells.keepPage(mdb->pg_buf);
            result.appendRow(cells.row(fields, stored));
            return true;
        });
    if (!keys.distinct()) RaiseRepeatedKey(m_path, owner);
    if (!orderBy.isEmpty()) result.orderBy(orderBy, provider::Jet);
    return result;
}

QString AccessSource::describe() const {
    return QStringLiteral("Access database '%1'").arg(m_path);
}

} // namespace quibo
