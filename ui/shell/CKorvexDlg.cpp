#include "ui/shell/CKorvexDlg.h"

#include "app/Messages.h"
#include "app/StateFolder.h"
#include "res/ResourceIds.h"
#include "res/Templates.h"
#include "ui/bulk/ListCommands.h"
#include "ui/compare/CompareCommand.h"
#include "ui/list/ColumnFitting.h"
#include "ui/list/EditActions.h"
#include "ui/list/FindField.h"
#include "ui/list/HistoryStep.h"
#include "ui/list/ListCellDelegate.h"
#include "ui/list/ListFills.h"
#include "ui/list/ListFilter.h"
#include "ui/list/ListSelection.h"
#include "ui/list/RecordEditing.h"
#include "ui/shell/CAboutDlg.h"
#include "ui/shell/CounterFields.h"
#include "ui/shell/FileCommands.h"
#include "ui/shell/FileDrop.h"
#include "ui/shell/GuideTopic.h"
#include "ui/shell/JournalKeeping.h"
#include "ui/shell/ListEvents.h"
#include "ui/shell/RecoveryOffer.h"
#include "ui/shell/MainMenu.h"
#include "ui/shell/RecentFilesMenu.h"
#include "ui/shell/ShownCharset.h"
#include "ui/shell/SiblingTools.h"
#include "ui/shell/VersionText.h"
#include "ui/shell/WindowLayout.h"
#include "ui/widgets/AccessKeys.h"
#include "ui/widgets/HelpWindow.h"
#include "ui/widgets/MinimisedIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace korvex {

CKorvexDlg::CKorvexDlg(ProgramState& state, Platform& platform)
    : ModalDialog(nullptr),
      comSetDlg(platform),
      satEditDlg(state, platform, this),
      tpEditDlg(state, platform, this),
      progEditDlg(state, platform, this),
      state_(state),
      platform_(platform),
      document_(state),
      changes_(state, document_),
      tree_(state)
{
    // What the user left last time: recent files, layout, folders.
    state_.settings() = Settings(KorvexSettingsFile());
    // A window with caption, system menu, minimise and maximise boxes, as
    // large as the user wants it and never smaller than its template.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    res::BuildResizableDialog(this, res::MainDialogTemplate(), res::MainDialogAnchors());

    channelTree = res::FindControl<QTreeWidget>(this, res::IDC_CHANNEL_TREE);
    tree_.SetWidget(channelTree);
    channelList = res::FindControl<QTableView>(this, res::IDC_CHANNEL_LIST);
    kindTabs = res::FindControl<QTabBar>(this, res::IDC_KIND_TABS);
    findField = res::FindControl<QLineEdit>(this, res::IDC_FILTER);
    statusLine = res::FindControl<QLabel>(this, res::IDC_STATUS);
    findField->setPlaceholderText(QStringLiteral("Find a channel: name or number (Ctrl+F)"));
    findField->setClearButtonEnabled(true);
    listModel_ = new ChannelListModel(this);
    listFilter_ = new ListFilter(listModel_, this);
    channelList->setModel(listFilter_);
    channelList->setItemDelegate(new ListCellDelegate(channelList));
    editActions = new EditActions(this, channelList);
    selection_ = std::make_unique<ListSelection>(channelList, listFilter_, listModel_);
    find_ = std::make_unique<FindField>(findField, *selection_, statusLine, state_.list(),
                                        [this] { UpdateEditActions(); });
    counters_ = std::make_unique<CounterFields>(this);
    tools_ = std::make_unique<SiblingTools>(platform, this);
    columns_ = std::make_unique<ColumnFitting>(channelList, listModel_, state.settings());
    layout_ = std::make_unique<WindowLayout>(
        state.settings(), WindowLayout::Parts{this, channelTree, channelList, findField, kindTabs,
                                              &state.list().radioMode, columns_.get()});
    charset_ = std::make_unique<ShownCharset>(state, listModel_, tree_);
    journal_ = std::make_unique<JournalKeeping>(state, document_, changes_, statusLine);
    changes_.AddListener(*this);
    step_ = std::make_unique<HistoryStep>(changes_, statusLine);
    arrange_ = std::make_unique<ArrangeCommands>(
        state, platform, document_, *step_,
        ArrangeCommands::Parts{this, editActions, selection_.get(), findField, statusLine});
    editing_ = std::make_unique<RecordEditing>(state, changes_, satEditDlg, tpEditDlg, progEditDlg);
    files_ = std::make_unique<FileCommands>(
        state, platform, document_, this, statusLine,
        FileCommands::Show{[this] { ShowNewlyOpenedImage(); }, [this] { ShowSaved(); }});
    listCommands_ = std::make_unique<ListCommands>(
        state, platform, document_, *step_,
        ListCommands::Parts{this, editActions, selection_.get(), statusLine, &selectedSat},
        [this](std::uint32_t tab) { ShowAllPrograms(tab); });
    compare_ = std::make_unique<CompareCommand>(
        state, platform,
        CompareCommand::Parts{this, findField, statusLine, channelList, listModel_, listFilter_, &tree_},
        [this] { FillList(state_.list().ListType); });
    recovery_ = std::make_unique<RecoveryOffer>(
        RecoveryOffer::Parts{state, platform, document_, changes_, journal_->Writer(), *files_, *compare_, this,
                             statusLine},
        [this] { ShowOpenedImage(); });
    events_ = std::make_unique<ListEvents>(ListEvents::Parts{channelList, findField, statusLine, editActions,
                                                             arrange_.get(), find_.get(), compare_.get(),
                                                             selection_.get()},
                                           [this] { OnListOpenKey(); });
    ConnectControls();
    arrange_->Connect([this] { OnSelectAll(); }, [this] { OnFind(); });

    appIcon = res::ApplicationIcon();
}

