/*
 * Builds the main window's widgets over a FormModel and its MainCommands, and keeps the two in
 * step. The window itself serves the form as its status line and row yield, and serves the
 * commands as their dialogs when none are given, so commands reach the widgets through these
 * roles. Each user action goes through Run, which runs one command, copies the model back into
 * every widget with SyncFromModel, and closes the window once the commands mark it unloaded. While
 * m_syncing is set, widget signals that would echo the model's own values are ignored. Form_Resize
 * computes the layout in twips, and this window applies it in pixels.
 */
#include "app/view/frmExcel.h"

#include "app/view/ButtonSites.h"
#include "app/view/CheckValue.h"
#include "app/view/dlgIPAddress.h"
#include "app/view/frmAbout.h"
#include "app/view/ImageList.h"
#include "app/view/ModalDialog.h"
#include "app/view/SourceGridModel.h"
#include "app/view/WorkGridModel.h"
#include "base/ErrorReporter.h"
#include "controls/button/QuiboButton.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTimer>

#include <ostream>
#include <utility>
#include <vector>

namespace quibo {

namespace {

// The tab strips draw their tabs in the top 350 twips; the frames start below them.
constexpr int TabBarPixels = 350 / TwipsPerPixel;
// How often a command that yields once per row lets the window repaint.
constexpr int YieldIntervalMs = 40;

// Rounds to the nearest pixel, as qRound does, rather than truncating.
int Px(int twips) {
    return qRound(double(twips) / TwipsPerPixel);
}
// Each of the four values is rounded on its own, so the rounded width can differ by a pixel from
// the rounded right edge minus the rounded left edge.
QRect Px(const TwipsRect& r) {
    return QRect(Px(r.Left), Px(r.Top), Px(r.Width), Px(r.Height));
}

void Place(QWidget* widget, const TwipsRect& rect) {
    widget->setGeometry(Px(rect));
}

QLabel* NewLabel(const char* name, const QString& caption, QWidget* parent, const TwipsRect& rect) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    Place(label, rect);
    return label;
}

QLineEdit* NewBox(const char* name, QWidget* parent, const TwipsRect& rect) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    Place(box, rect);
    return box;
}

// These grids are read-only: they select whole rows one at a time, and cells are never edited in
// place.
QTableView* NewGrid(const char* name, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    // Tab leaves the grid for the next control; the arrow keys move between the cells.
    view->setTabKeyNavigation(false);
    // Rows are 20 pixels high by default, whatever the font.
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setHighlightSections(false);
    return view;
}

// The text is set only when it differs, so a box the user is typing in keeps its cursor; setText
// would move the cursor to the end.
void SetText(QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
}

// The list is refilled only when its items differ from the model's items in content or order.
// Refilling resets the current index, so the index is set from the model afterwards.
void SetCombo(QComboBox* box, const ComboBox& model) {
    QStringList shown;
    for (int i = 0; i < box->count(); ++i)
        shown.append(box->itemText(i));
    if (shown != model.items()) {
        box->clear();
        box->addItems(model.items());
    }
    if (box->currentIndex() != model.ListIndex()) box->setCurrentIndex(model.ListIndex());
}

// Both the check state and the visibility come from the model on every sync.
void SetCheck(QCheckBox* box, const CheckBox& model) {
    if (box->checkState() != CheckStateOf(model.value)) box->setCheckState(CheckStateOf(model.value));
    box->setVisible(model.visible);
}

// Design places of the controls inside the three source frames, in twips.
namespace frame {
// Each rectangle is {Left, Top, Width, Height}. The same design places are used in all three
// frames, so their rows line up when one frame replaces another.
constexpr TwipsRect PathLabel{150, 300, 1500, 255};
constexpr TwipsRect PathBox{1700, 255, 6000, 345};
constexpr TwipsRect PathButton{7850, 210, 1335, 435};
constexpr TwipsRect UserLabel{150, 780, 1500, 255};
constexpr TwipsRect UserBox{1700, 735, 2400, 345};
constexpr TwipsRect PasswordLabel{4300, 780, 1000, 255};
constexpr TwipsRect PasswordBox{5300, 735, 2400, 345};
} // namespace frame

} // namespace

