// The main window: menus, player controls, detail text and the frame panels,
// kept in step with the simulation through the eleven global values.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main/InitialStateMenus.h"
#include "app/shell/MainFrameApi.h"
#include "foundation/Preferences.h"
#include "render/DropMapRuRU.h"
#include "tb/tb_message.h"
#include "tb/tb_select_item.h"
#include "tb/tb_value_group.h"
#include "tb/tb_widgets_reader.h"

class Sequence;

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
    void OnValueChanged(const tb::TBValueGroup* group, const tb::TBWidgetValue* value) override;
    void OnMessageReceived(tb::TBMessage* message) override;
    void prefChanged(const std::string& name) override;

    // Tool windows
    bool OpenWindow(tb::TBID id, bool further) override;
    void OpenSequenceEditor();
    void SaveState() override;

    // Menus
    void rebuildProjectMenu();
    void rebuildSequenceMenu();
    void add_menuitem_at(tb::TBGenericStringItemSource* source, const std::vector<std::string>& path,
                         const tb::TBID& id, int level, bool selected);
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

    // Loads a sequence, choosing the droplet layout for its spins.
    void TryLoadSequence(const std::string& fullname);

    // --- Keys, shortcuts and menu commands ---

    // --- Workspaces and save-and-continue ---

    // --- Movie export ---

private:
    // --- private: keys, shortcuts and menu commands ---

    // --- private: workspaces and save-and-continue ---

    // --- private: movie export ---

    bool HandleClick(const tb::TBWidgetEvent& ev);
    bool HandleMenuButton(const tb::TBWidgetEvent& ev);
    void RouteDropdownClick(const tb::TBWidgetEvent& ev);
    bool HandleMenuChoice(const tb::TBID& menu, const tb::TBID& choice, const tb::TBWidgetEvent& ev);
    void ShowPopup(tb::TBWidget* button, const char* popup_id, tb::TBSelectItemSource* source);
    void BuildFileMenus();
    void BuildViewMenus();
    void MarkSeparation();
    void ShowNextLogMessage();
    void KeepFocus();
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
};

TB_DECLARE_WIDGET_FACTORY(MainFrame);

// The Zoom menu's label for `dpi` relative to the default DPI (below 50 counts as 96).
std::string ZoomLabel(int dpi, int default_dpi);
// The library group of a droplet layout's sequences ("None" for an unknown layout).
const char* LayoutGroupName(int layout);
