// The Qt back-end: mirrors each control of the model as a widget and keeps the two in step
// (a change of the model updates the widget; the user's input on the widget goes through the
// model's setters, so the model's events run). Runs modal forms, message boxes, input boxes and
// the date picker; drives the model's timers from Qt timers; opens files without a shell.
//
//   QApplication app(argc, argv);               // the host's (or qtui::EnsureApplication())
//   qtui::TQtBackend qt;  vcl::ScopedBackend use(qt);
//   vcl::Application().CreateForm(FrmZudaver);
//   QWidget* w = qtui::FormWidget(FrmZudaver);   // the form's native window, created on demand;
//   w->setParent(hostArea); w->show();           // the host may embed it
//   qtui::RenderToPng(FrmZudaver, "form.png");   // a picture of the form (tests, docs)
//
// Exceptions that a model handler raises inside a widget's signal go to
// vcl::Application().HandleException (an error box), never through Qt.
#pragma once

#include <QEventLoop>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"

class QWidget;
class QTimer;
class QMenuBar;

namespace qtui {

// A QApplication for processes that have none (tests, tools); the existing one otherwise.
void EnsureApplication();
// Qt's own dialogs and widgets (file dialogs, the calendar, standard buttons) in the program's
// language, Spanish: the toolkit's translations of it and its locale's month and day names. Once
// per application; where the translations are not installed they stay in English. The back-end
// does it when it is made.
void InstallToolkitTranslations();

class TQtBackend : public QObject, public vcl::IUiBackend {
  Q_OBJECT
 public:
  TQtBackend();
  ~TQtBackend() override;

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  bool InputQuery(const std::string& caption, const std::string& prompt,
                  std::string& value) override;
  std::optional<rtl::TDateTime> PickDate(const std::string& caption,
                                         rtl::TDateTime initial) override;
  void RunModal(vcl::TCustomForm& form) override;
  void FormVisibilityChanged(vcl::TCustomForm& form) override;
  vcl::THandle CreateHandle(vcl::TCustomForm& form) override;
  void FormDestroying(vcl::TCustomForm& form) override;
  vcl::THandle ApplicationHandle() override;
  void ProcessEvents() override;
  void MessagePosted() override;
  void TimerChanged(vcl::TTimer& timer) override;
  void OpenDocument(const std::string& path, bool withTextEditor) override;

  // The form's window (built on first request).
  QWidget* Widget(vcl::TCustomForm& form);
  // The widget that mirrors a control, or nullptr when its form has no window yet.
  QWidget* WidgetOf(vcl::TControl& control) const;
  // The menu bar of a form's window (nullptr without a menu).
  QMenuBar* MenuBarOf(vcl::TCustomForm& form);

  // Runs a model handler from a widget's signal: exceptions go to the application's handler;
  // afterwards modal runs check whether their form is done.
  void Guard(const std::function<void()>& fn);

  // For the peers.
  void RebuildMenu(vcl::TCustomForm& form);
  void Realign(vcl::TWinControl& container);
  void BuildChildren(vcl::TWinControl& container, QWidget* parentWidget);
  void BuildControl(vcl::TControl& control, QWidget* parentWidget);
  bool InHandler() const { return handler_depth_ > 0; }
  // A form is being freed: its window goes.
  void FormGone(vcl::TCustomForm* form);
  // How the design's pixels of the control's form map to its window's: across and down, each
  // at least 1 (captions in the font in use need more room than the design's font); (1, 1)
  // before the form has a window.
  QPointF DesignScale(const vcl::TControl& control) const;
  // The control's design bounds in its window's pixels.
  QRect Scaled(const vcl::TControl& control) const;

 private:
  struct FormWindow;
  struct ModalRun {
    explicit ModalRun(vcl::TCustomForm* f) : form(f) {}
    vcl::TCustomForm* form;
    QEventLoop loop;
    bool done = false;
  };
  FormWindow* WindowOf(vcl::TCustomForm& form) const;
  void EndModalRuns();
  std::map<vcl::TCustomForm*, std::unique_ptr<FormWindow>> windows_;
  std::map<vcl::TTimer*, QTimer*> timers_;
  int handler_depth_ = 0;
  bool dispatch_queued_ = false;
  bool ending_modal_ = false;
  std::vector<ModalRun*> modal_runs_;  // innermost last
  std::unique_ptr<QWidget> app_window_;
};

// The back-end installed in the application object when it is a TQtBackend.
TQtBackend* CurrentQtBackend();
// The form's window through the current Qt back-end (nullptr when none is installed).
QWidget* FormWidget(vcl::TCustomForm* form);
// The form's design scale through the current Qt back-end ((1, 1) when none is installed); the
// host divides its area's size by it to size an embedded form.
QPointF FormScale(vcl::TCustomForm* form);
// Renders the form's window (built if needed, shown off-screen) to a PNG file; true on success.
bool RenderToPng(vcl::TCustomForm* form, const std::string& path);

}  // namespace qtui