// m_form is built with this window as its status line and row yield, and it reads m_services, so
// m_services must be declared earlier in the class than m_form. The commands use the supplied
// dialogs, or this window's own FormDialogs when none are supplied.
frmExcel::frmExcel(ViewServices services, QWidget* parent)
    : QMainWindow(parent), m_services(std::move(services)),
      m_buttonSites(std::make_unique<ButtonSites>(*this)),
      m_form(FormServices{m_services.messages, m_services.files, static_cast<StatusLineService&>(*this),
                          static_cast<RowYieldService&>(*this), m_services.clock, m_services.settings,
                          m_services.errors, m_services.dataFolder}),
      m_commands(m_form, m_services.transport,
                 m_services.dialogs ? *m_services.dialogs : static_cast<FormDialogs&>(*this),
                 m_services.open) {
    setObjectName(QStringLiteral("frmExcel"));
    BuildMenus();
    BuildStatusBar();
    // The controls must exist first: FitLabels and SetTabOrder find them by object name or
    // pointer, and Connect needs every widget and model.
    BuildControls();
    FitLabels();
    SetTabOrder();
    Connect();
    // The window starts at 12000 by 9000 twips; LayOut grows it later if the layout rules set a
    // larger minimum.
    resize(Px(12000), Px(9000));
    // The first sync shows the model's state before Form_Load runs.
    SyncFromModel();
}

frmExcel::~frmExcel() {
    // Nothing may reach this window's handlers once its members start to go: the
    // widgets are destroyed later, by the base class, and the focus moves as they go.
    qApp->disconnect(this);
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // The models observe the form's grids: they go before the grids do.
    delete m_gr1Model;
    delete m_ledgerModel;
    delete m_itemModel;
    delete m_transactionsModel;
    // The buttons go before their sites do.
    for (QuiboButton* button : {cmdRefresh, cmdFilePath, cmdMDBPath, cmdODBCPath, cmdPost, cmdClose})
        delete button;
}

// ---------------------------------------------------------------- building

void frmExcel::BuildMenus() {
    QMenu* mnuMain = menuBar()->addMenu(QStringLiteral("Main"));
    mnuMain->setObjectName(QStringLiteral("mnuMain"));
    auto add = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    mnuSaveR = add(mnuMain, "mnuSaveR", QStringLiteral("Save Report"));
    mnuOptions = add(mnuMain, "mnuOptions", QStringLiteral("Options"));
    mnuMain->addSeparator()->setObjectName(QStringLiteral("mnuMainSep1"));
    mnuUpdateFormats = add(mnuMain, "mnuUpdateFormats", QStringLiteral("Update Formats"));
    mnuMain->addSeparator()->setObjectName(QStringLiteral("mnuMainSep2"));
    mnuExit = add(mnuMain, "mnuExit", QStringLiteral("Exit"));

    QMenu* mnuHelp = menuBar()->addMenu(QStringLiteral("Help"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
    mnuContent = add(mnuHelp, "mnuContent", QStringLiteral("Content"));
    mnuIndex = add(mnuHelp, "mnuIndex", QStringLiteral("Index"));
    mnuSearch = add(mnuHelp, "mnuSearch", QStringLiteral("Search"));
    mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuHelpSep1"));
    mnuSupport = add(mnuHelp, "mnuSupport", QStringLiteral("Technical Support"));
    mnuHelp->addSeparator()->setObjectName(QStringLiteral("mnuHelpSep2"));
    mnuAbout = add(mnuHelp, "mnuAbout", QStringLiteral("About Quibo 1.0"));
}

void frmExcel::BuildStatusBar() {
    QStatusBar* SB = statusBar();
    SB->setObjectName(QStringLiteral("SB"));
    auto panel = [SB](const char* key, bool permanent) {
        auto* label = new QLabel(SB);
        label->setObjectName(QStringLiteral("SB.") + QString::fromLatin1(key));
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setContentsMargins(3, 0, 3, 0);
        if (permanent)
            SB->addPermanentWidget(label);
        else
            SB->addWidget(label);
        return label;
    };
    // The message and status panels stretch on the left, while the date and time panels stay on
    // the right as permanent widgets.
    panelMsg = panel("msg", false);
    panelStat = panel("stat", false);
    panelDate = panel("Date", true);
    panelTime = panel("Time", true);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, &frmExcel::ShowClock);
    // The clock ticks once a second, and the direct ShowClock call fills the panels without
    // waiting for the first tick.
    clock->start(1000);
    ShowClock();
}

void frmExcel::BuildControls() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    setCentralWidget(central);

    // Panels first: the frames and lists drawn over them come later.
    TabSourcePanel = new QFrame(central);
    TabSourcePanel->setObjectName(QStringLiteral("TabSourcePanel"));
    TabSourcePanel->setFrameShape(QFrame::StyledPanel);
    TabDataPanel = new QFrame(central);
    TabDataPanel->setObjectName(QStringLiteral("TabDataPanel"));
    TabDataPanel->setFrameShape(QFrame::StyledPanel);

    // Top to bottom, as the window reads; the order of making is the order of stacking.
    Label17 = NewLabel("Label17", QStringLiteral("Open Companies List"), central, {});
    cmbCurrentCompanyList = new QComboBox(central);
    cmbCurrentCompanyList->setObjectName(QStringLiteral("cmbCurrentCompanyList"));
    // The QuiboButtons are made by m_buttonSites, and the destructor deletes them explicitly
    // before the sites are destroyed.
    cmdRefresh = m_buttonSites->NewButton(QStringLiteral("cmdRefresh"), QStringLiteral("&Refresh"), central);
    BuildSourceFrames(central);
    BuildDataArea(central);
    BuildCommandRow(central);

    // The tab bars are raised last so they stay above the panels and frames that overlap their
    // strip.
    TabSource->raise();
    TabData->raise();
}

