/*
 * Drives the main window's commands on a form model: start-up from command-line arguments, the
 * company refresh from the Tally server, the post, the report, and the window's menus, tabs and
 * frames. Each user command goes through Guarded. Guarded opens a named command on the form and,
 * while another command is running, refuses with a status-line text instead. Form_Load opens the
 * "Load" command itself and runs FormLoadSteps under a trap. Those steps list the source of
 * arguments 1 and 2, pick the import type of argument 3, store the server and port, refresh, and
 * pick the company of argument 4. Only then does PostFromCommandLine post and write the report of
 * argument 5, and a listener turns the first reported error into the run's FormLoadResult reason.
 */
#include "app/commands/MainCommands.h"

#include "app/commands/AppInfo.h"
#include "app/commands/FormDialogs.h"
#include "app/commands/ProcedureHooks.h"
#include "app/commands/Report.h"
#include "base/ErrorReporter.h"
#include "base/FormModel.h"
#include "base/Services.h"
#include "base/Trap.h"
#include "localdb/LocalDatabase.h"
#include "localdb/LocalTransaction.h"
#include "sources/backends/SourceFile.h"
#include "sources/ImportTypes.h"
#include "tally/ServerQueries.h"
#include "vb/Text.h"

#include <ostream>

namespace quibo {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString MsgPanel = QStringLiteral("msg");
const QString StatPanel = QStringLiteral("stat");
const QString ExcelTab = QStringLiteral("Excel");
const QString AccessTab = QStringLiteral("Access");
const QString OdbcTab = QStringLiteral("ODBC");
const QString CurrentlySelectedCompany = QStringLiteral("CURRENTLY SELECTED COMPANY IN TALLY");

// Builds one message box request, shows it through the form's message service and returns the
// answer the service gives; buttons default to OK only.
MsgAnswer Box(FormModel& form, const QString& text, const QString& title, MsgIcon icon,
              MsgButtons buttons = MsgButtons::OkOnly) {
    MessageBoxRequest box;
    box.text = text;
    box.title = title;
    box.icon = icon;
    box.buttons = buttons;
    return form.services().messages.show(box);
}

// True when vb::Trim leaves nothing, as for an empty argument.
bool IsBlank(const QString& text) {
    return vb::Trim(text).isEmpty();
}

// Callers upper-case the action first, so "post" and "PostSilent" both count; any other text, an
// empty one included, does not.
bool IsPostAction(const QString& action) {
    return action == QLatin1String("POST") || action == QLatin1String("POSTSILENT");
}

// Removes space characters only, so "TRIAL BALANCE" becomes "TRIALBALANCE".
QString WithoutBlanks(QString text) {
    return text.remove(QLatin1Char(' '));
}

// What the run guard's running command is doing, as the status line tells it.
QString Doing(const QString& command) {
    // An unknown command name falls back to its own text, e.g. "Exit" gives "\"Exit\" is running".
    if (command == QLatin1String("Post")) return QStringLiteral("a post is running");
    if (command == QLatin1String("Refresh")) return QStringLiteral("the company list is being refreshed");
    if (command == QLatin1String("Load")) return QStringLiteral("a source is being loaded");
    if (command == QLatin1String("Save Report")) return QStringLiteral("the report is being saved");
    if (command == QLatin1String("Options")) return QStringLiteral("the options are being set");
    return QStringLiteral("\"%1\" is running").arg(command);
}

} // namespace

// Builds the Tally client from the form's settings, error reporter and HTTP transport, and builds
// the source listing from the form and the opener.
MainCommands::MainCommands(FormModel& form, HttpTransport& transport, FormDialogs& dialogs,
                           ConnectionOpener open)
    : m_form(form), m_transport(transport), m_dialogs(dialogs),
      m_tally(form.services().settings, form.errors(), transport), m_open(open),
      m_sources(form, std::move(open)) {
    // A pick made in the source listing's table box runs the same loader as a pick made in the
    // window.
    m_sources.cmbTableName_Click = [this] { RunTableLoader(); };
    // Called after every member is initialized, so the hooks can reach all of them.
    InstallProcedureHooks(*this);
}

