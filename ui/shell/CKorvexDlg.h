#pragma once
// The main window: menu, buttons, the TV/Radio tab strip, the channel tree,
// the channel list and the four counters, and the commands behind them. Each
// kind of work is a unit of its own; the window holds them and the handlers
// by name.

#include "editors/ProgEditDlg.h"
#include "editors/SatEditDlg.h"
#include "editors/TpEditDlg.h"
#include "serial/CCOMSetDlg.h"
#include "ui/list/ChannelListModel.h"
#include "ui/list/ChannelTree.h"
#include "ui/list/ArrangeCommands.h"
#include "app/ImageChanges.h"
#include "app/ModalDialog.h"
#include "app/OpenImage.h"
#include "app/Platform.h"
#include "app/ProgramState.h"

#include <QIcon>
#include <QModelIndex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTabBar;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace korvex {

class ColumnFitting;
class CompareCommand;
class CounterFields;
class EditActions;
class FileCommands;
class FindField;
class HelpWindow;
class HistoryStep;
class ListCommands;
class ListEvents;
class ListFilter;
class JournalKeeping;
class JournalWriter;
class ListSelection;
class RecordEditing;
class RecoveryOffer;
class ShownCharset;
class SiblingTools;
class WindowLayout;

// The window is one listener of the door every change of the image passes
// (ImageChanges): after each change it shows the image again, once.
class CKorvexDlg final : public ModalDialog, private ImageChangeListener {
public:
    CKorvexDlg(ProgramState& state, Platform& platform);
    ~CKorvexDlg() override;

    bool OnInitDialog() override;
    QString GetVersionString();

    // A menu command or a button, by command or control id: runs the menu
    // item's action, as choosing it does.
    void OnCommand(int id);
    // System-menu commands; true when handled.
    bool OnSysCommand(int id);

    // At the start: offers back the changes an earlier run that ended
    // without saving left in its journals. True when an image was recovered.
    bool OfferRecovery();
    // The journal of the open image's unsaved changes, kept as they are made.
    JournalWriter& Journal() const;

    void OnFileOpen();
    // Opens the image file at path as Open does once a file is chosen: the
    // open image is replaced only when the file loads; otherwise the user is
    // told why and nothing changes. Does not ask about unsaved edits.
    bool OpenImageFile(const QString& path);
    void OnFileSave();
    void OnToolsUpgrade();
    void OnToolsDump();
    void OnAbout();
    // Help → "user guide" opens the guide's contents; F1 the page for what
    // the window shows.
    void OnHelpUserGuide();
    void OnHelpForWhatIsShown();
    HelpWindow* Help() const { return help_; }
    void OnExit();
    // A charset chosen in the "Names" menu: every name is read anew in it.
    void OnNameCharset(const std::string& charset);

    void OnTreeSelChanged();
    void FillList(ListType listType);
    void OnTabSelChange();
    void UpdateCounters();
    // The edit dispatch: opens the editor for the topmost selected row and,
    // after an accepted edit, shows the image as it now stands.
    void OnListDblClk();
    // Enter, Return or F2 on the list: the same for the row the keyboard
    // cursor is on.
    void OnListOpenKey();
    // Files dropped on the window: one is opened as Open opens it, after
    // the question about unsaved edits; more are refused.
    void OnFilesDropped(const QStringList& paths);

    // True while the image differs from what the last Open took in or the
    // last Save wrote.
    bool HasUnsavedEdits() const;

    // The channel tree and its node table.
    const ChannelTree& Tree() const { return tree_; }

    // The Edit menu's commands that are the window's own; the others are
    // connected to, enabled by and run in ArrangeCommands and ListCommands.
    void OnSelectAll();
    void OnFind();
    // The commands of the Edit menu and the list's context menu that arrange
    // the list, undo and redo.
    ArrangeCommands& Arranging() const { return *arrange_; }
    // File → "Compare with…" and "End comparison".
    void OnCompareWith();
    void OnEndComparison();
    CompareCommand& Comparison() const { return *compare_; }
    // The one door through which the open image changes.
    ImageChanges& Changes() { return changes_; }

