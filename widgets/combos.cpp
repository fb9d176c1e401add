/*
 * Helpers for combo boxes: a combo that signals before its list opens and highlights a given row,
 * a drop-down width sized to the items, and an event filter that lets wheel events pass on to the
 * scrolled parent until the control has the focus. The filter object is created with the control
 * as its parent, so it lives as long as the control.
 */
#include "combos.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QStyle>

#include <algorithm>

namespace {

// An ignored wheel event goes on to the parent, which scrolls.
class WheelWhenFocused : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

void DropDownCombo::showPopup()
{
    showPopupAt(currentIndex());
}

void DropDownCombo::showPopupAt(int row)
{
    Q_EMIT dropDown();
    QComboBox::showPopup();
    if (count() == 0)
        return;
    // The row is clamped into the list, so a current index of -1 (nothing chosen) highlights the
    // first item.
    const QModelIndex item = model()->index(std::clamp(row, 0, count() - 1), modelColumn(), rootModelIndex());
    view()->selectionModel()->setCurrentIndex(item, QItemSelectionModel::ClearAndSelect);
    view()->scrollTo(item);
}

void SetComboDropDownWidth(QComboBox *combo, int minimumWidth)
{
    int width = minimumWidth;
    // When minimumWidth already covers the combo, no item text is measured and no scroll bar room
    // is added.
    if (minimumWidth < combo->width()) {
        const QFontMetrics metrics(combo->font());
        for (int i = 0; i < combo->count(); ++i)
            width = std::max(width, metrics.horizontalAdvance(combo->itemText(i)));
        const QStyle *style = combo->style();
        // The scroll bar's extent plus its slider minimum leaves room beside the longest text.
        width += style->pixelMetric(QStyle::PM_ScrollBarSliderMin, nullptr, combo)
                 + style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    }
    combo->view()->setMinimumWidth(width);
}

void KeepWheelForScrolling(QWidget *control)
{
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelWhenFocused(control));
}