// Runs body only when the form grants the named command; the command object stays alive until body
// returns. While another command runs, body is skipped and the status line gets Refuse's text.
template <class Body> void MainCommands::Guarded(const QString& name, Body&& body) {
    const FormModel::Command command = m_form.BeginCommand(name);
    if (!command) {
        Refuse(name);
        return;
    }
    std::forward<Body>(body)();
}

// Example: Refresh clicked during a post reads "Refresh is not possible while a post is running."
void MainCommands::Refuse(const QString& command) {
    m_form.SayRefused(
        QStringLiteral("%1 is not possible while %2.").arg(command, Doing(m_form.RunningCommand())));
}

// A run that closed is unfinished only if it failed; one that never closed is unfinished when a
// post was asked for. Example: POST given but no company current leaves closed false, so the
// reason goes to err and the status is 2.
int ExitStatus(const FormLoadResult& result, std::ostream& err) {
    const bool unfinished = result.closed ? result.failed : result.postRequested;
    if (!unfinished) return 0;
    err << "quibo: " << result.reason.toStdString() << '\n';
    return 2;
}

// Example: "no company is current after the refresh" becomes "No company is current after the
// refresh."; an empty reason gives just ".".
MessageBoxRequest StopReasonBox(const FormLoadResult& result) {
    QString text = result.reason;
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    MessageBoxRequest box;
    box.text = text;
    box.title = QStringLiteral("Quibo 1.0");
    box.icon = MsgIcon::Critical;
    return box;
}

// ---------------------------------------------------------------- start-up

void MainCommands::AddSourceTab(const QString& caption, int icon) {
    m_form.tabSourceCaptions.append(caption);
    state.tabSourceIcons.append(icon);
    // The first tab of a tab strip is the selected one.
    if (m_form.tabSourceIndex < 0) m_form.tabSourceIndex = 0;
}

void MainCommands::SelectTableFromCode(int index) {
    // A drop-down list runs its Click when code changes the selection, as when the user does.
    const int before = m_form.cmbTableName.ListIndex();
    m_form.cmbTableName.SetListIndex(index);
    // The loader runs only on a change: selecting index 2 when 2 is already selected loads nothing
    // again.
    if (m_form.cmbTableName.ListIndex() != before) RunTableLoader();
}

void MainCommands::RunTableLoader() {
    // With no loader set, a pick loads nothing.
    if (tableLoader) tableLoader();
}

void MainCommands::CheckSourceFile(const QString& path, const char* location) {
    // The listing passes over a path that names no file, as when one is being typed; a path given
    // on the command line must name one, so what is wrong with it is reported under the listing's code.
    Trap(m_form.errors(), location, [&] { sourcefile::RequireReadableFile(path); });
}

FormLoadResult MainCommands::Form_Load(const CommandArgs& args) {
    FormLoadResult result;
    // Argument 8 is read before the steps, so a start-up that stops early still knows a post was
    // asked for.
    result.postRequested = IsPostAction(vb::UCase(args.GetCommandArg(8).remove(QLatin1Char('\''))));
    // The command stays open until Form_Load returns; its grant is not tested.
    const FormModel::Command command = m_form.BeginCommand(QStringLiteral("Load"));
    // Stays true unless FormLoadSteps returns normally, which tells a trapped throw apart from a
    // step that set its own reason.
    bool trapped = true;
    // The first error reported during the run that was not one record's own is what stopped it,
    // whatever the run did after it.
    QString firstError;
    ErrorReporter& errors = m_form.errors();
    errors.setListener([&](const QString& location, const QString& description, bool logged) {
        // A record that got no reply or could not be staged or built (the link's and the staging
        // layer's codes) ends with that outcome in its row; the run goes on and did its job.
        if (location.startsWith(QLatin1String("C01-")) || location.startsWith(QLatin1String("C02-"))) return;
        if (!firstError.isEmpty()) return;
        firstError =
            QStringLiteral("the run stopped at an error (%1): %2").arg(location, description.simplified());
        if (!logged)
            firstError +=
                QStringLiteral(" (the error log \"%1\" could not be written)").arg(errors.logPath());
    });
    // Counted before the steps so that stoppedBeforePosting can tell whether any import reached
    // the server during this run.
    const quint64 importsBefore = m_tally.ImportsPosted();
    Trap(errors, "F01-0029", [&] {
        FormLoadSteps(args, firstError, result);
        trapped = false;
    });
    // The listener captures this call's locals by reference, so it is removed before they go out
    // of scope.
    errors.setListener({});
    // Replaces any reason the steps set before the throw.
    if (trapped) result.reason = QStringLiteral("the start-up stopped at a run-time error (F01-0029)");
    // A post asked for that ended before anything reached the server is the user's to see: the form
    // stays where a window can show it, whatever closed the run.
    const bool unfinished = result.closed ? result.failed : result.postRequested;
    // Example: POST asked and the report file could not be created gives closed and failed with no
    // import posted, so this is true and the form is not unloaded.
    result.stoppedBeforePosting =
        result.postRequested && unfinished && m_tally.ImportsPosted() == importsBefore;
    if (result.closed && !result.stoppedBeforePosting) state.unloaded = true;
    return result;
}

