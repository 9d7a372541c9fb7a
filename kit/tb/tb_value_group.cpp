#include "tb_value_group.h"

#include <algorithm>
#include <cstring>

#include "tb_widget.h"

namespace tb {

namespace {
// Constant-initialised storage whose destructor leaves the group alive.
union GlobalValueGroupStorage {
  constexpr GlobalValueGroupStorage() : group() {}
  ~GlobalValueGroupStorage() {}
  TBValueGroup group;
};
constinit GlobalValueGroupStorage global_value_group;
}  // namespace

constinit TBValueGroup& g_value_group = global_value_group.group;

namespace {
// Numbers and texts that compare equal notify nobody; objects and nulls always propagate.
bool SameContent(const TBValue& a, const TBValue& b) {
  if (a.GetType() != b.GetType()) return false;
  switch (a.GetType()) {
    case TBValue::TYPE_INT:
      return a.GetInt() == b.GetInt();
    case TBValue::TYPE_FLOAT:
      return a.GetFloat() == b.GetFloat();
    case TBValue::TYPE_STRING:
      return std::strcmp(a.GetString(), b.GetString()) == 0;
    default:
      return false;
  }
}
}  // namespace

TBValueGroupListener::~TBValueGroupListener() { g_value_group.RemoveListener(this); }

TBWidgetValue::TBWidgetValue(const TBID& name, TBValue::TYPE type) : name_(name), value_(type) {}

TBWidgetValue::~TBWidgetValue() {
  for (TBWidget* widget : widgets_) widget->connection_ = nullptr;
}

void TBWidgetValue::SetInt(int value) { Change(TBValue(value), nullptr); }
void TBWidgetValue::SetDouble(double value) { Change(TBValue(value), nullptr); }
void TBWidgetValue::SetText(const char* text) { Change(TBValue(text), nullptr); }
void TBWidgetValue::SetValue(const TBValue& value) { Change(value, nullptr); }

void TBWidgetValue::SetFromWidget(TBWidget* source) {
  if (syncing_ || !source) return;  // a widget reacting to our own push
  TBValue value;
  switch (value_.GetType()) {
    case TBValue::TYPE_INT:
      value.SetInt(source->GetValue());
      break;
    case TBValue::TYPE_FLOAT:
      value.SetFloat(source->GetValueDouble());
      break;
    case TBValue::TYPE_STRING:
      value.SetString(source->GetText().CStr());
      break;
    default:
      value = source->GetTBValue();
      break;
  }
  Change(value, source);
}

void TBWidgetValue::Change(const TBValue& incoming, TBWidget* source) {
  // A number or text value keeps its type: bound widgets are pushed by it.
  TBValue value;
  switch (value_.GetType()) {
    case TBValue::TYPE_INT:
      value.SetInt(incoming.GetInt());
      break;
    case TBValue::TYPE_FLOAT:
      value.SetFloat(incoming.GetFloat());
      break;
    case TBValue::TYPE_STRING:
      value.SetString(incoming.GetString());
      break;
    default:
      value = incoming;
      break;
  }
  if (SameContent(value_, value)) return;
  value_ = value;
  if (group_) group_->InvokeOnValueChanged(this);
  SyncToWidgets(source);
}

void TBWidgetValue::SyncToWidget(TBWidget* widget) const {
  auto* self = const_cast<TBWidgetValue*>(this);
  const bool was_syncing = self->syncing_;
  self->syncing_ = true;
  switch (value_.GetType()) {
    case TBValue::TYPE_INT:
      widget->SetValue(value_.GetInt());
      break;
    case TBValue::TYPE_FLOAT:
      widget->SetValueDouble(value_.GetFloat());
      break;
    case TBValue::TYPE_STRING:
      widget->SetText(value_.GetString());
      break;
    default:
      widget->SetValue(value_);
      break;
  }
  self->syncing_ = was_syncing;
}

void TBWidgetValue::SyncToWidgets(TBWidget* exclude) {
  // Copy of the safe pointers: a widget may die or disconnect while it takes the value.
  std::vector<TBWidgetSafePointer> targets;
  for (TBWidget* widget : widgets_)
    if (widget != exclude) targets.emplace_back(widget);
  for (const auto& target : targets)
    if (TBWidget* widget = target.Get(); widget && widget->connection_ == this) SyncToWidget(widget);
}

TBValueGroup::~TBValueGroup() = default;

TBWidgetValue* TBValueGroup::CreateValueIfNeeded(const TBID& name, TBValue::TYPE type) {
  if (TBWidgetValue* existing = GetValue(name)) return existing;
  auto value = std::make_unique<TBWidgetValue>(name, type);
  value->group_ = this;
  values_.push_back(std::move(value));
  return values_.back().get();
}

TBWidgetValue* TBValueGroup::GetValue(const TBID& name) const {
  const auto it = std::find_if(values_.begin(), values_.end(),
                               [&](const auto& value) { return uint32_t(value->GetName()) == uint32_t(name); });
  return it == values_.end() ? nullptr : it->get();
}

void TBValueGroup::AddListener(TBValueGroupListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void TBValueGroup::RemoveListener(TBValueGroupListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void TBValueGroup::InvokeOnValueChanged(const TBWidgetValue* value) {
  const std::vector<TBValueGroupListener*> snapshot = listeners_;
  for (TBValueGroupListener* listener : snapshot)
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
      listener->OnValueChanged(this, value);
}

void TBValueGroup::ResetContents() {
  for (const auto& value : values_) value->value_ = TBValue(value->value_.GetType());
}

}  // namespace tb
