#include "RZudaLixPeFixture.h"

namespace rzudalixpe_test {
namespace {

TEST_F(ReportePeru, Explorar) {
  Cargar();
  Correr(true);
  for (auto& e : Errores()) std::cout << "ERR " << e << "\n";
  for (auto& r : ui_.Records()) std::cout << "UI " << r.caption << " | " << r.text << "\n";
  try { RptZudaLixPe->QCKReporte->PrepareReport(); paginas_ = RptZudaLixPe->QCKReporte->Prepared(); } catch (std::exception& e) { std::cout << "EXC " << e.what() << "\n"; }
  std::cout << "local " << DtmZudaver->QryLocal->RecordCount() << "\n";
  std::cout << "previews " << previews_ << " pages " << Paginas() << "\n";
  for (auto& f : Textos()) std::cout << f.page << " " << f.top << " " << f.left << " [" << f.text << "]\n";
}

}  // namespace
}  // namespace rzudalixpe_test