// The source is listed and the import type picked before Refresh, and the server settings are
// stored before Refresh reads them.
void MainCommands::FormLoadSteps(const CommandArgs& args, const QString& firstError, FormLoadResult& result) {
    state.caption = AppInfo::Program().MainCaption();

    (void)args.GetCommandArgCount();
    FormLoadArgs arg;
    // Single quotes are stripped from each of arguments 1 to 10, so 'C:\a b.xls' arrives as C:\a
    // b.xls.
    for (int i = 1; i <= 10; ++i)
        arg[i] = args.GetCommandArg(i).remove(QLatin1Char('\''));
    // Only the import type is upper-cased here; the source kind and the action are upper-cased
    // where they are tested.
    arg[3] = vb::UCase(arg[3]);

    OpenCommandLineSource(arg);
    TabData_Click();
    ShowSourceFrame();
    SelectCommandLineImportType(arg[3]);

    SettingsStore& settings = m_form.services().settings;
    // Stored before Refresh so it contacts the server and port given on the command line; an empty
    // argument keeps the stored setting.
    if (!arg[6].isEmpty()) settings.set(settings::ServerAddress, arg[6]);
    if (!arg[7].isEmpty()) settings.set(settings::PortNo, arg[7]);

    Refresh();
    if (!IsBlank(arg[4])) SelectCommandLineCompany(arg[4]);

    if (m_form.CurrentCompany.isEmpty()) {
        result.reason = QStringLiteral("no company is current after the refresh");
        return;
    }
    // Selection ignores letter case but this test does not: argument "acme" selects an entry
    // "ACME", yet the run stops here with this reason.
    if (!(arg[4].isEmpty() || arg[4] == m_form.CurrentCompany)) {
        result.reason =
            QStringLiteral("argument 4 \"%1\" is not the current company \"%2\" (compared exactly)")
                .arg(arg[4], m_form.CurrentCompany);
        return;
    }

    // Reset on each start-up; only POSTSILENT turns it on, and silent mode skips the post's
    // confirmation and closing boxes.
    m_form.SilentMode = false;
    const QString action = vb::UCase(arg[8]);
    if (!IsPostAction(action)) {
        result.reason = QStringLiteral("argument 8 is not POST or POSTSILENT, so nothing was posted");
        return;
    }
    if (action == QLatin1String("POSTSILENT")) m_form.SilentMode = true;
    PostFromCommandLine(arg, firstError, result);
}