CKorvexDlg::~CKorvexDlg()
{
    layout_->Remember();
}

void CKorvexDlg::ConnectControls()
{
    connect(channelTree, &QTreeWidget::currentItemChanged, this, [this] { OnTreeSelChanged(); });
    connect(kindTabs, &QTabBar::currentChanged, this, [this] { OnTabSelChange(); });
    connect(channelList, &QTableView::doubleClicked, this, [this] { OnListDblClk(); });
    connect(channelList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateEditActions(); });
    listCommands_->Connect();
    channelList->setDragEnabled(false);  // rows are dragged by ArrangeCommands::ListDragEvent
    channelList->viewport()->setAcceptDrops(true);
    // Files are taken wherever they are dropped: on the window, on the list
    // (whose own drags stay moves of rows) and on the find field.
    auto* fileDrop = new FileDropTarget(this, [this](const QStringList& paths) { OnFilesDropped(paths); });
    for (QWidget* target : {static_cast<QWidget*>(this), channelList->viewport(), static_cast<QWidget*>(findField)})
        fileDrop->Watch(target);
    // F1 anywhere in the window: the guide's page for what it shows.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { OnHelpForWhatIsShown(); });
    for (const int id : {res::IDC_UPGRADE, res::IDC_DUMP, res::IDC_OPEN, res::IDC_SAVE}) {
        connect(res::FindControl<QPushButton>(this, id), &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
}

bool CKorvexDlg::OnInitDialog()
{
    const QString aboutEntry = res::LoadString(res::IDS_ABOUTBOX);
    if (!aboutEntry.isEmpty())
        platform_.AppendSystemMenuItem(this, res::IDM_ABOUTBOX, aboutEntry);

    setWindowIcon(appIcon);
    setWindowState(Qt::WindowNoState);
    CreateMenuBar();
    versionTitle_ = res::MainDialogTemplate().caption + QLatin1Char(' ') + GetVersionString();
    UpdateTitle();
    comSetDlg.selectedPort = 1;

    FlashImage& image = state_.image();
    std::ranges::fill(image.bytes, std::uint8_t{0});
    image.fileOpened = 0;

    ShowKindTabs(kindTabs);
    state_.list().radioMode = 0;

    SetUpListView(channelList);

    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    layout_->Restore();
    statusLine->setText(state_.settings().Problems());
    tools_->ShowToolTips();
    channelList->setFocus();
    return true;
}

void CKorvexDlg::CreateMenuBar()
{
    if (menuBar_)
        return;
    MainMenu menu = BuildMainMenu(this, editActions->Menu());
    menuBar_ = menu.bar;
    // Every command is connected by the unit that runs it: the Tools menu's
    // commands on the whole list by ListCommands, the others here.
    commands_ = menu.commands;
    listCommands_->ConnectMenuCommands(commands_);
    const std::pair<int, void (CKorvexDlg::*)()> own[] = {
        {res::ID_FILE_OPEN, &CKorvexDlg::OnFileOpen},         {res::ID_FILE_SAVE, &CKorvexDlg::OnFileSave},
        {res::ID_FILE_EXIT, &CKorvexDlg::OnExit},             {res::ID_FILE_COMPARE, &CKorvexDlg::OnCompareWith},
        {res::ID_FILE_END_COMPARE, &CKorvexDlg::OnEndComparison}, {res::ID_TOOLS_UPGRADE, &CKorvexDlg::OnToolsUpgrade},
        {res::ID_TOOLS_DUMP, &CKorvexDlg::OnToolsDump},       {res::ID_HELP_ABOUT, &CKorvexDlg::OnAbout},
        {res::ID_HELP_USERGUIDE, &CKorvexDlg::OnHelpUserGuide}};
    for (const auto& [id, handler] : own)
        if (const auto item = commands_.find(id); item != commands_.end())
            connect(item->second, &QAction::triggered, this, handler);
    new RecentFilesMenu(menu.file, commands_[res::ID_FILE_SAVE], state_.settings(),
                        [this](const QString& path) { files_->OpenRecent(path); });
    layout_->AddMenu(menuBar_, menu.help);
    charset_->AddMenu(menuBar_, menu.help);
    GiveAccessKeys(menuBar_);
    layout()->setMenuBar(menuBar_);
    GoToMenuBarOnF10(this, menuBar_);
}

void CKorvexDlg::OnNameCharset(const std::string& charset)
{
    charset_->Choose(charset);
}

QString CKorvexDlg::GetVersionString()
{
    const std::optional<VersionInfo> version = platform_.ReadVersionInfo();
    return version ? FormatVersion(*version) : QString();
}

void CKorvexDlg::UpdateTitle()
{
    // The open file's name, marked while it has edits that were not saved
    // and while it is read-only here, before the version; the version alone
    // before any Open.
    if (state_.image().fileOpened == 0) {
        setWindowTitle(versionTitle_);
        return;
    }
    const QString name = state_.files().ShownName();
    const QString mark = HasUnsavedEdits() ? QStringLiteral("*") : QString();
    const QString access = document_.IsReadOnly() ? QStringLiteral(" (read-only)") : QString();
    setWindowTitle(name + mark + access + QStringLiteral(" \u2014 ") + versionTitle_);
}

void CKorvexDlg::OnCommand(int id)
{
    // A button runs the menu command it stands for, as the menu item does.
    if (const auto item = commands_.find(MenuCommandOf(id)); item != commands_.end())
        item->second->trigger();
}

bool CKorvexDlg::OnSysCommand(int id)
{
    if ((id & 0xFFF0) != res::IDM_ABOUTBOX)
        return false;
    OnAbout();
    return true;
}

void CKorvexDlg::OnHelpUserGuide()
{
    if (help_ == nullptr)
        help_ = new HelpWindow(this);
    help_->ShowPage(kGuideContents);
}

void CKorvexDlg::OnHelpForWhatIsShown()
{
    if (help_ == nullptr)
        help_ = new HelpWindow(this);
    const ListType list = state_.list().ListType;
    help_->ShowPage(GuidePageFor(document_.IsLoaded(), document_.IsReadOnly(), compare_->Active(),
                                 list == ListType::AllPrograms || list == ListType::TpPrograms));
}

void CKorvexDlg::OnAbout()
{
    CAboutDlg about(this);
    about.DoModal();
}

void CKorvexDlg::OnExit()
{
    if (!MayDiscardEdits())
        return;
    journal_->End();
    accept();
}

void CKorvexDlg::reject()
{
    if (!MayDiscardEdits())
        return;
    journal_->End();
    ModalDialog::reject();
}

JournalWriter& CKorvexDlg::Journal() const
{
    return journal_->Writer();
}

bool CKorvexDlg::OfferRecovery()
{
    return recovery_->OfferAtStart(KorvexStateFolder());
}

bool CKorvexDlg::HasUnsavedEdits() const
{
    return document_.HasUnsavedEdits();
}

bool CKorvexDlg::MayDiscardEdits()
{
    return files_->MayDiscardEdits();
}

void CKorvexDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter ends the dialog like exit unless a button has the focus, which it
    // then presses (the list and the find field take their Enter before it
    // comes here); Escape ends it like the close box.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        else
            OnExit();
        return;
    }
    ModalDialog::keyPressEvent(event);
}

