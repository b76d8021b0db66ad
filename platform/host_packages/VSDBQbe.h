// The query-by-example button. A click runs OnClick, then a dialog with one edit per field of
// the dataset, in which the user writes conditions; accepted, they narrow the dataset's SQL:
//   - every value is bound as a parameter (QBE_1, QBE_2, ...); the user's text never becomes
//     part of the SQL text, whatever quotes, semicolons or comment markers it holds;
//   - the conditions extend the text's WHERE clause with AND when Tag is non-zero, and open the
//     condition part with WHERE when Tag is zero; they go before a final ORDER BY;
//   - the company of the text given by SetEmpresa (the company selector's item, "1 - NAME")
//     is added as the first condition on CampoEmpresa.
// A field's column is found in the text's select list ("A.COD_EMPL", "X AS NAME"), else the
// field name is used as it stands.
//
// What a condition may say (texts may be written in single quotes, which are dropped):
//   value              equal; a text with * or % compares with LIKE (* becomes %)
//   = <> != < <= > >= value
//   from..to           between, both included
//   NULL, NOT NULL     no value / any value
// Numbers, dates and Booleans are read with the regional settings; a value that does not fit
// the field raises rtl::EConvertError "'x' no es un valor válido para el campo Label (NAME)".
//
// The dialog is the form "FrmVSDBQbe": edits "Edt" + field name in the scroll box "ScbCampos"
// (sixteen rows show at once), buttons "BtnAceptar" and "BtnCancelar" in the panel "PnlBotones"
// below it; batch runs answer it like any modal dialog:
//   modal FrmVSDBQbe: set EdtNOM_EMPL "GAR*"; click BtnAceptar
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/vcl/Forms.h"

namespace hostpkg {

class SClientDataSet;

class TVSDBQbe : public vcl::TButton {
 public:
  explicit TVSDBQbe(rtl::TComponent* owner = nullptr);
  ~TVSDBQbe() override;
  std::string ClassName() const override { return "TVSDBQbe"; }

  // The dataset whose SQL the conditions narrow (an SClientDataSet).
  void SetDataset(data::TDataSet* ds);
  data::TDataSet* Dataset() const { return dataset_; }
  // Prepares the button: the audit flag says whether the applied conditions are kept for the
  // audit trail (UltimaCondicion).
  void Inicializar(bool auditoria);
  bool Auditoria() const { return auditoria_; }

  const std::string& Empresa() const { return empresa_; }
  void SetEmpresa(const std::string& text) { empresa_ = text; }
  std::string CampoEmpresa = "COD_EMPR";
  std::string Titulo = "Consulta por Ejemplo";

  // OnClick, then the dialog; accepted conditions are applied at once.
  void Click() override;
  // Shows the dialog; true when accepted and applied.
  bool Ejecutar();
  // Applies conditions by field name (blank ones are skipped), re-opening the dataset.
  void AplicarCondiciones(const std::map<std::string, std::string>& condiciones);
  // The conditions last written in the dialog (the dialog starts with them).
  const std::map<std::string, std::string>& Condiciones() const { return condiciones_; }
  // The condition part last added to the text, with its parameter names (audit trail).
  const std::string& UltimaCondicion() const { return ultima_; }

  void ReadProperties(rtl::StreamNode& props, rtl::StreamLoader& loader) override;

 protected:
  void Notification(rtl::TComponent* component, rtl::TOperation operation) override;

 private:
  SClientDataSet* SqlDataset() const;
  data::TDataSet* dataset_ = nullptr;
  bool auditoria_ = false;
  std::string empresa_;
  std::map<std::string, std::string> condiciones_;
  std::string ultima_;
};

// The column expression of each item of the text's select list, by its name in upper case
// ("A.COD_EMPL" gives COD_EMPL, "SUM(X) AS TOTAL" gives TOTAL); "T.*" items are listed under "*"
// with their qualifier ("T.").
std::map<std::string, std::string> SelectListColumns(const std::string& sql);
// Where a condition part goes: before a final top-level ORDER BY, else at the end.
size_t ConditionInsertPoint(const std::string& sql);

}  // namespace hostpkg
