/*
 * Builds the page where the user ticks search parameters and fills in their values, turns the
 * ticked and filled ones into a SearchCriteria, and on "Далее >" moves the persons found to the
 * chosen organisation before opening the distribution confirmation page. Each parameter is a check
 * box whose inputs stay disabled until it is ticked. Every tick and every edit recomputes
 * criteria() to enable or disable "Далее >". The move and the construction of the next page both
 * run through attempt(), so a failure leaves the user on this page. Cancel sets the shared cancel
 * flag so that the pages beneath close too.
 */
#include "TfSearchParams.h"

#include "PersonMove.h"
#include "TfDistribConfirm.h"
#include "TfMessage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace tolma::recordshift {

namespace {

// The masks below use a space as the blank character, so text() holds a space for each unfilled
// position. Removing the spaces leaves only the typed digits, and an untouched edit gives an empty
// string.
QString digits(const QLineEdit* edit)
{
    return edit->text().remove(QLatin1Char(' '));
}

// The caller has already checked that both ends are non-empty; for example, "1000" and "2000" give
// {1000, 2000}.
std::optional<NumberRange> rangeOf(const QLineEdit* from, const QLineEdit* to)
{
    return NumberRange{digits(from).toLongLong(), digits(to).toLongLong()};
}

} // namespace

TfSearchParams::TfSearchParams(WizardContext& context, QWidget* parent)
    : WizardPage(context, QStringLiteral("Выбор параметров поиска лиц"),
                 QStringLiteral("Выберите  параметры, которые будут использоваться для поиска лиц, и задайте их значения. "
                                "Будут найдены и добавлены к списку лица, которые удовлетворяют одновременно всем выбранным "
                                "параметрам."),
                 parent)
{
    setObjectName(QStringLiteral("fSearchParams"));
    // Each digit mask fixes the field's length, for example eight positions for the OKPO code. The
    // ";" followed by a space makes a space the blank character that digits() strips.
    m_okpoCode = maskedEdit("meOKPO", QStringLiteral("99999999; "));
    m_additionalOkpo = maskedEdit("meAddOKPO", QStringLiteral("999999; "));
    m_registrationFrom = maskedEdit("meRCBottom", QStringLiteral("9999999; "));
    m_registrationTo = maskedEdit("meRCTop", QStringLiteral("9999999; "));
    m_postcodeFrom = maskedEdit("meZIPBottom", QStringLiteral("999999; "));
    m_postcodeTo = maskedEdit("meZIPTop", QStringLiteral("999999; "));
    // Edits with an empty mask accept free text. The three place patterns start as "%%" and
    // criteria() passes their text on unchanged.
    m_subject = maskedEdit("meOblast", QString());
    m_district = maskedEdit("meArea", QString());
    m_place = maskedEdit("mePlaceName", QString());
    for (QLineEdit* pattern : {m_subject, m_district, m_place})
        pattern->setText(QStringLiteral("%%"));
    m_placeCodeValue = maskedEdit("mePlaceCode", QStringLiteral("9999999999999; "));
    m_ageGroup = new QComboBox(this);
    m_ageGroup->setObjectName(QStringLiteral("cbAge"));
    m_ageGroup->addItems({QStringLiteral("Дети (до 14 лет включительно)"), QStringLiteral("Подростки и взрослые")});
    m_categoryName = new QComboBox(this);
    m_categoryName->setObjectName(QStringLiteral("cbKVILCategory"));
    // The category names are read from the database, which is why the constructor can throw. The
    // item order matters because criteria() sends the index, not the name.
    m_categoryName->addItems(categoryNames(*context.db));

    // Wraps an input and its caption in one widget. When criterion() disables that widget, Qt also
    // disables the caption and input inside it.
    const auto labelled = [this](const QString& text, QWidget* input) {
        auto* box = new QWidget(this);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(new QLabel(text, box));
        row->addWidget(input, 1);
        return box;
    };
    m_okpo = criterion("chbOKPO", QStringLiteral("ОКПО"),
                       {m_okpoCode, labelled(QStringLiteral("Доп. код"), m_additionalOkpo)});
    m_registration = criterion("chbRegCard", QStringLiteral("Регистрационный номер"),
                               {labelled(QStringLiteral("от"), m_registrationFrom), labelled(QStringLiteral("до"), m_registrationTo)});
    m_postcode = criterion("chbZIP", QStringLiteral("Почтовый индекс"),
                           {labelled(QStringLiteral("от"), m_postcodeFrom), labelled(QStringLiteral("до"), m_postcodeTo)});
    m_placeName = criterion("chbPlaceName", QStringLiteral("Населённый пункт"),
                            {labelled(QStringLiteral("Субъект РФ"), m_subject), labelled(QStringLiteral("Район"), m_district),
                             labelled(QStringLiteral("Нас. пункт"), m_place)});
    m_placeCode = criterion("chbPlaceCode", QStringLiteral("Код ТЕРСОН"), {m_placeCodeValue});
    m_age = criterion("chbAge", QStringLiteral("Возраст"), {m_ageGroup});
    m_category = criterion("chbKVILCategory", QStringLiteral("Категория учёта"), {m_categoryName});

    // Starts disabled because no box is ticked yet, so criteria() is empty.
    nextButton()->setEnabled(false);
    // Runs after every edit has been created, so each one recomputes the button state when its
    // text changes. An edit created after this point would not be connected.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &TfSearchParams::updateNext);
    connect(nextButton(), &QPushButton::clicked, this, &TfSearchParams::bbNextClick);
    // Back closes this page. The page that opened it with openNext() then shows itself again,
    // unless the context says the wizard is leaving.
    connect(backButton(), &QPushButton::clicked, this, &QDialog::reject);
    // Setting cancel makes leaving() true, so each page that opened this one closes in turn.
    connect(cancelButton(), &QPushButton::clicked, this, [this] {
        m_context.cancel = true;
        reject();
    });
}