void frmExcel::BuildSourceFrames(QWidget* central) {
    TabSource = new QTabBar(central);
    TabSource->setObjectName(QStringLiteral("TabSource"));
    TabSource->setIconSize(QSize(16, 16));
    TabSource->setDrawBase(false);
    TabSource->setExpanding(false);

    // Only one of the three frames shows at a time; SyncFromModel sets each frame's visibility
    // from frSourceVisible.
    static const char* frameNames[] = {"frSource(0)", "frSource(1)", "frSource(2)"};
    for (size_t i = 0; i < frSource.size(); ++i) {
        frSource[i] = new QGroupBox(central);
        frSource[i]->setObjectName(QString::fromLatin1(frameNames[i]));
    }
    NewLabel("Label1", QStringLiteral("Excel File Path"), frSource[0], frame::PathLabel);
    txtFilePath = NewBox("txtFilePath", frSource[0], frame::PathBox);
    cmdFilePath =
        m_buttonSites->NewButton(QStringLiteral("cmdFilePath"), QStringLiteral("File Path"), frSource[0]);
    Place(cmdFilePath, frame::PathButton);

    NewLabel("Label4", QStringLiteral("Access File Path"), frSource[1], frame::PathLabel);
    txtMdbPath = NewBox("txtMdbPath", frSource[1], frame::PathBox);
    cmdMDBPath =
        m_buttonSites->NewButton(QStringLiteral("cmdMDBPath"), QStringLiteral("File Path"), frSource[1]);
    Place(cmdMDBPath, frame::PathButton);
    NewLabel("Label5", QStringLiteral("User Name"), frSource[1], frame::UserLabel);
    txtMDBUser = NewBox("txtMDBUser", frSource[1], frame::UserBox);
    NewLabel("Label6", QStringLiteral("Password"), frSource[1], frame::PasswordLabel);
    txtMDBPass = NewBox("txtMDBPass", frSource[1], frame::PasswordBox);

    NewLabel("Label2", QStringLiteral("ODBC DSN Name"), frSource[2], frame::PathLabel);
    txtODBCPath = NewBox("txtODBCPath", frSource[2], frame::PathBox);
    cmdODBCPath =
        m_buttonSites->NewButton(QStringLiteral("cmdODBCPath"), QStringLiteral("Import"), frSource[2]);
    Place(cmdODBCPath, frame::PathButton);
    NewLabel("Label7", QStringLiteral("User Name"), frSource[2], frame::UserLabel);
    txtODBCUser = NewBox("txtODBCUser", frSource[2], frame::UserBox);
    NewLabel("Label8", QStringLiteral("Password"), frSource[2], frame::PasswordLabel);
    txtPass = NewBox("txtPass", frSource[2], frame::PasswordBox);
    txtPass->setEchoMode(QLineEdit::Password);
    // The password shows as "*", whatever the style's own mask character.
    txtPass->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

void frmExcel::BuildDataArea(QWidget* central) {
    TabData = new QTabBar(central);
    TabData->setObjectName(QStringLiteral("TabData"));
    TabData->setDrawBase(false);
    TabData->setExpanding(false);
    TabData->addTab(QStringLiteral("Imported Data"));
    // One tab: nothing to choose with the keyboard, so Tab passes on to the grid.
    TabData->setFocusPolicy(Qt::NoFocus);

    // GR1 and lstLedgerTree share one rectangle; the user works with GR1, so the
    // source table as read sits below it, collapsed until the user drags it open.
    DataSplitter = new QSplitter(Qt::Vertical, central);
    DataSplitter->setObjectName(QStringLiteral("DataSplitter"));
    GR1 = NewGrid("GR1", DataSplitter);
    lstLedgerTree = NewGrid("lstLedgerTree", DataSplitter);
    DataSplitter->addWidget(GR1);
    DataSplitter->addWidget(lstLedgerTree);
    DataSplitter->setCollapsible(0, false);
    // Sizes {1, 0} give all the height to GR1. Because GR1 cannot collapse, dragging the splitter
    // can only open or close the ledger list.
    DataSplitter->setSizes({1, 0});
    // A list collapsed out of sight takes no focus: Tab goes on past it.
    lstLedgerTree->setFocusPolicy(Qt::NoFocus);
    connect(DataSplitter, &QSplitter::splitterMoved, this, [this] {
        // The ledger list accepts focus only while the splitter leaves it some height.
        lstLedgerTree->setFocusPolicy(DataSplitter->sizes().value(1) > 0 ? Qt::StrongFocus : Qt::NoFocus);
    });
    lstItemTree = NewGrid("lstItemTree", central);
    lstTransactions = NewGrid("lstTransactions", central);

    // The icon provider maps an image-list index to its icon; an index with no icon shows nothing
    // in the cell.
    m_gr1Model = new WorkGridModel(m_form.GR1);
    m_gr1Model->setIconProvider([](int index) -> QVariant {
        const QIcon icon = ImageList::Icon(index);
        return icon.isNull() ? QVariant() : QVariant(icon);
    });
    GR1->setModel(m_gr1Model);
    // The ledger model observes the form's grid, while the item and transaction models observe the
    // commands' grids. All four models are deleted in the destructor before those grids go.
    m_ledgerModel = new SourceGridModel(m_form.lstLedgerTree);
    lstLedgerTree->setModel(m_ledgerModel);
    m_itemModel = new SourceGridModel(m_commands.lstItemTree);
    lstItemTree->setModel(m_itemModel);
    m_transactionsModel = new SourceGridModel(m_commands.lstTransactions);
    lstTransactions->setModel(m_transactionsModel);
}

void frmExcel::BuildCommandRow(QWidget* central) {
    cmdPost = m_buttonSites->NewButton(QStringLiteral("cmdPost"), QStringLiteral("&Post"), central);
    cmbTableName = new QComboBox(central);
    cmbTableName->setObjectName(QStringLiteral("cmbTableName"));
    // The drop-down list is at least 3600 twips wide, even when the box itself is narrower.
    cmbTableName->view()->setMinimumWidth(Px(3600));
    chkChkMst = new QCheckBox(QStringLiteral("Check Masters before posting Vouchers"), central);
    chkChkMst->setObjectName(QStringLiteral("chkChkMst"));
    chkSkipMst = new QCheckBox(QStringLiteral("Ignore if already exists."), central);
    chkSkipMst->setObjectName(QStringLiteral("chkSkipMst"));
    cmdClose = m_buttonSites->NewButton(QStringLiteral("cmdClose"), QStringLiteral("&Close"), central);
}

void frmExcel::Connect() {
    // run wraps a MainCommands handler, so every button and menu item goes through Run and the
    // window resyncs after the command.
    auto run = [this](void (MainCommands::*handler)()) {
        return [this, handler] { Run([this, handler] { (m_commands.*handler)(); }); };
    };
    connect(cmdRefresh, &QuiboButton::Click, this, run(&MainCommands::cmdRefresh_Click));
    connect(cmdPost, &QuiboButton::Click, this, run(&MainCommands::cmdPost_Click));
    connect(cmdClose, &QuiboButton::Click, this, run(&MainCommands::cmdClose_Click));
    connect(cmdFilePath, &QuiboButton::Click, this, run(&MainCommands::cmdFilePath_Click));
    connect(cmdMDBPath, &QuiboButton::Click, this, run(&MainCommands::cmdMDBPath_Click));
    connect(cmdODBCPath, &QuiboButton::Click, this, run(&MainCommands::cmdODBCPath_Click));
    connect(mnuSaveR, &QAction::triggered, this, run(&MainCommands::mnuSaveR_Click));
    connect(mnuOptions, &QAction::triggered, this, run(&MainCommands::mnuOptions_Click));
    connect(mnuUpdateFormats, &QAction::triggered, this, run(&MainCommands::mnuUpdateFormats_Click));
    connect(mnuExit, &QAction::triggered, this, run(&MainCommands::mnuExit_Click));
    connect(mnuContent, &QAction::triggered, this, run(&MainCommands::mnuContent_Click));
    connect(mnuAbout, &QAction::triggered, this, run(&MainCommands::mnuAbout_Click));

    connect(cmbCurrentCompanyList, &QComboBox::activated, this, [this](int index) {
        // Picking a company only changes the model's index; no command runs.
        if (!m_syncing) m_form.cmbCurrentCompanyList.SetListIndex(index);
    });
    connect(cmbTableName, &QComboBox::activated, this, [this](int index) {
        // A table chosen while a command is busy is dropped; EnableForRunState also disables this
        // combo while a command runs.
        if (m_syncing || m_form.IsBusy()) return;
        m_form.cmbTableName.SetListIndex(index);
        Run([this] { m_commands.cmbTableName_Click(); });
    });
    connect(TabSource, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_syncing) Run([this, index] { m_commands.SwitchSourceFrame(index); });
    });
    // tabBarClicked is used because the single tab never changes, so currentChanged would never
    // fire. tabDataIndex counts from 1, so a click on the first tab stores 1, and a click off any
    // tab (index -1) is ignored.
    connect(TabData, &QTabBar::tabBarClicked, this, [this](int index) {
        if (m_syncing || index < 0) return;
        m_form.tabDataIndex = index + 1;
        Run([this] { m_commands.TabData_Click(); });
    });

    auto edits = [this](QLineEdit* box, QString FormModel::*field) {
        // textEdited fires only for the user's typing and not for setText, so a sync never writes
        // its own text back into the model.
        connect(box, &QLineEdit::textEdited, this,
                [this, field](const QString& text) { m_form.*field = text; });
    };
    edits(txtFilePath, &FormModel::txtFilePath);
    edits(txtMdbPath, &FormModel::txtMdbPath);
    edits(txtMDBUser, &FormModel::txtMDBUser);
    edits(txtMDBPass, &FormModel::txtMDBPass);
    edits(txtODBCPath, &FormModel::txtODBCPath);
    edits(txtODBCUser, &FormModel::txtODBCUser);
    edits(txtPass, &FormModel::txtPass);
    // Focus changes drive both the button sites and the validation of the path boxes; see
    // OnFocusChanged.
    connect(qApp, &QApplication::focusChanged, this, &frmExcel::OnFocusChanged);

    auto checks = [this](QCheckBox* box, CheckBox FormModel::*field) {
        connect(box, &QCheckBox::stateChanged, this, [this, field](int state) {
            // stateChanged also fires for programmatic changes, hence the m_syncing check, even
            // though SyncFromModel blocks these boxes' signals as well.
            if (!m_syncing) (m_form.*field).value = CheckValueOf(static_cast<Qt::CheckState>(state));
        });
    };
    checks(chkChkMst, &FormModel::chkChkMst);
    checks(chkSkipMst, &FormModel::chkSkipMst);

    // The lists count their rows as the flex grids do: row 0 holds the field names.
    auto doubleClicks = [this](QTableView* list, void (MainCommands::*handler)(int)) {
        connect(list, &QTableView::doubleClicked, this, [this, handler](const QModelIndex& index) {
            // A double-click on the first data row, which is view row 0, calls the handler with 1.
            Run([this, handler, index] { (m_commands.*handler)(index.row() + 1); });
        });
    };
    doubleClicks(lstLedgerTree, &MainCommands::lstLedgerTree_DblClick);
    doubleClicks(lstItemTree, &MainCommands::lstItemTree_DblClick);
    doubleClicks(lstTransactions, &MainCommands::lstTransactions_DblClick);

    // The model asks the view to fit a column to its contents, and to select and scroll to a row
    // the model picks.
    connect(m_gr1Model, &GridModelBase::fitColumnRequested, GR1, &QTableView::resizeColumnToContents);
    connect(m_gr1Model, &GridModelBase::selectedRowChanged, GR1, [this](int row) {
        GR1->selectRow(row);
        GR1->scrollTo(m_gr1Model->index(row, 0));
    });
    connect(m_ledgerModel, &GridModelBase::fitColumnRequested, lstLedgerTree,
            &QTableView::resizeColumnToContents);
}