// Index -1 lets AddSourceTab select the first tab added, whatever was selected before.
void MainCommands::OpenCommandLineSource(const FormLoadArgs& arg) {
    m_form.tabSourceCaptions.clear();
    state.tabSourceIcons.clear();
    m_form.tabSourceIndex = -1;
    const QString kind = vb::UCase(arg[1]);
    // Kinds are compared upper-cased, so "xls" and "Xls" both pick the Excel tab; an unknown or
    // empty kind offers all three tabs and lists nothing.
    if (kind == QLatin1String("XLS")) {
        AddSourceTab(ExcelTab, 5);
        m_form.txtFilePath = arg[2];
        if (!IsBlank(m_form.txtFilePath)) {
            // Checked before listing, so a missing file named on the command line is reported
            // under this location code.
            CheckSourceFile(m_form.txtFilePath, "F01-0003");
            m_sources.LoadExcelSheets(m_form.txtFilePath);
        }
    } else if (kind == QLatin1String("MDB")) {
        AddSourceTab(AccessTab, 6);
        m_form.txtMdbPath = arg[2];
        if (!IsBlank(m_form.txtMdbPath)) {
            CheckSourceFile(m_form.txtMdbPath, "F01-0005");
            m_sources.LoadAccessTables(m_form.txtMdbPath, m_form.txtMDBUser, m_form.txtMDBPass);
        }
    } else if (kind == QLatin1String("ODBC")) {
        AddSourceTab(OdbcTab, 7);
        // Blank user and password arguments keep the values already in the form.
        if (!IsBlank(arg[9])) m_form.txtODBCUser = arg[9];
        if (!IsBlank(arg[10])) m_form.txtPass = arg[10];
        m_form.txtODBCPath = arg[2];
        // A data source name is no file, so it is not checked before listing.
        if (!IsBlank(m_form.txtODBCPath))
            m_sources.LoadODBCTables(m_form.txtODBCPath, m_form.txtODBCUser, m_form.txtPass);
    } else {
        AddSourceTab(ExcelTab, 5);
        AddSourceTab(AccessTab, 6);
        AddSourceTab(OdbcTab, 7);
    }
}

void MainCommands::SelectCommandLineImportType(const QString& importType) {
    // The placeholder is added and selected first, so the box has a known selection even when
    // argument 3 is empty or matches nothing; selecting it may run the loader.
    m_form.cmbTableName.AddItem(SelectImportTypeEntry);
    SelectTableFromCode(int(m_form.cmbTableName.items().indexOf(SelectImportTypeEntry)));
    if (importType.isEmpty()) return;
    const QString wanted = WithoutBlanks(importType);
    const QStringList entries = m_form.cmbTableName.items();
    for (int i = 0; i < entries.size(); ++i) {
        // Spaces are dropped on both sides, so "TRIAL BALANCE" matches an entry "TRIALBALANCE";
        // the first match wins.
        if (WithoutBlanks(entries[i]) == wanted) {
            SelectTableFromCode(i);
            break;
        }
    }
}

void MainCommands::SelectCommandLineCompany(const QString& company) {
    // Selecting by the argument's text finds the first entry equal to it in any letter case, so
    // every further match selects that same entry again: the first match decides.
    ComboBox& companies = m_form.cmbCurrentCompanyList;
    const QString wanted = vb::UCase(company);
    for (int i = 0; i < companies.ListCount(); ++i) {
        if (vb::UCase(companies.List(i)) == wanted) {
            companies.SetListIndex(i);
            m_form.CurrentCompany = companies.Text();
            break;
        }
    }
}

