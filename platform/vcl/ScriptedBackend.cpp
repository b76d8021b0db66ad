/*
 * Plays the user's part for the control model: dialogs are answered from a queue instead of a
 * screen, and each one leaves a record of what was shown and answered. The queue is filled by the
 * Answer calls or by LoadScript, which parses text into those same calls. A dialog takes its
 * answer through Take, falls back to a default when there is none, and ends in Record, so it does
 * not wait for input. Timers run on a simulated clock that AdvanceClock moves.
 */
#include "platform/vcl/ScriptedBackend.h"

#include <cstdio>
#include <sstream>

#include "platform/rtl/Stream.h"
#include "platform/vcl/Forms.h"

namespace vcl {

std::string KindName(TUiRecord::Kind k) {
  switch (k) {
    case TUiRecord::Kind::MessageBox:
      return "messagebox";
    case TUiRecord::Kind::InputBox:
      return "inputbox";
    case TUiRecord::Kind::Modal:
      return "modal";
    case TUiRecord::Kind::PickDate:
      return "date";
    case TUiRecord::Kind::OpenDocument:
      return "open";
  }
  return "?";
}

namespace {

std::string IsoDate(rtl::TDateTime d) {
  int y = 0, m = 0, day = 0;
  rtl::DecodeDate(d, y, m, day);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", y, m, day);
  return buf;
}

std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  // Text made up of blanks alone has no first character to keep and gives an empty string.
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Splits a step into words; "..." keeps blanks inside one word.
std::vector<std::string> Words(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  // The second flag remembers that the word had quotes, so "" yields an empty word instead of
  // vanishing. A step can thus set a control to empty text.
  bool quoted = false, any = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') {
      // Inside quotes a doubled quote stands for one literal quote: "a""b" gives a"b. The second
      // one is skipped so that it does not close the word.
      if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
        cur += '"';
        ++i;
        continue;
      }
      quoted = !quoted;
      any = true;
      continue;
    }
    if (!quoted && (c == ' ' || c == '\t')) {
      if (any || !cur.empty()) out.push_back(cur);
      cur.clear();
      any = false;
      continue;
    }
    cur += c;
  }
  if (quoted) throw rtl::EParserError("comillas sin cerrar en '" + s + "'");
  if (any || !cur.empty()) out.push_back(cur);
  return out;
}

// Splits at ';' outside quotes.
std::vector<std::string> SplitSteps(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  bool quoted = false;
  for (char c : s) {
    // Quotes stay in the text because Words needs them later. A doubled quote toggles twice and
    // leaves the state as it was, so set A "x;y"; click B splits into two steps.
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) {
      if (!Trim(cur).empty()) out.push_back(Trim(cur));
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (!Trim(cur).empty()) out.push_back(Trim(cur));
  return out;
}

bool ParseIsoDate(const std::string& s, rtl::TDateTime& out) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  // The extra %c detects trailing text: "2024-01-05" converts three fields, while "2024-01-05x"
  // converts four and is rejected. Whether the day exists is left to TryEncodeDate.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  return rtl::TryEncodeDate(y, m, d, out);
}

}  // namespace

TScriptedBackend::Answer TScriptedBackend::NewAnswer(TUiRecord::Kind kind) {
  Answer a;
  a.kind = kind;
  return a;
}

TUiRecord NewRecord(TUiRecord::Kind kind, std::string caption, std::string text = {},
                    unsigned flags = 0) {
  TUiRecord r;
  r.kind = kind;
  r.caption = std::move(caption);
  r.text = std::move(text);
  r.flags = flags;
  return r;
}

