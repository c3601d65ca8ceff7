-- The persons form No. 15 counts: each person once, however many linked
-- records the registry holds, narrowed by the criteria of the form.
DROP TABLE IF EXISTS fs_param
GO
CREATE TEMP TABLE fs_param AS SELECT
CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 1) AS INTEGER) AS formation_year,
CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 2) AS INTEGER) AS report_year,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 15) = '1' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 21) AS INTEGER) END AS organisation,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 16) = '1' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 22) AS BIGINT) END AS okpo,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 16) = '1' AND (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 23) <> '' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 23) AS BIGINT) END AS okpo_extra,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 17) = '1' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 24) AS INTEGER) END AS age_group,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 18) = '1' THEN COALESCE((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 25), '%') ELSE '%' END AS region,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 18) = '1' THEN COALESCE((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 26), '%') ELSE '%' END AS district,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 18) = '1' THEN COALESCE((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 27), '%') ELSE '%' END AS settlement,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 19) = '1' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 28) AS BIGINT) END AS terson,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 20) = '1' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 29) AS BIGINT) END AS oktmo,
CASE WHEN (SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 30) = '1' THEN CAST((SELECT "Параметр" FROM "ФС Отчёт" WHERE "Идентификатор" = 31) AS INTEGER) END AS sex
GO
-- Linked records: every record points to the smallest identifier linked to
-- it; three passes follow chains of links to the first record.
DELETE FROM "ФС Связанные"
GO
INSERT INTO "ФС Связанные" ("Идентификатор человека 1", "Идентификатор человека 2")
SELECT l.member, MIN(l.partner) FROM (
SELECT "Идентификатор человека 2" AS member, "Идентификатор человека 1" AS partner FROM "Идентификационная связь"
UNION ALL
SELECT "Идентификатор человека 1", "Идентификатор человека 2" FROM "Идентификационная связь") l
WHERE l.partner < l.member
GROUP BY l.member
GO
UPDATE "ФС Связанные" SET "Идентификатор человека 2" = (SELECT t."Идентификатор человека 2" FROM "ФС Связанные" t WHERE t."Идентификатор человека 1" = "ФС Связанные"."Идентификатор человека 2")
WHERE "Идентификатор человека 2" IN (SELECT "Идентификатор человека 1" FROM "ФС Связанные")
GO
UPDATE "ФС Связанные" SET "Идентификатор человека 2" = (SELECT t."Идентификатор человека 2" FROM "ФС Связанные" t WHERE t."Идентификатор человека 1" = "ФС Связанные"."Идентификатор человека 2")
WHERE "Идентификатор человека 2" IN (SELECT "Идентификатор человека 1" FROM "ФС Связанные")
GO
UPDATE "ФС Связанные" SET "Идентификатор человека 2" = (SELECT t."Идентификатор человека 2" FROM "ФС Связанные" t WHERE t."Идентификатор человека 1" = "ФС Связанные"."Идентификатор человека 2")
WHERE "Идентификатор человека 2" IN (SELECT "Идентификатор человека 1" FROM "ФС Связанные")
GO
-- Registration cards and coupons filled by the year of formation, read in
-- one pass over the documents for all the figures of both scripts.
DROP TABLE IF EXISTS fs_document
GO
CREATE TEMP TABLE fs_document AS
SELECT o."Тип обследования" AS doc_type, o."Идентификатор человека" AS record, o."Дата обследования Год" AS doc_year,
o."Дата обследования Месяц" AS doc_month, o."Дата обследования День" AS doc_day,
COALESCE(s."Идентификатор человека 2", o."Идентификатор человека") AS person, o."Идентификатор учёта" AS registration,
mo."Отчётный год" AS report_year, mo."Проведение обследования" AS examined, mo."Идентификатор причины снятия с учёта" AS reason
FROM "Обследование" o LEFT JOIN "Медицинское обследование" mo ON mo."Идентификатор" = o."Идентификатор МО" AND o."Тип обследования" = 2
LEFT JOIN "ФС Связанные" s ON s."Идентификатор человека 1" = o."Идентификатор человека"
WHERE o."Тип обследования" IN (1, 2) AND o."Дата обследования Год" <= (SELECT formation_year FROM fs_param)
GO
DROP TABLE IF EXISTS fs_regdoc
GO
CREATE TEMP TABLE fs_regdoc AS
SELECT person, doc_year AS reg_year, registration FROM fs_document WHERE doc_type = 1
GO
-- The latest address of a person, read only when a criterion needs it.
DROP TABLE IF EXISTS fs_address
GO
CREATE TEMP TABLE fs_address AS
SELECT a.person, a.region, a.district, a.settlement, a.terson, a.oktmo FROM (
SELECT COALESCE(s."Идентификатор человека 2", m."Идентификатор человека") AS person,
m."Субъект РФ или СССР" AS region, m."Район" AS district, m."Населённый пункт" AS settlement,
m."Код ТЕРСОН пункта" AS terson, m."Код ОКТМО пункта" AS oktmo,
ROW_NUMBER() OVER (PARTITION BY COALESCE(s."Идентификатор человека 2", m."Идентификатор человека")
ORDER BY m."Дата обследования Год" DESC, COALESCE(m."Дата обследования Месяц", 0) DESC,
COALESCE(m."Дата обследования День", 0) DESC, m."Тип обследования" DESC) AS n
FROM "Место жительства" m LEFT JOIN "ФС Связанные" s ON s."Идентификатор человека 1" = m."Идентификатор человека"
WHERE m."Подтип обследования" = 1 AND m."Тип обследования" IN (1, 2, 4, 5)
AND m."Дата обследования Год" <= (SELECT formation_year FROM fs_param)
AND EXISTS (SELECT 1 FROM fs_param WHERE region <> '%' OR district <> '%' OR settlement <> '%'
OR terson IS NOT NULL OR oktmo IS NOT NULL)) a
WHERE a.n = 1
GO
DROP TABLE IF EXISTS fs_person
GO
CREATE TEMP TABLE fs_person AS
SELECT r.person, r.reg_year FROM (SELECT person, MIN(reg_year) AS reg_year FROM fs_regdoc GROUP BY person) r
JOIN "Человек" h ON h."Идентификатор" = r.person
CROSS JOIN fs_param p
LEFT JOIN fs_address a ON a.person = r.person
WHERE (p.sex IS NULL OR h."Пол" = p.sex)
AND (p.organisation IS NULL OR r.person / 100000000000 % 1000 = p.organisation)
AND (p.age_group IS NULL OR p.age_group =
CASE WHEN p.report_year - CAST(SUBSTR(CAST(h."Дата рождения" AS VARCHAR(30)), 1, 4) AS INTEGER) <= 14 THEN 1
WHEN p.report_year - CAST(SUBSTR(CAST(h."Дата рождения" AS VARCHAR(30)), 1, 4) AS INTEGER) <= 17 THEN 2
WHEN p.report_year - CAST(SUBSTR(CAST(h."Дата рождения" AS VARCHAR(30)), 1, 4) AS INTEGER) >= 18 THEN 3 END)
AND (p.okpo IS NULL OR r.person IN (SELECT d.person FROM fs_regdoc d JOIN "Учёт" u ON u."Идентификатор" = d.registration
WHERE u."Код ОКПО" = (SELECT okpo FROM fs_param)
AND ((SELECT okpo_extra FROM fs_param) IS NULL OR u."Дополнительный код ОКПО" = (SELECT okpo_extra FROM fs_param))))
AND (p.region = '%' OR ci(a.region) LIKE ci(p.region))
AND (p.district = '%' OR ci(a.district) LIKE ci(p.district))
AND (p.settlement = '%' OR ci(a.settlement) LIKE ci(p.settlement))
AND (p.terson IS NULL OR a.terson = p.terson)
AND (p.oktmo IS NULL OR a.oktmo = p.oktmo)
GO
