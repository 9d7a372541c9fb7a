#include "tb_widget_listener.h"

#include <algorithm>
#include <vector>

#include "tb_widget.h"

namespace tb {

namespace {
// Never destroyed: widgets and listeners may outlive static destruction order.
std::vector<TBWidgetListener*>& GlobalListeners() {
  static auto* listeners = new std::vector<TBWidgetListener*>();
  return *listeners;
}

bool IsRegistered(TBWidgetListener* listener) {
  const auto& list = GlobalListeners();
  return std::find(list.begin(), list.end(), listener) != list.end();
}

// Calls fn on a snapshot, skipping listeners removed meanwhile; stops when fn returns true.
template <class Fn>
bool ForEachListener(Fn fn) {
  const std::vector<TBWidgetListener*> snapshot = GlobalListeners();
  for (TBWidgetListener* listener : snapshot)
    if (IsRegistered(listener) && fn(listener)) return true;
  return false;
}
}  // namespace

TBWidgetListener::~TBWidgetListener() { RemoveGlobalListener(this); }

void TBWidgetListener::AddGlobalListener(TBWidgetListener* listener) {
  if (listener && !IsRegistered(listener)) GlobalListeners().push_back(listener);
}

void TBWidgetListener::RemoveGlobalListener(TBWidgetListener* listener) {
  auto& list = GlobalListeners();
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void TBWidgetListener::InvokeWidgetAdded(TBWidget* parent, TBWidget* child) {
  ForEachListener([&](TBWidgetListener* l) {
    l->OnWidgetAdded(parent, child);
    return false;
  });
}

void TBWidgetListener::InvokeWidgetRemove(TBWidget* parent, TBWidget* child) {
  ForEachListener([&](TBWidgetListener* l) {
    l->OnWidgetRemove(parent, child);
    return false;
  });
}

void TBWidgetListener::InvokeWidgetDelete(TBWidget* widget) {
  ForEachListener([&](TBWidgetListener* l) {
    l->OnWidgetDelete(widget);
    return false;
  });
}

bool TBWidgetListener::InvokeWidgetDying(TBWidget* widget) {
  // The first taker owns the widget from here (it may even delete it at once).
  return ForEachListener([&](TBWidgetListener* l) { return l->OnWidgetDying(widget); });
}

void TBWidgetListener::InvokeWidgetFocusChanged(TBWidget* widget, bool focused) {
  ForEachListener([&](TBWidgetListener* l) {
    l->OnWidgetFocusChanged(widget, focused);
    return false;
  });
}

bool TBWidgetListener::InvokeWidgetInvokeEvent(TBWidget* widget, const TBWidgetEvent& ev) {
  return ForEachListener([&](TBWidgetListener* l) { return l->OnWidgetInvokeEvent(widget, ev); });
}

void TBWidgetSafePointer::Set(TBWidget* widget) {
  if (widget_ == widget) return;
  if (widget_) {
    if (prev_)
      prev_->next_ = next_;
    else
      widget_->safe_pointers_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
  }
  widget_ = widget;
  if (widget_) {
    next_ = widget_->safe_pointers_;
    if (next_) next_->prev_ = this;
    widget_->safe_pointers_ = this;
  }
}

}  // namespace tb
