/*
 * Edits the header of form № 15 in fourteen line edits, grouped into the organisation, the
 * official and the dates. Each edit is made by field with a tooltip, an optional length limit and
 * an optional mask. setHeader fills the edits from a FormHeader and header() reads them back.
 * Every text change re-runs applyEnabling, which enables "Печать/экспорт" only while
 * header().complete() holds. That button calls the callback given to setNext, and "Выход" rejects
 * the dialog.
 */
#include "HeaderDialog.h"

#include "ui/ToolButton.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace tolma::statsheet {

// field() runs inside the initialiser list, which works because it only needs the QDialog base,
// and that is already constructed.
HeaderDialog::HeaderDialog(QWidget* parent)
    : QDialog(parent),
      m_name(field("Memo1", QStringLiteral("Наименование отчитывающейся организации"), 255)),
      m_address(field("Memo2", QStringLiteral("Адрес отчитывающейся организации"), 140)),
      m_okpo(field("MaskEdit1", QStringLiteral("Код ОКПО отчитывающейся организации"), 0, QStringLiteral("00000000; "))),
      m_code3Name(field("Edit3", QStringLiteral("Наименование кода 3"), 30)),
      m_code3Value(field("Edit4", QStringLiteral("Значение кода 3"), 30)),
      m_code4Name(field("Edit5", QStringLiteral("Наименование кода 4"), 30)),
      m_code4Value(field("Edit6", QStringLiteral("Значение кода 4"), 30)),
      m_position(field("Edit7", QStringLiteral("Должность"), 27)),
      m_official(field("Edit8", QStringLiteral("Фамилия И.О."), 25)),
      m_phone(field("Edit9", QStringLiteral("Номер телефона"), 30)),
      m_email(field("Edit1", QStringLiteral("Адрес электронной почты"), 16)),
      m_reportYear(field("MaskEdit2", QStringLiteral("Год, за который предоставляются сведения"), 0, QStringLiteral("0000; "))),
      m_formationYear(field("MaskEdit3",
                            QStringLiteral("Максимально допустимый год заполнения форм КВИЛ, сведения из которых будут "
                                           "использоваться при подготовке формы"),
                            0, QStringLiteral("0000; "))),
      m_date(field("MaskEdit4", QStringLiteral("Дата составления формы"), 0, QStringLiteral("00.00.0000; "))),
      m_nextButton(ui::toolButton(this, "ANext", QStringLiteral("Печать/экспорт"), QString()))
{
    setWindowTitle(QStringLiteral("Параметры формы № 15"));
    auto* exit = ui::toolButton(this, "APrev", QStringLiteral("Выход"), QString());
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_nextButton);
    tools->addWidget(exit);
    tools->addStretch();

    // Builds one row holding a labelled edit for a code's name and one for its value. The returned
    // layout is taken over by the form row it is added to.
    const auto pair = [this](QLineEdit* name, QLineEdit* value) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("Наименование"), this));
        row->addWidget(name);
        row->addWidget(new QLabel(QStringLiteral("Значение"), this));
        row->addWidget(value);
        return row;
    };
    auto* organisation = new QGroupBox(QStringLiteral("Отчитывающаяся организация"), this);
    auto* organisationForm = new QFormLayout(organisation);
    organisationForm->addRow(QStringLiteral("Наименование"), m_name);
    organisationForm->addRow(QStringLiteral("Адрес"), m_address);
    organisationForm->addRow(QStringLiteral("Код по ОКПО"), m_okpo);
    organisationForm->addRow(QStringLiteral("Код 3"), pair(m_code3Name, m_code3Value));
    organisationForm->addRow(QStringLiteral("Код 4"), pair(m_code4Name, m_code4Value));
    auto* official = new QGroupBox(QStringLiteral("Должностное лицо"), this);
    auto* officialForm = new QFormLayout(official);
    officialForm->addRow(QStringLiteral("Должность"), m_position);
    officialForm->addRow(QStringLiteral("Ф.И.О."), m_official);
    officialForm->addRow(QStringLiteral("Телефон"), m_phone);
    officialForm->addRow(QStringLiteral("E-mail"), m_email);
    auto* dates = new QGroupBox(QStringLiteral("Даты"), this);
    auto* datesForm = new QFormLayout(dates);
    datesForm->addRow(QStringLiteral("Отчетный год"), m_reportYear);
    datesForm->addRow(QStringLiteral("Год формирования"), m_formationYear);
    datesForm->addRow(QStringLiteral("Дата формирования"), m_date);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(organisation);
    layout->addWidget(official);
    layout->addWidget(dates);
    // Sets the width to 640 and the height to what the layout needs.
    resize(640, sizeHint().height());

    // Pressing the button does nothing if setNext was never called.
    connect(m_nextButton, &QToolButton::clicked, this, [this] {
        if (m_next)
            m_next();
    });
    connect(exit, &QToolButton::clicked, this, &QDialog::reject);
    // Gathers every QLineEdit descendant, which here are the fourteen fields, so editing any of
    // them re-checks completeness. This must run after all fields exist.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &HeaderDialog::applyEnabling);
    applyEnabling();
}

// A length of 0 keeps Qt's default maximum length, and an empty mask means no mask. In a mask such
// as "0000; ", each 0 admits one optional digit, and the part after ";" makes blanks show as
// spaces.
QLineEdit* HeaderDialog::field(const char* name, const QString& hint, int length, const QString& mask)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    if (length > 0)
        edit->setMaxLength(length);
    if (!mask.isEmpty())
        edit->setInputMask(mask);
    return edit;
}

void HeaderDialog::setHeader(const FormHeader& header)
{
    // Pairs each edit with the header member it displays.
    const QList<std::pair<QLineEdit*, QString>> values{
        {m_name, header.organisationName}, {m_address, header.address},       {m_okpo, header.okpo},
        {m_code3Name, header.code3Name},   {m_code3Value, header.code3Value}, {m_code4Name, header.code4Name},
        {m_code4Value, header.code4Value}, {m_position, header.position},     {m_official, header.official},
        {m_phone, header.phone},           {m_email, header.email},           {m_reportYear, header.reportYear},
        {m_formationYear, header.formationYear}, {m_date, header.date}};
    // setText emits textChanged, so applyEnabling already runs per field; the closing call below
    // also covers the case where no text changed.
    for (const auto& [edit, value] : values)
        edit->setText(value);
    applyEnabling();
}

// The values follow the order in which FormHeader is initialised (formationYear first, address
// last), not the on-screen order. Any reordering of FormHeader's members must be matched here.
FormHeader HeaderDialog::header() const
{
    return {m_formationYear->text(), m_reportYear->text(), m_name->text(),       m_okpo->text(),
            m_code3Name->text(),     m_code3Value->text(), m_code4Name->text(),  m_code4Value->text(),
            m_email->text(),         m_position->text(),   m_official->text(),   m_phone->text(),
            m_date->text(),          m_address->text()};
}

void HeaderDialog::applyEnabling()
{
    m_nextButton->setEnabled(header().complete());
}

} // namespace tolma::statsheet
