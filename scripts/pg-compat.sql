-- What the module's Oracle texts need of PostgreSQL and it lacks: the type VARCHAR2(n), as in
-- "CAST(NRO_CONT AS VARCHAR2(12))". It is varchar under another name (the same input, output and
-- length check), with casts to and from the other text types. Creating a base type needs the
-- superuser: the throwaway cluster's owner runs this in template1, so every new database has it.
CREATE TYPE varchar2;
CREATE FUNCTION varchar2in(cstring, oid, integer) RETURNS varchar2
  LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE AS 'varcharin';
CREATE FUNCTION varchar2out(varchar2) RETURNS cstring
  LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE AS 'varcharout';
CREATE FUNCTION varchar2recv(internal, oid, integer) RETURNS varchar2
  LANGUAGE internal STABLE STRICT PARALLEL SAFE AS 'varcharrecv';
CREATE FUNCTION varchar2send(varchar2) RETURNS bytea
  LANGUAGE internal STABLE STRICT PARALLEL SAFE AS 'varcharsend';
CREATE TYPE varchar2 (
  INPUT = varchar2in, OUTPUT = varchar2out, RECEIVE = varchar2recv, SEND = varchar2send,
  TYPMOD_IN = varchartypmodin, TYPMOD_OUT = varchartypmodout,
  INTERNALLENGTH = VARIABLE, STORAGE = extended, CATEGORY = 'S', COLLATABLE = true);
CREATE FUNCTION varchar2(varchar2, integer, boolean) RETURNS varchar2
  LANGUAGE internal IMMUTABLE STRICT PARALLEL SAFE AS 'varchar';
CREATE CAST (varchar2 AS varchar2) WITH FUNCTION varchar2(varchar2, integer, boolean) AS IMPLICIT;
CREATE CAST (varchar2 AS text) WITHOUT FUNCTION AS IMPLICIT;
CREATE CAST (varchar2 AS varchar) WITHOUT FUNCTION AS IMPLICIT;
CREATE CAST (text AS varchar2) WITHOUT FUNCTION AS ASSIGNMENT;
CREATE CAST (varchar AS varchar2) WITHOUT FUNCTION AS ASSIGNMENT;
