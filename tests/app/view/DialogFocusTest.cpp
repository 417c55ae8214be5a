// After a box or dialog closes, the window that opened it has the keyboard again, on the control that
// had i A window manager usually hands it back; without one nothing does unless the program asks.
// Each case runs here on the offscreen platform, and once more in a child process on an X server
// with no window manager (Xvfb) where one can be started.

#include "app/view/frmExcel.h"

#include "app/view/MainWindowFixture.h"
#include "app/view/QtFileDialog.h"
#include "app/view/QtMessageBox.h"
#include "app/view/UnderXvfb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quibo {
namespace {

QString NameOf(QWidget* widget) {
    return widget ? widget->objectName() : QStringLiteral("(none)");
}

class DialogFocusTest : public test::MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The window's own dialogs and real message boxes.
        window = std::make_unique<frmExcel>(
            ViewServices{qtBoxes, qtFiles, clock, settings, qtErrors, transport, folder.path(), nullptr});
        window->Form_Load(CommandArgs());
        // The companies listed and the ledgers of the sample workbook loaded: a post can run.
        window->commands().cmdRefresh_Click();
        Load(QStringLiteral(QUIBO_TEST_DATA "/sources/sample.xls"), QStringLiteral("LEDGERS"));
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The import type `entry` of the file `path` chosen, as the path box and the list would.
    void Load(const QString& path, const QString& entry) {
        MainCommands& commands = window->commands();
        window->form().txtFilePath = path;
        commands.txtFilePath_Validate();
        window->form().cmbTableName.SetListIndex(int(window->form().cmbTableName.items().indexOf(entry)));
        commands.cmbTableName_Click();
        window->SyncFromModel();
    }

    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = folder.file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
        return path;
    }

    // Points the settings at a port where no server listens; gives back the port they named.
    QString StopTheServer() {
        const QString port = settings.get(QStringLiteral("PortNo"));
        sim::Simulator gone;
        settings.set(QStringLiteral("PortNo"), QString::number(gone.start(0)));
        gone.stop();
        return port;
    }

    // Once the modal dialog `title` (a title ending in "*": one that begins so) is up and active,
    // `key` goes to its focused control, after `prepare` (a path typed, say) when given.
    // Keys only: nothing here clicks. A dialog that never becomes active fails the case and gets the key
    // all the same, so that the case ends.
    void PressInDialog(const QString& title, Qt::Key key, std::function<void(QWidget*)> prepare = {}) {
        auto* poll = new QTimer(window.get());
        poll->setInterval(20);
        auto polls = std::make_shared<int>(0);
        QObject::connect(poll, &QTimer::timeout, poll, [=] {
            QWidget* dialog = QApplication::activeModalWidget();
            const bool titled = title.endsWith(QLatin1Char('*'))
                                    ? dialog && dialog->windowTitle().startsWith(title.chopped(1))
                                    : dialog && dialog->windowTitle() == title;
            if (!titled) return;
            const bool active = QApplication::activeWindow() == dialog;
            if (!active && ++*polls < 150) return;
            EXPECT_TRUE(active) << title.toStdString() << " never had the keyboard";
            poll->deleteLater();
            if (prepare) prepare(dialog);
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, key);
        });
        poll->start();
    }

    // True when `opener` is the active window with `control` focused, waiting for the window system.
    static bool HasTheKeyboard(QWidget* opener, const QString& control) {
        return QTest::qWaitFor(
            [&] {
                return QApplication::activeWindow() == opener &&
                       NameOf(QApplication::focusWidget()) == control;
            },
            3000);
    }

    QtMessageBox qtBoxes;
    QtFileDialog qtFiles;
    ErrorReporter qtErrors{qtBoxes, clock, folder.path(), ErrorReporter::Platform{}};
};

