// The demo payroll: a deterministic data set for the README's main command, the end-to-end tests
// and manual runs. Two fictional companies settle employees who leave on the same payment date.
//
// Company 1 (Colombia, PAI_EMPR 1, the default company EMP_DEFA 'S'), "MANUFACTURAS CORDILLERA
// S.A.S.", NIT 900456789. Payroll periods: specific parameter 1 monthly (calendar 'C'),
// 2 semimonthly (calendar 'A'), December 2025 to December 2026. Concept parameters NM_PARCO:
// salary 1, transport 2, vacations 10 (COD_VACR, the settlement's vacations, which the default
// options read), 11 (COD_VACD), 12 (COD_VACT), bonus 20 and 21,
// severance 30 (COD_CESA), 31 (COD_CESD), interest 32 (COD_INTC), indemnity 33, frozen severance 34
// (COD_CSCG), health 40, pension 41, solidarity fund 42, withholding 43 (brackets COD_RANG 1),
// fixed concepts 51, 52, 53. RLD_LEBA 'S' (bases stored by concept in NM_BASES). The movements'
// VAL_TOTA holds the base each amount was computed on; the register's paid severance and
// interest are the amounts the run pays under concepts 31 and 32.
//   Employees leaving on 2026-11-30 (definitive-settlement run TIP_NOMI 'D' in NM_PRENO):
//     1010123456 contract "C-001"  regime 'C', partial ('P') and consigned ('C') register rows,
//                                 bank and fund accounts, absences, implements
//     52345678   contract "C-002"  regime 'T', employer substitution (FEC_ANTI, SUS_PATR 'S',
//                                 substituted employer company 3), no bank account, bonus book
//                                 with COD_PRI2 only, semimonthly calendar 'A'
//     79876543   contract "C-004"  frozen-severance novelties (NM_NOVED concept 34), indemnity
//                                 from an earlier closed definitive run (NM_ACUMU); an older
//                                 contract "C-003" ended 2024-06-30
//     1098765432 contract "C-006"  apprentice, name and surname longer than 25 characters
//   Still active: 1023456789 contract "C-005" (regular payroll only); 1030567890 contract "C-007"
//                 (regime 'C'), partial severance withdrawals paid 2026-04-15 and 2026-09-15.
//   Leaving on 2026-09-30 (a definitive run of its own): 1045678123 contract "C-008", the
//                 assignment of the contract to company 3 (print it with "Cesión Patronal").
//   Consigned severance ('C' register rows) of 1010123456, 79876543 and 1045678123 paid
//   2026-02-14 (1045678123's 2024 row on 2025-02-14).
//   A reliquidation (observation "RELIQUIDACION DEFINITIVA 01") of 52345678 paid 2026-12-15.
// Company 2 (Peru, PAI_EMPR 6), "DISTRIBUIDORA COSTA SERENA S.A.C.", RUC 20601234567: employees
//   45678912 "P-001" and 41234567 "P-002" (entered 2024-02-29) leaving on 2026-11-30; AFP
//   accounts, health-provider flags (NM_PESUN), contribution providers (NM_BEPRO, kept under
//   company 2: use 2 as the configured contributions company), tax units (NM_EPARD), income-tax
//   register (NM_ECSRI), income-tax brackets (COD_RANG 2).
// Company 3 (Colombia) exists only as the substituted employer and the assignee.
// The rows, with the figures worked by hand beside them, are in demo.yaml, built into the library.
#pragma once

#include <string>

#include "platform/rtl/DateTime.h"

namespace appserver {

namespace demo {
inline constexpr int kCompanyColombia = 1;
inline constexpr int kCompanyPeru = 2;
inline constexpr int kCompanySubstituted = 3;
inline constexpr int kPaymentYear = 2026, kPaymentMonth = 11, kPaymentDay = 30;
inline constexpr int kContributionsCompany = 2;
inline constexpr const char* kProgram = "VZudaver";
}  // namespace demo

// Creates the payroll database at path and fills it with the demo data. An existing file that
// already holds companies is refused (rtl::EDatabaseError) unless replace is set, which deletes the
// file first.
void BuildDemoDatabase(const std::string& path, bool replace = false);

// The files the reports read besides the database, as the demo lays them.
// The text of "textos.ini": the currency words of the amount in words. The module reads one
// section, "MONTO0"; the only amount it writes in words is the Peru receipt's, so the section
// holds the Peru company's words (and "MONTO" the Colombian company's, for a host that selects
// that section).
std::string DemoTextsIni();
// The regional settings (a settings file for rtl::LoadFormatSettings) of the office of a demo
// company: the Colombian peso "$" or the Peruvian sol "S/", day/month/year dates.
std::string DemoRegionalSettings(int company);

}  // namespace appserver
