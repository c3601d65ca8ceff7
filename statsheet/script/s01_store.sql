-- Tables of statistical form No. 15. A registry built by "tolma init" has
-- them already; this script only makes up for a database that lacks them.
CREATE TABLE IF NOT EXISTS "ФС Категоризация" ("Идентификатор человека" BIGINT, "Категория учёта" SMALLINT, "Строка" SMALLINT)
GO
CREATE TABLE IF NOT EXISTS "ФС Колонка" ("Колонка" SMALLINT, "Наименование" VARCHAR(255))
GO
CREATE TABLE IF NOT EXISTS "ФС Колонка 16" ("Таблица" SMALLINT, "Колонка" SMALLINT, "Наименование" VARCHAR(255))
GO
CREATE TABLE IF NOT EXISTS "ФС Отчёт" ("Идентификатор" SMALLINT NOT NULL PRIMARY KEY, "Параметр" VARCHAR(255))
GO
CREATE TABLE IF NOT EXISTS "ФС Результат" ("Строка" SMALLINT, "Колонка" SMALLINT, "Результат" INTEGER)
GO
CREATE TABLE IF NOT EXISTS "ФС Результат 16" ("Таблица" SMALLINT, "Строка" SMALLINT, "Колонка" SMALLINT, "Результат" INTEGER)
GO
CREATE TABLE IF NOT EXISTS "ФС Связанные" ("Идентификатор человека 1" BIGINT, "Идентификатор человека 2" BIGINT)
GO
CREATE TABLE IF NOT EXISTS "ФС Строка" ("Строка" SMALLINT, "Категория учёта" VARCHAR(255), "Номер строки" VARCHAR(10))
GO
CREATE TABLE IF NOT EXISTS "ФС Факты документов" ("Идентификатор человека" BIGINT, "Тип обследования" SMALLINT, "Отчётный год" SMALLINT, "Код заболевания" VARCHAR(5), "Строка" SMALLINT, "Колонка" SMALLINT)
GO
CREATE TABLE IF NOT EXISTS "ФС Хранилище" ("Строка" SMALLINT, "Колонка" SMALLINT, "Идентификатор человека" BIGINT)
GO
CREATE TABLE IF NOT EXISTS "ФС Хранилище 16" ("Таблица" SMALLINT, "Строка" SMALLINT, "Колонка" SMALLINT, "Идентификатор человека" BIGINT)
GO
CREATE TABLE IF NOT EXISTS "ФС Кодификатор" ("Код" VARCHAR(10), "Номер" SMALLINT)
GO
CREATE TABLE IF NOT EXISTS "ФС Результат МС" ("Таблица" SMALLINT, "Строка" SMALLINT, "Номер строки" VARCHAR(10), "Кол3" INTEGER, "Кол4" INTEGER, "Кол5" INTEGER, "Кол6" INTEGER, "Кол7" INTEGER, "Кол8" INTEGER, "Кол9" INTEGER, "Кол10" INTEGER, "Кол11" INTEGER, "Кол12" INTEGER, "Кол13" INTEGER, "Кол14" INTEGER, "Кол15" INTEGER, "Кол16" INTEGER, "Кол17" INTEGER, "Кол18" INTEGER, "Кол19" INTEGER, "Кол20" INTEGER)
GO
