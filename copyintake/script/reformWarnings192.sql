-- Re-checks duplicate registration numbers over the whole registry after a
-- copy was loaded: a loaded organisation's card may now share its number
-- (and ОКПО code) with another organisation's, whose warnings were not
-- regenerated. Warning 1050, as the data-quality checks write it.
DELETE FROM "Предупреждение" WHERE "Идентификатор ошибки" = 1050
GO
INSERT INTO "Предупреждение" ("Идентификатор человека", "Дата обследования Год", "Дата обследования Месяц",
"Дата обследования День", "Идентификатор типа обследования", "Идентификатор ошибки", "Число ошибок")
SELECT o."Идентификатор человека", o."Дата обследования Год", o."Дата обследования Месяц",
o."Дата обследования День", o."Тип обследования", 1050, COUNT(*)
FROM "Обследование" o
JOIN "Учёт" u ON u."Идентификатор" = o."Идентификатор учёта"
WHERE o."Тип обследования" = 1
AND EXISTS (SELECT 1 FROM "Учёт" u2 JOIN "Обследование" o2
ON o2."Идентификатор учёта" = u2."Идентификатор" AND o2."Тип обследования" = 1
WHERE u2."Регистрационный номер" = u."Регистрационный номер"
AND +u2."Код ОКПО" = u."Код ОКПО"
AND o2."Идентификатор человека" <> o."Идентификатор человека")
GROUP BY o."Идентификатор человека", o."Дата обследования Год", o."Дата обследования Месяц",
o."Дата обследования День", o."Тип обследования"
GO
