// The main window frmMain: the input and output panels, the result grid, the
// menus, the toolbar and the status bar. Its controls are the program's only
// state; every command reads and writes them.
#pragma once

#include "engine/profile/profile.h"
#include "engine/profile/profiletable.h"
#include "engine/types.h"
#include "report/profilenotes.h"
#include "ui/userprompts.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QDropEvent;
class QPrinter;
class QSettings;
class QTableView;
class QTimer;
class QToolBar;

namespace sluvara {

class AnalysisWindow;
class HelpWindow;
class ProfileTableModel;

namespace cases {
struct CaseInput;
}

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // With no prompts the real message boxes and dialogs are used.
    explicit MainWindow(std::unique_ptr<UserPrompts> prompts = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // --- What the commands read and write -------------------------------

    // The first checked item of the Channel Type menu; None when none is.
    ChannelShape currentShape() const;
    // English exactly when mnuEnglish is checked.
    UnitSystem units() const;
    // Does what the English or SI menu command does.
    void setUnits(UnitSystem units);

    QString channelName() const { return m_channelName; }  // gChannelName
    QString mainCaption() const { return m_mainCaption; }  // gMainCaption
    // gChannelName and the caption, as OK in the custom name dialog sets them
    // (the caption stops blinking).
    void setChannelName(const QString &name);

    // Everything on display: shape, units, name, the seven field texts, the
    // five labels and the table's stations.
    ProfileRecord DisplayedProfile() const;
    FieldTexts fieldTexts() const;
    // Writes the seven field texts (each passes the numeric-field rule).
    void setFieldTexts(const FieldTexts &texts);
    ProfileOutputs outputs() const;
    void setOutputs(const ProfileOutputs &outputs);
    bool IsProfileMissing() const;

    ProfileTable &profileTable() { return m_table; }
    const ProfileTable &profileTable() const { return m_table; }
    // Call after writing cells of profileTable() directly.
    void profileTableChanged();
    // Empties the data rows and leaves the data block selected in the grid.
    void ClearProfileTable();
    // Header row and column widths for the grid's current width.
    void InitProfileTable();

    // The one printer that Print, Print Setup and plot printing share
    // (HighResolution), made on first use.
    QPrinter &printer();
    UserPrompts &prompts() { return *m_prompts; }

    // A field by its object name ("txtXL", ...).
    QLineEdit *field(const QString &objectName) const;
    QTableView *grid() const { return m_grid; }

    QString statusHint() const;
    void setStatusHint(const QString &text);

    // Startup size and panel size, in twips.
    int minWidthTwips() const { return m_minWidth; }
    // Column widths last set by InitProfileTable, in twips.
    const std::vector<int> &columnWidthsTwips() const { return m_columnWidths; }

    // --- Settings, files from outside, units ----------------------------

    // Remembers the recent files, the file dialogs' last folder and the
    // window's size and place in `settings`, and restores them now. Without
    // settings (the default) nothing is read or written.
    void useSettings(std::unique_ptr<QSettings> settings);
    QSettings *settings() const { return m_settings.get(); }

    // Newest first, at most kMaxRecentFiles.
    QStringList recentFiles() const { return m_recentFiles; }
    static constexpr int kMaxRecentFiles = 8;
    // The folder the file dialogs start in when no name was chosen yet this run.
    QString lastFolder() const { return m_lastFolder; }
    // The folder of a name chosen in any of the file dialogs becomes it.
    void rememberFolder(const QString &path);
    // Where Export Table and Save Picture start: the last folder, else the
    // profile file's, else home.
    QString exportFolder() const;

    // Opens a file named on the command line, dropped on the window or chosen
    // from Open Recent, as Open does once its dialog has given the name.
    void OpenFileFromOutside(const QString &path);
    // A name ending in .flo, in any case.
    static bool IsProfileFileName(const QString &path);

    // Set while the profile on display was computed in the other unit
    // system ("Profile computed in English units (ft, cfs)"); empty otherwise.
    QString unitsNote() const;

    // The selected cells as tab-separated lines under the header row; rows
    // below the profile are left out. Empty when nothing is selected.
    QString selectedCellsText() const;

    // --- Whether what is on display is true for the inputs -----------------

    // The inputs, shape or units changed since the profile on display was
    // computed or opened (and were not changed back).
    bool isOutOfDate() const;
    // A profile was computed and not saved since.
    bool hasUnsavedProfile() const { return m_unsaved; }
    // The notes of the warning strip under the outputs, as the report prints
    // them after its table; empty when there are none.
    QStringList profileNotes() const { return m_noteLines; }
    // The hydraulic jump the notes found, for the Profile View to mark.
    const std::optional<HydraulicJump> &profileJump() const { return m_jump; }
    // A supercritical depth at the upstream end (the Analysis window's), to
    // look for a jump with; none to look for none.
    void setUpstreamDepth(std::optional<double> depth);
    // The name of the file the profile on display was opened from or saved
    // to, as the status bar shows it; empty for none.
    QString currentFileName() const;

    // frmAnalysis once Analysis... has opened it, else null.
    AnalysisWindow *analysisWindow() const { return m_analysisWindow; }

public slots:
    void NewProfile();
    void Compute();
    // Bodies in mainwindow_files.cpp, mainwindow_print.cpp, mainwindow_plot.cpp.
    virtual void OpenProfile();
    virtual void SaveProfile();
    // Save and Open on a chosen path; each reports its own failures.
    void SaveProfileFile(const QString &path);
    void OpenProfileFile(const QString &path);
    virtual void PrintProfile();
    virtual void PrintSetup();
    virtual void PlotProfile();
    // File > Export Table...: the stations as CSV, as `sluvara-cli show --format csv` prints them.
    virtual void ExportTable();
    void ClearRecentFiles();
    // Profile > Analysis...: shows frmAnalysis (body in mainwindow_analysis.cpp).
    void ShowAnalysis();
    // Profile > Design...: uniform flow solved for one unknown; Use in
    // Profile writes the value into the matching input field.
    void OpenDesign();
    // Profile > Culvert...: a culvert's headwater and performance curve.
    void OpenCulvert();
    // Profile > Section...: an irregular or compound section.
    void OpenSection();

    void ChooseChannelType(int index);
    void CustomChannelName();
    void SelectEnglish();
    void SelectSI();
    virtual void HelpContents();
    virtual void About();
    void Exit();

    // The toolbar's button keys ("New", "Open", ...); others do nothing.
    void ToolbarButtonClick(const QString &key);
    // One tick of tmrChooseChannelType.
    void CaptionTimerTick();
    void CopySelection();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildPanels(QWidget *client);
    void buildGrid();
    void buildStatusBar();
    void buildWarningStrip();
    void layoutWarningStrip();
    // Lays the grid panel out for the window's current size.
    void fitGridPanel();
    // Compute; true when it computed a profile without a message.
    bool computeNow();
    // Before a command uses the profile on display: true to go on, after
    // computing it again when it is out of date and the user chose Compute.
    bool ensureCurrent();
    // Before a command replaces a computed, unsaved profile: true to go on.
    bool confirmDiscard();
    // The profile on display is what its inputs give: the mark goes.
    void markComputed();
    // The caption beside field `index` (tab order), as it reads now.
    QString fieldCaption(std::size_t index) const;
    // What New Profile does once nothing is left to ask.
    void clearProfile();
    void updateOutOfDate();
    void setNotes(const ProfileNotes &notes);
    void setCurrentFile(const QString &path);
    void applyShapeLabels(ChannelShape shape);
    void applySideUnits();
    void checkShape(ChannelShape shape);
    void selectDataBlock();
    QString inputPanelHint() const;
    bool handleFieldKey(QLineEdit *field, QKeyEvent *event);
    void updateUnitLabels();
    // The unit system the stations on display were computed in; none without stations.
    void setProfileUnits(std::optional<UnitSystem> units);
    void updateUnitsNote();
    void applyGridPalette();
    // A file opened or saved: first in Open Recent; its folder remembered.
    void rememberFile(const QString &path);
    void forgetFile(const QString &path);
    void rebuildRecentMenu();
    // A dropped profile file, if the drag carries one.
    static QString droppedProfileFile(const QMimeData *mime);
    // A drag of a profile file that may be copied; it is taken as a copy.
    static bool acceptsDrop(const QDropEvent *event);
    static void acceptAsCopy(QDropEvent *event);
    // The profile on display changed: what the analysis works from.
    void setAnalysisSource(const std::optional<cases::CaseInput> &source);

    std::unique_ptr<UserPrompts> m_prompts;
    ProfileTable m_table;
    ProfileTableModel *m_model = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    HelpWindow *m_help = nullptr;
    AnalysisWindow *m_analysisWindow = nullptr;
    std::unique_ptr<cases::CaseInput> m_analysisSource;  // none: no profile on display

    // What the profile on display was computed from, as the fields held it
    // after Compute or Open; none without a profile.
    struct ComputedFrom {
        FieldTexts fields;
        ChannelShape shape = ChannelShape::None;
        UnitSystem units = UnitSystem::English;
    };
    std::optional<ComputedFrom> m_computedFrom;
    bool m_unsaved = false;
    QString m_currentFile;
    std::optional<double> m_upstreamDepth;
    QStringList m_noteLines;
    std::optional<HydraulicJump> m_jump;
    QLabel *m_warnings = nullptr;
    QLabel *m_outOfDateNote = nullptr;
    QLabel *m_fileNote = nullptr;
    int m_baseMinHeight = 0;  // twips, without the warning strip
    int m_baseMinPixels = 0, m_baseClientPixels = 0;  // the same for the window and its client area
    int m_stripPixels = 0;  // the strip's height now

    QString m_channelName;
    QString m_mainCaption;
    // The file dialog's name, offered again by the next Save or Open.
    QString m_profileFileName;

    std::unique_ptr<QSettings> m_settings;
    QStringList m_recentFiles;
    QString m_lastFolder;
    QMenu *m_recentMenu = nullptr;
    std::optional<UnitSystem> m_profileUnits;

    // Twips.
    int m_minWidth = 0;
    int m_minHeight = 0;
    int m_panelWidth = 0;
    int m_panelHeight = 0;
    std::vector<int> m_columnWidths;

    QToolBar *m_toolbar = nullptr;
    QWidget *m_client = nullptr;
    QFrame *m_inputs = nullptr;
    QFrame *m_outputs = nullptr;
    QFrame *m_gridBack = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_statusText = nullptr;
    QLabel *m_unitsNote = nullptr;
    QTimer *m_captionTimer = nullptr;

    std::vector<QLineEdit *> m_fields;  // tab order: XL Q D RN SO YCont Slope
    QLabel *m_lblDiamWidth = nullptr;
    QLabel *m_lblSides = nullptr;
    QLabel *m_lblNormalDepth = nullptr;
    QLabel *m_lblNormalArea = nullptr;
    QLabel *m_lblCriticalDepth = nullptr;
    QLabel *m_lblCriticalArea = nullptr;
    QLabel *m_lblControl = nullptr;
    std::vector<QLabel *> m_fieldUnits;  // beside each field, in tab order
    std::vector<QLabel *> m_outputUnits;  // beside the four numeric outputs

    QAction *m_shapeItems[4] = {};
    QAction *m_english = nullptr;
    QAction *m_si = nullptr;
};

}  // namespace sluvara
