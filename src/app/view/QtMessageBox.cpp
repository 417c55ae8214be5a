/*
 * Shows a MessageBoxRequest as a modal QMessageBox and maps the Qt button that was clicked back to
 * the request's MsgAnswer. IconOf and ButtonsOf translate the request's icon and button set. The
 * list ButtonsOf returns sets both the order the buttons are added in and the indices that
 * defaultButton counts in. MakeRoomForTitle widens the box so its title fits, and only then does
 * ExecModal run it.
 */
#include "app/view/QtMessageBox.h"

#include "app/view/ModalDialog.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

#include <utility>
#include <vector>

namespace quibo {

namespace {

QMessageBox::Icon IconOf(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    // Reached only for a value outside the enum's named ones, which shows no icon.
    return QMessageBox::NoIcon;
}

std::vector<std::pair<QMessageBox::StandardButton, MsgAnswer>> ButtonsOf(MsgButtons buttons) {
    using B = QMessageBox;
    switch (buttons) {
    case MsgButtons::OkOnly:
        return {{B::Ok, MsgAnswer::Ok}};
    case MsgButtons::OkCancel:
        return {{B::Ok, MsgAnswer::Ok}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::AbortRetryIgnore:
        return {{B::Abort, MsgAnswer::Abort}, {B::Retry, MsgAnswer::Retry}, {B::Ignore, MsgAnswer::Ignore}};
    case MsgButtons::YesNoCancel:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}, {B::Cancel, MsgAnswer::Cancel}};
    case MsgButtons::YesNo:
        return {{B::Yes, MsgAnswer::Yes}, {B::No, MsgAnswer::No}};
    case MsgButtons::RetryCancel:
        return {{B::Retry, MsgAnswer::Retry}, {B::Cancel, MsgAnswer::Cancel}};
    }
    // A button set outside the named ones falls back to a single OK button.
    return {{B::Ok, MsgAnswer::Ok}};
}

// A box sizes itself to its text alone, and the window manager cuts a title wider than that; the box is
// made as wide as the title in the title bar's bold font, with room for the bar's icon and buttons.
void MakeRoomForTitle(QMessageBox& box, const QString& title) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || title.isEmpty()) return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(title) +
                      4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // The spacer goes in a new bottom row that spans every column, so it widens the grid without
    // moving the box's own items.
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

} // namespace

MsgAnswer QtMessageBox::show(const MessageBoxRequest& request) {
    QString text = request.text;
    // CR LF is turned into LF before lone CRs are, because the other order would turn each CR LF
    // into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    QMessageBox box(DialogOwner());
    box.setWindowTitle(request.title);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(IconOf(request.icon));
    const auto buttons = ButtonsOf(request.buttons);
    for (const auto& [button, answer] : buttons)
        box.addButton(button);
    // An out-of-range default index picks the first button: with YesNoCancel and defaultButton 3,
    // the default is Yes.
    const size_t chosenDefault = request.defaultButton >= 0 && size_t(request.defaultButton) < buttons.size()
                                     ? size_t(request.defaultButton)
                                     : 0;
    box.setDefaultButton(buttons[chosenDefault].first);
    MakeRoomForTitle(box, request.title);
    ExecModal(box);

    // The answer is looked up in the request's own list, so this loop only returns an answer the
    // box offered.
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& [button, answer] : buttons)
        if (button == clicked) return answer;
    // Closed without a button (Escape, the close box): the answer a cancel gives, else the default.
    for (const auto& [button, answer] : buttons)
        if (answer == MsgAnswer::Cancel || answer == MsgAnswer::No) return answer;
    // Reached only for sets with neither Cancel nor No, that is OkOnly and AbortRetryIgnore.
    return DefaultAnswer(request);
}

} // namespace quibo
