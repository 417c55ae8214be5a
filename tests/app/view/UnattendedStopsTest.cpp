// With a display, an unattended run that stops before anything reaches the server leaves the window open
// with the reason in a box over it; once the window is closed the program ends with status 2 and the
// reason as the last line on standard error. Each stop runs here on the offscreen platform, and once
// more in a child process on an X server with no window manager (Xvfb) where one can be started.

#include "app/view/frmExcel.h"

#include "app/view/MainWindowFixture.h"
#include "app/view/QtFileDialog.h"
#include "app/view/QtMessageBox.h"
#include "app/view/UnderXvfb.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace quibo {
namespace {

const QString Sample = QStringLiteral(QUIBO_TEST_DATA "/sources/sample.xls");

class UnattendedStopWithADisplay : public test::MainWindowFixture {
protected:
    struct Box {
        QString title, text;
        bool overTheWindow; // the window was shown when the box came up
    };
    // Runs the start-up over `home` as the program does with a display, closing each box with Escape
    // as it comes up and the window once it stands alone; returns the exit status.
    int Run(const QStringList& arguments, const QString& home, std::vector<Box>& shown, std::ostream& err) {
        QtMessageBox qtBoxes;
        QtFileDialog qtFiles;
        ErrorReporter qtErrors{qtBoxes, clock, home, ErrorReporter::Platform{}};
        frmExcel excel(ViewServices{qtBoxes, qtFiles, clock, settings, qtErrors, transport, home, nullptr});
        QTimer closer;
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (box->isVisible() && !box->property("seen").toBool()) {
                    box->setProperty("seen", true);
                    shown.push_back({box->windowTitle(), box->text(), excel.isVisible()});
                    QTest::keyClick(box, Qt::Key_Escape);
                }
            } else if (!QApplication::activeModalWidget() && excel.isVisible()) {
                excel.close();
            }
        });
        closer.start();
        const FormLoadResult result = excel.Form_Load(CommandArgs(arguments));
        return excel.WaitUntilClosed(result, err);
    }
};

TEST_F(UnattendedStopWithADisplay, EachStopBeforePostingLeavesTheWindowOpenWithItsReason) {
    struct Stop {
        const char* name;
        // "{}" stands for the run's data folder.
        QStringList arguments;
        QString reason;
        std::function<void(const QString& home)> prepare = {};
    };
    const QString company = QStringLiteral("Acme Traders");
    const QString report = QStringLiteral("{}/report.txt");
    const QString silent = QStringLiteral("POSTSILENT");
    const QString ledgers = QStringLiteral("LEDGERS");
    const QString xls = QStringLiteral("XLS");
    const QString livePort = settings.get(QStringLiteral("PortNo"));
    const Stop stops[] = {
        {"AReportFileThatCannotBeCreated",
         {xls, Sample, ledgers, company, QStringLiteral("{}/missing folder/report.txt"), "", "", silent},
         QStringLiteral("the report file \"{}/missing folder/report.txt\" cannot be created (No such file or "
                        "directory), so nothing was posted")},
        {"ASourceRefused",
         {xls, QStringLiteral("{}/gone.xlsx"), ledgers, company, report, "", "", silent},
         QStringLiteral(
             "the run stopped at an error (F01-0003): The source \"{}/gone.xlsx\" does not exist.")},
        {"AnImportTypeTheSourceDoesNotOffer",
         {xls, Sample, QStringLiteral("UNITS"), company, report, "", "", silent},
         QStringLiteral("the source \"%1\" offers no table of import type \"UNITS\"").arg(Sample)},
        {"NoImportTypeGiven",
         {xls, Sample, "", company, report, "", "", silent},
         QStringLiteral("the post stopped: no import type is selected")},
        {"ACompanyThatIsNotTheOpenOne",
         {xls, Sample, ledgers, QStringLiteral("Gamma Traders"), report, "", "", silent},
         QStringLiteral("argument 4 \"Gamma Traders\" is not the current company \"Acme Traders\" (compared "
                        "exactly)")},
        {"NoCompanyOpenForTheServerIsDown",
         {xls, Sample, ledgers, company, report, "", "", silent},
         QStringLiteral("no company is current after the refresh"),
         [this](const QString&) {
             sim::Simulator gone;
             settings.set(QStringLiteral("PortNo"), QString::number(gone.start(0)));
         }},
        {"APostNotConfirmed",
         {xls, Sample, ledgers, company, report, "", "", QStringLiteral("POST")},
         QStringLiteral("the post was not confirmed")},
        // A text file: listing it asks the local database nothing.
        {"StagingTablesThatCannotBeEmptied",
         {xls, QStringLiteral("{}/LEDGERS.csv"), ledgers, company, report, "", "", silent},
         QStringLiteral("the run stopped at an error (F01-0015): file is not a database"),
         [](const QString& home) {
             QFile source(home + QStringLiteral("/LEDGERS.csv"));
             ASSERT_TRUE(source.open(QIODevice::WriteOnly));
             source.write("NAME,PARENT\r\nPetty Cash,Cash-in-Hand\r\n");
             QFile database(home + QStringLiteral("/Quibo20.DAT"));
             ASSERT_TRUE(database.open(QIODevice::WriteOnly));
             database.write(QByteArray(4096, 'x'));
         }},
    };
    for (const Stop& stop : stops) {
        SCOPED_TRACE(stop.name);
        const test::TempFolder home;
        settings.set(QStringLiteral("PortNo"), livePort);
        if (stop.prepare) stop.prepare(home.path());
        QStringList arguments = stop.arguments;
        arguments.replaceInStrings(QStringLiteral("{}"), home.path());
        const QString reason = QString(stop.reason).replace(QStringLiteral("{}"), home.path());
        const size_t requestsBefore = server->requestLog().size();

        std::vector<Box> shown;
        std::ostringstream err;
        EXPECT_EQ(Run(arguments, home.path(), shown, err), 2);
        EXPECT_EQ(err.str(), "quibo: " + reason.toStdString() + "\n");
        if (shown.empty()) {
            ADD_FAILURE() << "no box was shown";
            continue;
        }
        // The last box: the reason, as a sentence, over the window left open.
        EXPECT_EQ(shown.back().title, QStringLiteral("Quibo 1.0"));
        EXPECT_EQ(shown.back().text,
                  reason.left(1).toUpper() + reason.mid(1) + (reason.endsWith(QLatin1Char('.')) ? "" : "."));
        EXPECT_TRUE(shown.back().overTheWindow);
        const auto log = server->requestLog();
        for (size_t i = requestsBefore; i < log.size(); ++i)
            EXPECT_EQ(log[i].body.find("<IMPORTDATA>"), std::string::npos) << "posted: " << log[i].body;
    }
}

// The same stops on an X server without a window manager, in a child process on a private Xvfb display.
TEST_F(UnattendedStopWithADisplay, EachStopBeforePostingLeavesTheWindowOpenUnderXvfb) {
    test::RunUnderXvfb(
        QStringLiteral("UnattendedStopWithADisplay.EachStopBeforePostingLeavesTheWindowOpenWithItsReason"));
}

} // namespace
} // namespace quibo
