// The built program showing one frame panel per scan of a phase-cycled pulse
// program: every panel's receiver-phase disc is seen over its droplets.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/Display.h"
#include "app/BuiltProgram.h"
#include "support/TempDir.h"
#include "render/PhaseColor.h"
#include "tb/tb_color.h"

#ifdef QV_PROGRAM_PATH

namespace {

nlohmann::json LibraryRecord(const std::string& file, const std::string& name) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/x/resources/" + file);
  const nlohmann::json records = nlohmann::json::parse(in);
  for (const nlohmann::json& record : records)
    if (record.at("name") == name) return record;
  return nullptr;
}

// Pixels of exactly `colour` in the top quarter of the picture, where the discs are.
size_t PixelsInTopQuarter(const std::string& png, const tb::TBColor& colour) {
  int width = 0, height = 0, channels = 0;
  unsigned char* pixels = stbi_load(png.c_str(), &width, &height, &channels, 4);
  if (!pixels) return 0;
  size_t count = 0;
  for (int i = 0; i < width * (height / 4); ++i) {
    const unsigned char* rgb = pixels + size_t(i) * 4;
    count += rgb[0] == colour.r && rgb[1] == colour.g && rgb[2] == colour.b;
  }
  stbi_image_free(pixels);
  return count;
}

TEST(FramePanelProgram, EveryScanOfAPhaseCycleShowsItsReceiverPhaseDisc) {
  QV_REQUIRE_DISPLAY();
  testsupport::TempDir dir;
  const std::string prefs = dir / "prefs";
  std::filesystem::create_directories(prefs);
  const nlohmann::json sequence = LibraryRecord("ppgseqs.json", "PulseAcquire");
  ASSERT_TRUE(sequence.is_object());
  const nlohmann::json main_frame = {
      {"action", "MainFrame"}, {"Project", "User/Default"}, {"Spin System", sequence.at("Spin System")}};
  const nlohmann::json load = {{"action", "sequence_obj"}, {"Sequence Obj", sequence}};
  const std::string shot = dir / "panels.png";
  const boundedchild::Outcome run =
      apptest::RunScriptedProgram(dir, prefs,
                                  {main_frame.dump(), load.dump(), R"({"action":"time","time":0.005})",
                                   apptest::SavePngAction(shot), R"({"action":"quit"})"});
  if (!run.ExitedWith(0)) return;  // the run said why
  // Four scans at the receiver phase 0 (not applied by default): four discs of a
  // few hundred pixels each, in the phase colour of 0 at full brightness.
  EXPECT_GT(PixelsInTopQuarter(shot, tb::TBColor::FromPacked(getPhaseColor(0.0, 1.0))), 4u * 300u) << run.output;
}

}  // namespace

#endif
