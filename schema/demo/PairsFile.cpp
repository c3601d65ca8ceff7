#include "PairsFile.h"

#include "core/Error.h"

namespace tolma::demo {

PairsFile::PairsFile(const QString& path, const FileAccess& access)
{
    if (path.isEmpty())
        return;
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Не удалось создать файл пар «%1».").arg(path), m_file->errorString());
    // The rights go onto the file being written, which then takes the final name.
    access.restrict(m_file->handle(), path);
    write(QStringLiteral("Идентификатор 1,Идентификатор 2,Различия\n"));
}

void PairsFile::add(qint64 first, qint64 second, const QList<Difference>& differences)
{
    if (!m_file)
        return;
    QStringList texts;
    for (Difference difference : differences)
        texts << differenceText(difference);
    // The texts hold no comma or quote, so the field needs no quoting.
    write(QStringLiteral("%1,%2,%3\n").arg(first).arg(second).arg(texts.join(QStringLiteral("; "))));
}

void PairsFile::flush()
{
    if (m_file && !m_file->flush())
        throw Error(QStringLiteral("Не удалось записать файл пар «%1».").arg(m_file->fileName()), m_file->errorString());
}

void PairsFile::commit()
{
    if (m_file && !m_file->commit())
        throw Error(QStringLiteral("Данные созданы, но файл пар «%1» не записан.").arg(m_file->fileName()),
                    m_file->errorString());
}

void PairsFile::write(const QString& line)
{
    if (m_file->write(line.toUtf8()) < 0)
        throw Error(QStringLiteral("Не удалось записать файл пар «%1».").arg(m_file->fileName()), m_file->errorString());
}

} // namespace tolma::demo
