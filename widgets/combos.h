#pragma once

#include <QComboBox>

// A combo box that tells when its list is about to drop down. The open
// list highlights the current item (the first when none is chosen), so that
// Down goes on from what is seen.
class DropDownCombo : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;
    // The list opened with the row highlighted, the combo's own choice kept.
    void showPopupAt(int row);

Q_SIGNALS:
    void dropDown();
};

// The width of the drop-down list: minimumWidth when it is at least as wide
// as the combo, otherwise the widest item (never less than minimumWidth)
// plus room for the scroll bar. The list is never narrower than the combo.
void SetComboDropDownWidth(QComboBox *combo, int minimumWidth);

// A combo or spin box in a scrolled panel takes the wheel only once it has
// the focus, so that scrolling the panel past it never changes its value.
void KeepWheelForScrolling(QWidget *control);
