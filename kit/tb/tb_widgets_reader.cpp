#include "tb_widgets_reader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "tb_debug.h"
#include "tb_node.h"
#include "tb_widget.h"

namespace tb {

TBWidgetsReader* g_widgets_reader = nullptr;

namespace {
// Built on first use and never destroyed: program factories register during
// static initialisation, possibly before this file's statics exist.
std::vector<TBWidgetFactory*>& Factories() {
  static auto* factories = new std::vector<TBWidgetFactory*>();
  return *factories;
}
}  // namespace

TBWidgetFactory::TBWidgetFactory(const char* name, TBValue::TYPE sync_type) : name(name), sync_type(sync_type) {
  Factories().push_back(this);
}

TBWidgetFactory::~TBWidgetFactory() {
  auto& factories = Factories();
  factories.erase(std::remove(factories.begin(), factories.end(), this), factories.end());
}

TBWidgetFactory* TBWidgetFactory::Find(const char* name) {
  if (!name) return nullptr;
  const auto& factories = Factories();
  for (auto it = factories.rbegin(); it != factories.rend(); ++it)
    if (std::strcmp((*it)->name, name) == 0) return *it;
  return nullptr;
}

bool TBWidgetsReader::LoadFile(TBWidget* target, const char* filename) {
  TBNode node;
  const bool ok = ReportRead(node, node.ReadFile(filename));
  LoadNodeTree(target, &node);
  return ok;
}

bool TBWidgetsReader::LoadData(TBWidget* target, const char* data) {
  TBNode node;
  const bool ok = ReportRead(node, node.ReadData(data));
  LoadNodeTree(target, &node);
  return ok;
}

bool TBWidgetsReader::ReportRead(const TBNode& node, bool ok) {
  last_error_ = ok ? std::string() : node.GetReadError();
  if (!ok) TBDebugOut("TBWidgetsReader: " + last_error_ + "\n");
  return ok;
}

void TBWidgetsReader::LoadNodeTree(TBWidget* target, TBNode* node) {
  if (!target || !node) return;
  TBWidgetSafePointer safe_target(target);
  for (TBNode* child = node->GetFirstChild(); child && safe_target.Get(); child = child->GetNext())
    CreateWidget(target, child);
}

bool TBWidgetsReader::CreateWidget(TBWidget* target, TBNode* node) {
  TBWidgetFactory* factory = TBWidgetFactory::Find(node->GetName());
  if (!factory) {
    // Lower-case nodes ("lp", "font", ...) and "WindowInfo" are read by their
    // parent or window; any other capitalised one names a widget that no
    // factory makes, and is left out.
    const char* name = node->GetName();
    if (name && std::isupper(static_cast<unsigned char>(name[0])) && std::strcmp(name, "WindowInfo") != 0)
      TBDebugOut(std::string("TBWidgetsReader: unknown widget \"") + name + "\"\n", TBDebugLevel::Error);
    return false;
  }
  TBWidget* content_root = target->GetContentRoot();
  INFLATE_INFO info(this, content_root, node, factory->sync_type);
  TBWidget* widget = factory->Create(&info);
  if (!widget) return false;
  TBWidgetSafePointer safe_widget(widget);
  widget->OnInflate(info);
  if (!safe_widget.Get()) return false;
  content_root->AddChild(widget, content_root->GetZInflate());
  for (TBNode* child = node->GetFirstChild(); child && safe_widget.Get(); child = child->GetNext())
    CreateWidget(widget, child);
  if (!safe_widget.Get()) return false;
  content_root->OnInflateChild(widget);
  // "autofocus" is only recorded: the window focuses it when it takes focus.
  return safe_widget.Get() != nullptr;
}

// The plain widget, creatable from layouts as "TBWidget".
TB_WIDGET_FACTORY(TBWidget, TBValue::TYPE_NULL, WIDGET_Z_TOP) {}

}  // namespace tb
