-- The figures of the four tables for the persons of s03_mainlink.sql.
-- Leaving the record: a coupon giving the reason (1 left, 2 excluded,
-- 3 died) in its reporting year, or a death-cause card in the year of death.
-- The death-cause cards filled by the year of formation with the underlying
-- cause (section VIII) each gives, read once for the year and the cause.
-- The cards are few: they are found from their own table (CROSS JOIN keeps
-- that order on the embedded engine) rather than by a pass over the documents.
DROP TABLE IF EXISTS fs_death
GO
CREATE TEMP TABLE fs_death AS
SELECT COALESCE(s."Идентификатор человека 2", o."Идентификатор человека") AS person, o."Дата обследования Год" AS doc_year,
z."Дата выявления Год" AS found_year, UPPER(TRIM(z."Код заболевания")) AS code
FROM "Исследование причин смерти" ps CROSS JOIN "Обследование" o
LEFT JOIN "ФС Связанные" s ON s."Идентификатор человека 1" = o."Идентификатор человека"
LEFT JOIN "Заболевание" z ON z."Идентификатор человека" = o."Идентификатор человека" AND z."Дата обследования Год" = o."Дата обследования Год" AND z."Дата обследования Месяц" = o."Дата обследования Месяц" AND z."Дата обследования День" = o."Дата обследования День" AND z."Тип обследования" = o."Тип обследования" AND z."Подтип обследования" = 7
WHERE o."Идентификатор ПС" = ps."Идентификатор" AND o."Тип обследования" = 5 AND o."Дата обследования Год" <= (SELECT formation_year FROM fs_param)
GO
DROP TABLE IF EXISTS fs_event
GO
CREATE TEMP TABLE fs_event AS
SELECT person, report_year AS event_year, reason AS kind FROM fs_document WHERE doc_type = 2 AND reason IN (1, 2, 3)
UNION ALL
SELECT person, COALESCE(MAX(found_year), doc_year), 3 FROM fs_death GROUP BY person, doc_year
GO
-- The first such year counts; of several reasons that year, death before
-- exclusion before leaving: the smallest of year * 10 + (3 - reason).
DROP TABLE IF EXISTS fs_off
GO
CREATE TEMP TABLE fs_off AS
SELECT f.person, f.first_event / 10 AS off_year, 3 - f.first_event % 10 AS kind
FROM (SELECT person, MIN(event_year * 10 + 3 - kind) AS first_event FROM fs_event GROUP BY person) f
GO
DROP TABLE IF EXISTS fs_exam
GO
CREATE TEMP TABLE fs_exam AS
SELECT DISTINCT person FROM fs_document WHERE doc_type = 2 AND report_year = (SELECT report_year FROM fs_param) AND examined = 2
GO
-- One flag per column of table 1000: each figure is defined here once.
DROP TABLE IF EXISTS fs_status
GO
CREATE TEMP TABLE fs_status AS
SELECT t.person,
CASE WHEN t.reg_year < t.y AND (t.off_year IS NULL OR t.off_year >= t.y) THEN 1 ELSE 0 END AS c3,
CASE WHEN t.reg_year = t.y THEN 1 ELSE 0 END AS c4,
CASE WHEN t.reg_year <= t.y AND t.off_year = t.y AND t.kind = 1 THEN 1 ELSE 0 END AS c5,
CASE WHEN t.reg_year <= t.y AND t.off_year = t.y AND t.kind = 2 THEN 1 ELSE 0 END AS c6,
CASE WHEN t.reg_year <= t.y AND t.off_year = t.y AND t.kind = 3 THEN 1 ELSE 0 END AS c7,
CASE WHEN t.reg_year <= t.y AND (t.off_year IS NULL OR t.off_year > t.y) THEN 1 ELSE 0 END AS c8,
CASE WHEN t.reg_year <= t.y AND (t.off_year IS NULL OR t.off_year >= t.y) AND t.examined = 1 THEN 1 ELSE 0 END AS c9,
CASE WHEN t.reg_year <= t.y AND (t.off_year IS NULL OR t.off_year >= t.y) THEN 1 ELSE 0 END AS on_record
FROM (SELECT p.person, p.reg_year, f.off_year, f.kind, CASE WHEN x.person IS NULL THEN 0 ELSE 1 END AS examined,
(SELECT report_year FROM fs_param) AS y
FROM fs_person p LEFT JOIN fs_off f ON f.person = p.person LEFT JOIN fs_exam x ON x.person = p.person) t
GO
-- Read whole by the join below: the flags come with the person.
CREATE INDEX fs_status_person ON fs_status (person, c3, c4, c5, c6, c7, c8, c9)
GO
-- The rows of the form a person counts in besides row 1 (everyone): the
-- row of each category of the registration cards and of the descendants'
-- generation, each carrying the person's flags of table 1000.
DROP TABLE IF EXISTS fs_category
GO
CREATE TEMP TABLE fs_category AS
SELECT d.person, k."Идентификатор категории" AS category, k."Идентификатор поколения" AS generation,
t.c3, t.c4, t.c5, t.c6, t.c7, t.c8, t.c9
FROM fs_regdoc d JOIN "Категоризация" k ON k."Идентификатор учёта" = d.registration
JOIN fs_status t ON t.person = d.person
GO
DROP TABLE IF EXISTS fs_rows
GO
CREATE TEMP TABLE fs_rows AS
SELECT DISTINCT c.person, c.category, c.form_row, c.c3, c.c4, c.c5, c.c6, c.c7, c.c8, c.c9 FROM (
SELECT person, category,
CASE WHEN category BETWEEN 1 AND 11 THEN category + 1
WHEN category = 12 THEN 13
WHEN category BETWEEN 13 AND 19 THEN category + 4
WHEN category = 20 THEN 24
WHEN category BETWEEN 21 AND 24 THEN category + 7 END AS form_row,
c3, c4, c5, c6, c7, c8, c9
FROM fs_category
UNION ALL
SELECT person, category, CASE WHEN category = 12 THEN 13 ELSE 24 END + generation, c3, c4, c5, c6, c7, c8, c9
FROM fs_category WHERE category IN (12, 20) AND generation BETWEEN 1 AND 3) c
WHERE c.form_row IS NOT NULL
GO
DELETE FROM "ФС Категоризация"
GO
INSERT INTO "ФС Категоризация" ("Идентификатор человека", "Категория учёта", "Строка")
SELECT person, 0, 1 FROM fs_person
UNION ALL
SELECT person, category, form_row FROM fs_rows
GO
-- Table 1000: one row of "ФС Хранилище" per person and column it counts in.
DELETE FROM "ФС Хранилище"
GO
INSERT INTO "ФС Хранилище" ("Строка", "Колонка", "Идентификатор человека")
SELECT 1, 3, person FROM fs_status WHERE c3 = 1
UNION ALL SELECT 1, 4, person FROM fs_status WHERE c4 = 1
UNION ALL SELECT 1, 5, person FROM fs_status WHERE c5 = 1
UNION ALL SELECT 1, 6, person FROM fs_status WHERE c6 = 1
UNION ALL SELECT 1, 7, person FROM fs_status WHERE c7 = 1
UNION ALL SELECT 1, 8, person FROM fs_status WHERE c8 = 1
UNION ALL SELECT 1, 9, person FROM fs_status WHERE c9 = 1
GO
-- Diagnoses of the coupons of the reporting year (section VI), each code
-- once per person; first in life when any of its records says so.
DELETE FROM "ФС Факты документов"
GO
INSERT INTO "ФС Факты документов" ("Идентификатор человека", "Тип обследования", "Отчётный год", "Код заболевания", "Строка", "Колонка")
SELECT d.person, 2, (SELECT report_year FROM fs_param), d.code, 1, CASE WHEN MIN(d.subtype) = 2 THEN 3000 ELSE 2000 END
FROM (SELECT c.person, UPPER(TRIM(z."Код заболевания")) AS code, z."Подтип обследования" AS subtype
FROM fs_document c JOIN "Заболевание" z ON z."Идентификатор человека" = c.record AND z."Дата обследования Год" = c.doc_year AND z."Дата обследования Месяц" = c.doc_month AND z."Дата обследования День" = c.doc_day AND z."Тип обследования" = 2 AND z."Подтип обследования" BETWEEN 2 AND 3
WHERE c.doc_type = 2 AND c.report_year = (SELECT report_year FROM fs_param)) d
WHERE d.person IN (SELECT person FROM fs_status WHERE on_record = 1)
GROUP BY d.person, d.code
GO
-- The underlying cause of a death: the death-cause card's, else the main
-- cause the coupon reporting the death gives (section III).
DROP TABLE IF EXISTS fs_cause
GO
CREATE TEMP TABLE fs_cause AS
SELECT x.person, COALESCE(MIN(x.card_code), MIN(x.coupon_code)) AS code FROM (
SELECT person, code AS card_code, NULL AS coupon_code FROM fs_death
UNION ALL
SELECT c.person, NULL, UPPER(TRIM(z."Код заболевания"))
FROM fs_document c JOIN "Заболевание" z ON z."Идентификатор человека" = c.record AND z."Дата обследования Год" = c.doc_year AND z."Дата обследования Месяц" = c.doc_month AND z."Дата обследования День" = c.doc_day AND z."Тип обследования" = 2 AND z."Подтип обследования" = 1
WHERE c.doc_type = 2 AND c.reason = 3) x
WHERE x.person IN (SELECT person FROM fs_status WHERE c7 = 1)
GROUP BY x.person
GO
-- The ICD-10 ranges of the columns, cut once.
DROP TABLE IF EXISTS fs_range
GO
CREATE TEMP TABLE fs_range AS
SELECT "Таблица" AS form_table, "Колонка" AS form_column, SUBSTR("Наименование", 1, 3) AS low, SUBSTR("Наименование", 5, 3) AS high
FROM "ФС Колонка 16"
GO
-- The ranges each code falls in, by its first three characters in
-- capitals: the ranges are compared once per code, not once per disease.
DROP TABLE IF EXISTS fs_code_range
GO
CREATE TEMP TABLE fs_code_range AS
SELECT x.code, g.form_table, g.form_column FROM (
SELECT SUBSTR("Код заболевания", 1, 3) AS code FROM "ФС Факты документов"
UNION
SELECT SUBSTR(code, 1, 3) FROM fs_cause) x
JOIN fs_range g ON x.code BETWEEN g.low AND g.high
GO
CREATE INDEX fs_code_range_code ON fs_code_range (code, form_table, form_column)
GO
-- Tables 2000 to 4000: one row of "ФС Хранилище 16" per disease (or death)
-- and ICD-10 range it falls in.
DELETE FROM "ФС Хранилище 16"
GO
INSERT INTO "ФС Хранилище 16" ("Таблица", "Строка", "Колонка", "Идентификатор человека")
SELECT m.form_table, 1, m.form_column, f."Идентификатор человека" FROM "ФС Факты документов" f
JOIN fs_code_range m ON m.code = SUBSTR(f."Код заболевания", 1, 3)
AND (m.form_table = 2000 OR (m.form_table = 3000 AND f."Колонка" = 3000))
UNION ALL
SELECT m.form_table, 1, m.form_column, d.person FROM fs_cause d
JOIN fs_code_range m ON m.code = SUBSTR(d.code, 1, 3) AND m.form_table = 4000
GO
-- Every cell gets a figure, 0 included; a person counts in each row of his categories.
DROP TABLE IF EXISTS fs_counts
GO
CREATE TEMP TABLE fs_counts AS
SELECT 1 AS form_row, SUM(c3) AS c3, SUM(c4) AS c4, SUM(c5) AS c5, SUM(c6) AS c6, SUM(c7) AS c7, SUM(c8) AS c8, SUM(c9) AS c9
FROM fs_status
UNION ALL
SELECT form_row, SUM(c3), SUM(c4), SUM(c5), SUM(c6), SUM(c7), SUM(c8), SUM(c9)
FROM fs_rows GROUP BY form_row
GO
DELETE FROM "ФС Результат"
GO
INSERT INTO "ФС Результат" ("Строка", "Колонка", "Результат")
SELECT r."Строка", c."Колонка", COALESCE(CASE c."Колонка" WHEN 3 THEN n.c3 WHEN 4 THEN n.c4 WHEN 5 THEN n.c5
WHEN 6 THEN n.c6 WHEN 7 THEN n.c7 WHEN 8 THEN n.c8 WHEN 9 THEN n.c9 END, 0)
FROM "ФС Строка" r CROSS JOIN "ФС Колонка" c LEFT JOIN fs_counts n ON n.form_row = r."Строка"
GO
-- Tables 2000 to 4000 by row: the diseases (3000 first in life, 2000 the
-- others) and deaths (4000) counted by the first three characters of the
-- code, then by range; the same counts as "ФС Хранилище 16" joined with the
-- rows, at a fraction of the rows.
DROP TABLE IF EXISTS fs_codes
GO
CREATE TEMP TABLE fs_codes AS
SELECT "Колонка" AS kind, 1 AS form_row, SUBSTR("Код заболевания", 1, 3) AS code, COUNT(*) AS amount
FROM "ФС Факты документов" GROUP BY "Колонка", SUBSTR("Код заболевания", 1, 3)
UNION ALL
SELECT f."Колонка", k.form_row, SUBSTR(f."Код заболевания", 1, 3), COUNT(*)
FROM "ФС Факты документов" f JOIN fs_rows k ON k.person = f."Идентификатор человека"
GROUP BY f."Колонка", k.form_row, SUBSTR(f."Код заболевания", 1, 3)
UNION ALL
SELECT 4000, 1, SUBSTR(code, 1, 3), COUNT(*) FROM fs_cause GROUP BY SUBSTR(code, 1, 3)
UNION ALL
SELECT 4000, k.form_row, SUBSTR(d.code, 1, 3), COUNT(*)
FROM fs_cause d JOIN fs_rows k ON k.person = d.person
GROUP BY k.form_row, SUBSTR(d.code, 1, 3)
GO
DELETE FROM "ФС Результат 16"
GO
INSERT INTO "ФС Результат 16" ("Таблица", "Строка", "Колонка", "Результат")
SELECT c."Таблица", r."Строка", c."Колонка", COALESCE(n.amount, 0)
FROM "ФС Строка" r CROSS JOIN "ФС Колонка 16" c
LEFT JOIN (SELECT g.form_table, d.form_row, g.form_column, SUM(d.amount) AS amount
FROM fs_codes d JOIN fs_code_range g ON g.code = d.code AND (g.form_table = d.kind OR (g.form_table = 2000 AND d.kind = 3000))
GROUP BY g.form_table, d.form_row, g.form_column) n
ON n.form_table = c."Таблица" AND n.form_row = r."Строка" AND n.form_column = c."Колонка"
GO