// Runs the steps in order. The first one that throws ends the run, and the steps after it are not
// tried.
void RunSteps(TCustomForm& form, const std::vector<std::string>& steps) {
  for (const std::string& step : steps) {
    std::vector<std::string> w;
    try {
      w = Words(step);
    } catch (const rtl::EParserError& e) {
      throw rtl::Exception("Paso '" + step + "': " + e.what());
    }
    if (w.size() == 3 && w[0] == "set") {
      SetControlValue(&form, w[1], w[2]);
    } else if (w.size() == 2 && w[0] == "click") {
      ClickControl(&form, w[1]);
    } else {
      throw rtl::Exception("Paso '" + step + "' no válido en " + form.Describe() +
                           " (se espera set <control> <valor> o click <control>)");
    }
  }
}

TScriptedBackend::~TScriptedBackend() = default;

void TScriptedBackend::AnswerMessageBox(int buttonId) {
  Answer a = NewAnswer(TUiRecord::Kind::MessageBox);
  a.button = buttonId;
  answers_.push_back(std::move(a));
}

void TScriptedBackend::AnswerInputBox(const std::string& text) {
  Answer a = NewAnswer(TUiRecord::Kind::InputBox);
  a.text = text;
  answers_.push_back(std::move(a));
}

void TScriptedBackend::CancelInputBox() {
  // The text stays unset, which InputQuery reads as a cancel; an empty string would count as an
  // accepted answer.
  answers_.push_back(NewAnswer(TUiRecord::Kind::InputBox));
}

// An empty date means the user closed the picker without choosing. It is still an answer, so the
// record is not marked as defaulted.
void TScriptedBackend::AnswerDate(std::optional<rtl::TDateTime> date) {
  Answer a = NewAnswer(TUiRecord::Kind::PickDate);
  a.date = date;
  answers_.push_back(std::move(a));
}

void TScriptedBackend::AnswerModal(const std::string& formName,
                                   std::function<void(TCustomForm&)> action) {
  Answer a = NewAnswer(TUiRecord::Kind::Modal);
  // "*" is stored as an empty name, which Take accepts for whichever form opens next.
  a.form = formName == "*" ? std::string() : formName;
  a.action = std::move(action);
  a.description = "(código)";
  answers_.push_back(std::move(a));
}

void TScriptedBackend::AnswerModal(const std::string& formName, std::vector<std::string> steps) {
  std::string desc;
  // The description must be built before the steps are moved into the lambda. The other overload
  // queues the answer with its generic description, which is then replaced on the entry just
  // added.
  for (const auto& s : steps) desc += (desc.empty() ? "" : "; ") + s;
  AnswerModal(formName, [steps = std::move(steps)](TCustomForm& f) { RunSteps(f, steps); });
  answers_.back().description = desc;
}

// Reads one answer per line, in the order the dialogs of each kind will need them, for example:
// modal fmLogin: set edUser "ana"; click btOk.
void TScriptedBackend::LoadScript(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  std::deque<Answer> parsed;
  // Throws on every call, so the code after a call to it can rely on the check having passed. It
  // captures the counter by reference and reports the current line.
  auto fail = [&n](const std::string& why) {
    throw rtl::EParserError("Guion, línea " + std::to_string(n) + ": " + why);
  };
  while (std::getline(in, line)) {
    // Blank and comment lines are counted as well, so the number in an error matches the script
    // text.
    ++n;
    // A '#' outside quotes starts a comment.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"') quoted = !quoted;
      if (line[i] == '#' && !quoted) {
        line.resize(i);
        break;
      }
    }
    line = Trim(line);
    if (line.empty()) continue;
    const auto sp = line.find_first_of(" \t");
    const std::string verb = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? std::string() : Trim(line.substr(sp));
    if (verb == "messagebox") {
      try {
        AnswerMessageBox(ParseButtonId(rest));
      } catch (const rtl::EConvertError& e) {
        fail(e.what());
      }
    } else if (verb == "inputbox") {
      std::vector<std::string> w;
      try {
        w = Words(rest);
      } catch (const rtl::EParserError& e) {
        fail(e.what());
      }
      // The comparison uses the raw text, quotes included: inputbox cancel cancels the box, while
      // inputbox "cancel" answers with that word. A bare inputbox answers with empty text.
      if (rest == "cancel")
        CancelInputBox();
      else if (w.size() == 1 || rest.empty())
        AnswerInputBox(w.empty() ? std::string() : w[0]);
      else
        fail("se espera inputbox \"texto\" o inputbox cancel");
    } else if (verb == "date") {
      rtl::TDateTime d;
      if (rest == "none")
        AnswerDate(std::nullopt);
      else if (ParseIsoDate(rest, d))
        AnswerDate(d);
      else
        fail("fecha '" + rest + "' no válida (se espera aaaa-mm-dd o none)");
    } else if (verb == "modal") {
      // The first colon ends the form name, so later colons may appear in the values.
      const auto colon = rest.find(':');
      if (colon == std::string::npos) fail("se espera modal <forma>: <pasos>");
      const std::string form = Trim(rest.substr(0, colon));
      auto steps = SplitSteps(rest.substr(colon + 1));
      // Steps are checked here, although RunSteps checks them again, so that a malformed one is
      // reported with its script line and not when the dialog opens.
      for (const auto& s : steps) {
        std::vector<std::string> w;
        try {
          w = Words(s);
        } catch (const rtl::EParserError& e) {
          fail(e.what());
        }
        if (!((w.size() == 3 && w[0] == "set") || (w.size() == 2 && w[0] == "click")))
          fail("paso '" + s + "' no válido (se espera set <control> <valor> o click <control>)");
      }
      AnswerModal(form, std::move(steps));
    } else {
      fail("orden desconocida '" + verb + "'");
    }
  }
}

