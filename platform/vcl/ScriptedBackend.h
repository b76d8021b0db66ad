// The scripted UI back-end: no display. It records every message box, input box, modal dialog,
// date pick and opened file; it answers from a queue of scripted answers, and whatever is not
// answered takes its documented default at once (a message box its default button, an input
// box its default text as if cancelled, a modal dialog mrCancel, a date pick "none"), so that
// tests and batch runs never block. Timers tick only when the clock is advanced.
//
// Script text (LoadScript), one answer per line, '#' starts a comment:
//   messagebox IDYES                 # or OK, Yes, No, Cancel, a number
//   inputbox "Subtítulo de prueba"   # the text typed and accepted
//   inputbox cancel
//   date 2020-12-31                  # a date picked (ISO form); `date none` cancels
//   modal FrmMenu: set RadioGroup1 1; set ChkSustitucion true; click BitBtn1
//   modal *: click BitBtn2           # whatever modal form comes next
// Inside `modal`, steps are `set <control> <value>` and `click <control>`; values with blanks
// may be quoted.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/vcl/UiBackend.h"

namespace vcl {

class TCustomForm;
class TTimer;

struct TUiRecord {
  enum class Kind { MessageBox, InputBox, Modal, PickDate, OpenDocument };
  Kind kind = Kind::MessageBox;
  std::string caption;     // box caption; the form's name for Modal
  std::string text;        // box text, input prompt, file path
  unsigned flags = 0;      // message box flags; 1 = text editor for OpenDocument
  int result = 0;          // button id, modal result, 1/0 accepted for input boxes and dates
  std::string answer;      // the input text, the date picked (ISO), the steps run
  bool defaulted = false;  // nobody answered: the default was taken
};

std::string KindName(TUiRecord::Kind k);

class TScriptedBackend : public IUiBackend {
 public:
  TScriptedBackend() = default;
  ~TScriptedBackend() override;

  // ---- answers, used in the order they were given; an answer of another kind than the box
  // being shown waits for its own kind (the box takes its default)
  void AnswerMessageBox(int buttonId);
  void AnswerInputBox(const std::string& text);
  void CancelInputBox();
  void AnswerDate(std::optional<rtl::TDateTime> date);
  // For the next modal run of the form named `formName` ("*" or "" any form): `action` runs
  // with the form shown; when it leaves no modal result, the run ends with mrCancel.
  void AnswerModal(const std::string& formName, std::function<void(TCustomForm&)> action);
  // The same with `set`/`click` steps (see the header comment).
  void AnswerModal(const std::string& formName, std::vector<std::string> steps);
  // Parses a script text; raises rtl::EParserError "Guion, línea n: ..." on a malformed line.
  void LoadScript(const std::string& text);
  size_t PendingAnswers() const { return answers_.size(); }

  // ---- what happened
  const std::vector<TUiRecord>& Records() const { return records_; }
  std::vector<TUiRecord> Records(TUiRecord::Kind kind) const;
  void ClearRecords() { records_.clear(); }
  // Told of every record as it is made (a batch run echoes them).
  std::function<void(const TUiRecord&)> OnRecord;
  // Told of every refresh of a progress display (a batch run on a terminal shows it).
  std::function<void(const TProgressView&)> OnProgress;

  // ---- timers: enabled timers and a manual clock
  std::vector<TTimer*> ActiveTimers() const;
  // Advances the clock: each enabled timer ticks once per whole interval elapsed.
  void AdvanceClock(unsigned ms);

  // ---- IUiBackend
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  std::optional<rtl::TDateTime> PickDate(const std::string& caption,
                                         rtl::TDateTime initial) override;
  void RunModal(TCustomForm& form) override;
  THandle CreateHandle(TCustomForm& form) override;
  THandle ApplicationHandle() override { return 1; }
  void ProcessEvents() override {}
  void TimerChanged(TTimer& timer) override;
  void OpenDocument(const std::string& path, bool withTextEditor) override;
  void ProgressShown(const TProgressView& view) override {
    if (OnProgress) OnProgress(view);
  }

 private:
  struct Answer {
    TUiRecord::Kind kind = TUiRecord::Kind::MessageBox;
    int button = 0;
    std::optional<std::string> text;
    std::optional<rtl::TDateTime> date;
    std::string form;
    std::function<void(TCustomForm&)> action;
    std::string description;
  };
  static Answer NewAnswer(TUiRecord::Kind kind);
  std::optional<Answer> Take(TUiRecord::Kind kind, const std::string& formName = {});
  void Record(TUiRecord r);

  std::deque<Answer> answers_;
  std::vector<TUiRecord> records_;
  struct TimerState {
    unsigned elapsed = 0;
  };
  std::map<TTimer*, TimerState> timers_;
  THandle next_handle_ = 0x100;
};

// Runs `set`/`click` steps on a form (what an answered modal does); raises rtl::Exception
// naming the step that failed.
void RunSteps(TCustomForm& form, const std::vector<std::string>& steps);

}  // namespace vcl
