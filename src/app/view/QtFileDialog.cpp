/*
 * Opens one existing file through a modal Qt file dialog shown over DialogOwner(). QtFilter first
 * turns a filter made of description and pattern parts, separated by "|", into Qt's "Description
 * (patterns)" entries joined by ";;". openFile then gives the dialog that filter, the trimmed
 * start path and the default extension without its leading dot.
 */
#include "app/view/QtFileDialog.h"

#include "app/view/ModalDialog.h"

#include <QFileDialog>
#include <QRegularExpression>

namespace quibo {

QString QtFileDialog::QtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in pairs, and a description left without a pattern is dropped. For example,
    // "Excel (*.xls)|*.xls;*.xlsx|All|*.*" becomes "Excel (*.xls *.xlsx);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // A parenthesised pattern list at the end of the description is removed, so Qt's entry
        // does not show the patterns twice.
        description.remove(QRegularExpression(QStringLiteral("\\s*\\([^)]*\\)$")));
        QString pattern = parts[i + 1].trimmed();
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" also means files without an extension.
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        filters.append(description + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

std::optional<QString> QtFileDialog::openFile(const FileDialogRequest& request) {
    QFileDialog dialog(DialogOwner(), request.title, request.initialPath.trimmed(), QtFilter(request.filter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QString suffix = request.defaultExtension;
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // Cancel gives no file, and so does an accepted dialog with nothing selected.
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace quibo
