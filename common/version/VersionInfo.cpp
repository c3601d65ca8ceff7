/*
 * Reads a version record straight from an ELF64 file's bytes without loading it. readFileVersion
 * maps the file, ElfSections finds the named section through the section headers, and parseRecord
 * turns its text into a FileVersion. versionLine formats the result. Every failure except a
 * missing file ends as NoVersionInfo.
 */
#include "version/VersionInfo.h"

#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtEndian>

#include <optional>

using namespace Qt::StringLiterals;

namespace tolma {

namespace {

const QByteArray kSectionName(".tolma_version");
const QByteArray kRecordMagic("TOLMAVI1\n");
constexpr qsizetype kShownLength = 40;

// ELF64 layout, offsets into the file header and into one section header.
constexpr quint64 kFileHeaderSize = 64;
// Standard ELF64 header fields e_shoff, e_shentsize, e_shnum and e_shstrndx; all lie within the 64
// bytes the constructor requires.
constexpr quint64 kSectionTableOffset = 0x28;
constexpr quint64 kSectionEntrySize = 0x3A;
constexpr quint64 kSectionCount = 0x3C;
constexpr quint64 kSectionNamesIndex = 0x3E;
constexpr quint64 kSectionHeaderSize = 64;
constexpr quint32 kNoBitsType = 8;  // SHT_NOBITS: occupies no space in the file

// Fields read at their ELF64 offsets 0, 4, 24 and 32: sh_name, sh_type, sh_offset and sh_size.
struct SectionHeader {
    quint32 name;
    quint32 type;
    quint64 offset;
    quint64 size;
};

// Section lookup over the raw bytes of a file; every offset read from the
// file is checked against its size, so a damaged file is just "not found".
class ElfSections {
public:
    explicit ElfSections(QByteArrayView file) : m_file(file)
    {
        // Requires the 0x7f "ELF" magic, class 2 and data encoding 1 or 2, and at least 64 bytes
        // so that each file-header read stays in bounds.
        m_valid = quint64(file.size()) >= kFileHeaderSize && file.startsWith("\x7f" "ELF")
            && file.at(4) == 2 /* 64-bit */ && (file.at(5) == 1 || file.at(5) == 2);
        m_bigEndian = m_valid && file.at(5) == 2;
    }

    std::optional<QByteArrayView> find(const QByteArray& name) const
    {
        if (!m_valid)
            return std::nullopt;
        const quint64 tableOffset = at<quint64>(kSectionTableOffset);
        const quint16 entrySize = at<quint16>(kSectionEntrySize);
        const quint16 count = at<quint16>(kSectionCount);
        const quint16 namesIndex = at<quint16>(kSectionNamesIndex);
        // Entries under 64 bytes would let the header reads below overrun them; with the whole
        // table inside the file, every read up to offset 40 of an entry is in bounds.
        if (entrySize < kSectionHeaderSize || namesIndex >= count
            || !contains(tableOffset, quint64(count) * entrySize))
            return std::nullopt;

        const auto header = [&](quint16 index) {
            const quint64 base = tableOffset + quint64(index) * entrySize;
            return SectionHeader{at<quint32>(base), at<quint32>(base + 4), at<quint64>(base + 24),
                                 at<quint64>(base + 32)};
        };
        const SectionHeader names = header(namesIndex);
        if (!contains(names.offset, names.size))
            return std::nullopt;
        const QByteArrayView nameTable = m_file.sliced(names.offset, names.size);

        for (quint16 index = 0; index < count; ++index) {
            const SectionHeader section = header(index);
            // NOBITS sections have no bytes in the file, and a name offset past the string table
            // is skipped.
            if (section.type == kNoBitsType || section.name >= quint64(nameTable.size()))
                continue;
            const QByteArrayView candidate = nameTable.sliced(section.name);
            // The name must end exactly there, with its NUL, so a longer name sharing the prefix
            // does not match.
            const bool sameName = candidate.size() > name.size() && candidate.startsWith(name)
                && candidate.at(name.size()) == '\0';
            if (sameName && contains(section.offset, section.size))
                return m_file.sliced(section.offset, section.size);
        }
        return std::nullopt;
    }

private:
    bool contains(quint64 offset, quint64 length) const
    {
        const quint64 size = m_file.size();
        // Comparing length with size - offset keeps offset + length from overflowing.
        return offset <= size && length <= size - offset;
    }

