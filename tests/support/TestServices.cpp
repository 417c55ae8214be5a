/*
 * Implements the scripted test doubles. The message box and the file dialog record each request,
 * then take the next queued answer, falling back to the box's default answer or to a cancel once
 * the queue is empty. FakeClock's sleep never waits: it counts the call and moves the stored time
 * forward. TempFolder writes files into a temporary directory that is removed with it.
 */
#include "support/TestServices.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace quibo::test {

MsgAnswer ScriptedMessageBox::show(const MessageBoxRequest& request) {
    shown.push_back(request);
    // The request is recorded before this check, so an unscripted box still shows up in shown,
    // texts() and locations().
    if (m_answers.empty()) return DefaultAnswer(request);
    const MsgAnswer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList ScriptedMessageBox::texts() const {
    QStringList out;
    for (const auto& box : shown)
        out.append(box.text);
    return out;
}

QStringList ScriptedMessageBox::titles() const {
    QStringList out;
    for (const auto& box : shown)
        out.append(box.title);
    return out;
}

QStringList ScriptedMessageBox::locations() const {
    // Static, so it is compiled once; a text holding "=> LOCATION CODE: Foo()" yields "Foo".
    static const QRegularExpression code(QStringLiteral("=> LOCATION CODE: (\\S+)\\(\\)"));
    QStringList found;
    for (const auto& box : shown) {
        const auto match = code.match(box.text);
        found << (match.hasMatch() ? match.captured(1) : QStringLiteral("?"));
    }
    return found;
}

std::optional<QString> ScriptedFileDialog::openFile(const FileDialogRequest& request) {
    asked.push_back(request);
    if (m_answers.empty()) return std::nullopt;
    const Answer answer = m_answers.front();
    m_answers.pop_front();
    // An entry from cancelNext gives the same nullopt as an empty queue, but it uses up that turn.
    if (!answer.chosen) return std::nullopt;
    return answer.path;
}

FakeClock::FakeClock() : m_now(QDate(2026, 12, 8), QTime(10, 20, 30)) {}

void FakeClock::sleep(int milliseconds) {
    ++sleeps;
    sleptMs += milliseconds;
    // Because sleep advances the time, code that polls now() after sleeping sees the time pass
    // with no real delay.
    advance(milliseconds);
}

TempFolder::TempFolder() {
    m_dir.setAutoRemove(true);
}

void TempFolder::write(const QString& name, const QByteArray& bytes) const {
    QFile out(file(name));
    // A short write or a failed flush also counts as failure; ADD_FAILURE marks the test failed
    // but lets it carry on.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        ADD_FAILURE() << "cannot write " << file(name).toStdString();
}

} // namespace quibo::test
