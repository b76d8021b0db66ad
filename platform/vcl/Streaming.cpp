#include "platform/rtl/Stream.h"
#include "platform/vcl/DBGrids.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"

namespace vcl {

void RegisterStreamClasses() {
  using rtl::StreamLoader;
  StreamLoader::RegisterClass<TLabel>("TLabel");
  StreamLoader::RegisterClass<TEdit>("TEdit");
  StreamLoader::RegisterClass<TCheckBox>("TCheckBox");
  StreamLoader::RegisterClass<TButton>("TButton");
  StreamLoader::RegisterClass<TBitBtn>("TBitBtn");
  StreamLoader::RegisterClass<TComboBox>("TComboBox");
  StreamLoader::RegisterClass<TGroupBox>("TGroupBox");
  StreamLoader::RegisterClass<TRadioGroup>("TRadioGroup");
  StreamLoader::RegisterClass<TMemo>("TMemo");
  StreamLoader::RegisterClass<TPanel>("TPanel");
  StreamLoader::RegisterClass<TScrollBox>("TScrollBox");
  StreamLoader::RegisterClass<TPageControl>("TPageControl");
  StreamLoader::RegisterClass<TTabSheet>("TTabSheet");
  StreamLoader::RegisterClass<TGauge>("TGauge");
  StreamLoader::RegisterClass<TStatusBar>("TStatusBar");
  StreamLoader::RegisterClass<TTimer>("TTimer");
  StreamLoader::RegisterClass<TMainMenu>("TMainMenu");
  StreamLoader::RegisterClass<TMenuItem>("TMenuItem");
  StreamLoader::RegisterClass<TDBGrid>("TDBGrid");
}

}  // namespace vcl