std::vector<TUiRecord> TScriptedBackend::Records(TUiRecord::Kind kind) const {
  std::vector<TUiRecord> out;
  for (const auto& r : records_)
    if (r.kind == kind) out.push_back(r);
  return out;
}

// Removes and returns the next answer of the kind, skipping other kinds. If that answer names
// another form, it stays queued and the caller gets nothing: with answers for fmA then fmB,
// opening fmB first is unanswered. Form names compare without regard to case.
std::optional<TScriptedBackend::Answer> TScriptedBackend::Take(TUiRecord::Kind kind,
                                                               const std::string& formName) {
  for (auto it = answers_.begin(); it != answers_.end(); ++it) {
    if (it->kind != kind) continue;
    // Answers of one kind are used in order: the first of the kind decides.
    if (kind == TUiRecord::Kind::Modal && !it->form.empty()) {
      std::string a = it->form, b = formName;
      for (auto& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (auto& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (a != b) return std::nullopt;
    }
    Answer out = std::move(*it);
    answers_.erase(it);
    return out;
  }
  return std::nullopt;
}

void TScriptedBackend::Record(TUiRecord r) {
  // Stored before the callback runs, so a handler that looks at the records already finds this
  // one.
  records_.push_back(r);
  if (OnRecord) OnRecord(records_.back());
}

int TScriptedBackend::MessageBox(const std::string& text, const std::string& caption,
                                 unsigned flags) {
  TUiRecord r = NewRecord(TUiRecord::Kind::MessageBox, caption, text, flags);
  if (auto a = Take(TUiRecord::Kind::MessageBox)) {
    r.result = a->button;
  } else {
    // With no answer queued, the button comes from the flags, and the record says that it was not
    // scripted.
    r.result = MessageBoxDefault(flags);
    r.defaulted = true;
  }
  r.answer = ButtonName(r.result);
  Record(r);
  return r.result;
}

bool TScriptedBackend::InputQuery(const std::string& caption, const std::string& prompt,
                                  std::string& value) {
  TUiRecord r = NewRecord(TUiRecord::Kind::InputBox, caption, prompt);
  bool accepted = false;
  if (auto a = Take(TUiRecord::Kind::InputBox)) {
    if (a->text) {
      // The caller's value is written only on an accepted answer; a cancel leaves it untouched.
      value = *a->text;
      accepted = true;
    }
  } else {
    r.defaulted = true;  // as if the user cancelled: the caller keeps its default
  }
  r.result = accepted ? 1 : 0;
  r.answer = accepted ? value : std::string();
  Record(r);
  return accepted;
}

std::optional<rtl::TDateTime> TScriptedBackend::PickDate(const std::string& caption,
                                                         rtl::TDateTime initial) {
  TUiRecord r = NewRecord(TUiRecord::Kind::PickDate, caption, IsoDate(initial));
  std::optional<rtl::TDateTime> out;
  if (auto a = Take(TUiRecord::Kind::PickDate))
    out = a->date;
  else
    r.defaulted = true;
  r.result = out ? 1 : 0;
  r.answer = out ? IsoDate(*out) : std::string();
  Record(r);
  return out;
}

// The answer leaves the queue before its action runs, so a dialog opened by the action takes the
// following answers. The record is added at the end, which puts nested dialogs ahead of this one
// in the list.
void TScriptedBackend::RunModal(TCustomForm& form) {
  TUiRecord r = NewRecord(TUiRecord::Kind::Modal, form.Name());
  if (auto a = Take(TUiRecord::Kind::Modal, form.Name())) {
    r.answer = a->description;
    try {
      if (a->action) a->action(form);
    } catch (const std::exception& e) {
      // What a user would see: the application's error box; the dialog stays up and is then
      // dismissed below.
      Application().HandleException(e);
    }
    // Messages posted by the action run before the result is examined, since their handlers may
    // still set it.
    Application().DispatchPostedMessages();
  } else {
    r.defaulted = true;
  }
  // The close query is asked only once a result is set. An answered dialog whose action sets no
  // result also ends here, with mrCancel and marked as defaulted.
  if (form.ModalResult() == mrNone || !form.CloseModalQuery()) {
    // Unanswered (or the dialog refused to close): dismissed as with Escape, never waiting.
    form.SetModalResult(mrCancel);
    r.defaulted = true;
  }
  r.result = form.ModalResult();
  Record(r);
}

THandle TScriptedBackend::CreateHandle(TCustomForm&) {
  return next_handle_++;
}

void TScriptedBackend::TimerChanged(TTimer& timer) {
  // A timer already listed keeps its elapsed time, so changing the interval does not restart the
  // count. Stopping it, or an interval of zero, drops that time.
  if (timer.Enabled() && timer.Interval() > 0)
    timers_.try_emplace(&timer);
  else
    timers_.erase(&timer);
}

std::vector<TTimer*> TScriptedBackend::ActiveTimers() const {
  std::vector<TTimer*> out;
  for (const auto& [t, s] : timers_) out.push_back(t);
  return out;
}

void TScriptedBackend::AdvanceClock(unsigned ms) {
  // A tick may free or stop timers: take a fresh look after each one.
  std::vector<TTimer*> due;
  // Time is credited to all the timers before any tick runs. The pointers are copied because a
  // tick may change the map; a timer started by a tick is not in the copy and gets no tick from
  // this call.
  for (auto& [t, s] : timers_) {
    s.elapsed += ms;
    due.push_back(t);
  }
  for (TTimer* t : due) {
    auto it = timers_.find(t);
    // The timer is looked up by address before it is used, so one that has left the map is not
    // touched. Elapsed time beyond a tick carries over: with an interval of 100, 30 already
    // elapsed and 250 added, it ticks twice and keeps 80.
    while (it != timers_.end() && t->Interval() > 0 && it->second.elapsed >= t->Interval()) {
      it->second.elapsed -= t->Interval();
      t->Tick();
      it = timers_.find(t);
    }
  }
}

// Only records the request, with the path as the text and flag 1 for the text editor; no program
// is started.
void TScriptedBackend::OpenDocument(const std::string& path, bool withTextEditor) {
  TUiRecord r = NewRecord(TUiRecord::Kind::OpenDocument, withTextEditor ? "editor" : "programa",
                          path, withTextEditor ? 1u : 0u);
  r.result = 1;
  Record(r);
}

}  // namespace vcl
