// Start-up and shut-down of the toolkit's global services.
#pragma once

namespace tb {

class TBRenderer;

// Sets g_renderer and makes g_tb_skin, g_font_manager, g_tb_lng,
// g_color_manager and g_widgets_reader. Widgets may exist before this call.
bool tb_core_init(TBRenderer* renderer);
// Deletes what tb_core_init made (the renderer stays with its owner).
void tb_core_shutdown();
bool tb_core_is_initialized();

}  // namespace tb