void MainCommands::PostFromCommandLine(const FormLoadArgs& arg, const QString& firstError,
                                       FormLoadResult& result) {
    // Outcomes the run cannot report are outcomes lost, and a second run would post every record
    // again: a report file that cannot be made stops the run before the post.
    if (!arg[5].isEmpty()) {
        const QString problem = ReportFileProblem(arg[5]);
        if (!problem.isEmpty()) {
            result.closed = result.failed = true;
            result.reason =
                QStringLiteral("the report file \"%1\" cannot be created (%2), so nothing was posted")
                    .arg(arg[5], problem);
            return;
        }
    }
    // A load that found no table leaves the grid without columns.
    const bool tableLoaded = m_form.GR1.ColumnCount() > 0;
    // The server's import counter before and after the post gives the records this post sent: 120
    // before and 125 after is 5.
    const quint64 importsBefore = m_tally.ImportsPosted();
    Post();
    const quint64 recordsSent = m_tally.ImportsPosted() - importsBefore;
    // An error of the report itself is told as such below.
    const QString stoppedAt = firstError;
    bool reportWritten = true;
    // The report is written whatever the post's outcome, so rows already sent still get their
    // outcomes saved.
    if (!arg[5].isEmpty()) reportWritten = SaveReport(m_form, arg[5]);

    // The action was checked before the post; the company is compared again after it.
    if (!(arg[4].isEmpty() || arg[4] == m_form.CurrentCompany)) {
        result.reason = QStringLiteral("the company of the last row posted, \"%1\", is not argument 4 \"%2\"")
                            .arg(m_form.CurrentCompany, arg[4]);
        return;
    }
    // From here the run counts as closed; the reasons below are tried in order and only the first
    // that applies is kept.
    result.closed = true;
    if (!stoppedAt.isEmpty()) {
        result.failed = true;
        result.reason = stoppedAt;
    } else if (!arg[3].isEmpty() && m_form.cmbTableName.Text() == SelectImportTypeEntry &&
               m_form.tabSourceCaptions.size() == 1 && !IsBlank(arg[2])) {
        // The source named on the command line was listed, and argument 3 is none of its tables.
        result.failed = true;
        result.reason =
            QStringLiteral("the source \"%1\" offers no table of import type \"%2\"").arg(arg[2], arg[3]);
    } else if (m_lastPost != PostOutcome::Completed) {
        result.failed = true;
        result.reason = PostStopReason();
    } else if (!tableLoaded) {
        result.failed = true;
        result.reason =
            QStringLiteral("no table of import type \"%1\" was loaded from the source").arg(arg[3]);
    } else if (!reportWritten) {
        result.failed = true;
        result.reason = ReportNotWrittenReason(arg[5], recordsSent);
    }
}

// Example: 1 gives "1 record was", while 0 or 7 give "0 records were" or "7 records were".
QString MainCommands::ReportNotWrittenReason(const QString& fileName, quint64 recordsSent) {
    // The records sent are in the server whatever became of their outcomes: the count tells the
    // operator how many to look for there before posting the source again.
    return QStringLiteral("the report file \"%1\" could not be written; %2 sent to the Tally server")
        .arg(fileName, recordsSent == 1 ? QStringLiteral("1 record was")
                                        : QStringLiteral("%1 records were").arg(recordsSent));
}

// NotRun and Completed give an empty reason; PostFromCommandLine asks only when the post did not
// complete.
QString MainCommands::PostStopReason() const {
    switch (m_lastPost) {
    case PostOutcome::NoCompany:
        return QStringLiteral("the post stopped: no company is selected");
    case PostOutcome::NoImportType:
        return QStringLiteral("the post stopped: no import type is selected");
    case PostOutcome::Declined:
        return QStringLiteral("the post was not confirmed");
    case PostOutcome::Failed:
        return QStringLiteral("the post ended at a run-time error (F01-0015)");
    case PostOutcome::NotRun:
    case PostOutcome::Completed:
        break;
    }
    return {};
}

// ---------------------------------------------------------------- Refresh

void MainCommands::cmdRefresh_Click() {
    Guarded(QStringLiteral("Refresh"), [&] { Refresh(); });
}

