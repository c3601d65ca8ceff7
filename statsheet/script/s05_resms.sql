-- The rows of the MEDSTAT export: one per table and row of the form, its
-- figures by column (columns a table does not have stay 0).
DELETE FROM "ФС Результат МС"
GO
INSERT INTO "ФС Результат МС" ("Таблица", "Строка", "Номер строки", "Кол3", "Кол4", "Кол5", "Кол6", "Кол7", "Кол8", "Кол9", "Кол10", "Кол11", "Кол12", "Кол13", "Кол14", "Кол15", "Кол16", "Кол17", "Кол18", "Кол19", "Кол20")
SELECT f.form_table, f.form_row, s."Номер строки",
SUM(CASE WHEN f.form_column = 3 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 4 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 5 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 6 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 7 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 8 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 9 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 10 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 11 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 12 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 13 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 14 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 15 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 16 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 17 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 18 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 19 THEN f.amount ELSE 0 END),
SUM(CASE WHEN f.form_column = 20 THEN f.amount ELSE 0 END)
FROM (SELECT 1000 AS form_table, "Строка" AS form_row, "Колонка" AS form_column, "Результат" AS amount FROM "ФС Результат"
UNION ALL
SELECT "Таблица", "Строка", "Колонка", "Результат" FROM "ФС Результат 16") f
JOIN "ФС Строка" s ON s."Строка" = f.form_row
GROUP BY f.form_table, f.form_row, s."Номер строки"
GO
