/*
 * Fills the table combo `cmbTableName` with the tables a chosen source offers, for the Excel,
 * Access and ODBC tabs. A path button or a path box's Validate leads to a Load method, which opens
 * the source through the injected opener, reads its table names and hands them to `LoadList`.
 * `LoadList` keeps only the names that map to an import type or a custom format, then selects the
 * placeholder entry. The Excel and Access loads then select the former choice again. A selection
 * made from code calls `cmbTableName_Click` only when the index really moves, and `LoadedTableKey`
 * lets an unchanged table keep the rows already in GR1.
 */
#include "sources/SourceOpening.h"

#include "base/FormModel.h"
#include "base/Services.h"
#include "base/Trap.h"
#include "sources/backends/ConnectionString.h"
#include "sources/ImportTypes.h"
#include "sources/LoaderSource.h"
#include "vb/Text.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace quibo {

namespace {

// The status panel where `LoadList` shows each table name as it goes.
const QString MsgPanel = QStringLiteral("msg");

// The dialogs fall back to " " on cancel, and this counts it as blank, the same as an empty path.
bool IsBlank(const QString& text) {
    return vb::Trim(text).isEmpty();
}

// The extension as the form reads it: the last 4 (or 5) characters, upper-cased.
QString Extension(const QString& path, int length) {
    return vb::UCase(path.right(length));
}

// The directory lookup of a path: the file's name when it names an existing file, else "".
QString LookUpFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.fileName() : QString();
}

} // namespace

SourceOpening::SourceOpening(FormModel& form, ConnectionOpener open)
    : m_form(form), m_open(std::move(open)) {}

// Setting the index the list already has calls no handler, and an empty `cmbTableName_Click` is
// skipped, so selecting from code loads a table only on a real change.
void SourceOpening::SelectFromCode(int index) {
    const int before = m_form.cmbTableName.ListIndex();
    m_form.cmbTableName.SetListIndex(index);
    if (m_form.cmbTableName.ListIndex() != before && cmbTableName_Click) cmbTableName_Click();
}

void SourceOpening::SelectPlaceholder() {
    // Found by its text; after a `Clear` with no placeholder re-added, the index is -1 and nothing
    // is selected.
    const int index = int(m_form.cmbTableName.items().indexOf(SelectImportTypeEntry));
    if (index >= 0) SelectFromCode(index);
}

void SourceOpening::SelectFormerChoice(const QString& former, bool ignoreCase) {
    // With no former choice the placeholder that `LoadList` selected stays.
    if (former.isEmpty()) return;
    const QStringList& items = m_form.cmbTableName.items();
    for (int i = 0; i < items.size(); ++i) {
        if (ignoreCase ? vb::UCase(items[i]) == vb::UCase(former) : items[i] == former) {
            // The grid already holds this table of this file, unchanged since and loaded under the
            // same Options, and perhaps a post's outcomes: selected again, it keeps them.
            const QString key = LoadedTableKey(m_form, items[i]);
            // An empty key (ODBC tab, or the file gone) never matches, so such an entry is always
            // selected through `SelectFromCode` and loaded again.
            if (!key.isEmpty() && key == m_form.GR1.LoadedFrom())
                m_form.cmbTableName.SetListIndex(i);
            else
                SelectFromCode(i);
            return;
        }
    }
}

void SourceOpening::ResetToPlaceholder(bool select) {
    // `Clear` leaves the index at -1, so selecting index 0 afterwards always counts as a change
    // and fires the click handler.
    m_form.cmbTableName.Clear();
    m_form.cmbTableName.AddItem(SelectImportTypeEntry);
    if (select) SelectFromCode(0);
}

void SourceOpening::LoadList(const QStringList& tableNames) {
    Trap(m_form.errors(), "F01-0007A", [&] {
        for (const QString& tableName : tableNames) {
            m_form.stat(tableName, MsgPanel);
            // Sheet names end in "$", so "Vouchers$" is matched as "VOUCHERS"; the text added for
            // a custom format is that upper-cased name.
            QString n = vb::UCase(tableName);
            n.remove(QLatin1Char('$'));
            if (const auto entry = ImportTypeEntry(n)) {
                m_form.cmbTableName.AddItem(*entry);
                continue;
            }
            // A name with a blank is never a user-defined format's table.
            if (tableName.contains(QLatin1Char(' '))) continue;
            if (!IsCustomFormat(m_form, n).isEmpty()) m_form.cmbTableName.AddItem(n);
        }
        // The placeholder is selected here, and callers restore the former choice only after this.
        SelectPlaceholder();
    });
}