void MainCommands::Refresh() {
    // Every step is told on the status line's message and stat panels; any throw ends the refresh
    // under F01-0014.
    Trap(m_form.errors(), "F01-0014", [&] {
        SettingsStore& settings = m_form.services().settings;
        const QString server = settings.get(settings::ServerAddress);
        const QString port = settings.get(settings::PortNo);
        // The formats are copied into the form on each refresh, so values changed in the options
        // take effect here.
        m_form.DateFormat = settings.get(settings::DateFormat);
        m_form.DecimalPlaces = settings.get(settings::DecimalPlaces);

        // Without an address or port, the options dialog opens and the refresh ends without
        // contacting the server.
        if (server.isEmpty() || port.isEmpty()) {
            m_dialogs.ShowOptionsDialog();
            return;
        }

        m_form.stat(QStringLiteral("Initializing Tally Engine"), MsgPanel);
        m_form.stat(QStringLiteral("Wait..."), StatPanel);
        const QString url = QStringLiteral("http://") + server + QLatin1Char(':') + port;

        if (!IsTallyRunning(m_transport, url)) {
            m_form.stat(QStringLiteral("Tally is not running."), StatPanel);
            Box(m_form, QStringLiteral("Tally is not running."), QStringLiteral("Tally Search."),
                MsgIcon::Critical);
            return;
        }

        m_form.stat(QStringLiteral("Checking Tally Version"), MsgPanel);
        const QString banner = GetTallyServerBanner(m_transport, url);
        m_form.stat(banner, StatPanel);
        // An empty banner ends the refresh before the company box is cleared, so it keeps its old
        // entries.
        if (banner.isEmpty()) return;

        m_form.stat(QStringLiteral("Getting Current Company List"), MsgPanel);
        // Only the exact setting "Yes" chooses the older query.
        const QStringList list = settings.get(settings::UseOldTally) == QLatin1String("Yes")
                                     ? GetCompanyListOld(m_transport, url)
                                     : GetCompanyList(m_transport, url);

        m_form.stat(QStringLiteral("Reading Current Company List"), MsgPanel);
        ComboBox& companies = m_form.cmbCurrentCompanyList;
        companies.Clear();
        // The last element is the list's terminator and never an entry.
        for (int i = 0; i < list.size() - 1; ++i)
            if (!list[i].contains(QLatin1String("ERROR"), Qt::CaseSensitive)) companies.AddItem(list[i]);

        m_form.stat(QStringLiteral("Getting Current Company"), MsgPanel);
        m_form.CurrentCompany = GetCurrentCompany(m_transport, url, m_form.CurrentCompany);

        // value(1) gives empty text for a list shorter than two, and the error test is then false.
        if (list.value(1).contains(QLatin1String("ERROR"), Qt::CaseSensitive)) {
            m_form.stat(QStringLiteral("Could not find company."), MsgPanel);
            const QString text =
                QStringLiteral("Tally is running.") + CrLf + QStringLiteral("But, could not find company.") +
                CrLf + CrLf + QStringLiteral("Please Check the following settings.") + CrLf +
                QStringLiteral("1. Company is Selected in Tally.") + CrLf +
                QStringLiteral("2. Tally is showing some text as \"ODBC\" in the Calculator Window.") + CrLf +
                QStringLiteral(
                    "3. You have specified correct Server Address and Port Number in Varnel menu Main > "
                    "Options. ") +
                CrLf;
            Box(m_form, text, QStringLiteral("Quibo 1.0"), MsgIcon::Critical);
            return;
        }

        // A company the list does not hold leaves the box unselected: a drop-down list shows entries only.
        if (!m_form.CurrentCompany.isEmpty()) companies.SelectText(m_form.CurrentCompany);
        m_form.stat(QString(), MsgPanel);
    });
}

// ---------------------------------------------------------------- Post

void MainCommands::cmdPost_Click() {
    Guarded(QStringLiteral("Post"), [&] { Post(); });
}

