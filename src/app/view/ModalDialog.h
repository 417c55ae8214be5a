#pragma once

class QDialog;
class QWidget;

namespace quibo {

// The window a box or dialog that names none is opened over: the open modal dialog, else the active
// window, else the program's main window while it is shown. Without a window manager no window is
// active for a moment after a dialog closes (the main window's activation is still on its way
// through the X server), so a box opened straight after another would otherwise have no owner, and
// the keyboard would go to nobody once it closed.
QWidget* DialogOwner();

// Runs `dialog` modally (QDialog::exec) and returns its result. Once it is closed the window it
// was opened over is active again, with the focus on the control that had it: a window manager
// usually hands the keyboard back to that window, but without one the keyboard would go to nobody
// and every key be lost until the user clicked the window. The window that opens it is the
// dialog's parent window, else DialogOwner().
int ExecModal(QDialog& dialog);

} // namespace quibo