// ---------------------------------------------------------------- commands

FormLoadResult frmExcel::Form_Load(const CommandArgs& args) {
    FormLoadResult result;
    // The result is filled inside Run, so the sync and the unload check still happen after
    // loading.
    Run([&] { result = m_commands.Form_Load(args); });
    return result;
}

void frmExcel::Run(const std::function<void()>& command) {
    command();
    SyncFromModel();
    // close() goes through closeEvent, which asks Form_QueryUnload before the window actually
    // closes.
    if (m_commands.state.unloaded) close();
}

void frmExcel::OnFocusChanged(QWidget* old, QWidget* now) {
    // FollowFocus runs on every focus change, including changes between windows, before the checks
    // below.
    m_buttonSites->FollowFocus();
    // The path boxes are checked when the focus moves on to another control of this window.
    if (!now || now->window() != this || m_syncing) return;
    // Leaving txtFilePath or txtMdbPath for another control of this window runs that box's
    // Validate; moving to a dialog or another window does not.
    if (old == txtFilePath)
        Run([this] { m_commands.txtFilePath_Validate(); });
    else if (old == txtMdbPath)
        Run([this] { m_commands.txtMdbPath_Validate(); });
}

void frmExcel::ShowOptionsDialog() {
    // The options dialog gets the settings store and has this window as parent, so ExecModal hands
    // the focus back here when it closes.
    dlgIPAddress dialog(m_services.settings, this);
    ExecModal(dialog);
}

