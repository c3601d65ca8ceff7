#pragma once

#include <QGroupBox>

class QButtonGroup;

namespace tolma::entry {

/// A captioned group of exclusive choices laid out in columns; the chosen
/// item's index, -1 while none is chosen.
class CardRadioGroup : public QGroupBox {
    Q_OBJECT

public:
    CardRadioGroup(const QString& objectName, const QString& caption, const QStringList& items, int columns,
                   QWidget* parent = nullptr);

    int itemIndex() const;
    /// Chooses item @p index; any other value clears the choice.
    void setItemIndex(int index);
    /// The item index as text, what the snapshot keeps.
    QString indexText() const { return QString::number(itemIndex()); }

Q_SIGNALS:
    void itemIndexChanged();

private:
    QButtonGroup* m_buttons;
};

} // namespace tolma::entry