void SourceOpening::LoadListTXT(const QString& name) {
    Trap(m_form.errors(), "F01-0007B", [&] {
        // For "C:/in/bank.csv" the caller passes "BANK", the upper-cased file name with ".CSV"
        // removed.
        if (const auto entry = TextImportTypeEntry(vb::UCase(name))) m_form.cmbTableName.AddItem(*entry);
        SelectPlaceholder();
    });
}

void SourceOpening::LoadExcelSheets(const QString& path) {
    Trap(m_form.errors(), "F01-0003", [&] {
        // A blank path empties both the list and GR1, while a path naming no file returns with
        // both left as they were.
        if (IsBlank(path)) {
            m_form.cmbTableName.Clear();
            m_form.GR1.Clear(true);
            return;
        }
        const QString fileName = LookUpFile(path);
        if (fileName.isEmpty()) return;
        // Read before `ResetToPlaceholder` clears the list it comes from.
        const QString former = m_form.cmbTableName.Text();
        ResetToPlaceholder(false);
        switch (ExcelTabFileOf(path)) {
        case ExcelTabFile::Unread:
            // Passed over, the file would seem to hold no sheet of any import type.
            RefuseUnreadFile(path);
        case ExcelTabFile::Text:
            LoadListTXT(vb::UCase(fileName).remove(Extension(path, 4)));
            break;
        case ExcelTabFile::Xls:
            // The opened source is a temporary that is destroyed at the end of this statement,
            // once its table names are copied out.
            LoadList(m_open(ExcelConnectionString(path), QString(), QString())->tables());
            break;
        case ExcelTabFile::Xlsx:
            LoadList(m_open(XlsxConnectionString(path), QString(), QString())->tables());
            break;
        }

        // The former choice again, spelled exactly as before.
        SelectFormerChoice(former, false);
    });
}

void SourceOpening::LoadAccessTables(const QString& path, const QString& /*user*/, const QString& password) {
    Trap(m_form.errors(), "F01-0005", [&] {
        // Read before the blank-path test and kept only when it is not blank.
        const QString former = IsBlank(m_form.cmbTableName.Text()) ? QString() : m_form.cmbTableName.Text();
        if (IsBlank(path)) {
            m_form.cmbTableName.Clear();
            m_form.GR1.Clear(true);
            return;
        }
        if (LookUpFile(path).isEmpty()) return;

        ResetToPlaceholder(false);
        // The password travels inside the connection string, so the opener receives "" for both
        // user and password.
        LoadList(m_open(AccessConnectionString(path, password), QString(), QString())->tables());

        // The former choice again, in whatever case the database spells it now.
        SelectFormerChoice(former, true);
    });
}

void SourceOpening::LoadODBCTables(const QString& dataSourceName, const QString& user,
                                   const QString& password) {
    Trap(m_form.errors(), "F01-0007", [&] {
        // No file check applies here: only a blank name clears the list and GR1.
        if (IsBlank(dataSourceName)) {
            m_form.cmbTableName.Clear();
            m_form.GR1.Clear(true);
            return;
        }
        ResetToPlaceholder(false);
        const QStringList tables = m_open(OdbcConnectionString(dataSourceName), user, password)->tables();
        // The panel is cleared both before and after `LoadList` because `LoadList` writes every
        // table name to it.
        m_form.stat(QString(), MsgPanel);
        LoadList(tables);
        m_form.stat(QString(), MsgPanel);
    });
}

void SourceOpening::cmdFilePath_Click() {
    Trap(m_form.errors(), "F01-0011", [&] {
        FileDialogRequest request;
        request.filter = QStringLiteral("Microsoft Excel (*.xls)|*.xls| All Files (*.*)|*.*");
        request.defaultExtension = QStringLiteral(".xls");
        // On cancel the list returns to the placeholder alone and GR1 is emptied.
        const QString fileName = m_form.services().files.openFile(request).value_or(QStringLiteral(" "));
        if (!IsBlank(fileName)) {
            m_form.txtFilePath = fileName;
            LoadExcelSheets(m_form.txtFilePath);
        } else {
            ResetToPlaceholder(true);
            m_form.GR1.Clear(true);
        }
    });
}