void frmExcel::ShowAboutBox() {
    frmAbout about(m_services.messages, this);
    ExecModal(about);
}

void frmExcel::closeEvent(QCloseEvent* event) {
    // A refused unload keeps the window open. An accepted one marks the state unloaded and emits
    // Closed, which ends the loop in WaitUntilClosed.
    if (!m_commands.Form_QueryUnload()) {
        event->ignore();
        return;
    }
    m_commands.state.unloaded = true;
    event->accept();
    emit Closed();
}

int frmExcel::WaitUntilClosed(const FormLoadResult& result, std::ostream& err) {
    // The local event loop runs only while the window is still loaded; if Form_Load already
    // unloaded it, the exit status is returned at once.
    if (!m_commands.state.unloaded) {
        QEventLoop untilClosed;
        connect(this, &frmExcel::Closed, &untilClosed, &QEventLoop::quit);
        show();
        // The user sees why the post asked for never started, over the window it left open.
        if (result.stoppedBeforePosting) m_services.messages.show(StopReasonBox(result));
        // The box may itself lead to the window closing, and Closed would then have been emitted
        // before the loop started, so unloaded is checked again to avoid waiting forever.
        if (!m_commands.state.unloaded) untilClosed.exec();
    }
    return ExitStatus(result, err);
}