QLineEdit* TfSearchParams::maskedEdit(const char* name, const QString& mask)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    if (!mask.isEmpty())
        edit->setInputMask(mask);
    return edit;
}

// Adds one row to the page body, where the box takes one share of the width and each input takes
// two. The inputs start disabled and follow the box's toggled state, and toggling also recomputes
// "Далее >".
QCheckBox* TfSearchParams::criterion(const char* name, const QString& text, const QList<QWidget*>& inputs)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout;
    row->addWidget(box, 1);
    for (QWidget* input : inputs) {
        input->setEnabled(false);
        row->addWidget(input, 2);
        connect(box, &QCheckBox::toggled, input, &QWidget::setEnabled);
    }
    body()->addLayout(row);
    connect(box, &QCheckBox::toggled, this, &TfSearchParams::updateNext);
    return box;
}

// A parameter counts only when its box is ticked and, for number fields, the needed digits are
// present. For example, a ticked registration range with an empty "до" is dropped entirely. The
// additional OKPO code is used only together with the main one.
SearchCriteria TfSearchParams::criteria() const
{
    SearchCriteria criteria;
    if (m_okpo->isChecked() && !digits(m_okpoCode).isEmpty()) {
        criteria.okpo = digits(m_okpoCode).toLongLong();
        if (!digits(m_additionalOkpo).isEmpty())
            criteria.additionalOkpo = digits(m_additionalOkpo).toLongLong();
    }
    if (m_registration->isChecked() && !digits(m_registrationFrom).isEmpty() && !digits(m_registrationTo).isEmpty())
        criteria.registration = rangeOf(m_registrationFrom, m_registrationTo);
    if (m_postcode->isChecked() && !digits(m_postcodeFrom).isEmpty() && !digits(m_postcodeTo).isEmpty())
        criteria.postcode = rangeOf(m_postcodeFrom, m_postcodeTo);
    if (m_placeName->isChecked())
        criteria.place = PlacePatterns{m_subject->text(), m_district->text(), m_place->text()};
    if (m_placeCode->isChecked() && !digits(m_placeCodeValue).isEmpty())
        criteria.placeCode = digits(m_placeCodeValue).toLongLong();
    // Index 0 is the children's item and 1 the teenagers-and-adults item, in the order they were
    // added in the constructor.
    if (m_age->isChecked())
        criteria.ageGroup = m_ageGroup->currentIndex();
    // currentIndex is -1 when the list is empty. Otherwise the value is the index shifted by one,
    // so the first item gives 1.
    if (m_category->isChecked() && m_categoryName->currentIndex() >= 0)
        criteria.category = m_categoryName->currentIndex() + 1;
    return criteria;
}

void TfSearchParams::updateNext()
{
    nextButton()->setEnabled(!criteria().isEmpty());
}

void TfSearchParams::bbNextClick()
{
    // The criteria are recomputed here rather than relying on the button state, so an empty set
    // never starts a move.
    const SearchCriteria search = criteria();
    if (search.isEmpty())
        return;
    // The page is disabled while the search and move run, so it cannot be clicked again. It is
    // re-enabled whatever the outcome.
    setEnabled(false);
    const bool moved = attempt([&] {
        // The message window lives only inside the lambda and is handed to movePersons as its
        // progress display, sized by MoveSteps.
        TfMessage wait(QStringLiteral("Выполняются поиск лиц и обновление данных.\nЭто может занять длительное время."),
                       MoveSteps, this);
        movePersons(*m_context.db, m_context.organisation.id, searchSelection(*m_context.db, search), wait);
    });
    setEnabled(true);
    std::unique_ptr<TfDistribConfirm> next;
    // The next page is built only after a successful move. Its constructor runs under attempt()
    // because it may throw.
    if (moved && attempt([&] { next = std::make_unique<TfDistribConfirm>(m_context, this); }))
        openNext(*next);
}

} // namespace tolma::recordshift
