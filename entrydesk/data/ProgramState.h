#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace tolma::entry {

/// What a card's successful save knows of its person.
struct PersonSummary {
    QString surname;
    QString name;
    QString patronymic;
    QDate birthDate;
    std::optional<int> minCategory;
    std::optional<int> maxCategory;
    std::optional<int> okpo;
    std::optional<int> registrationNumber;
};

/// The person being worked on.
struct CurrentPersonRecord : PersonSummary {
    std::optional<qint64> personId;        ///< "Человек"."Идентификатор"
    std::optional<qint64> registrationId;  ///< "Учёт"."Идентификатор" of the person
    QString organisationName;
};

/// Which forms of the current person may be edited.
struct EditRightsFlags {
    bool registrationCard = false;
    bool coupon = false;
    bool oncology = false;
    bool deathCause = false;
};

/// A number as text; empty when there is none.
QString optionalText(const std::optional<int>& value);
/// Name; "д.р. " and birth date; categories, OKPO and registration number:
/// the three lines with which the lists show a person.
QString personLines(const CurrentPersonRecord& person);

/// The state the forms share for the whole run.
struct ProgramState {
    /// The first command-line parameter; prefixes the window titles.
    QString CaptionPrefix;
    CurrentPersonRecord CurrentPerson;

    std::optional<qint64> MotherId;
    std::optional<qint64> MotherRegistrationId;
    std::optional<qint64> FatherId;
    std::optional<qint64> FatherRegistrationId;

    /// Form records of the document being edited.
    std::optional<qint64> MedicalRecordId;     ///< "Медицинское обследование"
    std::optional<qint64> OncologyRecordId;    ///< "Онкологическое обследование"
    std::optional<qint64> DeathCauseRecordId;  ///< "Исследование причин смерти"

    /// The card opened last saved at least once.
    bool LastCardSavedFlag = false;
    /// A card saved since the search results and lists were last built.
    bool CardSavedFlag = false;
    bool PersonDeletedFlag = false;
    bool DocumentDeletedFlag = false;
    /// The operator chose a linked person to open (row LinkedListRecNo of
    /// PersonDocuments::linkedPersons()).
    bool OpenLinkedPersonFlag = false;
    /// OpenLinkedPersonFlag as it was at the previous opening from the results.
    bool FromLinkedPersonFlag = false;

    /// The search: identifiers (decimal text) of the persons opened in one
    /// chain of jumps between linked persons; the last is the one shown.
    QStringList PersonHistory;
    /// The next opening from the results starts a new history.
    bool HistoryResetFlag = false;
    /// The person opened from the results was deleted: search again.
    bool SearchRefreshFlag = false;
    /// Row of the results to show when they open.
    int SearchResultsRecNo = 1;
    EditRightsFlags EditRights;

    int WarningListRecNo = 1;
    int LinkedListRecNo = 1;

    /// Sort and row of the person list and of the data list when a person or
    /// a document was last opened from them; kept until the program ends.
    QString SavedPersonListSort;
    int SavedPersonListRecNo = 1;
    QString SavedDataListSort;
    int SavedDataListRecNo = 1;
    /// Number of the list kind shown last, 0 none.
    int LastPersonListKind = 0;
    int LastDataListKind = 0;
    /// The data lists were entered from the document list.
    bool FromDocumentListFlag = false;
    /// The dictionary the next lookup searches; set through TdmData::SetDictionaryTable.
    QString DictionaryTable;

    /// "<prefix> <title>", or the title alone when there is no prefix.
    QString prefixed(const QString& title) const;
    /// Forgets the person, the parents and their registration records ("Новый").
    void clearNewPersonContext();
    /// What every successful card save records.
    void setSavedPerson(const PersonSummary& saved);
};

} // namespace tolma::entry