// ---------------------------------------------------------------- showing the model

void frmExcel::panelChanged(const QString& key, const QString& text) {
    // Only the msg and stat panels are set here; any other key is ignored.
    if (key == QLatin1String("msg"))
        panelMsg->setText(text);
    else if (key == QLatin1String("stat"))
        panelStat->setText(text);
}

void frmExcel::yield() {
    // Syncing at most once every 40 ms keeps a per-row yield cheap: if 1000 rows take 200 ms, the
    // window syncs about 5 times, and every other call returns at once.
    if (m_sinceSync.isValid() && m_sinceSync.elapsed() < YieldIntervalMs) return;
    SyncFromModel();
    // processEvents lets paints and clicks run during a long command; the sync just before has
    // already disabled, through EnableForRunState, whatever must wait.
    QCoreApplication::processEvents();
    m_sinceSync.restart();
}

void frmExcel::ShowClock() {
    const QDateTime now = m_services.clock.now();
    // Uses the default locale's short date and short time formats.
    const QLocale locale;
    panelDate->setText(locale.toString(now.date(), QLocale::ShortFormat));
    panelTime->setText(locale.toString(now.time(), QLocale::ShortFormat));
}

void frmExcel::SyncFromModel() {
    // While this flag is set, the handlers connected in Connect ignore the changes this method
    // makes to the widgets.
    m_syncing = true;
    const MainWindowState& state = m_commands.state;
    setWindowTitle(state.caption);

    {
        // The tab bar's signals are blocked so that rebuilding it or setting its index does not
        // run SwitchSourceFrame.
        const QSignalBlocker block(TabSource);
        QStringList shown;
        for (int i = 0; i < TabSource->count(); ++i)
            shown.append(TabSource->tabText(i));
        // Tabs are rebuilt only when the captions differ. A tab without an icon entry gets index
        // -1, which the image list is given as it stands.
        if (shown != m_form.tabSourceCaptions) {
            while (TabSource->count() > 0)
                TabSource->removeTab(0);
            for (int i = 0; i < m_form.tabSourceCaptions.size(); ++i)
                TabSource->addTab(ImageList::Icon(state.tabSourceIcons.value(i, -1)),
                                  m_form.tabSourceCaptions[i]);
        }
        if (TabSource->currentIndex() != m_form.tabSourceIndex)
            TabSource->setCurrentIndex(m_form.tabSourceIndex);
    }
    for (size_t i = 0; i < frSource.size(); ++i)
        frSource[i]->setVisible(state.frSourceVisible[i]);

    SetText(txtFilePath, m_form.txtFilePath);
    SetText(txtMdbPath, m_form.txtMdbPath);
    SetText(txtMDBUser, m_form.txtMDBUser);
    SetText(txtMDBPass, m_form.txtMDBPass);
    SetText(txtODBCPath, m_form.txtODBCPath);
    SetText(txtODBCUser, m_form.txtODBCUser);
    SetText(txtPass, m_form.txtPass);
    {
        const QSignalBlocker a(cmbCurrentCompanyList), b(cmbTableName), c(chkChkMst), d(chkSkipMst);
        SetCombo(cmbCurrentCompanyList, m_form.cmbCurrentCompanyList);
        SetCombo(cmbTableName, m_form.cmbTableName);
        SetCheck(chkChkMst, m_form.chkChkMst);
        SetCheck(chkSkipMst, m_form.chkSkipMst);
    }
    // The two panels are read back from the model here as well as in panelChanged, so a sync also
    // catches text set while no notification reached the window.
    panelMsg->setText(m_form.SB.panel(QStringLiteral("msg")));
    panelStat->setText(m_form.SB.panel(QStringLiteral("stat")));

    mnuSaveR->setVisible(m_form.menus.mnuSaveR);
    mnuIndex->setVisible(m_form.menus.mnuIndex);
    mnuSearch->setVisible(m_form.menus.mnuSearch);
    mnuSupport->setVisible(m_form.menus.mnuSupport);

    GR1->setVisible(true);
    lstLedgerTree->setVisible(state.lstLedgerTreeVisible);
    lstItemTree->setVisible(state.lstItemTreeVisible);
    lstTransactions->setVisible(state.lstTransactionsVisible);

    EnableForRunState();

    // A focus request names a child by object name. It is served once and cleared whether or not
    // that child is found.
    if (!state.focusRequest.isEmpty()) {
        if (auto* target = findChild<QWidget*>(state.focusRequest)) target->setFocus();
        m_commands.state.focusRequest.clear();
    }
    // The controls are placed from the layout last computed; the layout is not computed again
    // here.
    ApplyLayout();
    m_syncing = false;
}

