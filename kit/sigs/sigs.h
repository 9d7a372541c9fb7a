#pragma once
// Minimal signal/slot kit: a signal calls its receivers synchronously, in the order
// they were connected, under a recursive mutex of its own. A receiver may emit the
// same signal again on the same thread, and may connect or disconnect receivers
// (itself included) while an emission runs: receivers connected during an emission
// are first called by the next one, receivers disconnected are skipped at once.
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace sigs {

namespace detail {

struct SlotBase {
  virtual ~SlotBase() = default;
  std::atomic<bool> connected{true};
};

// The receiver list, shared with the connection handles so that a handle can
// outlive its signal safely.
struct Core {
  std::recursive_mutex mutex;
  std::vector<std::shared_ptr<SlotBase>> slots;
  int emitting = 0;

  // Drops disconnected receivers; only between emissions, so indices stay valid.
  void prune() {
    if (emitting > 0) return;
    std::erase_if(slots, [](const auto& slot) { return !slot->connected; });
  }
};

}  // namespace detail

// Handle of one receiver; copies refer to the same receiver.
class Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::Core> core, std::weak_ptr<detail::SlotBase> slot)
      : core_(std::move(core)), slot_(std::move(slot)) {}

  bool connected() const {
    const auto slot = slot_.lock();
    return slot && slot->connected;
  }

  void disconnect() {
    const auto core = core_.lock();
    const auto slot = slot_.lock();
    if (!core || !slot) return;
    std::lock_guard lock(core->mutex);
    slot->connected = false;
    core->prune();
  }

 private:
  std::weak_ptr<detail::Core> core_;
  std::weak_ptr<detail::SlotBase> slot_;
};

// Disconnects its receiver when destroyed or given another connection.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection connection) : connection_(std::move(connection)) {}
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ScopedConnection(ScopedConnection&& other) noexcept : connection_(std::exchange(other.connection_, Connection())) {}
  ScopedConnection& operator=(ScopedConnection&& other) noexcept {
    if (this != &other) {
      connection_.disconnect();
      connection_ = std::exchange(other.connection_, Connection());
    }
    return *this;
  }
  ScopedConnection& operator=(Connection connection) {
    connection_.disconnect();
    connection_ = std::move(connection);
    return *this;
  }
  ~ScopedConnection() { connection_.disconnect(); }

  bool connected() const { return connection_.connected(); }
  void disconnect() { connection_.disconnect(); }

 private:
  Connection connection_;
};

template <typename Signature>
class Signal;

template <typename... Args>
class Signal<void(Args...)> {
 public:
  using Connection = sigs::Connection;

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() {
    std::lock_guard lock(core_->mutex);
    for (auto& slot : core_->slots) slot->connected = false;
  }

  template <typename Callable>
  Connection connect(Callable&& receiver) {
    auto slot = std::make_shared<Slot>(std::function<void(Args...)>(std::forward<Callable>(receiver)));
    std::lock_guard lock(core_->mutex);
    core_->slots.push_back(slot);
    return Connection(core_, slot);
  }

  // A member function, called virtually when it is virtual; the object must
  // outlive the connection.
  template <typename Object, typename Method>
  Connection connect(Object* object, Method method) {
    return connect([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
  }

  void disconnect(Connection connection) { connection.disconnect(); }

  void disconnect() {
    std::lock_guard lock(core_->mutex);
    for (auto& slot : core_->slots) slot->connected = false;
    core_->prune();
  }

  size_t size() const {
    std::lock_guard lock(core_->mutex);
    size_t count = 0;
    for (const auto& slot : core_->slots) count += slot->connected ? 1 : 0;
    return count;
  }

  // Calls every receiver connected before this call began, in connection order.
  void operator()(Args... args) const {
    const auto core = core_;  // a receiver may destroy the signal itself
    std::lock_guard lock(core->mutex);
    struct EmitGuard {
      detail::Core& core;
      explicit EmitGuard(detail::Core& c) : core(c) { ++core.emitting; }
      ~EmitGuard() {
        --core.emitting;
        core.prune();
      }
    } guard(*core);
    const size_t count = core->slots.size();
    for (size_t i = 0; i < count; ++i) {
      const auto slot = core->slots[i];  // keeps a receiver alive that disconnects itself
      if (slot->connected) static_cast<const Slot&>(*slot).receiver(args...);
    }
  }

 private:
  struct Slot : detail::SlotBase {
    explicit Slot(std::function<void(Args...)> fn) : receiver(std::move(fn)) {}
    std::function<void(Args...)> receiver;
  };

  std::shared_ptr<detail::Core> core_ = std::make_shared<detail::Core>();
};

}  // namespace sigs