void SourceOpening::cmdMDBPath_Click() {
    Trap(m_form.errors(), "F01-0013", [&] {
        FileDialogRequest request;
        request.filter = QStringLiteral("Microsoft Access (*.mdb)|*.mdb| All Files (*.*)|*.*");
        request.defaultExtension = QStringLiteral(".mdb");
        const QString fileName = m_form.services().files.openFile(request).value_or(QStringLiteral(" "));
        if (!IsBlank(fileName)) {
            m_form.txtMdbPath = fileName;
            LoadAccessTables(m_form.txtMdbPath, m_form.txtMDBUser, m_form.txtMDBPass);
        } else {
            ResetToPlaceholder(true);
        }
    });
}

void SourceOpening::cmdODBCPath_Click() {
    Trap(m_form.errors(), "F01-0013A", [&] {
        if (!IsBlank(m_form.txtODBCPath))
            LoadODBCTables(m_form.txtODBCPath, m_form.txtODBCUser, m_form.txtPass);
        else
            ResetToPlaceholder(true);
    });
}

void SourceOpening::txtFilePath_Validate(bool& /*Cancel*/) {
    Trap(m_form.errors(), "F01-0043", [&] {
        const QString text = m_form.txtFilePath;
        // Only an ".XLS" path naming no file is refused here; any other missing file reaches
        // `LoadExcelSheets`, which returns without a change. `Cancel` is never set, so focus
        // always moves on.
        const bool refused = IsBlank(text) || (Extension(text, 4) == QLatin1String(".XLS") &&
                                               LookUpFile(vb::Trim(text)).isEmpty());
        if (refused)
            ResetToPlaceholder(true);
        else
            LoadExcelSheets(text);
    });
}

void SourceOpening::txtMdbPath_Validate(bool& /*Cancel*/) {
    Trap(m_form.errors(), "F01-0044", [&] {
        const QString text = m_form.txtMdbPath;
        const bool refused = IsBlank(text) || (Extension(text, 4) == QLatin1String(".MDB") &&
                                               LookUpFile(vb::Trim(text)).isEmpty());
        if (refused)
            ResetToPlaceholder(true);
        else
            LoadAccessTables(text, m_form.txtMDBUser, m_form.txtMDBPass);
    });
}

// Gives "" on the ODBC tab, or when the path is not a regular file. `::stat` supplies the device,
// inode and nanosecond times that identify the file.
QString LoadedTableKey(const FormModel& form, const QString& entry) {
    const QString caption = form.TabSourceCaption();
    const QString path = caption == QLatin1String("Excel")    ? form.txtFilePath
                         : caption == QLatin1String("Access") ? form.txtMdbPath
                                                              : QString();
    struct stat file {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &file) != 0 || !S_ISREG(file.st_mode))
        return {};
    const auto time = [](const timespec& t) {
        return QString::number(qint64(t.tv_sec)) + QLatin1Char('.') + QString::number(qint64(t.tv_nsec));
    };
    // The file by its identity and the times every write leaves: a rewrite that keeps the size and sets
    // the modification time back (a copy that keeps times) still moves the status-change time, which no
    // tool sets back. The patterns the load writes dates and amounts in name it too.
    const QString parts[] = {caption,
                             path,
                             entry,
                             QString::number(quint64(file.st_dev)),
                             QString::number(quint64(file.st_ino)),
                             QString::number(qint64(file.st_size)),
                             time(file.st_mtim),
                             time(file.st_ctim),
                             form.DateFormat,
                             form.DecimalPlaces};
    // Each part after its length: no text of one part can pass for another.
    QString key;
    // Each part is written as its length, ":" and its text, so "Excel" then "a.xls" becomes
    // "5:Excel5:a.xls".
    for (const QString& part : parts)
        key += QString::number(part.size()) + QLatin1Char(':') + part;
    return key;
}

} // namespace quibo