    // Callers check the bounds first.
    template <typename T>
    T at(quint64 offset) const
    {
        const char* where = m_file.data() + offset;
        return m_bigEndian ? qFromBigEndian<T>(where) : qFromLittleEndian<T>(where);
    }

    QByteArrayView m_file;
    bool m_valid = false;
    bool m_bigEndian = false;
};

std::optional<FileVersion> parseRecord(QByteArrayView section)
{
    const qsizetype end = section.indexOf('\0');
    // Text after the first NUL is ignored; without one, the whole section is the record.
    const QByteArrayView record = end < 0 ? section : section.first(end);
    if (!record.startsWith(kRecordMagic))
        return std::nullopt;

    // Names match case-insensitively, as version resources always did.
    QHash<QString, QString> fields;
    const QString text = QString::fromUtf8(record.sliced(kRecordMagic.size()));
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq).toCaseFolded();
        // Lines without '=' or starting with it are dropped, the first of repeated keys wins, and
        // keys are case-folded.
        if (eq > 0 && !fields.contains(key))
            fields.insert(key, line.mid(eq + 1));
    }
    const QString translation =
        fields.value(u"translation"_s).section(u' ', 0, 0, QString::SectionSkipEmpty).toCaseFolded();
    if (translation.isEmpty())
        return std::nullopt;

    const auto string = [&](const QString& name) { return fields.value(translation + u'\\' + name); };
    return FileVersion{string(u"filedescription"_s), string(u"internalname"_s), string(u"fileversion"_s)};
}

QString shortened(const QString& text)
{
    if (text.size() <= kShownLength)
        return text;
    // Example: a 45-character text whose first 40 characters end in two blanks becomes 38
    // characters plus "...".
    QString cut = text.left(kShownLength);
    while (cut.endsWith(u' '))
        cut.chop(1);
    return cut + u"..."_s;
}

} // namespace

VersionLookup readFileVersion(const QString& path, FileVersion* out)
{
    QFile file(path);
    if (!file.exists())
        return VersionLookup::FileMissing;
    // An unreadable or empty file counts as having no record, not as missing.
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return VersionLookup::NoVersionInfo;
    // Mapping reads only the pages the headers point at, not the whole binary.
    const uchar* data = file.map(0, file.size());
    if (!data)
        return VersionLookup::NoVersionInfo;

    // The view points into the mapping, which is valid while file stays open; parseRecord copies
    // the texts out before that ends.
    const ElfSections elf(QByteArrayView(reinterpret_cast<const char*>(data), file.size()));
    const std::optional<QByteArrayView> section = elf.find(kSectionName);
    const std::optional<FileVersion> version = section ? parseRecord(*section) : std::nullopt;
    if (!version)
        return VersionLookup::NoVersionInfo;
    *out = *version;
    return VersionLookup::Found;
}

QString versionLine(const QString& fileName, VersionLookup lookup, const FileVersion& version)
{
    switch (lookup) {
    case VersionLookup::FileMissing:
        return fileName + u" файл не найден"_s;
    case VersionLookup::NoVersionInfo:
        return fileName + u" информация о версии отсутствует"_s;
    case VersionLookup::Found:
        break;
    }
    // Each part is followed by a blank, so the line ends in one, and empty fields still leave
    // their blanks.
    return shortened(version.description) + u' ' + shortened(version.internalName) + u' '
        + shortened(version.version) + u' ';
}

} // namespace tolma
