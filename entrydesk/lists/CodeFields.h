#pragma once

#include <QObject>
#include <QString>

class QGroupBox;
class QWidget;

namespace tolma::entry {
class KeyboardLayouts;
class MaskedEdit;
}

namespace tolma::entry::lists {

/// The mask of an ICD code field: an upper-case letter, two digits, any character, a digit.
extern const QString IcdCodeMask;

/// ICD codes are Latin: the keyboard switches to the English layout while a
/// watched field has the focus and back to the Russian one when it leaves.
class CodeFieldLayouts : public QObject {
public:
    CodeFieldLayouts(KeyboardLayouts& layouts, QObject* parent) : QObject(parent), m_layouts(layouts) {}
    void watch(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardLayouts& m_layouts;
};

/// A masked field named @p name.
MaskedEdit* maskedField(QWidget* parent, const char* name, const QString& mask);

/// The group "Код диагноза по МКБ" with two ICD code fields, "c" and "по".
QGroupBox* codeRangeBox(QWidget* parent, const char* lowName, const char* highName, CodeFieldLayouts& layouts,
                        MaskedEdit*& low, MaskedEdit*& high);

} // namespace tolma::entry::lists
