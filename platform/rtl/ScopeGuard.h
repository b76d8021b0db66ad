// Restore-on-exit as objects: what a scope changed for a while is put back however it is left.
//
//   rtl::ScopeExit restore([&] { state_ = saved; });       // always, on leaving the scope
//   rtl::ScopeFailure undo([&] { records_.clear(); });      // only when an exception leaves it
//   rtl::ValueRestorer keep(temp_values_, &values);         // sets now, puts the old value back
//
// A failure guard runs while the first exception is on its way: should its own action raise,
// that second error is dropped so the first one reaches the caller.
#pragma once

#include <exception>
#include <utility>

namespace rtl {

template <class F>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F f_;
};

template <class F>
class [[nodiscard]] ScopeFailure {
 public:
  explicit ScopeFailure(F f) : f_(std::move(f)) {}
  ~ScopeFailure() {
    if (std::uncaught_exceptions() <= pending_) return;
    try {
      f_();
    } catch (...) {  // the exception already leaving the scope is the one to report
    }
  }
  ScopeFailure(const ScopeFailure&) = delete;
  ScopeFailure& operator=(const ScopeFailure&) = delete;

 private:
  F f_;
  int pending_ = std::uncaught_exceptions();
};

// Gives a variable a value for the scope and puts the old one back on leaving.
template <class T>
class [[nodiscard]] ValueRestorer {
 public:
  template <class U>
  ValueRestorer(T& ref, U&& value) : ref_(ref), old_(std::move(ref)) {
    ref_ = std::forward<U>(value);
  }
  explicit ValueRestorer(T& ref) : ref_(ref), old_(ref) {}
  ~ValueRestorer() { ref_ = std::move(old_); }
  ValueRestorer(const ValueRestorer&) = delete;
  ValueRestorer& operator=(const ValueRestorer&) = delete;

 private:
  T& ref_;
  T old_;
};

}  // namespace rtl