    // The source rows of the list (as RowMap counts them) that are selected,
    // in ascending order.
    std::vector<int> SelectedRows() const;
    // Selects the rows with these source-row numbers.
    void SelectRows(const std::vector<int>& rows);

    QIcon OnQueryDragIcon() const { return appIcon; }

    std::uint16_t selectedSat = 0;
    std::uint16_t selectedTp = 0;
    QIcon appIcon;
    CCOMSetDlg comSetDlg;  // built and destroyed with the window, never shown
    SatEditDlg satEditDlg;
    TpEditDlg tpEditDlg;
    ProgEditDlg progEditDlg;
    QTreeWidget* channelTree = nullptr;
    QTableView* channelList = nullptr;
    QTabBar* kindTabs = nullptr;
    QLineEdit* findField = nullptr;
    QLabel* statusLine = nullptr;
    EditActions* editActions = nullptr;

    // Escape and the close box end here, as with Cancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateMenuBar();
    // The caption: the open file's name and whether it has unsaved edits.
    void UpdateTitle();
    void ConnectControls();
    void ClearView();
    // Shows an image just opened: counters, tree and the list of all programs.
    void ShowOpenedImage();
    // An image just opened from its file: its journal begins, and it is shown.
    void ShowNewlyOpenedImage();
    // Shows that the image was saved: its journal begins anew, the title, and
    // the actions it allows.
    void ShowSaved();
    // Before a change: the selected records and the satellite and
    // transponder the tree chose, by their places in the image.
    void ImageChanging() override;
    // After a change: the tree, the counters and the list as the image now
    // stands, the selected records selected again where they still are; after
    // an editor's OK nothing is selected and the keyboard cursor stays on the
    // edited row, so that the keys go on from where they were.
    void ImageChanged(const ImageChange& change) override;
    // The list of all programs under the TV (0) or Radio (1) tab, the tree
    // and the tab strip showing it.
    void ShowAllPrograms(std::uint32_t tab);
    // Enables the Edit menu's actions for what the list shows and selects.
    void UpdateEditActions();
    // Opens the editor for a row as the list shows it.
    void EditRow(const QModelIndex& shown);
    // Asks before accepted edits that were not saved are thrown away.
    bool MayDiscardEdits();

    ProgramState& state_;
    Platform& platform_;
    QString versionTitle_;  // the template's caption and the version
    ChannelListModel* listModel_ = nullptr;
    ListFilter* listFilter_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::unordered_map<int, QAction*> commands_;  // the menu's items, by command id
    // The open image: open, reload, the history bracket, unsaved, save.
    OpenImage document_;
    ImageChanges changes_;
    // Listens at the door from the start: every change is journalled.
    std::unique_ptr<JournalKeeping> journal_;
    std::vector<std::uint64_t> keysBeforeChange_;
    ChannelTree::Chosen chosenBeforeChange_{};
    ChannelTree tree_;
    // The units the window hands its commands to.
    std::unique_ptr<ListSelection> selection_;
    std::unique_ptr<FindField> find_;
    std::unique_ptr<CounterFields> counters_;
    std::unique_ptr<SiblingTools> tools_;
    std::unique_ptr<ColumnFitting> columns_;
    // Size, place, split, tab and columns, kept from one run to the next.
    std::unique_ptr<WindowLayout> layout_;
    std::unique_ptr<ShownCharset> charset_;
    // Every change of the image as one step of the history.
    std::unique_ptr<HistoryStep> step_;
    std::unique_ptr<ArrangeCommands> arrange_;
    std::unique_ptr<RecordEditing> editing_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<ListCommands> listCommands_;
    std::unique_ptr<CompareCommand> compare_;
    std::unique_ptr<RecoveryOffer> recovery_;
    HelpWindow* help_ = nullptr;  // made when first asked for; a child of the window
    // Watches the list and the find field; goes first, before the units it
    // hands the events to.
    std::unique_ptr<ListEvents> events_;
};

} // namespace korvex