// The message box, the file dialog and the window's two dialogs, each closed by a key as a user would;
// the About box also opens a box of its own, after which the About box has the keyboard back.
TEST_F(DialogFocusTest, AfterEachDialogItsOpenerHasTheKeyboardOnTheControlItHad) {
    struct Case {
        const char* name;
        const char* focused;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"a message box closed by Enter", "cmdPost",
         [this] {
             PressInDialog(QStringLiteral("Quibo"), Qt::Key_Return);
             qtBoxes.show({QStringLiteral("Posted."), QStringLiteral("Quibo")});
         }},
        {"a question closed by Escape", "cmbTableName",
         [this] {
             PressInDialog(QStringLiteral("Quibo"), Qt::Key_Escape);
             qtBoxes.show(
                 {QStringLiteral("Post?"), QStringLiteral("Quibo"), MsgIcon::Question, MsgButtons::YesNo});
         }},
        {"the file dialog closed by Escape", "cmdFilePath",
         [this] {
             PressInDialog(QStringLiteral("Open Excel File"), Qt::Key_Escape);
             QtFileDialog().openFile({QStringLiteral("Open Excel File"), QStringLiteral("Excel Files|*.xls"),
                                      folder.path(), QStringLiteral(".xls")});
         }},
        {"a post started by Alt+P from the import-type list, its two boxes closed by Enter", "cmbTableName",
         [this] {
             const size_t requests = server->requestLog().size();
             PressInDialog(QStringLiteral("Quibo 1.0. Continue?"), Qt::Key_Return);
             PressInDialog(QStringLiteral("Excel to Tally"), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
             EXPECT_GT(server->requestLog().size(), requests); // the ledgers were posted
         }},
        {"the settings dialog closed by Escape", "txtFilePath",
         [this] {
             PressInDialog(QStringLiteral("Set Tally Server Address & port"), Qt::Key_Escape);
             window->findChild<QAction*>(QStringLiteral("mnuOptions"))->trigger();
         }},
        {"the About box, after a box of its own", "cmdRefresh",
         [this] {
             const QString about = QStringLiteral("About Quibo");
             auto* poll = new QTimer(window.get());
             poll->setInterval(20);
             QObject::connect(poll, &QTimer::timeout, poll, [=, this] {
                 auto* box = QApplication::activeModalWidget();
                 if (!box || box->windowTitle() != about || QApplication::activeWindow() != box) return;
                 poll->deleteLater();
                 auto* sysInfo = box->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"));
                 sysInfo->setFocus();
                 PressInDialog(QStringLiteral("Quibo"), Qt::Key_Return);
                 QTest::keyClick(sysInfo, Qt::Key_Space); // returns when the box it opens is closed
                 EXPECT_TRUE(HasTheKeyboard(box, QStringLiteral("cmdSysInfo")))
                     << NameOf(QApplication::activeWindow()).toStdString() << " / "
                     << NameOf(QApplication::focusWidget()).toStdString();
                 QTest::keyClick(box, Qt::Key_Escape);
             });
             poll->start();
             window->findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger();
         }},
        // Two modals back to back: the second opens while the window's activation after the first
        // is still on its way, and must be owned by the window all the same.
        {"the file dialog, then the refusal of the file chosen there, each closed by Enter", "cmdFilePath",
         [this] {
             const QString sample = window->form().txtFilePath;
             const QString refused = WriteFile(QStringLiteral("not a workbook.xls"), "NAME,PARENT\r\n");
             const int reports = qtErrors.reportCount();
             // The path typed into the dialog's name box, as a user would.
             PressInDialog(QStringLiteral("Open"), Qt::Key_Return, [refused](QWidget* dialog) {
                 EXPECT_NE(qobject_cast<QFileDialog*>(dialog), nullptr) << NameOf(dialog).toStdString();
                 QTest::keyClicks(dialog->focusWidget(), refused);
             });
             PressInDialog(QStringLiteral("Quibo 1.0 Error = *"), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_EQ(qtErrors.reportCount(), reports + 1); // the refusal was shown
             // The sample workbook again, so that a later focus change lists it rather than the refused file.
             window->form().txtFilePath = sample;
             window->SyncFromModel();
         }},
        {"Options confirmed while the server is down, then \"Tally is not running.\", each closed by Enter",
         "cmdRefresh",
         [this] {
             const QString port = StopTheServer();
             PressInDialog(QStringLiteral("Set Tally Server Address & port"), Qt::Key_Return);
             PressInDialog(QStringLiteral("Tally Search."), Qt::Key_Return);
             window->findChild<QAction*>(QStringLiteral("mnuOptions"))->trigger();
             settings.set(QStringLiteral("PortNo"), port);
         }},
        {"a post while the server is down: the confirmation, then the failure to send, each closed by Enter",
         "cmdPost",
         [this] {
             Load(WriteFile(QStringLiteral("LEDGERS.csv"), "NAME,PARENT\r\nPetty Cash,Cash-in-hand\r\n"),
                  QStringLiteral("LEDGERS"));
             const QString port = StopTheServer();
             const int reports = qtErrors.reportCount();
             PressInDialog(QStringLiteral("Quibo 1.0. Continue?"), Qt::Key_Return);
             PressInDialog(QStringLiteral("Quibo 1.0 Error = *"), Qt::Key_Return);
             PressInDialog(QStringLiteral("Excel to Tally"), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             EXPECT_EQ(qtErrors.reportCount(), reports + 1); // the one ledger could not be sent
             EXPECT_EQ(window->commands().lastPostOutcome(), PostOutcome::Completed);
             settings.set(QStringLiteral("PortNo"), port);
         }},
        {"a post of a sheet with no rows started by Alt+P: the confirmation, then the closing box",
         "cmbTableName",
         [this] {
             Load(WriteFile(QStringLiteral("no rows/LEDGERS.csv"), "NAME,PARENT\r\n"),
                  QStringLiteral("LEDGERS"));
             const size_t requests = server->requestLog().size();
             PressInDialog(QStringLiteral("Quibo 1.0. Continue?"), Qt::Key_Return);
             PressInDialog(QStringLiteral("Excel to Tally"), Qt::Key_Return);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
             EXPECT_EQ(server->requestLog().size(), requests); // nothing to post
             EXPECT_EQ(window->commands().lastPostOutcome(), PostOutcome::Completed);
         }},
    };
    for (const Case& c : cases) {
        auto* control = window->findChild<QWidget*>(QString::fromLatin1(c.focused));
        ASSERT_NE(control, nullptr) << c.name;
        // Each case starts from the window holding the keyboard, whatever the case before left.
        window->activateWindow();
        control->setFocus();
        ASSERT_TRUE(HasTheKeyboard(window.get(), QString::fromLatin1(c.focused))) << c.name;
        c.open();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << c.name;
        EXPECT_TRUE(HasTheKeyboard(window.get(), QString::fromLatin1(c.focused)))
            << c.name << ": " << NameOf(QApplication::activeWindow()).toStdString() << " / "
            << NameOf(QApplication::focusWidget()).toStdString();
    }
}

// The same cases on an X server without a window manager, where a closed dialog hands the keyboard
// to nobody: the cases above run in a child process on a private Xvfb display.
TEST_F(DialogFocusTest, AfterEachDialogItsOpenerHasTheKeyboardUnderXvfbWithoutAWindowManager) {
    test::RunUnderXvfb(
        QStringLiteral("DialogFocusTest.AfterEachDialogItsOpenerHasTheKeyboardOnTheControlItHad"));
}

} // namespace
} // namespace quibo