void MainCommands::Post() {
    // Failed is set first so that a throw caught by the trap leaves it; each early return below
    // sets its own outcome.
    m_lastPost = PostOutcome::Failed;
    Trap(m_form.errors(), "F01-0015", [&] {
        {
            // Emptied before the checks below, so even a post stopped for lack of a company leaves
            // empty staging tables. The inner scope ends the transaction and the database before
            // anything is posted.
            LocalDatabase database(m_form.services().dataFolder);
            // One transaction: one write to the disk instead of one per table, and never half emptied.
            LocalTransaction emptying(database);
            for (const QString& table : StagingTablesToEmpty())
                database.execute(QStringLiteral("Delete from ") + table);
            emptying.commit();
        }

        if (m_form.cmbCurrentCompanyList.Text().isEmpty()) {
            Box(m_form, QStringLiteral("Please select a company."), QStringLiteral("Select Company."),
                MsgIcon::None);
            state.focusRequest = QStringLiteral("cmbCurrentCompanyList");
            m_form.menus.mnuSaveR = false;
            m_lastPost = PostOutcome::NoCompany;
            return;
        }

        const QString chosen = m_form.cmbTableName.Text();
        if (chosen == SelectImportTypeEntry || chosen.isEmpty()) {
            Box(m_form, QStringLiteral("Select a Import Type."), QStringLiteral("Import Type"),
                MsgIcon::Critical);
            state.focusRequest = QStringLiteral("cmbTableName");
            m_form.menus.mnuSaveR = false;
            m_lastPost = PostOutcome::NoImportType;
            return;
        }

        // Shown only when the company box holds the entry that stands for Tally's current company.
        if (!m_form.SilentMode && m_form.cmbCurrentCompanyList.Text() == CurrentlySelectedCompany)
            Box(m_form, QStringLiteral("This will post the data to the Currently Selected Company in Tally."),
                QStringLiteral("Selected Company."), MsgIcon::Information);

        // Silent mode takes Yes without asking.
        MsgAnswer answer = MsgAnswer::Yes;
        if (!m_form.SilentMode)
            answer = Box(m_form,
                         QStringLiteral("You have selected  >") + chosen +
                             QStringLiteral("<.  This will pass the data in Tally.") + CrLf +
                             QStringLiteral(" Do you want to continue?"),
                         QStringLiteral("Quibo 1.0. Continue?"), MsgIcon::Information, MsgButtons::YesNo);
        if (answer != MsgAnswer::Yes) {
            m_lastPost = PostOutcome::Declined;
            return;
        }

        const QString importType = vb::UCase(chosen);
        // The custom-format test is handed to RoutePost as a callback rather than a value. An
        // empty procedure name runs nothing, yet the post still ends as completed.
        const QString procedure = RoutePost(importType, [&] { return IsCustomFormat(m_form, importType); });
        if (!procedure.isEmpty()) posters.Run(procedure);

        WorkGrid& grid = m_form.GR1;
        grid.FitColumn(QStringLiteral("PROCESSSTATUS"));
        // A grid without columns (a load that found no table) has no column 1 to fit: nothing to report.
        if (grid.ColumnCount() >= 1) grid.FitColumn(1);
        if (!m_form.SilentMode)
            Box(m_form,
                QStringLiteral("Processing of data Completed.") + CrLf +
                    QStringLiteral("Please check the Errors if any."),
                QStringLiteral("Excel to Tally"), MsgIcon::None);
        // Save Report is enabled only after a completed post; the early returns above disable it.
        m_form.menus.mnuSaveR = true;
        m_lastPost = PostOutcome::Completed;
    });
}

// ---------------------------------------------------------------- report and menus

void MainCommands::mnuSaveR_Click() {
    Guarded(QStringLiteral("Save Report"), [&] {
        Trap(m_form.errors(), "F01-0037", [&] {
            // The file name is built from the data folder, the current company and the clock's
            // time.
            const QString fileName = ReportFileName(m_form.services().dataFolder, m_form.CurrentCompany,
                                                    m_form.services().clock.now());
            // A report that could not be written has already been reported; it is not announced as saved.
            if (!SaveReport(m_form, fileName)) return;
            Box(m_form, QStringLiteral("Report has been saved at following location.") + CrLf + fileName,
                AppInfo::Title(), MsgIcon::None);
        });
    });
}

void MainCommands::ShowOptionsDialog() {
    Trap(m_form.errors(), "F01-0012", [&] { m_dialogs.ShowOptionsDialog(); });
}

void MainCommands::mnuOptions_Click() {
    Guarded(QStringLiteral("Options"), [&] {
        Trap(m_form.errors(), "F01-0036", [&] {
            ShowOptionsDialog();
            // Refresh follows so that the server, port and formats just chosen take effect at
            // once.
            Refresh();
        });
    });
}

void MainCommands::mnuAbout_Click() {
    // Not guarded: the about box opens even while another command runs.
    Trap(m_form.errors(), "F01-0034", [&] { m_dialogs.ShowAboutBox(); });
}

bool MainCommands::QueryUnload() const {
    // A form that is running a command cannot close.
    return !m_form.IsBusy();
}

bool MainCommands::Form_QueryUnload() {
    if (QueryUnload()) return true;
    Refuse(QStringLiteral("Close"));
    return false;
}

// Shared by Exit and Close, which differ only in their location code and the name the refusal
// gives.
void MainCommands::Unload(const char* location, const QString& command) {
    Trap(m_form.errors(), location, [&] {
        if (QueryUnload())
            state.unloaded = true;
        else
            Refuse(command);
    });
}

void MainCommands::mnuExit_Click() {
    Unload("F01-0035", QStringLiteral("Exit"));
}

