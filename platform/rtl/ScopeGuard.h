// Restore-on-exit as objects: what a scope changed for a while is put back however it is left.
//
//   rtl::ScopeExit restore([&] { state_ = saved; });       // always, on leaving the scope
//   rtl::Finally close([&] { query->Close(); });             // always; the action may raise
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

namespace scope_detail {

// Runs its action when the scope is left by an exception, dropping the action's own error so the
// first one reaches the caller; with Always set, also on a normal exit, where an error of the
// action does reach the caller.
template <class F, bool Always>
class [[nodiscard]] ExitAction {
 public:
  explicit ExitAction(F f) : f_(std::move(f)) {}
  ~ExitAction() noexcept(!Always) {
    if (std::uncaught_exceptions() <= pending_) {
      if constexpr (Always) f_();
      return;
    }
    try {
      f_();
    } catch (...) {  // the exception already leaving the scope is the one to report
    }
  }
  ExitAction(const ExitAction&) = delete;
  ExitAction& operator=(const ExitAction&) = delete;

 private:
  F f_;
  int pending_ = std::uncaught_exceptions();
};

}  // namespace scope_detail

template <class F>
class [[nodiscard]] ScopeFailure : public scope_detail::ExitAction<F, false> {
 public:
  explicit ScopeFailure(F f) : scope_detail::ExitAction<F, false>(std::move(f)) {}
};
template <class F>
ScopeFailure(F) -> ScopeFailure<F>;

// Like ScopeExit, for an action that can itself fail (closing a query runs its events): leaving
// normally, the action's error reaches the caller; leaving by an exception, the action's error
// is dropped and the first one goes on. Meant for a local of a function, never for a member.
template <class F>
class [[nodiscard]] Finally : public scope_detail::ExitAction<F, true> {
 public:
  explicit Finally(F f) : scope_detail::ExitAction<F, true>(std::move(f)) {}
};
template <class F>
Finally(F) -> Finally<F>;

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