void CKorvexDlg::paintEvent(QPaintEvent* event)
{
    if (isMinimized())
        PaintMinimisedIcon(*this, appIcon);
    else
        ModalDialog::paintEvent(event);
}

void CKorvexDlg::OnFileOpen()
{
    files_->Open();
}

void CKorvexDlg::OnFilesDropped(const QStringList& paths)
{
    files_->Dropped(paths);
}

bool CKorvexDlg::OpenImageFile(const QString& path)
{
    return files_->OpenFile(path);
}

void CKorvexDlg::ShowOpenedImage()
{
    compare_->End();
    statusLine->clear();
    charset_->Follow();
    UpdateCounters();
    tree_.Build();
    columns_->Forget();
    FillList(ListType::AllPrograms);
    UpdateTitle();
}

void CKorvexDlg::ShowNewlyOpenedImage()
{
    journal_->Opened();
    ShowOpenedImage();
}

void CKorvexDlg::ShowSaved()
{
    journal_->Saved();
    // A read-only image saved under a name of its own takes changes now.
    UpdateTitle();
    UpdateEditActions();
}

void CKorvexDlg::OnFileSave()
{
    files_->Save();
}

void CKorvexDlg::ClearView()
{
    tree_.Clear();
    selectedSat = 0;
    selectedTp = 0;
    state_.list().RowMap.fill(0);
    listModel_->ClearRows();
    counters_->Clear();
}