void frmExcel::EnableForRunState() {
    // Disabling the control that holds the focus pushes the focus on; it comes back when the
    // command ends, unless the user has put it somewhere else meanwhile.
    QWidget* const focused = focusWidget();
    // What changes the model without a command waits while one runs; commands are refused by the
    // run guard, which says so.
    const bool idle = !m_form.IsBusy();
    for (QWidget* w :
         std::initializer_list<QWidget*>{cmbCurrentCompanyList, cmbTableName, TabSource, TabData, frSource[0],
                                         frSource[1], frSource[2], chkChkMst, chkSkipMst})
        w->setEnabled(idle);
    if (!idle) {
        // Only the first focus move during a busy period is remembered, both the control that lost
        // the focus and the one it went to; later disablings do not overwrite it.
        if (focused && focusWidget() != focused && !m_focusToRestore) {
            m_focusToRestore = focused;
            m_focusParkedOn = focusWidget();
        }
        return;
    }
    // The focus goes back only if it still sits where the disabling left it and the old control
    // can take it. Otherwise the user moved it, and it stays where it is.
    if (m_focusToRestore && focusWidget() == m_focusParkedOn && m_focusToRestore->isVisible() &&
        m_focusToRestore->isEnabled())
        m_focusToRestore->setFocus();
    m_focusToRestore = nullptr;
    m_focusParkedOn = nullptr;
}

void frmExcel::FitLabels() {
    // The frames' captions are placed in twips for the design's font; the platform's may set them
    // wider or taller. A caption then takes what it needs, and the boxes of its column start that much
    // later, all of them, so that they keep one left edge across the frames.
    using Row = std::pair<const char*, const char*>; // caption, box
    // There are two columns: the path and user captions share one width, and the two password
    // captions share another, so the boxes in each column keep one left edge.
    static const std::vector<std::vector<Row>> columns = {{{"Label1", "txtFilePath"},
                                                           {"Label4", "txtMdbPath"},
                                                           {"Label5", "txtMDBUser"},
                                                           {"Label2", "txtODBCPath"},
                                                           {"Label7", "txtODBCUser"}},
                                                          {{"Label6", "txtMDBPass"}, {"Label8", "txtPass"}}};
    const int gap = Px(50);
    for (const std::vector<Row>& column : columns) {
        int widest = 0;
        for (const Row& row : column)
            widest = qMax(widest, findChild<QLabel*>(QString::fromLatin1(row.first))->sizeHint().width());
        for (const auto& [labelName, boxName] : column) {
            auto* label = findChild<QLabel*>(QString::fromLatin1(labelName));
            auto* box = findChild<QLineEdit*>(QString::fromLatin1(boxName));
            const int height = label->sizeHint().height();
            // A caption taller than its design box grows by the difference, half above and half
            // below, so it stays centred on the same line: 17 pixels against 15 moves it up 1.
            if (height > label->height())
                label->setGeometry(label->x(), label->y() - (height - label->height()) / 2, label->width(),
                                   height);
            // Up to the box a caption may use all the design gives it; past it the box moves on.
            const int room = box->x() - label->x();
            // The caption is at least as wide as the column's widest caption; beyond that it may
            // keep its design width only up to the box's left edge.
            label->resize(qMax(widest, qMin(label->width(), room)), label->height());
            if (label->width() > room) {
                // The box moves right past the caption plus a gap and narrows by the same amount,
                // so its right edge stays put. With room 100 and a caption 120 wide, it moves and
                // narrows by 20 plus the gap.
                const int shift = label->width() - room + gap;
                box->setGeometry(box->x() + shift, box->y(), box->width() - shift, box->height());
            }
        }
    }
}

