-- The figures of the four tables for the persons of s03_mainlink.sql.
-- Leaving the record: a coupon giving the reason (1 left, 2 excluded,
-- 3 died) in its reporting year, or a death-cause card in the year of death.
-- The coupons filled by the year of formation, read once for all the figures.
DROP TABLE IF EXISTS fs_coupon
GO
CREATE TEMP TABLE fs_coupon AS
SELECT o."Идентификатор человека" AS record, o."Дата обследования Год" AS doc_year, o."Дата обследования Месяц" AS doc_month,
o."Дата обследования День" AS doc_day, COALESCE(s."Идентификатор человека 2", o."Идентификатор человека") AS person, mo."Отчётный год" AS report_year,
mo."Проведение обследования" AS examined, mo."Идентификатор причины снятия с учёта" AS reason
FROM "Обследование" o JOIN "Медицинское обследование" mo ON mo."Идентификатор" = o."Идентификатор МО" LEFT JOIN "ФС Связанные" s ON s."Идентификатор человека 1" = o."Идентификатор человека"
WHERE o."Тип обследования" = 2 AND o."Дата обследования Год" <= (SELECT formation_year FROM fs_param)
GO
DROP TABLE IF EXISTS fs_event
GO
CREATE TEMP TABLE fs_event AS
SELECT person, report_year AS event_year, reason AS kind FROM fs_coupon WHERE reason IN (1, 2, 3)
UNION ALL
SELECT COALESCE(s."Идентификатор человека 2", o."Идентификатор человека"), COALESCE(MAX(z."Дата выявления Год"), o."Дата обследования Год"), 3
FROM "Исследование причин смерти" ps JOIN "Обследование" o ON o."Идентификатор ПС" = ps."Идентификатор"
LEFT JOIN "ФС Связанные" s ON s."Идентификатор человека 1" = o."Идентификатор человека"
LEFT JOIN "Заболевание" z ON z."Идентификатор человека" = o."Идентификатор человека" AND z."Дата обследования Год" = o."Дата обследования Год" AND z."Дата обследования Месяц" = o."Дата обследования Месяц" AND z."Дата обследования День" = o."Дата обследования День" AND z."Тип обследования" = o."Тип обследования" AND z."Подтип обследования" = 7
WHERE o."Тип обследования" = 5 AND o."Дата обследования Год" <= (SELECT formation_year FROM fs_param)
GROUP BY COALESCE(s."Идентификатор человека 2", o."Идентификатор человека"), o."Дата обследования Год"
GO
-- The first such year counts; of several reasons that year, death before
-- exclusion before leaving.
DROP TABLE IF EXISTS fs_off
GO
CREATE TEMP TABLE fs_off AS
SELECT e.person, e.event_year AS off_year, MAX(e.kind) AS kind
FROM fs_event e JOIN (SELECT person, MIN(event_year) AS first_year FROM fs_event GROUP BY person) f
ON f.person = e.person AND f.first_year = e.event_year
GROUP BY e.person, e.event_year
GO
DROP TABLE IF EXISTS fs_exam
GO
CREATE TEMP TABLE fs_exam AS
SELECT DISTINCT person FROM fs_coupon WHERE report_year = (SELECT report_year FROM fs_param) AND examined = 2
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
CREATE INDEX fs_status_person ON fs_status (person)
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
FROM fs_coupon c JOIN "Заболевание" z ON z."Идентификатор человека" = c.record AND z."Дата обследования Год" = c.doc_year AND z."Дата обследования Месяц" = c.doc_month AND z."Дата обследования День" = c.doc_day AND z."Тип обследования" = 2 AND z."Подтип обследования" IN (2, 3)
WHERE c.report_year = (SELECT report_year FROM fs_param)) d
WHERE d.person IN (SELECT person FROM fs_status WHERE on_record = 1)
GROUP BY d.person, d.code
GO
-- The underlying cause of a death: the death-cause card's, else the main
-- cause the coupon reporting the death gives (section III).
DROP TABLE IF EXISTS fs_cause
GO
CREATE TEMP TABLE fs_cause AS
SELECT x.person, COALESCE(MIN(x.card_code), MIN(x.coupon_code)) AS code FROM (
SELECT COALESCE(s."Идентификатор человека 2", o."Идентификатор человека") AS person, UPPER(TRIM(z."Код заболевания")) AS card_code, NULL AS coupon_code
FROM "Исследование причин смерти" ps JOIN "Обследование" o ON o."Идентификатор ПС" = ps."Идентификатор"
LEFT JOIN "ФС Связанные" s ON s."Идентификатор человека 1" = o."Идентификатор человека"
JOIN "Заболевание" z ON z."Идентификатор человека" = o."Идентификатор человека" AND z."Дата обследования Год" = o."Дата обследования Год" AND z."Дата обследования Месяц" = o."Дата обследования Месяц" AND z."Дата обследования День" = o."Дата обследования День" AND z."Тип обследования" = o."Тип обследования" AND z."Подтип обследования" = 7
WHERE o."Тип обследования" = 5 AND o."Дата обследования Год" <= (SELECT formation_year FROM fs_param)
UNION ALL
SELECT c.person, NULL, UPPER(TRIM(z."Код заболевания"))
FROM fs_coupon c JOIN "Заболевание" z ON z."Идентификатор человека" = c.record AND z."Дата обследования Год" = c.doc_year AND z."Дата обследования Месяц" = c.doc_month AND z."Дата обследования День" = c.doc_day AND z."Тип обследования" = 2 AND z."Подтип обследования" = 1
WHERE c.reason = 3) x
WHERE x.person IN (SELECT person FROM fs_status WHERE c7 = 1)
GROUP BY x.person
GO
-- Tables 2000 to 4000: one row of "ФС Хранилище 16" per disease (or death)
-- and ICD-10 range it falls in.
DELETE FROM "ФС Хранилище 16"
GO
INSERT INTO "ФС Хранилище 16" ("Таблица", "Строка", "Колонка", "Идентификатор человека")
SELECT c."Таблица", 1, c."Колонка", f."Идентификатор человека" FROM "ФС Факты документов" f
JOIN "ФС Колонка 16" c ON c."Таблица" = 2000 AND SUBSTR(f."Код заболевания", 1, 3) BETWEEN SUBSTR(c."Наименование", 1, 3) AND SUBSTR(c."Наименование", 5, 3)
UNION ALL
SELECT c."Таблица", 1, c."Колонка", f."Идентификатор человека" FROM "ФС Факты документов" f
JOIN "ФС Колонка 16" c ON c."Таблица" = 3000 AND SUBSTR(f."Код заболевания", 1, 3) BETWEEN SUBSTR(c."Наименование", 1, 3) AND SUBSTR(c."Наименование", 5, 3)
WHERE f."Колонка" = 3000
UNION ALL
SELECT c."Таблица", 1, c."Колонка", d.person FROM fs_cause d
JOIN "ФС Колонка 16" c ON c."Таблица" = 4000 AND SUBSTR(d.code, 1, 3) BETWEEN SUBSTR(c."Наименование", 1, 3) AND SUBSTR(c."Наименование", 5, 3)
GO
-- Every cell gets a figure, 0 included; a person counts in each row of his categories.
DROP TABLE IF EXISTS fs_counts
GO
CREATE TEMP TABLE fs_counts AS
SELECT k.form_row, SUM(t.c3) AS c3, SUM(t.c4) AS c4, SUM(t.c5) AS c5, SUM(t.c6) AS c6, SUM(t.c7) AS c7,
SUM(t.c8) AS c8, SUM(t.c9) AS c9
FROM fs_rows k JOIN fs_status t ON t.person = k.person
GROUP BY k.form_row
GO
DELETE FROM "ФС Результат"
GO
INSERT INTO "ФС Результат" ("Строка", "Колонка", "Результат")
SELECT r."Строка", c."Колонка", COALESCE(CASE c."Колонка" WHEN 3 THEN n.c3 WHEN 4 THEN n.c4 WHEN 5 THEN n.c5
WHEN 6 THEN n.c6 WHEN 7 THEN n.c7 WHEN 8 THEN n.c8 WHEN 9 THEN n.c9 END, 0)
FROM "ФС Строка" r CROSS JOIN "ФС Колонка" c LEFT JOIN fs_counts n ON n.form_row = r."Строка"
GO
DELETE FROM "ФС Результат 16"
GO
INSERT INTO "ФС Результат 16" ("Таблица", "Строка", "Колонка", "Результат")
SELECT c."Таблица", r."Строка", c."Колонка", COALESCE(n.amount, 0)
FROM "ФС Строка" r CROSS JOIN "ФС Колонка 16" c
LEFT JOIN (SELECT h."Таблица" AS form_table, k.form_row, h."Колонка" AS form_column, COUNT(*) AS amount
FROM "ФС Хранилище 16" h JOIN fs_rows k ON k.person = h."Идентификатор человека"
GROUP BY h."Таблица", k.form_row, h."Колонка") n
ON n.form_table = c."Таблица" AND n.form_row = r."Строка" AND n.form_column = c."Колонка"
GO