void MainCommands::cmdClose_Click() {
    Unload("F01-0010", QStringLiteral("Close"));
}

// ---------------------------------------------------------------- source frames

void MainCommands::cmbTableName_Click() {
    Guarded(QStringLiteral("Load"), [&] { RunTableLoader(); });
}

void MainCommands::cmdFilePath_Click() {
    Guarded(QStringLiteral("Load"), [&] { m_sources.cmdFilePath_Click(); });
}

void MainCommands::cmdMDBPath_Click() {
    Guarded(QStringLiteral("Load"), [&] { m_sources.cmdMDBPath_Click(); });
}

void MainCommands::cmdODBCPath_Click() {
    Guarded(QStringLiteral("Load"), [&] { m_sources.cmdODBCPath_Click(); });
}

void MainCommands::txtFilePath_Validate() {
    Guarded(QStringLiteral("Load"), [&] {
        bool cancel = false;
        m_sources.txtFilePath_Validate(cancel);
    });
}

void MainCommands::txtMdbPath_Validate() {
    Guarded(QStringLiteral("Load"), [&] {
        bool cancel = false;
        m_sources.txtMdbPath_Validate(cancel);
    });
}

// ---------------------------------------------------------------- window

void MainCommands::TabData_Click() {
    Trap(m_form.errors(), "F01-0038", [&] {
        state.lstLedgerTreeVisible = false;
        state.lstItemTreeVisible = false;
        state.lstTransactionsVisible = false;
        // Index 1 shows the ledger tree and index 2 the transactions; any other index shows none,
        // and the item tree is never shown here.
        if (m_form.tabDataIndex == 1)
            state.lstLedgerTreeVisible = true;
        else if (m_form.tabDataIndex == 2)
            state.lstTransactionsVisible = true;
    });
}

// Returns the frame shown, or -1 when the selected tab's caption has no frame; every frame then
// stays hidden.
int MainCommands::ShowSelectedFrame() {
    state.frSourceVisible.fill(false);
    const int frame = SourceFrameOf(m_form.TabSourceCaption());
    if (frame >= 0) state.frSourceVisible[size_t(frame)] = true;
    return frame;
}

void MainCommands::ShowSourceFrame() {
    Trap(m_form.errors(), "F01-0039", [&] {
        const int frame = ShowSelectedFrame();
        // The tab strip is made 500 units taller than the frame it shows.
        if (frame >= 0) state.layout.TabSource.Height = state.layout.frSource[size_t(frame)].Height + 500;
    });
}

void MainCommands::SwitchSourceFrame(int index) {
    Trap(m_form.errors(), "F01-0041", [&] {
        m_form.tabSourceIndex = index;
        ShowSelectedFrame();
        // Lays the form out again at its current size so the newly shown frame gets its place.
        Form_Resize(state.layout.Width, state.layout.Height, false);
    });
}

void MainCommands::Form_Resize(int width, int height, bool minimized) {
    Trap(m_form.errors(), "F01-0030", [&] {
        // A minimized window keeps its last layout.
        if (minimized) return;
        FormLayout layout = state.layout;
        layout.Width = width;
        layout.Height = height;
        // Qualified to reach the free layout function rather than this member; its result replaces
        // the whole stored layout.
        state.layout = quibo::Form_Resize(layout, m_form.TabSourceCaption(), false);
    });
}

void MainCommands::ListDblClick(SourceGrid& grid, int row, const char* location) {
    Trap(m_form.errors(), location, [&] {
        // Shows the last column's text of the clicked row; an empty cell shows no box.
        const QString text = grid.TextMatrix(row, grid.Cols() - 1);
        if (!text.isEmpty()) Box(m_form, text, AppInfo::Title(), MsgIcon::None);
    });
}

void MainCommands::lstItemTree_DblClick(int row) {
    ListDblClick(lstItemTree, row, "F01-0031");
}

void MainCommands::lstLedgerTree_DblClick(int row) {
    ListDblClick(m_form.lstLedgerTree, row, "F01-0032");
}

void MainCommands::lstTransactions_DblClick(int row) {
    ListDblClick(lstTransactions, row, "F01-0033");
}

} // namespace quibo
