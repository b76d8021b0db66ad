// The progress view on the Qt back-end (offscreen platform): the widgets that mirror the labels
// and the gauge follow each progress step of a run.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/qt/ui/QtBackend.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "process_framework/UEstProc.h"
#include "process_framework/uTqsProcesoLocal.h"
#include "tests/process_framework/CarpetaTemporal.h"
#include "tests/process_framework/ServidorReloj.h"

// Allocations the font library keeps for the life of the process (the same list as the
// repository's suppressions file, which the test runner's environment does not always carry).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6\nleak:libglib\n";
}

namespace {

rtl::TDateTime RelojQuieto() {
  return rtl::EncodeDateTime(2024, 3, 7, 10, 0, 0, 0);
}

class ProgresoQt : public ::testing::Test {
 protected:
  void SetUp() override {
    qtui::EnsureApplication();
    rtl::SetClock(&RelojQuieto);
    form = new vcl::TForm(nullptr);
    form->SetBounds(0, 0, 400, 200);
    barra = new vcl::TGauge(form);
    barra->SetParent(form);
    barra->SetBounds(10, 10, 200, 20);
    barra->ShowText = false;
    for (vcl::TLabel** l : {&info, &tiempo, &item, &sub}) {
      *l = new vcl::TLabel(form);
      (*l)->SetParent(form);
    }
    info->SetBounds(10, 40, 300, 16);
    tiempo->SetBounds(10, 60, 300, 16);
    item->SetBounds(10, 80, 300, 16);
    sub->SetBounds(10, 100, 300, 16);
    qt.Widget(*form)->show();
  }
  void TearDown() override {
    LiberarEstado();
    delete form;
    rtl::SetClock(nullptr);
  }
  std::string Texto(vcl::TLabel* l) {
    auto* q = qobject_cast<QLabel*>(qt.WidgetOf(*l));
    return q ? q->text().toStdString() : "<sin widget>";
  }
  // The colour painted a quarter of the way into the bar.
  QColor ColorBarra() {
    QWidget* w = qt.WidgetOf(*barra);
    const QImage img = w->grab().toImage();
    return img.pixelColor(img.width() / 4, img.height() / 2);
  }

  CarpetaTemporal tmp;
  qtui::TQtBackend qt;
  vcl::ScopedBackend usar{qt};
  vcl::TForm* form = nullptr;
  vcl::TGauge* barra = nullptr;
  vcl::TLabel *info = nullptr, *tiempo = nullptr, *item = nullptr, *sub = nullptr;
  ServidorReloj servidor;
};

TEST_F(ProgresoQt, LabelsAndGaugeFollowEachStep) {
  auto* proceso = new TqsProcesoLocal(form);
  proceso->SetConexion(&servidor);
  proceso->Init().setBarraProgreso(barra, 2, info, tiempo, item, sub);
  struct Visto {
    std::string info, tiempo, item, sub;
    QColor color;
  };
  std::vector<Visto> vistos;
  proceso->OnProcesar = [&](rtl::TComponent*) {
    vistos.push_back({Texto(info), Texto(tiempo), Texto(item), Texto(sub), ColorBarra()});
    for (int i = 1; i <= 2; ++i) {
      proceso->SetProgreso(nullptr, 40 + i, "Empleado " + std::to_string(i), "Copiando...", 2);
      vistos.push_back({Texto(info), Texto(tiempo), Texto(item), Texto(sub), ColorBarra()});
    }
  };
  proceso->Procesar();
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_EQ(vistos[0].info, "");
  EXPECT_EQ(vistos[0].tiempo, "0D:0H:0M:0S");
  EXPECT_EQ(vistos[0].item, "0 de 2");
  EXPECT_EQ(vistos[0].sub, "Procesando...");
  EXPECT_EQ(vistos[1].info, "41 Empleado 1");
  EXPECT_EQ(vistos[1].tiempo, "0D:0H:0M:1S.");
  EXPECT_EQ(vistos[1].item, "1 de 2");
  EXPECT_EQ(vistos[1].sub, "Copiando...");
  EXPECT_EQ(vistos[2].info, "42 Empleado 2");
  EXPECT_EQ(vistos[2].tiempo, "0D:0H:0M:2S.");
  EXPECT_EQ(vistos[2].item, "2 de 2");
  // Half way the bar is yellow, at the end red.
  EXPECT_EQ(vistos[1].color, QColor(255, 255, 0));
  EXPECT_EQ(vistos[2].color, QColor(255, 0, 0));
}

}  // namespace
