// The UI back-end: everything the control model needs from a real user interface. Two exist:
// TScriptedBackend (ScriptedBackend.h; tests and batch runs, no display) and the Qt back-end
// (platform/qt/ui). The application object holds the one in use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/rtl/DateTime.h"

namespace vcl {

class TCustomForm;
class TTimer;

using THandle = uintptr_t;

// What a process's progress display shows after a refresh: its step, its counter ("3 de 10"),
// the elapsed time and the last item processed.
struct TProgressView {
  std::string step;
  std::string counter;
  std::string elapsed;
  std::string lastItem;
  int32_t position = 0;
  int32_t total = 0;
};

class IUiBackend {
 public:
  virtual ~IUiBackend() = default;

  // A message box (flags as MB_*); returns the button pressed (IDOK, IDYES, ...).
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // An input box: true with `value` changed when accepted, false when cancelled.
  virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                          std::string& value) = 0;
  // A calendar; the date picked, or none when cancelled.
  virtual std::optional<rtl::TDateTime> PickDate(const std::string& caption,
                                                 rtl::TDateTime initial) = 0;
  // Runs `form` modally until its ModalResult is set and its close is accepted (see
  // TCustomForm::CloseModalQuery); the form is already visible and is hidden by the caller.
  virtual void RunModal(TCustomForm& form) = 0;
  // A form was shown or hidden outside a modal run.
  virtual void FormVisibilityChanged(TCustomForm& form) { (void)form; }
  // The native window of a form, created on first request; freed by FormDestroying.
  virtual THandle CreateHandle(TCustomForm& form) = 0;
  virtual void FormDestroying(TCustomForm& form) { (void)form; }
  // The application object's own window.
  virtual THandle ApplicationHandle() = 0;
  // Lets pending input and paint events run (posted messages are the application's).
  virtual void ProcessEvents() = 0;
  // A message was posted: the back-end must get Application().DispatchPostedMessages() run
  // soon (its event loop), or leave it to the next ProcessMessages.
  virtual void MessagePosted() {}
  // A timer's Enabled or Interval changed, or it is being freed (then Enabled is false).
  virtual void TimerChanged(TTimer& timer) = 0;
  // Opens a file with the desktop's program for it, or with a text editor (the original's
  // "notepad.exe" with the file name). Never through a shell: the name is one argument.
  virtual void OpenDocument(const std::string& path, bool withTextEditor) = 0;
  // A progress display was refreshed. Its labels and gauge already show it; a back-end with no
  // window for them (a batch run on a terminal) may show it its own way.
  virtual void ProgressShown(const TProgressView& view) { (void)view; }
};

}  // namespace vcl