void CKorvexDlg::UpdateCounters()
{
    counters_->Show(state_.database());
}

void CKorvexDlg::OnToolsUpgrade() { tools_->Start(kUpgradeTool); }
void CKorvexDlg::OnToolsDump() { tools_->Start(kDumpTool); }

void CKorvexDlg::OnTreeSelChanged()
{
    const QTreeWidgetItem* selected = channelTree->currentItem();
    if (!selected || state_.image().fileOpened == 0)
        return;
    if (const TreeNode* node = tree_.NodeOf(selected))
        if (const std::optional<ListType> listType = ChannelTree::ListOf(*node, selectedSat, selectedTp))
            FillList(*listType);
}

void CKorvexDlg::OnTabSelChange()
{
    state_.list().radioMode = static_cast<std::uint32_t>(std::max(kindTabs->currentIndex(), 0));
    FillList(state_.list().ListType);
}

void CKorvexDlg::OnListDblClk()
{
    state_.list().RecordEdited = 0;
    const QModelIndexList selected = channelList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // The topmost row as the list shows it.
    QModelIndex topmost = selected.first();
    for (const QModelIndex& index : selected)
        if (index.row() < topmost.row())
            topmost = index;
    EditRow(topmost);
}

void CKorvexDlg::OnListOpenKey()
{
    // The row the keyboard cursor is on, selected or not.
    const QModelIndex current = channelList->currentIndex();
    if (current.isValid())
        EditRow(current);
}

void CKorvexDlg::EditRow(const QModelIndex& shown)
{
    if (step_->Refuses())
        return;
    // A greyed row stands for a program gone since an earlier image.
    if (const std::optional<int> record = selection_->RecordRow(shown.row()); record && editing_->Edit(*record))
        statusLine->clear();
}

void CKorvexDlg::FillList(ListType listType)
{
    listModel_->BeginFill();
    const QString warning = ListFills(state_, *listModel_).Fill(listType, selectedSat, selectedTp);
    compare_->FillGone(listType);
    listModel_->EndFill();
    columns_->Fit();
    compare_->AfterFill();
    UpdateEditActions();
    if (!warning.isEmpty())
        ShowWarning(platform_, this, warning);
}

// --- Arranging, undo and find: the work is ArrangeCommands' --------------

std::vector<int> CKorvexDlg::SelectedRows() const
{
    return selection_->Rows();
}

void CKorvexDlg::SelectRows(const std::vector<int>& rows)
{
    selection_->Select(rows);
}

void CKorvexDlg::UpdateEditActions()
{
    arrange_->UpdateActions();
    listCommands_->UpdateActions();
}

void CKorvexDlg::ImageChanging()
{
    // By their records' places in the image: indices change when entries do.
    keysBeforeChange_ = selection_->Keys();
    chosenBeforeChange_ = tree_.Remember(selectedSat, selectedTp);
}

void CKorvexDlg::ImageChanged(const ImageChange& change)
{
    UpdateTitle();
    if (!change.loads) {
        // A change broke the image's own checks: show nothing that could be
        // changed against the now empty database.
        ClearView();
        UpdateEditActions();
        ShowWarning(platform_, this, kBinFileNotRight);
        return;
    }
    ListType listType = state_.list().ListType;
    tree_.Relocate(chosenBeforeChange_, listType, selectedSat, selectedTp);
    UpdateCounters();
    tree_.ShowAgain(listType, selectedSat, selectedTp);
    FillList(listType);
    if (change.kind == ImageChangeKind::Edit)
        selection_->PutCursorOn(state_.list().CurrentRow);
    else
        selection_->SelectKeys(keysBeforeChange_);
    UpdateEditActions();
}

void CKorvexDlg::ShowAllPrograms(std::uint32_t tab)
{
    state_.list().radioMode = tab;
    {
        const QSignalBlocker quiet(kindTabs);
        kindTabs->setCurrentIndex(static_cast<int>(tab));
    }
    tree_.Select(ListType::AllPrograms, selectedSat, selectedTp);
    FillList(ListType::AllPrograms);
}

void CKorvexDlg::OnCompareWith() { compare_->Run(); }
void CKorvexDlg::OnEndComparison() { compare_->End(); }
void CKorvexDlg::OnSelectAll() { channelList->selectAll(); }
void CKorvexDlg::OnFind() { find_->Focus(); }

} // namespace korvex
