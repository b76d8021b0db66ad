-- Read paths of the payroll database, created with a new file, and once in a file made before
-- them (the first time the server opens it writable).
--
-- A settlement reads one employee-contract's movements of one payroll type over a period. The
-- movement tables also carry an index on the date (a run's whole-company reads); without one
-- that leads with the employee and ends with the date, the planner may take the date index and
-- read the whole company's period for each employee.
CREATE INDEX IF NOT EXISTS NM_PRENO_LIQ ON NM_PRENO (COD_EMPR, COD_EMPL, NRO_CONT, TIP_NOMI, FEC_ACUM);
CREATE INDEX IF NOT EXISTS NM_ACUMU_LIQ ON NM_ACUMU (COD_EMPR, COD_EMPL, NRO_CONT, TIP_NOMI, FEC_ACUM);
