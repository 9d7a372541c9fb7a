// The main window: menus, player controls, detail text and the frame panels,
// kept in step with the simulation through the eleven global values.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main/InitialStateMenus.h"
#include "app/shell/MainFrameApi.h"
#include "app/windows/ToolWindows.h"
#include "foundation/Preferences.h"
#include "render/DropMapRuRU.h"
#include "tb/tb_message.h"
#include "tb/tb_select_item.h"
#include "tb/tb_value_group.h"
#include "tb/tb_widgets_reader.h"

class Sequence;
namespace tb {
class TBEditField;
}

enum PlayerState { PLAYING = 0, PAUSED = 1, STOPPED = 2 };

class MainFrame : public MainFrameApi,
                  public tb::TBMessageHandler,
                  public PrefWatcher,
                  public tb::TBValueGroupListener {
 public:
  TBOBJECT_SUBCLASS(MainFrame, MainFrameApi);

  static constexpr double kMinRate = 1.0 / 4096.0;
  static constexpr double kMaxRate = 4096.0;

  MainFrame();
  ~MainFrame() override;

  // Widget
  bool OnEvent(const tb::TBWidgetEvent& ev) override;
  void OnProcess() override;
  void OnProcessAfterChildren() override;
  void OnResized(int old_w, int old_h) override;
  // A window told to die is being replaced (a new DPI): its successor starts
  // from the saved camera and rate, so they are saved first.
  void OnDie() override;
  void OnValueChanged(const tb::TBValueGroup* group, const tb::TBWidgetValue* value) override;
  void OnMessageReceived(tb::TBMessage* message) override;
  void prefChanged(const std::string& name) override;

  // Tool windows
  bool OpenWindow(tb::TBID id, bool further) override;
  // Opens the tool window the entry `choice` of `menu` names; false when it names none.
  bool OpenMenuWindow(ToolMenu menu, const tb::TBID& choice);
  void OpenSequenceEditor();
  void SaveState() override;

  // Menus
  void rebuildProjectMenu();
  void rebuildSequenceMenu();
  void add_menuitem_at(tb::TBGenericStringItemSource* source, const std::vector<std::string>& path, const tb::TBID& id,
                       int level, bool selected);
  tb::TBGenericStringItemSource* getRhoNameSource() const;
  tb::TBGenericStringItemSource& MenuBar() { return menubar_source_; }
  tb::TBGenericStringItemSource* FileMenu() const { return file_source_; }
  tb::TBGenericStringItemSource* WorkspaceMenu() const { return workspace_source_; }
  tb::TBGenericStringItemSource* SpinSystemMenu() const { return spin_system_source_; }
  tb::TBGenericStringItemSource* SequenceMenu() const { return sequence_source_; }
  tb::TBGenericStringItemSource* ViewMenu() const { return view_source_; }
  tb::TBGenericStringItemSource* SeparationMenu() const { return separation_source_; }
  tb::TBGenericStringItemSource* ZoomMenu() const { return zoom_source_; }
  tb::TBGenericStringItemSource* HelpMenu() const { return help_source_; }
  const InitialStateTable& InitialStates() const { return rho_table_; }
  const std::map<tb::TBID, std::string>& SequenceTable() const { return sequence_table_; }

  // Detail text and the time field
  void update_details();

  // Panels and layout
  void RebuildPanels();
  void SaveCamera();
  void SetVizLayout();
  // Chooses the droplet layout that fits the simulation's number of spins
  // (a loaded workspace or sequence, a new spin system); an invalid layout is
  // left for SetVizLayout to report.
  void FollowSpinCount();
  // Narrows the player's spacing, then drops the time-warp and time fields, until it fits `width`.
  void FitPlayer(int width);
  // Right-aligns the detail text beside the menus when it fits there, else below them.
  void PlaceDetails(tb::TBEditField* details);
  std::vector<tb::TBWidget*> panels();

  // Playback
  void SetPlayerState(PlayerState state);
  void nextPeriod();
  void advance(uint64_t ticks);
  void pause();
  void run();
  void stop();
  void prev();
  void next();
  void SetRepeat(bool repeat);
  bool GetRepeat() const { return repeat_; }
  void SetRate(double rate);
  double GetRate() const { return rate_; }
  bool IsPlaying() const { return playback_time_ != 0; }

  // --- Keys, shortcuts and menu commands ---
  // Key presses: the command-key table with Control or Command held, else the
  // plain-key table; true for every key of the tables.
  bool HandleKeyDown(const tb::TBWidgetEvent& ev);
  // Stores the droplet layout in "Current Layout"; the preference reaction follows.
  void SetCurrentLayout(int layout);
  // The menu click sound.
  void playBeep();
  // Hands an address to the desktop; 1 when the opener accepted it.
  using UrlOpener = int (*)(const char* url);
  // Replaces the opener of help pages (tests record the addresses instead).
  void SetUrlOpener(UrlOpener opener) { url_opener_ = opener; }
  // The file address of the help page `page` under the resource root.
  static std::string HelpPageUrl(const std::string& page);
  // The position in the sequence-menu table that "b" and "B" step from; one
  // for the whole program, so it outlives a rebuilt main window.
  static inline uint64_t nextidx = 0;

  // --- Workspaces and save-and-continue ---
  // True when the current sequence has unsaved changes.
  bool NeedsSave() const;
  // Makes `sequence` current (choosing the droplet layout for its spins),
  // first offering to save unsaved changes unless `force`.
  void TryLoadSequence(std::shared_ptr<Sequence> sequence, bool force);
  void TryLoadSequence(const std::string& fullname);
  // Saves the current workspace and loads `name`, asking first unless `force`:
  // about unsaved sequence changes, then about a changed shipped workspace.
  void TryLoadProject(const std::string& name, bool force);
  // The command "load-sequence": loads the kept sequence, forced.
  void LoadPendingSequence();
  // The command "load-project": asks about a changed shipped workspace, then
  // loads the kept workspace; "load-project-now" loads it without asking.
  void LoadPendingProject();
  void LoadPendingProjectNow();
  // True when the current workspace has changed and cannot be saved where it
  // is (a shipped one): leaving it must offer saving it under "User".
  bool NeedsWorkspaceSave() const;
  // The command "quit": true while a question holds it back (a changed shipped
  // workspace, or a save at quit that failed).
  bool AskBeforeQuit();
  void AskAfterFailedSave();
  void AskSaveWorkspace(tb::TBID post_action);
  void AskSaveWorkspaceAs(tb::TBID post_action);
  void AskOverwriteWorkspace(const std::string& fullname, tb::TBID post_action);
  // Saves the current sequence in place (or asks for a name), then runs
  // `post_action`; a failed save is reported and drops it.
  void TrySave(tb::TBID post_action);
  void AskSave(tb::TBID post_action);
  void AskSaveAs(tb::TBID post_action);
  void AskOverwrite(const std::string& fullname, tb::TBID post_action);
  // Delivers `post_action` as a shortcut event; answers whether it was handled.
  bool DoPostAction(tb::TBID post_action);
  // Reads the file at `path` and, when it is something the library can hold,
  // opens the import prompt for it; a refused file is reported, nothing stored.
  // With `open_workspace` an imported workspace is opened as well.
  void HandleImportFile(const std::string& path, bool open_workspace = false);
  void ImportAndOpen(const std::string& path) override;
  void SetQuitSave(std::function<bool()> save) override;
  bool QuitsWithoutSaving() const override { return quit_without_saving_; }
  // Writes the user's library file at once, after every change to it (a save, an
  // import, a deletion, a workspace stored as it is left) and when the sequence
  // editor or the sequence explorer closes, so that what was stored outlives a
  // crash; a failure is shown at once. A write nobody asked for (a close, a
  // workspace left): a library that is never written, as the start told, is not
  // reported again then.
  enum class Write { Asked, Unasked };
  void WriteUserLibrary(Write write = Write::Asked);
  // Keeps a changed shipped workspace unless the quit question was answered.
  bool KeepUnaskedWorkspace(UnaskedKeep& keep) override;
  // Gives the keyboard to the first panel, or to this window, when nothing has it.
  void KeepFocus() override;
  // Answers of the File menu, the workspace prompts and the question windows;
  // each answers whether the click was handled, false when `ev` is not theirs
  // (and for a workspace of the list, which is loaded).
  bool HandleFileMenu(const tb::TBWidgetEvent& ev);
  bool HandleWorkspaceAnswer(const tb::TBWidgetEvent& ev);
  bool HandleSaveAnswer(const tb::TBWidgetEvent& ev);
  bool HandleWorkspaceSaveAnswer(const tb::TBWidgetEvent& ev);

  // --- Movie export ---
  static constexpr int kMovieFrames = 200;
  // One step of the movie export: 0 starts it, n in 1..200 writes "frame%03d.png"
  // into the working directory and schedules step n + 1 through a message.
  void nextMovieFrame(int n);
  // The tick shown in movie image `image` (1..200) of a frame `length` ticks long.
  static uint64_t MovieTick(int image, uint64_t length);

 protected:
  // Writes the window as it is drawn now into `filename`; false with the reason
  // in `why` when it cannot. The movie stops at the first image it cannot write.
  virtual bool writeMovieImage(const std::string& filename, std::string& why);

 private:
  // --- private: keys, shortcuts and menu commands ---
  bool HandleWheel(const tb::TBWidgetEvent& ev);
  bool HandleShortcut(const tb::TBWidgetEvent& ev);
  void HandleFileDrop(const tb::TBWidgetEvent& ev);
  bool HandleCommandKey(const tb::TBWidgetEvent& ev);
  bool HandlePlainKey(const tb::TBWidgetEvent& ev);
  void StepSequence(int step);
  void StepSeparation(int step);
  void NextLogLevel();
  void ToggleMenus();
  void DebugDump();
  void ShowDebugSettings();
  bool HandleSpinSystemChoice(const tb::TBID& choice);
  bool HandleInitialStateChoice(const tb::TBID& choice);
  bool HandlePulseSequenceChoice(const tb::TBID& choice);
  void OpenNewSequencePrompt();
  void AnswerNewSequence(const tb::TBWidgetEvent& ev);
  bool HandleViewChoice(const tb::TBID& choice);
  void SaveDefaultView();
  void ChooseZoom(const tb::TBGenericStringItem& entry);
  void OpenHelpPage(const tb::TBID& choice);
  UrlOpener url_opener_ = nullptr;  // null: the platform's OpenUrl

  // --- private: workspaces and save-and-continue ---
  void NewWorkspace();
  void ExportWorkspace();
  void AskDeleteWorkspace();
  void ImportFile();
  bool OpenListedWorkspace(tb::TBID id);
  void AnswerNewWorkspace(const tb::TBWidgetEvent& ev);
  void AnswerImport(const tb::TBWidgetEvent& ev);
  void AnswerDelete(const tb::TBWidgetEvent& ev);
  void AnswerSaveAs(const tb::TBWidgetEvent& ev);
  void AnswerOverwrite(const tb::TBWidgetEvent& ev);
  void AnswerSaveWorkspaceAs(const tb::TBWidgetEvent& ev);
  // Saves the workspace under `fullname`, then runs `post_action`.
  void SaveWorkspaceAs(const std::string& fullname, tb::TBID post_action);
  // The command "quit-now": quits without asking again.
  void QuitNow();
  // A question answered with Cancel: when it belonged to a quit, that quit is over.
  void AbandonQuestion(tb::TBID post_action);
  // Chooses the droplet layout for the simulation's number of spins.
  void SelectLayoutForSpins();

  // --- private: movie export ---

  bool HandleClick(const tb::TBWidgetEvent& ev);
  bool HandleMenuButton(const tb::TBWidgetEvent& ev);
  void RouteDropdownClick(const tb::TBWidgetEvent& ev);
  void ShowPopup(tb::TBWidget* button, const char* popup_id, tb::TBSelectItemSource* source);
  void BuildFileMenus();
  void BuildViewMenus();
  void MarkSeparation();
  void ShowNextLogMessage();
  // Closes the messages shown so far, which a new attempt makes stale.
  void CloseShownMessages();
  double PlaybackPeriodMs() const { return 1000.0 / steps_per_second_; }
  void SetPlayIcon(const char* name);

  tb::TBGenericStringItemSource menubar_source_;
  tb::TBGenericStringItemSource* file_source_ = nullptr;
  tb::TBGenericStringItemSource* workspace_source_ = nullptr;
  tb::TBGenericStringItemSource* spin_system_source_ = nullptr;
  InitialStateTable rho_table_;
  tb::TBGenericStringItemSource* dropdownrhoinametab_1sp = nullptr;
  tb::TBGenericStringItemSource* dropdownrhoinametab_2sp = nullptr;
  tb::TBGenericStringItemSource* dropdownrhoinametab_3sp = nullptr;
  std::map<tb::TBID, std::string> sequence_table_;
  tb::TBGenericStringItemSource* sequence_source_ = nullptr;
  tb::TBGenericStringItemSource* view_source_ = nullptr;
  tb::TBGenericStringItemSource* separation_source_ = nullptr;
  tb::TBGenericStringItemSource* zoom_source_ = nullptr;
  tb::TBGenericStringItemSource* help_source_ = nullptr;
  std::map<tb::TBID, DropMapRuRU::Separation> separation_table_;
  double playback_time_ = 0;
  bool repeat_ = false;
  double rate_ = 0.125;
  float steps_per_second_ = 60.0f;
  std::string pending_workspace_;
  std::shared_ptr<Sequence> pending_sequence_;
  bool quit_confirmed_ = false;
  // The user chose to quit although the save at quit failed.
  bool quit_without_saving_ = false;
  std::function<bool()> quit_save_;
  // Reading a layout preference for the first time creates it and notifies us,
  // which must not start a second rebuild inside the one that reads it.
  bool rebuilding_panels_ = false;
};

TB_DECLARE_WIDGET_FACTORY(MainFrame);

// Writes the user's library file as `widget` closes, through the main window in
// its tree, or at once when there is none.
void WriteUserLibraryOnClose(tb::TBWidget& widget);

// The Zoom menu's label for `dpi` relative to the default DPI (below 50 counts as 96).
std::string ZoomLabel(int dpi, int default_dpi);
// The library group of a droplet layout's sequences ("None" for an unknown layout).
const char* LayoutGroupName(int layout);
// The droplet layout for `spins` spins; three spins keep the chain when it is `current_layout`.
int LayoutForSpinCount(unsigned spins, int current_layout);