void frmExcel::SetTabOrder() {
    // Reading order: the company row, the source tabs and the shown frame's controls, the grids, the
    // command row. Hidden frames and lists drop out of the chain by themselves.
    QWidget* const order[] = {cmbCurrentCompanyList,
                              cmdRefresh,
                              TabSource,
                              txtFilePath,
                              cmdFilePath,
                              txtMdbPath,
                              cmdMDBPath,
                              txtMDBUser,
                              txtMDBPass,
                              txtODBCPath,
                              cmdODBCPath,
                              txtODBCUser,
                              txtPass,
                              GR1,
                              lstLedgerTree,
                              lstItemTree,
                              lstTransactions,
                              cmdPost,
                              cmbTableName,
                              chkChkMst,
                              chkSkipMst,
                              cmdClose};
    // Each pair links one control to the next, which builds a single chain in the array's order.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
}

// ---------------------------------------------------------------- layout

void frmExcel::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayOut();
}

void frmExcel::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Maximising or minimising changes the window state and may not come with a resize event, so
    // the layout is redone here as well.
    if (event->type() == QEvent::WindowStateChange) LayOut();
}

void frmExcel::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Shown with no control holding the focus, the first stop of the tab order takes it, as on any
    // form: the platform may activate the window without giving it to anyone.
    if (!focusWidget()) focusNextPrevChild(true);
    // Shown by the program rather than restored by the window system, the window asks for the
    // keyboard: without a window manager that hands it to new windows, it would stay inactive and
    // no control would show the focus.
    if (!event->spontaneous()) activateWindow();
}

void frmExcel::LayOut() {
    // The rules work on the window's outer size, frame included, and read the sizes they do not
    // set from the controls: the label and the check boxes are as wide as their captions here.
    const QSize outer = frameGeometry().size();
    // The layout rules keep their state in the commands; the sizes measured here are written into
    // that state before Form_Resize reads them.
    FormLayout& sizes = m_commands.state.layout;
    // Measured pixels are handed to the rules in twips, as pixels times TwipsPerPixel.
    sizes.SBHeight = statusBar()->sizeHint().height() * TwipsPerPixel;
    sizes.Label17.Width = Label17->sizeHint().width() * TwipsPerPixel;
    sizes.chkChkMst.Width = chkChkMst->sizeHint().width() * TwipsPerPixel;
    sizes.chkSkipMst.Width = chkSkipMst->sizeHint().width() * TwipsPerPixel;
    // The rules also learn whether the window is minimised.
    m_commands.Form_Resize(outer.width() * TwipsPerPixel, outer.height() * TwipsPerPixel, isMinimized());
    ApplyLayout();

    // A window below the minimum grows to it; the growth lays it out again.
    const FormLayout& f = m_commands.state.layout;
    // f.Width and f.Height are the rules' outer size in twips. A positive difference from the
    // current outer size is how far short the window falls: 800 pixels wanted against 700 grows it
    // by 100.
    const int growW = Px(f.Width) - outer.width();
    const int growH = Px(f.Height) - outer.height();
    // The growth is added to the client size, because resize works on that size; a minimised
    // window is not grown.
    if (!isMinimized() && (growW > 0 || growH > 0))
        resize(width() + qMax(0, growW), height() + qMax(0, growH));
}

void frmExcel::ApplyLayout() {
    const FormLayout& f = m_commands.state.layout;
    Place(Label17, f.Label17);
    Place(cmbCurrentCompanyList, f.cmbCurrentCompanyList);
    Place(cmdRefresh, f.cmdRefresh);
    Place(cmdPost, f.cmdPost);
    Place(cmdClose, f.cmdClose);
    Place(cmbTableName, f.cmbTableName);
    Place(chkChkMst, f.chkChkMst);
    Place(chkSkipMst, f.chkSkipMst);

    const QRect source = Px(f.TabSource);
    // The tab bar takes only the top TabBarPixels of the rectangle. The panel below it starts one
    // pixel higher so its border meets the tabs.
    TabSource->setGeometry(source.left(), source.top(), source.width(), TabBarPixels);
    TabSourcePanel->setGeometry(source.adjusted(0, TabBarPixels - 1, 0, 0));
    for (size_t i = 0; i < frSource.size(); ++i)
        Place(frSource[i], f.frSource[i]);

    const QRect data = Px(f.TabData);
    TabData->setGeometry(data.left(), data.top(), data.width(), TabBarPixels);
    TabDataPanel->setGeometry(data.adjusted(0, TabBarPixels - 1, 0, 0));
    // The splitter takes GR1's rectangle, so GR1 and the ledger list share that space.
    Place(DataSplitter, f.GR1);
    Place(lstItemTree, f.lstItemTree);
    Place(lstTransactions, f.lstTransactions);
}

} // namespace quibo
